/*
 * Loads a parameter's date into the editor with signals blocked, and on an edit stores the date
 * before announcing the change.
 */
#include "ui/parameters/dateparameterwidget.h"

#include "services/signalblocker.h"
#include "transforms/parameter.h"

DateParameterWidget::DateParameterWidget(QWidget *parent, Parameter *parameter)
    : QDateEdit(parent)
    , ParameterWidget(parameter)
{
    updateFromParameter();
    connect(this, &QDateEdit::dateChanged, this, &DateParameterWidget::onChanged);
}

void DateParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    // Without the block, setDate would reach onChanged and store the loaded date as if the user
    // had edited it.
    SignalBlocker blocker(this);
    setDate(parameter()->dateValue());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant DateParameterWidget::value() const
{
    return date();
}

void DateParameterWidget::onChanged()
{
    storeValue();
    emit parameterValueChanged(true);
}
