/*
 * Lets the user edit a list of expected column names, each with a value to use when that column is
 * missing, and choose an action for each kind of mismatch with the input. The constructor fills
 * the table and combos from a Schema, and schema() builds a fresh one from whatever the widgets
 * hold at that moment, so the widgets are the working state. The slots that change rows work on
 * the table directly and finish in tableChanged(), which refreshes the buttons and marks the
 * window as modified. accept() keeps the dialog open while any name is blank.
 */
#include "schemadialog.h"

#include "core/theming.h"
#include "graph/balloontips.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "ui/appaccess.h"
#include "ui/help.h"
#include "ui/parameters/tableclipboard.h"
#include "ui/parameters/tablewidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shared by the restore in the constructor and the save in the destructor; if the two used
// different keys, the saved geometry would not come back.
const QString schemaGeometryKey = QStringLiteral("sample_dialog_setting");
// The row selections in addColumns() and selectRow() write these two columns as the literal range
// 0 to 1, so a change to the columns has to be made there as well.
constexpr int nameColumn = 0;
constexpr int missingValueColumn = 1;
constexpr int schemaTipDurationMs = 20000;

// QTableWidget returns null for a cell that was never given an item; such a cell reads as empty
// text, so accept() treats it as a blank name.
QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// Builds the widgets first, then loads the schema, and connects the change signals last, so that
// loading does not count as an edit by the user.
SchemaDialog::SchemaDialog(QWidget *parent, const Schema &schema, const QStringList &inputColumnNames)
    : QDialog(parent,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_inputColumnNames(inputColumnNames)
{
    BusyCursor busy;
    setObjectName(QStringLiteral("SchemaDialog"));
    resize(438, 425);
    // Qt replaces the [*] with its modified marker while setWindowModified(true) is in effect;
    // without the placeholder the title could not show unsaved changes.
    setWindowTitle(QStringLiteral("Schema[*]"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("m_hLayout"));
    buttons->setSpacing(4);
    // The order of these calls matters: addToolButton() appends to m_toolButtons, which sets both
    // the tab order below and the order that toolButtons() promises.
    m_importToolButton = addToolButton(
        buttons, "m_importToolButton", QStringLiteral("document-corner-arrow-right-circle_2@2x.png"),
        QStringLiteral(
            "Import the column names and order from the current input (clears the existing schema)."),
        &SchemaDialog::onImportClicked);
    // Not kept in a member of its own, as onUpdateButtons() has no need to reach it: adding works
    // on an empty table and with no selection. The paste button is the same.
    addToolButton(buttons, "m_addToolButton", QStringLiteral("add-button@2x.png"),
                  QStringLiteral("Add a column name to the schema. If a row is selected, it adds it beneath "
                                 "that row. Otherwise it adds it to the end."),
                  &SchemaDialog::onAddClicked);
    m_upToolButton
        = addToolButton(buttons, "m_upToolButton", QStringLiteral("arrow-up@2x.png"),
                        QStringLiteral("Move the selected column(s) up."), &SchemaDialog::onUpClicked);
    m_downToolButton
        = addToolButton(buttons, "m_downToolButton", QStringLiteral("arrow-down@2x.png"),
                        QStringLiteral("Move the selected column(s) down."), &SchemaDialog::onDownClicked);
    m_sortAscendingToolButton = addToolButton(
        buttons, "m_sortAscendingToolButton", QStringLiteral("sort-down@2x.png"),
        QStringLiteral("Sort alphabetically ascending."), &SchemaDialog::onSortAscendingClicked);
    m_sortDescendingToolButton = addToolButton(
        buttons, "m_sortDescendingToolButton", QStringLiteral("sort-up@2x.png"),
        QStringLiteral("Sort alphabetically descending."), &SchemaDialog::onSortDescendingClicked);
    m_delToolButton = addToolButton(buttons, "m_delToolButton", QStringLiteral("remove-button@2x.png"),
                                    QStringLiteral("Delete the selected column(s) from the schema."),
                                    &SchemaDialog::onDelClicked);
    m_copyToolButton = addToolButton(
        buttons, "m_copyToolButton", QStringLiteral("clipboard-arrow-right-circle_2@2x.png"),
        QStringLiteral("Copy the whole schema to the clipboard."), &SchemaDialog::onCopyClicked);
    addToolButton(buttons, "m_pasteToolButton", QStringLiteral("clipboard-arrow-right-circle@2x.png"),
                  QStringLiteral("Paste the schema from the clipboard. If a row is selected, it pastes below "
                                 "that. If no row is selected, it pastes at the end."),
                  &SchemaDialog::onPasteClicked);
    m_clearToolButton
        = addToolButton(buttons, "m_clearToolButton", QStringLiteral("cancel@2x.png"),
                        QStringLiteral("Clear the existing schema."), &SchemaDialog::onClearClicked);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(buttons);

    m_tableWidget = new TableWidget(this, false);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    QSizePolicy tablePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tablePolicy.setHorizontalStretch(1);
    tablePolicy.setVerticalStretch(1);
    m_tableWidget->setSizePolicy(tablePolicy);
    m_tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableWidget->setToolTip(QStringLiteral(
        "Expected columns in the input, in the order expected. \nThe schema is case-sensitive and takes "
        "account of whitespace.\nIf a missing column is added, the 'Missing column value' value will be "
        "used for the whole column."));
    layout->addWidget(m_tableWidget);

    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    layout->addLayout(form);
    // The position of an item is its meaning: the current index is stored as the action in Schema,
    // for this combo and the two below. Reordering the texts would change what existing schemas
    // do, and onUpdateTableCols() relies on "Add as in schema" being index 0.
    m_missingColsComboBox = addActionRow(
        form, "label", QStringLiteral("Missing columns in input:"), "m_missingColsComboBox",
        {QStringLiteral("Add as in schema"), QStringLiteral("Treat as an error")},
        QStringLiteral("What to do with columns that are in the schema, but missing from the input.\n'Add as "
                       "in schema': Adds a column with that name at the same position. All values in the "
                       "column will be set to the 'Missing column value' value.\n'Treat as an error': "
                       "Changes the input status to error and stops further processing."));
    m_reorderedColsComboBox = addActionRow(
        form, "label_3", QStringLiteral("Out of order columns in input:"), "m_reorderedColsComboBox",
        {QStringLiteral("Re-order as in schema"), QStringLiteral("Treat as an error")},
        QStringLiteral("What to do with columns that are in the schema and the input, but in a different "
                       "order.\n'Re-order as in schema': Re-orders the input columns to match the "
                       "schema.\n'Treat as an error': Changes the input status to error and stops further "
                       "processing."));
    m_extraColsComboBox = addActionRow(
        form, "label_2", QStringLiteral("Extra columns in input:"), "m_extraColsComboBox",
        {QStringLiteral("Add to end"), QStringLiteral("Ignore"), QStringLiteral("Treat as an error")},
        QStringLiteral("What to do with columns that are in the input, but are not in the schema.\n'Add to "
                       "end': Adds the extra columns at the end of columns in the schema.\n'Ignore': Does "
                       "not input the extra columns.\n'Treat as an error': Changes the input status to "
                       "error and stops further processing."));
    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &SchemaDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &SchemaDialog::onHelpRequested);
    addHelpKey(this, m_buttonBox->button(QDialogButtonBox::Help));
    QWidget *previous = nullptr;
    // Chains each widget to the one before it, so Tab goes through the tool buttons from left to
    // right, then the table, then the three combos. The iterator constructor is what turns the
    // list of QToolButton pointers into one of QWidget pointers.
    for (QWidget *widget : QList<QWidget *>(m_toolButtons.cbegin(), m_toolButtons.cend())
             + QList<QWidget *> {m_tableWidget, m_missingColsComboBox, m_reorderedColsComboBox,
                                 m_extraColsComboBox}) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }

    m_missingColsComboBox->setCurrentIndex(schema.missingColumnsAction);
    m_reorderedColsComboBox->setCurrentIndex(schema.reorderColumnsAction);
    m_extraColsComboBox->setCurrentIndex(schema.extraColumnsAction);

    // The columns must exist before the header labels are set, because Qt labels only columns that
    // are already there.
    m_tableWidget->setColumnCount(2);
    m_tableWidget->setRowCount(0);
    m_tableWidget->setHorizontalHeaderLabels(
        {QStringLiteral("Expected columns"), QStringLiteral("Missing column value")});
    m_tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Names already in the schema win, even if it is switched off, so turning a schema off and on
    // again keeps the user's list. With no names, a schema not in use starts from the input's
    // columns, while one marked as in use starts with an empty table.
    if (!schema.columnNames.isEmpty())
        addColumns(schema.columnNames, schema.missingValues, false);
    else if (!schema.inUse)
        addColumns(m_inputColumnNames, QStringList(), false);

    m_tableWidget->setTabKeyNavigation(false);
    // Run by hand because the signals that normally trigger these two are not connected yet.
    onUpdateButtons();
    onUpdateTableCols();
    // Importing empties the table first, so without input columns it would only wipe the schema.
    // Setting this once is enough, as m_inputColumnNames does not change after construction.
    m_importToolButton->setEnabled(!m_inputColumnNames.isEmpty());

    connect(m_tableWidget, &QTableWidget::itemSelectionChanged, this, &SchemaDialog::onUpdateButtons);
    connect(m_missingColsComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SchemaDialog::onUpdateTableCols);
    for (QComboBox *combo : {m_missingColsComboBox, m_reorderedColsComboBox, m_extraColsComboBox})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SchemaDialog::onModified);
    // Text typed straight into a cell does not pass through tableChanged(), so this connection is
    // what marks it as a modification.
    connect(m_tableWidget, &QTableWidget::itemChanged, this, &SchemaDialog::onModified);

    restoreWindowGeometry(this, schemaGeometryKey, false);
    // Comes last, so the dialog opens as unmodified whatever the steps above did.
    setWindowModified(false);
}

