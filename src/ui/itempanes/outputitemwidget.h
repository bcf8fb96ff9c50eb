#pragma once

#include "ui/itempanes/itemwidget.h"

class OutputNode;

// The item pane's editor of output items: for now the shared header and the data tabs.
class OutputItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    OutputItemWidget(QWidget *parent, OutputNode *node);
    ~OutputItemWidget() override;
};
