#pragma once

#include "transforms/transform.h"

struct FilterTerms;
class RegexGiveUpWatch;

// Keeps, or removes, one continuous section of rows that starts and ends at rows found by two
// conditions. The result has the input's columns, header and column identities.

class TransformSlice : public Transform
{
    Q_OBJECT

public:
    TransformSlice();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;

private:
    // The first row from first towards last (either direction) that passes terms, or -1.
    int findRow(const Dataset &input, const FilterTerms &terms, bool caseSensitive, int first, int last,
                double progressBase, double progressShare, RegexGiveUpWatch &giveUps);
};
