#include "outputitemwidget.h"

#include "graph/outputnode.h"

OutputItemWidget::OutputItemWidget(QWidget *parent, OutputNode *node)
    : ItemWidget(parent, node)
{
    createTabs();
}

OutputItemWidget::~OutputItemWidget() = default;
