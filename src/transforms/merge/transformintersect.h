#pragma once

#include "transforms/transform.h"

// Keeps the top rows whose key also occurs in the bottom dataset's key column, and reports how
// the keys of both sides overlap.
class TransformIntersect : public Transform
{
    Q_OBJECT

public:
    TransformIntersect();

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
