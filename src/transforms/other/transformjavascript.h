#pragma once

#include "transforms/transform.h"

// Adds a column computed per row by a script function called with the values of the columns the
// script refers to. Each run has an engine of its own, and a watchdog interrupts a call that runs
// too long or that the user stops.
class TransformJavascript : public Transform
{
    Q_OBJECT

public:
    TransformJavascript();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