SchemaDialog::~SchemaDialog()
{
    // Saving here covers every way of closing the dialog: OK, Cancel and the window's close
    // button.
    saveWindowGeometry(this, schemaGeometryKey);
}

// Creates a button owned by the dialog, puts it at the end of the row and records it in
// m_toolButtons. The slot takes no arguments, so Qt drops the checked flag that clicked() carries.
QToolButton *SchemaDialog::addToolButton(QHBoxLayout *row, const char *name, const QString &icon,
                                         const QString &toolTip, void (SchemaDialog::*slot)())
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setIcon(themedIcon(icon));
    button->setToolTip(toolTip);
    row->addWidget(button);
    connect(button, &QToolButton::clicked, this, slot);
    m_toolButtons.append(button);
    return button;
}

// Adds a labelled combo to the form and returns it showing its first item. The constructor sets
// the real index later and connects the combo after that.
QComboBox *SchemaDialog::addActionRow(QFormLayout *form, const char *labelName, const QString &label,
                                      const char *name, const QStringList &items, const QString &toolTip)
{
    auto *labelWidget = new QLabel(label, this);
    labelWidget->setObjectName(QLatin1String(labelName));
    auto *combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    combo->setToolTip(toolTip);
    form->addRow(labelWidget, combo);
    return combo;
}

