#pragma once

#include "transforms/transform.h"

// Merges the rows that share the values of the key columns into one row per key, in order of first
// appearance; every other column gets a value aggregated over the rows of its group.
class TransformUnique : public Transform
{
    Q_OBJECT

public:
    TransformUnique();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override;
    QList<QPair<QString, bool>> parameterEnabledStates() const override;

    // The mean of the numbers among the group's cells of the column; empty when none reads as a
    // number.
    static QString averageText(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column);
    // The first cell of the group's rows holding the latest (earliest) date in the format; empty when
    // none holds a valid date.
    static QString latestDateText(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column,
                                  const QString &format);
    static QString earliestDateText(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column,
                                    const QString &format);
};
