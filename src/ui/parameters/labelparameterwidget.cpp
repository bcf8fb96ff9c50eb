/*
 * Shows a parameter's string value as label text, loaded at construction and again on each
 * updateFromParameter(); an empty tool tip in the parameter leaves the current one in place.
 */
#include "ui/parameters/labelparameterwidget.h"

#include "services/signalblocker.h"
#include "transforms/parameter.h"

LabelParameterWidget::LabelParameterWidget(QWidget *parent, Parameter *parameter)
    : QLabel(parent)
    , ParameterWidget(parameter)
{
    updateFromParameter();
}

void LabelParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    SignalBlocker blocker(this);
    setText(parameter()->stringValue());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant LabelParameterWidget::value() const
{
    return text();
}