// Reads the table row by row and adds to both lists in each pass, so they have equal lengths and
// index i refers to the same column in both. Rows (a, x) and (b, blank) give names {a, b} and
// values {x, ""}. Missing values are read even while their column is hidden.
Schema SchemaDialog::schema() const
{
    Schema result;
    for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
        result.columnNames.append(cellText(m_tableWidget, row, nameColumn));
        result.missingValues.append(cellText(m_tableWidget, row, missingValueColumn));
    }
    result.missingColumnsAction = m_missingColsComboBox->currentIndex();
    result.reorderColumnsAction = m_reorderedColsComboBox->currentIndex();
    result.extraColumnsAction = m_extraColsComboBox->currentIndex();
    result.inUse = m_tableWidget->rowCount() > 0;
    return result;
}

// Takes the last selected row as the lowest, which relies on selectedRows() being in ascending
// order. In a table of five rows with rows 1 and 3 selected the result is 4; with no selection it
// is 5, the end.
int SchemaDialog::insertionRow() const
{
    const QList<int> selected = m_tableWidget->selectedRows();
    return selected.isEmpty() ? m_tableWidget->rowCount() : selected.last() + 1;
}

// Inserts one row per name, in the given order. A shorter missingValues list leaves the remaining
// cells blank: names {a, b, c} with values {x} give x and two blanks. The old selection is dropped
// even when select is false.
void SchemaDialog::addColumns(const QStringList &names, const QStringList &missingValues, bool select)
{
    // Must be read before the selection is cleared, or the rows would go to the end regardless of
    // what was selected.
    int row = insertionRow();
    const int first = row;
    m_tableWidget->clearSelection();
    m_tableWidget->clearSelectionAnchor();
    for (int i = 0; i < names.size(); ++i, ++row) {
        m_tableWidget->insertRow(row);
        // setItem() hands the item over to the table, which deletes it along with its row.
        m_tableWidget->setItem(row, nameColumn, new QTableWidgetItem(names.at(i)));
        m_tableWidget->setItem(
            row, missingValueColumn,
            new QTableWidgetItem(i < missingValues.size() ? missingValues.at(i) : QString()));
    }
    // With no names there is no new row at first to scroll to, so the rest is skipped.
    if (!select || names.isEmpty())
        return;
    // row now stands one past the last insertion: three names inserted at row 2 leave it at 5, and
    // rows 2, 3 and 4 are selected.
    for (int inserted = first; inserted < row; ++inserted)
        m_tableWidget->setRangeSelected(QTableWidgetSelectionRange(inserted, 0, inserted, 1), true);
    m_tableWidget->scrollToItem(m_tableWidget->item(first, nameColumn));
    m_tableWidget->setFocus();
}

