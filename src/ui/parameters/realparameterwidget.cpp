/*
 * Edits a real-valued parameter in a spin box: the parameter fills the box with signals blocked,
 * and a change in the box is stored and then announced.
 */
#include "ui/parameters/realparameterwidget.h"

#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/appaccess.h"

RealParameterWidget::RealParameterWidget(QWidget *parent, Parameter *parameter)
    : QDoubleSpinBox(parent)
    , ParameterWidget(parameter)
{
    // The limits must be set before the value, because setValue() clamps to the current range,
    // which is 0 to 99.99 by default.
    if (parameter) {
        setMinimum(parameter->minimumReal());
        setMaximum(parameter->maximumReal());
    }
    installMouseWheelFilter(this);
    updateFromParameter();
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &RealParameterWidget::onChanged);
}

void RealParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    SignalBlocker blocker(this);
    setValue(parameter()->realValue());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant RealParameterWidget::value() const
{
    return QDoubleSpinBox::value();
}

void RealParameterWidget::onChanged()
{
    storeValue();
    emit parameterValueChanged(true);
}
