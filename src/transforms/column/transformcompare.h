#pragma once

#include "transforms/transform.h"

// Appends a column that holds, in each row, whether the cell of one column passes a value test
// against the cell of another: "true" or "false".
class TransformCompare : public Transform
{
    Q_OBJECT

public:
    TransformCompare();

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
