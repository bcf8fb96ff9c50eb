#pragma once

#include "ui/itempanes/itemwidget.h"

class TransformNode;

// The item pane's editor of transform items: for now the shared header and the data tabs.
class TransformItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    TransformItemWidget(QWidget *parent, TransformNode *node);
    ~TransformItemWidget() override;
};
