/*
 * Edits a list of fixed column widths in a table, with a preview that shows the same columns. The
 * spin boxes in the table hold the widths; the start and end positions and the preview are derived
 * from them by onColWidthChange(). The action buttons read the selected rows and widths(), change
 * a copy of the list and hand it to applyEdit(), which rebuilds the table and selects the affected
 * rows. The selection runs from table to preview through onSelectionChanged(), and a click in the
 * preview comes back through selectRows(). The caller reads widths() at the end.
 */
#include "fixedwidthmanualdialog.h"

#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "ui/appaccess.h"
#include "ui/help.h"
#include "ui/itempanes/fixedwidthpreviewwidget.h"
#include "ui/widgets/updateblocker.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Restoring and saving share this key; they have to use the same one for the window to find its
// geometry again.
const QString fixedWidthManualGeometryKey = QStringLiteral("fixed_width_window_geometry");
// Upper end of each spin box; the lower end is 1, so a column of width 0 cannot be entered.
constexpr int largestWidth = 9999;
// Shared by the tool tips of the table and the preview, since columns can be selected in both.
const QString adjacentHelp = QStringLiteral(
    "Select mutiple adjacent columns and click 'Merge' to merge them into 1 column.\nSelect mutiple "
    "adjacent columns and click 'Insert Left' or 'Insert Right' to insert a new column of width 1 to the "
    "left or right.\nSelect mutiple adjacent columns and click 'Delete' to delete them.\nSelect one "
    "column and click 'Split' to split it into 2 columns.");

