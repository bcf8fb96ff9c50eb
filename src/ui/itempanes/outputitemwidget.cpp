#include "outputitemwidget.h"

#include "graph/outputnode.h"

OutputItemWidget::OutputItemWidget(QWidget *parent, OutputNode *node)
    : ItemWidget(parent, node)
{
    addTabs({QStringLiteral("Data"), QStringLiteral("Warnings"), QStringLiteral("Info"),
             QStringLiteral("Comment")});
}

OutputItemWidget::~OutputItemWidget() = default;
