/*
 * Shows the choices of a parameter in a combo box and writes the user's pick back.
 * updateFromParameter() fills the list with signals blocked, while a pick by the user goes through
 * onChanged(), which stores the value and then reports it. The value is the text of the choice,
 * not its position.
 */
#include "ui/parameters/selectionparameterwidget.h"

#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/appaccess.h"
#include "ui/widgets/attentionmark.h"

#include <QAbstractItemView>

SelectionParameterWidget::SelectionParameterWidget(QWidget *parent, Parameter *parameter)
    : QComboBox(parent)
    , ParameterWidget(parameter)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Filled before the connection below is made, so the first fill is not taken for a user's
    // change.
    updateFromParameter();
    installMouseWheelFilter(this);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SelectionParameterWidget::onChanged);
}

void SelectionParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    // clear() and addItems() both move the current index; unblocked, each would run onChanged()
    // and store a choice nobody made.
    SignalBlocker blocker(this);
    clear();
    addItems(parameter()->choices().toStringList());
    setCurrentIndex(parameter()->selectionIndex());
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

bool SelectionParameterWidget::isUserBusy() const
{
    return isComboPopupVisible(this);
}

QVariant SelectionParameterWidget::value() const
{
    return currentText();
}

void SelectionParameterWidget::paintEvent(QPaintEvent *event)
{
    if (parameter() && parameter()->highlightFirstChoice()) {
        const QString style = isEnabled() && currentIndex() == 0 && !isComboPopupVisible(this)
            ? attentionTextStyle(QStringLiteral("QComboBox"))
            : QString();
        // Setting a style sheet causes another repaint, so it is set just when it differs;
        // otherwise each paint would trigger the next.
        if (styleSheet() != style)
            setStyleSheet(style);
    }
    QComboBox::paintEvent(event);
}

void SelectionParameterWidget::onChanged()
{
    // Stored before the signal goes out, so that a listener reading the parameter finds the new
    // choice.
    storeValue();
    emit parameterValueChanged(true);
}

bool isComboPopupVisible(const QComboBox *combo)
{
    return combo && combo->view() && combo->view()->isVisible();
}
