#pragma once

#include "transforms/transform.h"

struct FilterTerms;

// Keeps, or removes, the rows of its input that satisfy AND/OR column conditions. The result has
// the input's columns, header and column identities and the surviving rows in input order.
class TransformFilter : public Transform
{
    Q_OBJECT

public:
    TransformFilter();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return true; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;

private:
    Dataset filterRows(const Dataset &input, const FilterTerms &terms, bool caseSensitive, bool *error);
};
