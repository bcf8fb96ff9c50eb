#include "transformitemwidget.h"

#include "graph/transformnode.h"

TransformItemWidget::TransformItemWidget(QWidget *parent, TransformNode *node)
    : ItemWidget(parent, node)
{
    addTabs({QStringLiteral("Data"), QStringLiteral("Warnings"), QStringLiteral("Info"),
             QStringLiteral("Comment")});
}

TransformItemWidget::~TransformItemWidget() = default;
