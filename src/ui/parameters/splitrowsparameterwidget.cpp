/*
 * Connects the split rows editor to its parameter. updateFromParameter() lists the start columns
 * and then applies the stored settings, and value() collects the settings from the controls.
 * Column names are available just while processedNode() returns a node; without one the stored
 * start column is shown by number and value() keeps it, while the other settings stay editable.
 */
#include "ui/parameters/splitrowsparameterwidget.h"

#include "graph/node.h"
#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/widgets/columncombodelegate.h"

SplitRowsParameterWidget::SplitRowsParameterWidget(QWidget *parent, Parameter *parameter)
    : SplitRowsWidget(parent)
    , ParameterWidget(parameter)
{
    m_startColComboBox->setItemDelegate(new ColumnComboDelegate(this));
    // Loaded before the connection is made, so that the initial settings are not stored as a
    // change.
    updateFromParameter();
    connect(this, &SplitRowsWidget::changed, this, &SplitRowsParameterWidget::onChanged);
}

void SplitRowsParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    SignalBlocker blocker(this);
    // The entry for no column takes position 0 in both lists, which keeps each later name next to
    // its sample.
    QStringList names {tr("<None selected>")};
    QStringList samples {QString()};
    QHash<ColumnId, int> columnMap;
    if (const Node *node = processedNode(parameter())) {
        names += node->columnNames();
        samples += columnSamples(node);
        columnMap = parameter()->nodeColumnMap();
    }
    // The list is filled before setSettings(), so the columns in the map are there to be selected.
    m_startColComboBox->setColumns(names, samples, 0);
    const SplitRowsSettings settings = parameter()->splitRowsValue();
    setSettings(settings, columnMap);
    // Until the upstream item has run only the start column's number is known, which it shows.
    if (columnMap.isEmpty()) {
        // A stored number of 0 adds nothing, and the entry for no column remains available.
        if (const int number = parameter()->storedNumberForId(settings.column))
            m_startColComboBox->addNumberedColumn(number);
    }
}

QVariant SplitRowsParameterWidget::value() const
{
    SplitRowsSettings current = settings();
    // Without columns to show, the column chosen before stays.
    if (parameter() && !processedNode(parameter()))
        current.column = parameter()->splitRowsValue().column;
    return splitRowsToVariant(current);
}

void SplitRowsParameterWidget::onChanged()
{
    storeValue();
    emit parameterValueChanged(true);
}
