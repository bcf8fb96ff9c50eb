#pragma once

#include "transforms/transform.h"

// Appends a column that joins the cells of the chosen columns, left to right, with a delimiter.
class TransformConcat : public Transform
{
    Q_OBJECT

public:
    TransformConcat();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<Node *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<Node *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
