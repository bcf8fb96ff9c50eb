#pragma once

#include "transforms/transform.h"

// Appends a column whose value in each row comes from the first IF or ELSE IF branch whose
// conditions all hold there, else from the ELSE text.
class TransformIf : public Transform
{
    Q_OBJECT

public:
    TransformIf();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<Node *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<Node *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return true; }
};