// For the start and end cells, which are computed from the widths and must not be typed into.
QTableWidgetItem *readOnlyItem()
{
    auto *item = new QTableWidgetItem;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// Creates the table, the preview, the count label and the action buttons before the first
// setWidths(), because that call updates all of them. The table and preview selection signals are
// connected after it.
FixedWidthManualDialog::FixedWidthManualDialog(QWidget *parent, const QList<int> &widths,
                                               const QStringList &previewLines)
    : QDialog(parent,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FixedWidthManualDialog"));
    resize(1000, 800);
    // Qt replaces "[*]" with its modified mark while the window is flagged as modified, and hides
    // it otherwise.
    setWindowTitle(QStringLiteral("Fixed Column Widths[*]"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    auto *upper = new QWidget(splitter);
    upper->setObjectName(QStringLiteral("layoutWidget1"));
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setObjectName(QStringLiteral("verticalLayout"));
    upperLayout->setContentsMargins(0, 0, 0, 0);
    m_tableWidget = new QTableWidget(upper);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    m_tableWidget->setColumnCount(3);
    m_tableWidget->setHorizontalHeaderLabels(
        {QStringLiteral("Width"), QStringLiteral("Starts at"), QStringLiteral("Ends at")});
    m_tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Preferred);
    expanding.setHorizontalStretch(1);
    expanding.setVerticalStretch(1);
    m_tableWidget->setSizePolicy(expanding);
    m_tableWidget->setAlternatingRowColors(true);
    // One unbroken block of whole rows at a time: merging and inserting treat the selection as
    // adjacent columns, from its first row to its last.
    m_tableWidget->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableWidget->setToolTip(
        QStringLiteral("Set the width in characters for each column.\n") + adjacentHelp
        + QStringLiteral("\nClick and Shift-click to select multiple adjacent columns."));
    upperLayout->addWidget(m_tableWidget);
    auto *actionsRow = new QHBoxLayout;
    actionsRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_actionsButtonBox = new QDialogButtonBox(upper);
    m_actionsButtonBox->setObjectName(QStringLiteral("m_actionsButtonBox"));
    m_actionsButtonBox->setCenterButtons(true);
    m_actionsButtonBox->setFocusPolicy(Qt::StrongFocus);
    actionsRow->addWidget(m_actionsButtonBox);
    m_columnsCountLabel = new QLabel(QStringLiteral("Columns:"), upper);
    m_columnsCountLabel->setObjectName(QStringLiteral("m_columnsCountLabel"));
    m_columnsCountLabel->setTextFormat(Qt::PlainText);
    m_columnsCountLabel->setAlignment(Qt::AlignCenter);
    actionsRow->addWidget(m_columnsCountLabel);
    upperLayout->addLayout(actionsRow);

    auto *lower = new QWidget(splitter);
    lower->setObjectName(QStringLiteral("layoutWidget2"));
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(lower);
    line->setObjectName(QStringLiteral("m_hLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lowerLayout->addWidget(line);
    auto *previewLabel = new QLabel(QStringLiteral("Preview"), lower);
    previewLabel->setObjectName(QStringLiteral("label"));
    lowerLayout->addWidget(previewLabel);
    m_previewWidget = new FixedWidthPreviewWidget(lower);
    m_previewWidget->setObjectName(QStringLiteral("m_previewWidget"));
    m_previewWidget->setSizePolicy(expanding);
    m_previewWidget->setToolTip(
        adjacentHelp
        + QStringLiteral("\nThe horizontal offset of each character is shown in gray at the top."));
    lowerLayout->addWidget(m_previewWidget);
    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Horizontal, lower);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setFocusPolicy(Qt::StrongFocus);
    lowerLayout->addWidget(m_buttonBox);
    setTabOrder(m_tableWidget, m_actionsButtonBox);
    setTabOrder(m_actionsButtonBox, m_previewWidget);
    setTabOrder(m_previewWidget, m_buttonBox);

    m_previewWidget->setLines(previewLines);
    m_buttonBox->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("Accept changes."));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setToolTip(QStringLiteral("Reject changes."));
    m_mergeButton
        = addActionButton(QStringLiteral("Merge"),
                          QStringLiteral("Merge the selected columns into 1 column with the same width."),
                          &FixedWidthManualDialog::onMergeClicked);
    m_splitButton
        = addActionButton(QStringLiteral("Split"),
                          QStringLiteral("Split the selected column into 2 columns with the same width."),
                          &FixedWidthManualDialog::onSplitClicked);
    m_insertLeftButton = addActionButton(
        QStringLiteral("Insert Left"),
        QStringLiteral("Insert a new column of width 1 to the left of the selected column(s)."),
        &FixedWidthManualDialog::onInsertLeftClicked);
    m_insertRightButton = addActionButton(
        QStringLiteral("Insert Right"),
        QStringLiteral("Insert a new column of width 1 to the right of the selected column(s)."),
        &FixedWidthManualDialog::onInsertRightClicked);
    m_deleteButton
        = addActionButton(QStringLiteral("Delete"), QStringLiteral("Delete the selected column(s)."),
                          &FixedWidthManualDialog::onDeleteClicked);
    // Ends in onColWidthChange(), which enables or disables the five buttons above, so they have
    // to exist by now.
    setWidths(widths);

    connect(m_tableWidget, &QTableWidget::itemSelectionChanged, this,
            &FixedWidthManualDialog::onSelectionChanged);
    connect(m_previewWidget, &FixedWidthPreviewWidget::colClicked, this,
            &FixedWidthManualDialog::onPreviewColClicked);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &FixedWidthManualDialog::onHelpRequested);
    addHelpKey(this, m_buttonBox->button(QDialogButtonBox::Help));
    onEnableButtons();
    restoreWindowGeometry(this, fixedWidthManualGeometryKey, false);
    // Filling the table has set the modified flag through onColWidthChange(); clearing it last
    // makes the mark stand for the user's own changes.
    setWindowModified(false);
}

// Runs however the dialog was closed, so the geometry is kept after Cancel too.
FixedWidthManualDialog::~FixedWidthManualDialog()
{
    saveWindowGeometry(this, fixedWidthManualGeometryKey);
}

// The action role makes the button neither accept nor reject the dialog; its only effect is the
// slot connected here.
QPushButton *FixedWidthManualDialog::addActionButton(const QString &text, const QString &toolTip,
                                                     void (FixedWidthManualDialog::*slot)())
{
    QPushButton *button = m_actionsButtonBox->addButton(text, QDialogButtonBox::ActionRole);
    button->setToolTip(toolTip);
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

// Reads the spin boxes in row order. A row without one counts as width 1, which keeps the list as
// long as the table, so row numbers can index it.
QList<int> FixedWidthManualDialog::widths() const
{
    QList<int> result;
    for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
        const auto *spinBox = qobject_cast<const QSpinBox *>(m_tableWidget->cellWidget(row, 0));
        result.append(spinBox ? spinBox->value() : 1);
    }
    return result;
}

// Rebuilds all rows from the list and then derives the rest through onColWidthChange(). Table
// signals are blocked meanwhile, so a selection lost with removed rows does not call
// onSelectionChanged() on a half-built table. As the modified flag gets set as well, the
// constructor clears it afterwards.
void FixedWidthManualDialog::setWidths(const QList<int> &widths)
{
    BusyCursor busy;
    UpdateBlocker updates(m_tableWidget);
    SignalBlocker signalBlocker(m_tableWidget);
    m_tableWidget->setRowCount(widths.size());
    for (int row = 0; row < widths.size(); ++row) {
        m_tableWidget->setVerticalHeaderItem(row,
                                             new QTableWidgetItem(QStringLiteral("Column %1").arg(row + 1)));
        auto *spinBox = new QSpinBox;
        spinBox->setRange(1, largestWidth);
        // The spin box brings a value outside 1 to 9999 to the nearer bound, so 0 becomes 1. The
        // signal is connected only below, so this does not trigger a recalculation for each row.
        spinBox->setValue(widths.at(row));
        installMouseWheelFilter(spinBox);
        // The table takes ownership of the spin box and deletes the one it replaces.
        m_tableWidget->setCellWidget(row, 0, spinBox);
        connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &FixedWidthManualDialog::onColWidthChange);
        // onColWidthChange() writes into these two items without checking for null, so every row
        // needs them before it runs.
        m_tableWidget->setItem(row, 1, readOnlyItem());
        m_tableWidget->setItem(row, 2, readOnlyItem());
    }
    m_columnsCountLabel->setText(QStringLiteral("Columns: %1").arg(widths.size()));
    onColWidthChange();
}

