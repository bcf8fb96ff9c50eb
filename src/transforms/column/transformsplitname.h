#pragma once

#include "transforms/transform.h"

// Cuts a column of people's names into honorific, first, middle, last and suffix columns.
class TransformSplitName : public Transform
{
    Q_OBJECT

public:
    TransformSplitName();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<Node *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<Node *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
