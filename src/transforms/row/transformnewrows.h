#pragma once

#include "transforms/transform.h"

// Inserts blank, copied or user-defined rows above or below rows of its input: every row, rows
// where a condition holds, or the first or last row. The number of new rows is a constant or is
// read from a column of each row.
class TransformNewRows : public Transform
{
    Q_OBJECT

public:
    TransformNewRows();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
