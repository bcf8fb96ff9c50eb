/*
 * Edits a string parameter as multi-line plain text: a change of the text is stored at once and
 * reported through parameterValueChanged, while loading from the parameter runs with signals
 * blocked.
 */
#include "ui/parameters/longtextparameterwidget.h"

#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/widgets/attentionmark.h"

LongTextParameterWidget::LongTextParameterWidget(QWidget *parent, Parameter *parameter)
    : QPlainTextEdit(parent)
    , ParameterWidget(parameter)
{
    updateFromParameter();
    connect(this, &QPlainTextEdit::textChanged, this, &LongTextParameterWidget::onChanged);
}

void LongTextParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    SignalBlocker blocker(this);
    // setPlainText() also clears the undo history and puts the cursor back at the start.
    setPlainText(parameter()->stringValue());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant LongTextParameterWidget::value() const
{
    return toPlainText();
}

void LongTextParameterWidget::paintEvent(QPaintEvent *event)
{
    // The text is drawn on the viewport, so the frame has to be painted there too, after the text.
    QPlainTextEdit::paintEvent(event);
    if (isEnabled() && parameter() && parameter()->highlightIfEmpty() && toPlainText().isEmpty())
        paintAttentionFrame(viewport(), 2);
}

void LongTextParameterWidget::onChanged()
{
    storeValue();
    emit parameterValueChanged(true);
}
