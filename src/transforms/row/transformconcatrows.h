#pragma once

#include "transforms/transform.h"

class RegexGiveUpWatch;

// Joins runs of consecutive rows into single, wider rows: a fixed number of rows each time, runs
// of cells cut where a value test holds, or consecutive rows with the same key.
class TransformConcatRows : public Transform
{
    Q_OBJECT

public:
    TransformConcatRows();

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
    Dataset concatFixed(const Dataset &input, bool *error);
    Dataset concatVariable(const Dataset &input, RegexGiveUpWatch &giveUps, bool *error);
    Dataset concatByKey(const Dataset &input);
};
