#pragma once

#include "transforms/transform.h"

// Appends a column computed row by row from one or two values, each a column or a constant, with
// one of the operations of calculateoperation.h.
class TransformCalculate : public Transform
{
    Q_OBJECT

public:
    TransformCalculate();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<Node *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<Node *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return true; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
