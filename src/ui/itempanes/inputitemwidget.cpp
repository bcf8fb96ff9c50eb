#include "inputitemwidget.h"

#include "graph/inputnode.h"

InputItemWidget::InputItemWidget(QWidget *parent, InputNode *node)
    : ItemWidget(parent, node)
{
    addTabs({QStringLiteral("Data"), QStringLiteral("Characters"), QStringLiteral("Warnings"),
             QStringLiteral("Info"), QStringLiteral("Comment")});
}

InputItemWidget::~InputItemWidget() = default;
