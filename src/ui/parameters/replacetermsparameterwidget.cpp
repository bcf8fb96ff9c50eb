/*
 * Connects a table of replace terms and its row of buttons to a parameter. Values flow in through
 * updateFromParameter(), which fills the table with signals blocked. Edits flow out when the table
 * emits contentChanged(): onChanged() stores the value, refreshes the buttons and announces the
 * change. The buttons act on the table directly, so a click reaches the parameter by the same path
 * as typing.
 */
#include "ui/parameters/replacetermsparameterwidget.h"

#include "core/theming.h"
#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "ui/parameters/replacetablewidget.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

ReplaceTermsParameterWidget::ReplaceTermsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent)
    , ParameterWidget(parameter)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *buttons = new QHBoxLayout;
    // Buttons appear in the row in the order of these calls.
    const auto addButton = [this, buttons](const QString &toolTip) {
        auto *button = new QToolButton(this);
        button->setToolTip(toolTip);
        buttons->addWidget(button);
        return button;
    };
    m_addButton = addButton(tr("Add a replace term. (%1)").arg(keyTipText(QKeySequence(Qt::Key_Insert))));
    m_upButton = addButton(tr("Move selected replace term(s) up."));
    m_downButton = addButton(tr("Move selected replace term(s) down."));
    m_deleteButton = addButton(
        tr("Remove selected replace term(s). (%1)").arg(keyTipText(QKeySequence(QKeySequence::Delete))));
    m_copyButton = addButton(tr("Copy replacement terms to the clipboard."));
    m_pasteButton
        = addButton(tr("Paste in replacement terms from the clipboard. Click the ? button for details."));
    m_clearButton = addButton(tr("Remove all replacement term(s)."));
    // Sets an icon on all seven buttons without null checks, so it must follow the last
    // addButton() call.
    updateIcons();
    buttons->addStretch();
    layout->addLayout(buttons);

    m_table = new ReplaceTableWidget(this);
    // The table filters its own events, so its eventFilter() sees them before its ordinary event
    // handlers do.
    m_table->installEventFilter(m_table);
    layout->addWidget(m_table);
    // Fills the table before the connections exist. It needs both the table and the buttons, since
    // it ends by updating the button states.
    updateFromParameter();
    m_copyButton->setEnabled(m_table->rowCount() > 0);

    connect(m_addButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onAdd);
    connect(m_upButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onUp);
    connect(m_downButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onDown);
    connect(m_deleteButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onDel);
    connect(m_pasteButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onPaste);
    connect(m_copyButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onCopy);
    connect(m_clearButton, &QToolButton::clicked, m_table, &ReplaceTableWidget::onClear);
    connect(m_table, &TableWidget::contentChanged, this, &ReplaceTermsParameterWidget::onChanged);
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            &ReplaceTermsParameterWidget::onSelectionChanged);
    connect(m_table, &TableWidget::userInteraction, this, &ReplaceTermsParameterWidget::userInteraction);
}

void ReplaceTermsParameterWidget::updateIcons()
{
    m_addButton->setIcon(themedIcon(QStringLiteral("add-button@2x.png")));
    m_upButton->setIcon(themedIcon(QStringLiteral("arrow-up@2x.png")));
    m_downButton->setIcon(themedIcon(QStringLiteral("arrow-down@2x.png")));
    m_deleteButton->setIcon(themedIcon(QStringLiteral("remove-button@2x.png")));
    m_pasteButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle@2x.png")));
    m_copyButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_clearButton->setIcon(themedIcon(QStringLiteral("cancel@2x.png")));
}

void ReplaceTermsParameterWidget::updateFromParameter()
{
    // Without a parameter the table keeps what it shows.
    if (!parameter())
        return;
    // Both objects are blocked so that loading a stored value is not taken for a user's edit and
    // written back.
    SignalBlocker blocker(this);
    blocker.add(m_table);
    m_table->setTerms(parameter()->replaceTermsValue());
    // Called by hand because the blocked table cannot report its selection change.
    onSelectionChanged();
}

bool ReplaceTermsParameterWidget::isUserBusy() const
{
    // Column 0 holds the match type combos. Reloading the terms replaces those widgets, which
    // would take an open popup away from the user.
    return m_table->isCellComboPopupShown(0);
}

QVariant ReplaceTermsParameterWidget::value() const
{
    return replaceTermsToVariant(m_table->terms());
}

void ReplaceTermsParameterWidget::onChanged()
{
    // The value is stored before the signal goes out, so a listener that reads the parameter
    // already finds the new terms.
    storeValue();
    onSelectionChanged();
    m_copyButton->setEnabled(m_table->rowCount() > 0);
    emit parameterValueChanged(true);
}

void ReplaceTermsParameterWidget::onSelectionChanged()
{
    // Delete and the two moves depend on the selection, while Clear needs only a row to exist. Row
    // changes can alter all four, which is why onChanged() calls this as well.
    m_deleteButton->setEnabled(m_table->selectedRowCount() > 0);
    m_upButton->setEnabled(m_table->canMoveSelectionUp());
    m_downButton->setEnabled(m_table->canMoveSelectionDown());
    m_clearButton->setEnabled(m_table->rowCount() > 0);
}
