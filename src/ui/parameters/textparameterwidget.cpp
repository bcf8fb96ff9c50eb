/*
 * Edits a text parameter in a one-line field. The constructor fills the field from the parameter;
 * from then on a user's edit runs onChanged(), which stores the value and then announces the
 * change.
 */
#include "ui/parameters/textparameterwidget.h"

#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/widgets/attentionmark.h"

TextParameterWidget::TextParameterWidget(QWidget *parent, Parameter *parameter)
    : LineEditWithInsertControlChars(parent)
    , ParameterWidget(parameter)
{
    updateFromParameter();
    // textEdited, unlike textChanged, stays silent on setText(), so refilling the field stores
    // nothing.
    connect(this, &QLineEdit::textEdited, this, &TextParameterWidget::onChanged);
}

void TextParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    SignalBlocker blocker(this);
    setText(parameter()->stringValue());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant TextParameterWidget::value() const
{
    return text();
}

void TextParameterWidget::paintEvent(QPaintEvent *event)
{
    LineEditWithInsertControlChars::paintEvent(event);
    if (isEnabled() && parameter() && parameter()->highlightIfEmpty() && text().isEmpty())
        paintAttentionFrame(this, 2);
}

void TextParameterWidget::onChanged()
{
    storeValue();
    emit parameterValueChanged(true);
}
