#pragma once

#include "transforms/transform.h"

#include <QVector>

// Puts the rows of all inputs one below another in canvas order, aligning each later input's
// columns with the result's by header name or by position.
class TransformStack : public Transform
{
    Q_OBJECT

public:
    TransformStack();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    bool reorderInputs(const QList<UpstreamNode *> &upstream) override;
    QString description() const override;
    QString iconFile() const override { return QStringLiteral("stack.png"); }
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 2147483647; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;

    // The ids of the upstream items in the order last recorded.
    QList<int> inputOrder() const { return m_inputOrder; }

private:
    // Report lines stop after 999 of a kind; the list then closes with "\n...etc".
    void addInfo(const QString &line);
    void addWarning(const QString &line);
    void alignByName(Dataset &result, const Dataset &input, int inputNumber, bool newColumnsAllowed,
                     QVector<QStringList> &missingColumns);
    void alignByNumber(Dataset &result, const Dataset &input, const UpstreamNode &node, int inputNumber,
                       bool newColumnsAllowed);

    QList<int> m_inputOrder;
    bool m_infoFull = false;
    bool m_warningsFull = false;
};
