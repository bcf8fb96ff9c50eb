#include "inputitemwidget.h"

#include "graph/inputnode.h"

InputItemWidget::InputItemWidget(QWidget *parent, InputNode *node)
    : ItemWidget(parent, node)
{
    createTabs();
}

InputItemWidget::~InputItemWidget() = default;
