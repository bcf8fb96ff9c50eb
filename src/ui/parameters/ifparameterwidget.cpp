/*
 * Edits a list of IF and ELSE IF conditions in a table below a bar of buttons. Loading hands the
 * table the stored conditions with the upstream names, samples and column map; an edit comes back
 * through contentChanged, after which the value is stored, the buttons refreshed and the change
 * announced. The table carries out the button actions and decides which of them are possible, and
 * the bar mirrors its answers.
 */
#include "ui/parameters/ifparameterwidget.h"

#include "core/theming.h"
#include "graph/node.h"
#include "services/signalblocker.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "ui/parameters/iftablewidget.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

IfParameterWidget::IfParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent)
    , ParameterWidget(parameter)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *bar = new QHBoxLayout;
    m_addIfButton = new QToolButton(this);
    m_addIfButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addIfButton->setText(tr("ELSE IF"));
    m_addIfButton->setToolTip(tr("Add an ELSE IF. (%1)").arg(keyTipText(QKeySequence(Qt::Key_Insert))));
    m_addAndButton = new QToolButton(this);
    m_addAndButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addAndButton->setText(tr("AND"));
    m_addAndButton->setToolTip(
        tr("Add an AND to an IF/ELSE IF. (%1)").arg(keyTipText(QKeySequence(Qt::CTRL + Qt::Key_Insert))));
    m_upButton = new QToolButton(this);
    m_upButton->setToolTip(tr("Move selected IF/ELSE IF(s) up."));
    m_downButton = new QToolButton(this);
    m_downButton->setToolTip(tr("Move selected IF/ELSE IF(s) down."));
    m_removeButton = new QToolButton(this);
    m_removeButton->setToolTip(tr("Remove the selected IF/ELSE IF(s) or AND(s). (%1)")
                                   .arg(keyTipText(QKeySequence(Qt::Key_Delete))));
    for (QToolButton *button : {m_addIfButton, m_addAndButton, m_upButton, m_downButton, m_removeButton})
        bar->addWidget(button);
    bar->addStretch();
    layout->addLayout(bar);

    m_table = new IfTableWidget(this);
    m_table->installEventFilter(m_table);
    layout->addWidget(m_table);

    // Loading comes before the connections, so the first fill of the table cannot be stored as an
    // edit.
    updateFromParameter();
    updateIcons();

    connect(m_addIfButton, &QToolButton::clicked, m_table, &IfTableWidget::onAddIf);
    connect(m_addAndButton, &QToolButton::clicked, m_table, &IfTableWidget::onAddAnd);
    connect(m_upButton, &QToolButton::clicked, m_table, &IfTableWidget::onUp);
    connect(m_downButton, &QToolButton::clicked, m_table, &IfTableWidget::onDown);
    connect(m_removeButton, &QToolButton::clicked, m_table, &IfTableWidget::onDel);
    connect(m_table, &TableWidget::contentChanged, this, &IfParameterWidget::onChanged);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &IfParameterWidget::onSelectionChanged);
    connect(m_table, &TableWidget::userInteraction, this, &IfParameterWidget::userInteraction);
}

// Without a node the names, samples and map are empty, but the stored conditions are still passed
// to the table.
void IfParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    SignalBlocker blocker(this);
    // A contentChanged sent while the table is being refilled would make onChanged store a partly
    // loaded list.
    blocker.add(m_table);
    QStringList names;
    QStringList samples;
    QHash<ColumnId, int> columnMap;
    if (const Node *node = processedNode(parameter())) {
        names = node->columnNames();
        samples = columnSamples(node);
        columnMap = parameter()->nodeColumnMap();
    }
    m_table->setConditions(names, samples, parameter()->ifConditionsValue(), columnMap);
    // The block also holds back the table's selection signal, so the buttons are refreshed
    // directly.
    onSelectionChanged();
}

// Only an open popup in table column 1 or 2 counts as busy; having the focus in a cell does not.
bool IfParameterWidget::isUserBusy() const
{
    return m_table->isCellComboPopupShown(1) || m_table->isCellComboPopupShown(2);
}

void IfParameterWidget::updateIcons()
{
    m_addAndButton->setIcon(themedIcon(QStringLiteral("add-button@2x.png")));
    m_addIfButton->setIcon(themedIcon(QStringLiteral("add-button@2x.png")));
    m_upButton->setIcon(themedIcon(QStringLiteral("arrow-up@2x.png")));
    m_downButton->setIcon(themedIcon(QStringLiteral("arrow-down@2x.png")));
    m_removeButton->setIcon(themedIcon(QStringLiteral("remove-button@2x.png")));
    m_table->updatePickerIcons();
}

QVariant IfParameterWidget::value() const
{
    return ifConditionsToVariant(m_table->conditions());
}

void IfParameterWidget::onChanged()
{
    storeValue();
    // An edit can change which moves, additions or removals are possible while the selection stays
    // the same, and then no selection signal would refresh the buttons.
    onSelectionChanged();
    emit parameterValueChanged(true);
}

// Asks the table afresh for each state and keeps nothing itself, so it can be called after a load,
// an edit or a new selection alike. The ELSE IF button is left alone, as adding a branch is
// offered whatever the selection.
void IfParameterWidget::onSelectionChanged()
{
    m_addAndButton->setEnabled(m_table->canAddAnd());
    m_removeButton->setEnabled(m_table->canDelete());
    m_upButton->setEnabled(m_table->canMoveSelectionUp());
    m_downButton->setEnabled(m_table->canMoveSelectionDown());
}
