#pragma once

#include "transforms/transform.h"

// A merge of two inputs by a key column of each ("Column_1" of the top input, "Column_2" of the
// bottom one), which the item pane's key explorer can examine.
class KeyMergeTransform : public Transform
{
    Q_OBJECT

public:
    // Swaps the bindings and values of the two key parameters when the item bound to the top
    // one now comes after the other in upstream.
    bool reorderInputs(const QList<UpstreamNode *> &upstream) override;
    int minInputs() const override { return 2; }
    int maxInputs() const override { return 2; }
    bool usesDates() const override { return false; }
    bool canExploreKeys() const override { return true; }
    QString keyColumn1ParameterName() const override;
    QString keyColumn2ParameterName() const override;
    QString caseSensitiveParameterName() const override;

protected:
    // The key parameters stand at these places in the parameter list.
    KeyMergeTransform(TransformType type, int topKeyPlace, int bottomKeyPlace);

private:
    int m_topKeyPlace;
    int m_bottomKeyPlace;
};
