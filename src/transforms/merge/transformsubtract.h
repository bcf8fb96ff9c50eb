#pragma once

#include "transforms/transform.h"

// Removes the top rows whose key occurs in the bottom dataset's key column: every such row, or
// one top row per bottom occurrence, taken from the first or the last top row on.
class TransformSubtract : public Transform
{
    Q_OBJECT

public:
    TransformSubtract();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<Node *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<Node *> &upstream, bool *error) override;
    bool reorderInputs(const QList<Node *> &upstream) override;
    QString description() const override;
    int minInputs() const override { return 2; }
    int maxInputs() const override { return 2; }
    bool usesDates() const override { return false; }
    bool canExploreKeys() const override { return true; }
    QString keyColumn1ParameterName() const override;
    QString keyColumn2ParameterName() const override;
    QString caseSensitiveParameterName() const override;
};
