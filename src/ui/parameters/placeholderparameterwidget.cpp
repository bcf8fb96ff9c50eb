/*
 * Shows the parameter's label and hands back the value that parameter() holds, unedited; a null
 * parameter gives an empty text and an invalid QVariant.
 */
#include "ui/parameters/placeholderparameterwidget.h"

#include "transforms/parameter.h"

PlaceholderParameterWidget::PlaceholderParameterWidget(QWidget *parent, Parameter *parameter)
    : QLabel(parent)
    , ParameterWidget(parameter)
{
    updateFromParameter();
}

void PlaceholderParameterWidget::updateFromParameter()
{
    setText(parameter() ? parameter()->label() : QString());
}

QVariant PlaceholderParameterWidget::value() const
{
    return parameter() ? parameter()->value() : QVariant();
}
