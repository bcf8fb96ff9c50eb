#include "ui/parameters/boolparameterwidget.h"

#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/widgets/attentionmark.h"

BoolParameterWidget::BoolParameterWidget(QWidget *parent, Parameter *parameter)
    : QCheckBox(parent)
    , ParameterWidget(parameter)
{
    updateFromParameter();
    connect(this, &QCheckBox::toggled, this, &BoolParameterWidget::onChanged);
}

void BoolParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    SignalBlocker blocker(this);
    setChecked(parameter()->boolValue());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant BoolParameterWidget::value() const
{
    return isChecked();
}

void BoolParameterWidget::paintEvent(QPaintEvent *event)
{
    if (parameter() && parameter()->highlightWhenChecked()) {
        const QString style = isEnabled() && isChecked()
            ? attentionTextStyle(QStringLiteral("BoolParameterWidget"))
            : QString();
        if (styleSheet() != style)
            setStyleSheet(style);
    }
    QCheckBox::paintEvent(event);
}

void BoolParameterWidget::onChanged()
{
    storeValue();
    emit parameterValueChanged(true);
}