// Returns the fully selected rows in ascending order without duplicates. A range that does not
// span all columns is ignored. Callers depend on the order: they take first() and last() as the
// ends of the block and go backwards when removing.
QList<int> FixedWidthManualDialog::selectedRows() const
{
    QList<int> rows;
    const int lastColumn = m_tableWidget->columnCount() - 1;
    for (const QTableWidgetSelectionRange &range : m_tableWidget->selectedRanges()) {
        if (range.leftColumn() != 0 || range.rightColumn() != lastColumn)
            continue;
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            if (!rows.contains(row))
                rows.append(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Recomputes everything that depends on the widths; it runs on each spin box change and at the end
// of setWidths(). Positions count from 1 and the end is inclusive: the widths 5, 3 and 10 give 1
// to 5, 6 to 8 and 9 to 18.
void FixedWidthManualDialog::onColWidthChange()
{
    {
        BusyCursor busy;
        UpdateBlocker updates(m_tableWidget);
        const QList<int> current = widths();
        int position = 1;
        for (int row = 0; row < current.size(); ++row) {
            m_tableWidget->item(row, 1)->setText(QString::number(position));
            m_tableWidget->item(row, 2)->setText(QString::number(position + current.at(row) - 1));
            position += current.at(row);
        }
    }
    // A width change can alter what is allowed: a selected column that shrinks from 2 to 1 can no
    // longer be split.
    onEnableButtons();
    m_previewWidget->setWidths(widths());
    setWindowModified(true);
}

// Mirrors the conditions of the click slots: merging needs two rows, splitting exactly one that is
// wider than 1, inserting at least one. Delete also needs more than one row in the table.
void FixedWidthManualDialog::onEnableButtons()
{
    const QList<int> rows = selectedRows();
    const int count = rows.size();
    m_mergeButton->setEnabled(count >= 2);
    // The count is tested first, so the row lookup only matters when exactly one row is selected.
    m_splitButton->setEnabled(count == 1 && widths().value(rows.value(0)) > 1);
    m_insertLeftButton->setEnabled(count >= 1);
    m_insertRightButton->setEnabled(count >= 1);
    m_deleteButton->setEnabled(count >= 1 && m_tableWidget->rowCount() > 1);
}

// Replaces the selection with the rows first to last, both included. If the range does not fit the
// table, the selection just stays empty, which applies after the last rows were deleted. The range
// covers all columns because selectedRows() skips narrower ones.
void FixedWidthManualDialog::selectRows(int first, int last)
{
    m_tableWidget->clearSelection();
    if (first < 0 || last >= m_tableWidget->rowCount() || first > last)
        return;
    m_tableWidget->setRangeSelected(
        QTableWidgetSelectionRange(first, 0, last, m_tableWidget->columnCount() - 1), true);
}

// Common end of the five edits. The table has to be rebuilt first, since first and last are row
// numbers in the new list. The buttons are refreshed explicitly because selectRows() may leave
// nothing selected and then cause no selection signal.
void FixedWidthManualDialog::applyEdit(const QList<int> &widths, int first, int last)
{
    setWidths(widths);
    selectRows(first, last);
    onEnableButtons();
}

// Adds the widths of the selected columns into the first and removes the others, so the total and
// the positions of later columns stay the same. Going backwards keeps the remaining row numbers
// valid. With widths 4, 3, 2, 6 and the first three selected, the first grows to 6 and then 9,
// leaving 9 and 6.
void FixedWidthManualDialog::onMergeClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.size() < 2)
        return;
    QList<int> current = widths();
    for (int i = rows.size() - 1; i > 0; --i) {
        current[rows.first()] += current.at(rows.at(i));
        current.removeAt(rows.at(i));
    }
    applyEdit(current, rows.first(), rows.first());
}

// Replaces one column by two that together have its width, and selects both. The left one takes
// the extra character of an odd width: 7 becomes 4 and 3. Width 1 is refused, as the right half
// would be 0.
void FixedWidthManualDialog::onSplitClicked()
{
    const QList<int> rows = selectedRows();
    QList<int> current = widths();
    if (rows.size() != 1 || current.at(rows.first()) <= 1)
        return;
    const int row = rows.first();
    const int width = current.at(row);
    current[row] = width - width / 2;
    current.insert(row + 1, width / 2);
    applyEdit(current, row, row + 1);
}

// The new column takes the number of the first selected one and pushes the block to the right:
// with 5, 4, 3 and the last two selected the result is 5, 1, 4, 3. The new column is then the
// selected one.
void FixedWidthManualDialog::onInsertLeftClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QList<int> current = widths();
    current.insert(rows.first(), 1);
    applyEdit(current, rows.first(), rows.first());
}

