#pragma once

#include "transforms/transform.h"

// Pours every cell, row by row, into a grid of a chosen number of columns.
class TransformReshape : public Transform
{
    Q_OBJECT

public:
    TransformReshape();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }

private:
    // The rows of the result as copies of the input's cells, where they cannot share them.
    Dataset copiedRows(const Dataset &input, qint64 newColumns);
};
