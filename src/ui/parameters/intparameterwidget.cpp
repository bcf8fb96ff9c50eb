/*
 * Edits an integer parameter in a spin box: updateFromParameter() loads the value with signals
 * blocked, and a change by the user runs through onChanged(), which stores it and then emits
 * parameterValueChanged.
 */
#include "ui/parameters/intparameterwidget.h"

#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/appaccess.h"
#include "ui/widgets/attentionmark.h"

IntParameterWidget::IntParameterWidget(QWidget *parent, Parameter *parameter)
    : QSpinBox(parent)
    , ParameterWidget(parameter)
{
    if (parameter) {
        // The range comes before the first setValue(), which clamps to it; QSpinBox starts with 0
        // to 99, so 250 would load as 99.
        setMinimum(parameter->minimumInt());
        setMaximum(parameter->maximumInt());
        // Large values are rarely wanted to the unit.
        setSingleStep(parameter->intValue() >= 50 ? 10 : 1);
        setSuffix(parameter->spinBoxText());
        setSpecialValueText(parameter->specialValueText());
    }
    installMouseWheelFilter(this);
    updateFromParameter();
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &IntParameterWidget::onChanged);
}

void IntParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    SignalBlocker blocker(this);
    setValue(parameter()->intValue());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant IntParameterWidget::value() const
{
    return QSpinBox::value();
}

void IntParameterWidget::paintEvent(QPaintEvent *event)
{
    QSpinBox::paintEvent(event);
    // QSpinBox::value() is named in full because value() in this class is the QVariant override.
    if (isEnabled() && parameter() && parameter()->highlightIfZero() && QSpinBox::value() == 0)
        paintAttentionFrame(this, 2);
}

void IntParameterWidget::onChanged()
{
    storeValue();
    emit parameterValueChanged(true);
}
