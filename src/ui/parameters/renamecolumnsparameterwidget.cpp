/*
 * Shows a row of bulk-change buttons and a filter above a table of old and new column names, and
 * turns the table into the parameter's value. The buttons call the table's slots; the table
 * reports a finished change through contentChanged(), and onChanged() then stores the value and
 * passes the news on. In the other direction updateFromParameter() refills the table with signals
 * blocked, so that a refill is not stored as an edit. The table works by row, while value() writes
 * renames by column id, so rows must stay in the dataset's column order.
 */
#include "ui/parameters/renamecolumnsparameterwidget.h"

#include "core/theming.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "ui/parameters/renamecolumnstablewidget.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/widgets/delayedfilteredit.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

RenameColumnsParameterWidget::RenameColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent)
    , ParameterWidget(parameter)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    // Each button goes to the end of the row, so the order of the calls below is the order on
    // screen.
    const auto addButton = [this, buttons](const QString &toolTip) {
        auto *button = new QToolButton(this);
        button->setToolTip(toolTip);
        buttons->addWidget(button);
        return button;
    };
    m_lowerButton = addButton(tr("Set all to lower case."));
    m_upperButton = addButton(tr("Set all to upper case."));
    m_titleButton
        = addButton(tr("Set all to title case (first letter of each word upper case, rest lower case)."));
    m_underscoreButton = addButton(tr("Replace space characters with underscores."));
    m_replaceButton = addButton(tr("Replace text in names."));
    m_prefixSuffixButton = addButton(tr("Add a prefix or suffix to all names."));
    m_uniqueButton = addButton(tr("Make all names unique by adding '-2', '-3' etc to duplicates."));
    m_resetButton = addButton(tr("Reset all to original name."));
    m_copyButton = addButton(tr("Copy new names to the clipboard."));
    m_pasteButton = addButton(tr("Paste in new names from the clipboard. Click the ? button for details."));
    m_filterEdit = new DelayedFilterEdit(this, tr("Filter columns"), true);
    m_filterEdit->setAttribute(Qt::WA_MacSmallSize);
    // The stretch lets the filter field take spare width in the row, up to the maximum of 300 set
    // below.
    QSizePolicy policy = m_filterEdit->sizePolicy();
    policy.setHorizontalStretch(1);
    m_filterEdit->setSizePolicy(policy);
    m_filterEdit->setMaximumWidth(300);
    m_filterEdit->setFixedHeight(30);
    m_filterEdit->setToolTip(
        tr("Temporarily hide columns whose old or new name do not contains this text.\nSensitive to "
           "whitespace, but not case. Does *not* change the dataset."));
    buttons->addWidget(m_filterEdit);
    buttons->addStretch();
    // The buttons and the filter field must exist by now, since updateIcons() uses them without a
    // null check.
    updateIcons();

    m_table = new RenameColumnsTableWidget(this);
    // The table filters its own events: its eventFilter() sees them before its event() does.
    m_table->installEventFilter(m_table);
    m_table->setToolTip(tr("Change the name of columns in the right column of the table."));
    layout->addWidget(m_table);
    // The table is filled before the connections are made, so the first fill cannot reach
    // onChanged().
    updateFromParameter();
    m_copyButton->setEnabled(m_table->rowCount() > 0);

    connect(m_lowerButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onLower);
    connect(m_upperButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onUpper);
    connect(m_titleButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onTitle);
    connect(m_underscoreButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onUnderscore);
    connect(m_replaceButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onReplace);
    connect(m_prefixSuffixButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onPrefixSuffix);
    connect(m_uniqueButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onUnique);
    connect(m_resetButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onReset);
    connect(m_pasteButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onPaste);
    connect(m_copyButton, &QToolButton::clicked, m_table, &RenameColumnsTableWidget::onCopy);
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this,
            &RenameColumnsParameterWidget::onFilterChanged);
    connect(m_table, &TableWidget::contentChanged, this, &RenameColumnsParameterWidget::onChanged);
    connect(m_table, &TableWidget::userInteraction, this, &RenameColumnsParameterWidget::userInteraction);
}

void RenameColumnsParameterWidget::updateIcons()
{
    m_lowerButton->setIcon(themedIcon(QStringLiteral("lower@2x.png")));
    m_upperButton->setIcon(themedIcon(QStringLiteral("upper@2x.png")));
    m_titleButton->setIcon(themedIcon(QStringLiteral("title@2x.png")));
    m_underscoreButton->setIcon(themedIcon(QStringLiteral("space-to-underscore@2x.png")));
    m_replaceButton->setIcon(themedIcon(QStringLiteral("replace@2x.png")));
    m_prefixSuffixButton->setIcon(themedIcon(QStringLiteral("prefix@2x.png")));
    m_uniqueButton->setIcon(themedIcon(QStringLiteral("fingerprint@2x.png")));
    m_resetButton->setIcon(themedIcon(QStringLiteral("refresh@2x.png")));
    m_pasteButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle@2x.png")));
    m_copyButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_filterEdit->updateIcons();
}

// Clears the table first, so without a processed node it stays empty; value() then returns the
// stored renames instead of reading the empty table.
void RenameColumnsParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    BusyCursor busy;
    SignalBlocker blocker(this);
    blocker.add(m_table);
    m_table->setRowCount(0);
    if (const Node *node = processedNode(parameter()))
        m_table->setNames(node->columnNames(), parameter()->renameColumnsValue());
}

// Builds the list from the rows that differ from the old name, taking the row number as the column
// index. With columns a, b, c and only b renamed to x, newNames() gives marker, x, marker, and the
// result holds one entry: the id of column 1 with x.
QVariant RenameColumnsParameterWidget::value() const
{
    // Without columns to show, the names given before stay.
    if (parameter() && !processedNode(parameter()))
        return storedParameter()->value();
    QList<ColumnRename> renames;
    if (parameter() && parameter()->node()) {
        const Dataset &dataset = parameter()->node()->dataset();
        const QStringList names = m_table->newNames();
        for (int column = 0; column < names.size(); ++column)
            if (names.at(column) != RenameColumnsTableWidget::noRenameMarker)
                renames.append({dataset.columnId(ColumnIndex(column)), names.at(column)});
    }
    return renameColumnsToVariant(renames);
}

// Runs after each finished change in the table. The value is stored before the signal is sent.
void RenameColumnsParameterWidget::onChanged()
{
    storeValue();
    m_copyButton->setEnabled(m_table->rowCount() > 0);
    emit parameterValueChanged(true);
}

// Hides or shows rows only; newNames() reads hidden rows too, so the filter has no effect on the
// stored value.
void RenameColumnsParameterWidget::onFilterChanged()
{
    m_table->setFilter(m_filterEdit->text());
}