// Needs an existing row whose name cell has an item, since the table scrolls to that item. The
// range covers both columns so that the row counts as wholly selected for insertionRow(); a second
// click on Add therefore goes beneath the row just added.
void SchemaDialog::selectRow(int row)
{
    m_tableWidget->clearSelection();
    m_tableWidget->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 1), true);
    m_tableWidget->scrollToItem(m_tableWidget->item(row, nameColumn));
    m_tableWidget->setFocus();
}

// Refreshes the buttons explicitly because the row count can change without a change of selection,
// for example when a table with nothing selected is cleared.
void SchemaDialog::tableChanged()
{
    onUpdateButtons();
    setWindowModified(true);
}

// Closes the dialog only if each row has a name. The test is for no characters at all, so a name
// made of spaces passes, in line with whitespace being significant in the schema. An empty table
// is accepted too, and schema() then reports it as not in use.
void SchemaDialog::accept()
{
    m_tableWidget->clearSelectionAnchor();
    for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
        if (cellText(m_tableWidget, row, nameColumn).isEmpty()) {
            promptService()->showWarningMessage(
                this, QStringLiteral("Column names in the schema cannot be blank."));
            // Stops at the first blank name and selects its row, so the user sees which one to
            // fill in.
            selectRow(row);
            return;
        }
    }
    QDialog::accept();
}

void SchemaDialog::onImportClicked()
{
    // Emptying the table first makes insertionRow() return 0, so the input's columns replace the
    // old list. Missing values typed for the old rows go with them.
    m_tableWidget->setRowCount(0);
    addColumns(m_inputColumnNames, QStringList(), false);
    tableChanged();
}

