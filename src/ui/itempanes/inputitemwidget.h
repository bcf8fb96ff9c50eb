#pragma once

#include "ui/itempanes/itemwidget.h"

class InputNode;

// The item pane's editor of input items: for now the shared header and the data tabs.
class InputItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    InputItemWidget(QWidget *parent, InputNode *node);
    ~InputItemWidget() override;
};
