/*
 * Binds the filtered column picker to a parameter that holds one column. The list can be filled
 * with names just when processedNode() finds a node that has run; until then the picker shows the
 * stored column by number and value() returns the stored value unchanged. Both methods ask
 * processedNode() afresh, so nothing about the node is cached here.
 */
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"

#include "core/columnid.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "transforms/parameter.h"

SingleColumnFilteredParameterWidget::SingleColumnFilteredParameterWidget(QWidget *parent,
                                                                         Parameter *parameter)
    : SingleColumnFilteredWidget(parent, false)
    , ParameterWidget(parameter)
{
    updateFromParameter();
    updateIcons();
    connect(this, &SingleColumnFilteredWidget::currentIndexChanged, this,
            &SingleColumnFilteredParameterWidget::onChanged);
}

void SingleColumnFilteredParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    BusyCursor busy;
    // Blocking this widget also stops the changes it relays from its inner combo, so a reload does
    // not reach onChanged() and store itself.
    SignalBlocker blocker(this);
    setHighlightIfNoneSelected(parameter()->isColumnRequired());
    QStringList names;
    QStringList samples;
    const Node *node = processedNode(parameter());
    if (node) {
        names = node->columnNames();
        samples = columnSamples(node);
    }
    names.prepend(parameter()->noneText());
    samples.prepend(QString());
    setColumns(names, samples, parameter()->columnIndexValue());
    // Until the upstream item has run only the column's number is known, which it shows.
    if (!node) {
        // A number of 0 means there is none to show and adds no entry. This has to follow
        // setColumns(), which clears the combo.
        if (const int number = parameter()->storedNumberForId(ColumnId::fromVariant(parameter()->value())))
            addNumberedColumn(number);
    }
    if (!parameter()->toolTip().isEmpty())
        setToolTip(parameter()->toolTip());
}

QVariant SingleColumnFilteredParameterWidget::value() const
{
    if (!parameter())
        return QVariant();
    // Without columns to show, the column chosen before stays.
    if (!processedNode(parameter()))
        return storedParameter()->value();
    return parameter()->columnVariant(currentIndex());
}

void SingleColumnFilteredParameterWidget::onChanged()
{
    storeValue();
    // The value is stored first, so that listeners read the new column.
    emit parameterValueChanged(true);
}

Node *processedNode(const Parameter *parameter)
{
    if (!parameter)
        return nullptr;
    // The cast gives null for a missing node as well as for an object that is not a Node, so both
    // count as not processed.
    auto *node = dynamic_cast<Node *>(parameter->node());
    return node && node->isProcessed() ? node : nullptr;
}

QStringList columnSamples(const Node *node)
{
    return node ? node->columnValues(3, 20) : QStringList();
}
