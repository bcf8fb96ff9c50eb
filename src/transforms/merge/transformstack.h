#pragma once

#include "transforms/transform.h"

#include <QVector>

#include <vector>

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
    // An input's rows as the result takes them: result column k reads the input's column
    // sources[k] (none where below 0 or past the list), or a separator row.
    struct StackedPiece
    {
        Dataset input;
        std::vector<int> sources;
        bool separator = false;
    };
    // Align the columns of the table input (of its shape alone) with those of result, adding
    // columns to result where allowed, and give which input column each result column reads.
    std::vector<int> alignByName(Dataset &result, const Dataset &input, int inputNumber,
                                 bool newColumnsAllowed, QVector<QStringList> &missingColumns);
    std::vector<int> alignByNumber(Dataset &result, const Dataset &input, const UpstreamNode &node,
                                   int inputNumber, bool newColumnsAllowed);
    // Appends the rows of the pieces to result, which holds the final columns and no rows.
    void stackRows(Dataset &result, const std::vector<StackedPiece> &pieces, const QString &separatorValue);

    QList<int> m_inputOrder;
    bool m_infoFull = false;
    bool m_warningsFull = false;
};