// Inserts behind the last selected column, also at the very end of the list: with 5, 4, 3 and the
// first two selected the result is 5, 4, 1, 3, with the new column selected.
void FixedWidthManualDialog::onInsertRightClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QList<int> current = widths();
    current.insert(rows.last() + 1, 1);
    applyEdit(current, rows.last() + 1, rows.last() + 1);
}

// Removes from the back so that the row numbers still to be handled stay valid. Afterwards the
// column that moved up into the first freed place is selected; if the removed block was at the end
// there is none, and selectRows() leaves the selection empty.
void FixedWidthManualDialog::onDeleteClicked()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QList<int> current = widths();
    for (int i = rows.size() - 1; i >= 0; --i)
        current.removeAt(rows.at(i));
    applyEdit(current, rows.first(), rows.first());
}

// Forwards the table's selection to the preview, whether it came from the user, from an edit or
// from a click in the preview.
void FixedWidthManualDialog::onSelectionChanged()
{
    onEnableButtons();
    m_previewWidget->setSelectedColumns(selectedRows());
}

// A plain click selects just that column. With Shift the selected block is stretched to reach it:
// with rows 2 to 4 selected, column 6 gives 2 to 6 and column 0 gives 0 to 4, while column 3
// leaves the block as it is.
void FixedWidthManualDialog::onPreviewColClicked(int col, bool shift)
{
    const QList<int> rows = selectedRows();
    if (!shift || rows.isEmpty())
        selectRows(col, col);
    else
        selectRows(std::min(rows.first(), col), std::max(rows.last(), col));
    // Column 1 is used because column 0 holds a spin box and no item. The scroll bar is then set
    // back so that the width column is in view.
    m_tableWidget->scrollToItem(m_tableWidget->item(col, 1));
    m_tableWidget->horizontalScrollBar()->setValue(0);
}

void FixedWidthManualDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Fixed_width_format"), this);
}
