/*
 * Lets the user choose columns by ticking them in a list filled from the parameter's processed
 * node, or through a dialog opened by the wand button. onChanged() stores the choice and reports
 * it; value() falls back to the stored one while there is no node to supply columns.
 */
#include "ui/parameters/multiplecolumnsparameterwidget.h"

#include "graph/node.h"
#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/parameters/multiplecolumnsselectdialog.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/widgets/columnslistwidget.h"

#include <QToolButton>

MultipleColumnsParameterWidget::MultipleColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : MultipleColumnsWidget(parent)
    , ParameterWidget(parameter)
{
    SignalBlocker blocker(listWidget());
    wandButton()->show();
    connect(wandButton(), &QToolButton::clicked, this, &MultipleColumnsParameterWidget::onWand);
    updateFromParameter();
}

void MultipleColumnsParameterWidget::updateFromParameter()
{
    if (parameter()) {
        BusyCursor busy;
        SignalBlocker blocker(this);
        // Blocking this widget does not silence its child, so the list is blocked separately.
        blocker.add(listWidget());
        listWidget()->clear();
        if (const Node *node = processedNode(parameter()))
            listWidget()->setColumns(node->columnNames(), columnSamples(node),
                                     parameter()->columnsValue(false));
        applyFilter();
    }
    updateCounts();
}

QVariant MultipleColumnsParameterWidget::value() const
{
    if (!parameter())
        return QVariant();
    // Without columns to show, the columns chosen before stay.
    if (!processedNode(parameter()))
        return storedParameter()->value();
    return parameter()->columnsVariant(checkedColumns());
}

void MultipleColumnsParameterWidget::onChanged()
{
    storeValue();
    MultipleColumnsWidget::onChanged();
    emit parameterValueChanged(true);
}

void MultipleColumnsParameterWidget::onWand()
{
    const Node *node = processedNode(parameter());
    if (!node)
        return;
    const QList<int> checked = checkedIndices();
    // The last argument is true when less than half of the columns are ticked: 3 of 10 gives true,
    // as 6 is below 10, and 5 of 10 gives false.
    MultipleColumnsSelectDialog dialog(this, &node->dataset(), checked,
                                       2 * checked.size() < listWidget()->count());
    dialog.exec();
    // Everything applied in the dialog is one undo step.
    if (dialog.changed())
        onChanged();
}