// Adds a blank row, which accept() refuses until it has a name.
void SchemaDialog::onAddClicked()
{
    const int row = insertionRow();
    m_tableWidget->insertRow(row);
    // The items have to be in place before selectRow(), which scrolls to the name cell's item.
    m_tableWidget->setItem(row, nameColumn, new QTableWidgetItem);
    m_tableWidget->setItem(row, missingValueColumn, new QTableWidgetItem);
    m_tableWidget->clearSelectionAnchor();
    selectRow(row);
    tableChanged();
}

// tableChanged() asks the table again whether the selection can move, so the Up and Down buttons
// follow the new position.
void SchemaDialog::onUpClicked()
{
    m_tableWidget->clearSelectionAnchor();
    m_tableWidget->moveSelectedRowsUp();
    tableChanged();
}

void SchemaDialog::onDownClicked()
{
    m_tableWidget->clearSelectionAnchor();
    m_tableWidget->moveSelectedRowsDown();
    tableChanged();
}

// Orders the rows by name. Whole rows move, so each missing value stays with its column name.
void SchemaDialog::sortRows(Qt::SortOrder order)
{
    m_tableWidget->clearSelectionAnchor();
    m_tableWidget->sortItems(nameColumn, order);
    tableChanged();
}

void SchemaDialog::onSortAscendingClicked()
{
    sortRows(Qt::AscendingOrder);
}

void SchemaDialog::onSortDescendingClicked()
{
    sortRows(Qt::DescendingOrder);
}

void SchemaDialog::onDelClicked()
{
    m_tableWidget->removeSelectedRows();
    tableChanged();
}

// Copies the names alone, as a single row of comma text; missing values are left out.
// onPasteClicked() reads names from the first row, so the two fit together.
void SchemaDialog::onCopyClicked()
{
    copyTextToClipboard(rowsToCommaText({schema().columnNames}));
}

// Each cell in the first clipboard row becomes a column name with a blank missing value, and later
// rows are ignored: a, b over c, d adds just a and b. The new rows end up selected, so another
// paste goes beneath them.
void SchemaDialog::onPasteClicked()
{
    const QList<QStringList> rows = clipboardRows();
    if (!rows.isEmpty())
        addColumns(rows.first(), QStringList(), true);
    tableChanged();
}

void SchemaDialog::onClearClicked()
{
    m_tableWidget->setRowCount(0);
    tableChanged();
}

// Runs on selection changes and from tableChanged(), since it depends on both the selection and
// the row count. Sort, copy and clear need at least one row, while delete needs a selected one.
void SchemaDialog::onUpdateButtons()
{
    const bool hasRows = m_tableWidget->rowCount() > 0;
    m_upToolButton->setEnabled(m_tableWidget->canMoveSelectionUp());
    m_downToolButton->setEnabled(m_tableWidget->canMoveSelectionDown());
    for (QToolButton *button :
         {m_sortAscendingToolButton, m_sortDescendingToolButton, m_copyToolButton, m_clearToolButton})
        button->setEnabled(hasRows);
    m_delToolButton->setEnabled(m_tableWidget->selectedRowCount() > 0);
}

// Index 0, "Add as in schema", is the one action that uses the missing values. For the other the
// column is hidden but not emptied, so switching back shows the earlier values again.
void SchemaDialog::onUpdateTableCols()
{
    m_tableWidget->setColumnHidden(missingValueColumn, m_missingColsComboBox->currentIndex() != 0);
}

void SchemaDialog::onShowTip()
{
    showBalloonTipOnce(m_tableWidget, nullptr, QStringLiteral("tip_use_schema"), QStringLiteral("Use schema"),
                       QStringLiteral("Use a schema to handle changes to columns in the input."), QString(),
                       schemaTipDurationMs, true, true);
}

void SchemaDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Schemas"), this);
}

// Leaves the buttons alone, unlike tableChanged(), because combo choices and cell text do not
// affect which of them are enabled.
void SchemaDialog::onModified()
{
    setWindowModified(true);
}

void SchemaDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The zero timer runs the slot once control is back in the event loop, after the show event
    // has been handled. Passing this as context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, this, &SchemaDialog::onShowTip);
}
