/*
 * Shows the verify rules in a checkable tree under a bar with expand, collapse and uncheck buttons
 * and a count. updateFromParameter() passes the upstream columns and the stored rules to the tree,
 * and value() turns the tree's rules back into a variant. A change in the tree runs onChanged(),
 * which stores and announces it. Uncheck all raises m_storeDeferred to hold that back and stores
 * once itself. The count follows numCheckedChanged, apart from the storing.
 */
#include "ui/parameters/verifyrulesparameterwidget.h"

#include "core/enums.h"
#include "core/sysinfo.h"
#include "core/theming.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "services/undoscope.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/parameters/verifyruleswidget.h"
#include "ui/widgets/updateblocker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

// Outside any namespace, as the resource initialiser must be.
static void initParameterResources()
{
    Q_INIT_RESOURCE(parameters);
}

VerifyRulesParameterWidget::VerifyRulesParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent)
    , ParameterWidget(parameter)
{
    // A local static is initialised once, so the first widget made registers the resources, before
    // updateIcons() below asks for icons.
    static const bool resourcesReady = (initParameterResources(), true);
    Q_UNUSED(resourcesReady)
    UpdateBlocker updates(this);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *bar = new QHBoxLayout;
    m_expandButton = new QToolButton(this);
    m_expandButton->setToolTip(tr("Expand all.\nCould be slow if there are many columns."));
    m_collapseButton = new QToolButton(this);
    m_collapseButton->setToolTip(tr("Collapse so that rules are hidden."));
    m_uncheckButton = new QToolButton(this);
    m_uncheckButton->setToolTip(tr("Uncheck all."));
    m_countLabel = new QLabel(this);
    m_countLabel->setToolTip(tr("The total number of dataset and column rules active."));
    bar->addWidget(m_expandButton);
    bar->addWidget(m_collapseButton);
    bar->addWidget(m_uncheckButton);
    bar->addStretch();
    bar->addWidget(m_countLabel);
    layout->addLayout(bar);

    m_tree = new VerifyRulesWidget(this);
    // The tree filters its own events: its eventFilter() sees them before its event() does.
    m_tree->installEventFilter(m_tree);
    layout->addWidget(m_tree);

    updateFromParameter();
    // The count signal is not connected yet, so the first count is fetched and shown by hand.
    onUpdateLabel(m_tree->checkedCount());
    updateIcons();

    connect(m_expandButton, &QToolButton::clicked, this, &VerifyRulesParameterWidget::onExpandAll);
    connect(m_collapseButton, &QToolButton::clicked, this, &VerifyRulesParameterWidget::onCollapseAll);
    connect(m_uncheckButton, &QToolButton::clicked, this, &VerifyRulesParameterWidget::onUncheckAll);
    connect(m_tree, &VerifyRulesWidget::contentChanged, this, &VerifyRulesParameterWidget::onChanged);
    connect(m_tree, &VerifyRulesWidget::userInteraction, this, &VerifyRulesParameterWidget::userInteraction);
    connect(m_tree, &VerifyRulesWidget::numCheckedChanged, this, &VerifyRulesParameterWidget::onUpdateLabel);
}

void VerifyRulesParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    UpdateBlocker updates(this);
    SignalBlocker blocker(this);
    QList<ColumnId> ids;
    QStringList names;
    QStringList samples;
    // Without a processed node the three lists stay empty, and the tree still gets the stored
    // rules.
    if (const Node *node = processedNode(parameter())) {
        names = node->columnNames();
        samples = columnSamples(node);
        ids = node->dataset().columnIds();
    }
    m_tree->setRules(ids, names, samples, parameter()->verifyRulesValue());
}

bool VerifyRulesParameterWidget::isUserBusy() const
{
    return m_tree->isUserBusy();
}

void VerifyRulesParameterWidget::updateIcons()
{
    m_expandButton->setIcon(themedIcon(QStringLiteral("expand-tree@2x.png")));
    m_collapseButton->setIcon(themedIcon(QStringLiteral("contract-tree@2x.png")));
    m_uncheckButton->setIcon(themedIcon(QStringLiteral("uncheck@2x.png")));
    m_tree->updateIcons();
    // The sheet depends on the theme, so it is renewed together with the icons.
    m_tree->setStyleSheet(treeStyleSheet());
    update();
}

QVariant VerifyRulesParameterWidget::value() const
{
    return verifyRulesToVariant(m_tree->rules());
}

QString VerifyRulesParameterWidget::treeStyleSheet()
{
    // The dark theme sets its own border and tick image; otherwise the indicators stay unstyled.
    // Both sheets make items 40 pixels high.
    if (effectiveUiTheme() == UiTheme::Dark)
        return QStringLiteral("QTreeWidget::indicator:unchecked{border:1px solid silver;}"
                              "QTreeWidget::indicator:checked{border:1px solid silver;image: "
                              "url(:/icons/dark/check.png);}QTreeWidget::item{height:40px;}");
    return QStringLiteral(
        "QTreeWidget::indicator:unchecked{}QTreeWidget::indicator:checked{}QTreeWidget::item{height:40px;}");
}

void VerifyRulesParameterWidget::onChanged()
{
    // True while onUncheckAll() works through the tree; it stores the end result itself.
    if (m_storeDeferred)
        return;
    storeValue();
    emit parameterValueChanged(true);
}

void VerifyRulesParameterWidget::onExpandAll()
{
    BusyCursor busy;
    UpdateBlocker updates(m_tree);
    // The parents are gathered first, so the iterator is done before expanding can alter the tree.
    // Items without children have nothing to expand and are left out.
    QList<QTreeWidgetItem *> parents;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->childCount() > 0)
            parents.append(*it);
    for (QTreeWidgetItem *item : parents)
        item->setExpanded(true);
}

void VerifyRulesParameterWidget::onCollapseAll()
{
    m_tree->collapseAll();
}

void VerifyRulesParameterWidget::onUncheckAll()
{
    UpdateBlocker updates(this);
    // One undo step for the whole action: the inner brackets of the store nest in this one.
    UndoScope scope(parameterChangeHint(parameter() ? parameter()->label() : QString()));
    // The tree's signals are not blocked, so the count label can still follow, but a
    // contentChanged() stores nothing until the flag is down. It must drop again afterwards, or
    // onChanged() would go on ignoring edits.
    m_storeDeferred = true;
    m_tree->uncheckAll();
    m_storeDeferred = false;
    storeValue();
    emit parameterValueChanged(true);
}

void VerifyRulesParameterWidget::onUpdateLabel(int numChecked)
{
    // 1 gives "1 rule checked", while 0 gives "0 rules checked".
    m_countLabel->setText(tr("%1 %2 checked")
                              .arg(QString::number(numChecked),
                                   numChecked == 1 ? QStringLiteral("rule") : QStringLiteral("rules")));
}
