#pragma once

#include "transforms/transform.h"

// Changes the letter case of the selected columns' texts: lower, upper, title, sentence, camel,
// kebab, snake or inverted case.
class TransformCase : public Transform
{
    Q_OBJECT

public:
    TransformCase();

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
