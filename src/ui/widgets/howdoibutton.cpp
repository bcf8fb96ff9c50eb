#include "ui/widgets/howdoibutton.h"

HowDoIButton::HowDoIButton(QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("HowDoIButton"));
    setText(QStringLiteral("How Do I?"));
    setToolTip(QStringLiteral("Help with common tasks."));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void HowDoIButton::updateIcons() { }
