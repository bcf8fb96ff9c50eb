#pragma once

#include "transforms/transform.h"

// Moves rows from the top of its input into the header: the non-empty cells of the moved rows,
// joined with a delimiter, become each column's name, either in place of the existing name or
// after it.
class TransformHeader : public Transform
{
    Q_OBJECT

public:
    TransformHeader();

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
