#pragma once

#include "transforms/transform.h"

// Cuts the cells of one column at a text or regular-expression delimiter, or into pieces of given
// lengths, and spreads the parts over new columns or new rows.
class TransformSplit : public Transform
{
    Q_OBJECT

public:
    TransformSplit();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<Node *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<Node *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;

    // The "Lengths" text, read: lengths applied from the start, lengths applied from the end (a
    // negative length skips characters) and what becomes of the middle.
    struct LengthsSpec
    {
        QList<int> leading;
        QList<int> trailing;
        bool keepRest = false;
        bool dropRest = false;

        // The good items are kept even when error receives a text.
        static LengthsSpec parse(const QString &text, QString *error);
        bool splitsAnything() const { return !leading.isEmpty() || !trailing.isEmpty() || keepRest; }
    };
    static QStringList splitByLengths(const QString &value, const LengthsSpec &spec);
};
