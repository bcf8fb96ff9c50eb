/*
 * Lists duplicated values with their counts and, when one is selected, fills a table below with
 * the source rows that hold it. The value's text is the key that leads from the tree item to its
 * row numbers, and DrilldownDialog's static helper turns those into a dataset with row labels. The
 * table stays bound to one member dataset that is emptied and refilled on a selection change, so a
 * refresh has to follow. The source is read again at that moment and must still exist then.
 */
#include "ui/dataview/drilldownduplicatesdialog.h"

#include "core/numbers.h"
#include "core/theming.h"
#include "services/busycursor.h"
#include "ui/appaccess.h"
#include "ui/dataview/datasetclipboard.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/datatableview.h"
#include "ui/dataview/drilldowndialog.h"
#include "ui/widgets/updateblocker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString drilldownDuplicatesGeometryKey = QStringLiteral("drilldown_duplicates_window_geometry");

// Sorts the count column by its number, whichever way the user sorts.
class CountItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Compared as text, "10" would come before "9", so the count column compares the plain number
    // kept under Qt::UserRole. Other columns, and an item outside a tree, use the standard
    // comparison or column 0.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column != 1)
            return QTreeWidgetItem::operator<(other);
        return data(1, Qt::UserRole).toInt() < other.data(1, Qt::UserRole).toInt();
    }
};

// Unwraps the typed row indexes into the plain 0-based numbers that sourceRowsDataset takes.
QList<int> rowNumbers(const QList<RowIndex> &rows)
{
    QList<int> numbers;
    for (RowIndex row : rows)
        numbers.append(row.value());
    return numbers;
}

} // namespace

DrilldownDuplicatesDialog::DrilldownDuplicatesDialog(QWidget *parent, const Dataset *source,
                                                     const QMap<QString, QList<RowIndex>> &duplicates)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_source(source)
    , m_duplicates(duplicates)
{
    setWindowTitle(QStringLiteral("Duplicates Drilldown"));
    resize(408, 467);
    auto *layout = new QVBoxLayout(this);
    m_treeWidget = new QTreeWidget(this);
    m_treeWidget->setObjectName(QStringLiteral("m_treeWidget"));
    m_treeWidget->setHeaderLabels({QStringLiteral("Duplicate Value"), QStringLiteral("Count")});
    m_treeWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeWidget->setDropIndicatorShown(false);
    m_treeWidget->setAlternatingRowColors(true);
    m_treeWidget->setUniformRowHeights(true);
    m_treeWidget->setAllColumnsShowFocus(true);
    m_treeWidget->setRootIsDecorated(false);
    m_treeWidget->setToolTip(
        QStringLiteral("<html><head/><body><p>Select a value to drilldown to all the rows with "
                       "that value.</p><p>Click column headers to sort.</p></body></html>"));
    layout->addWidget(m_treeWidget);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(4);
    buttonRow->setContentsMargins(4, 4, 4, 4);
    m_clipboardButton = new QToolButton(this);
    m_clipboardButton->setText(QStringLiteral("..."));
    buttonRow->addWidget(m_clipboardButton);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    m_tableView = new DataTableView(this, false);
    layout->addWidget(m_tableView);
    setTabOrder(m_clipboardButton, m_tableView);

    BusyCursor busy;
    UpdateBlocker blocker(this);
    // The dataset is still empty here; later selections assign into the same member, so the
    // address given to the table stays valid.
    m_tableView->setDataset(&m_rows, nullptr, nullptr);
    m_tableView->setNoDataText(QStringLiteral("Select a duplicate value"));
    for (auto it = m_duplicates.cbegin(); it != m_duplicates.cend(); ++it) {
        auto *item = new CountItem(m_treeWidget);
        item->setText(0, it.key());
        item->setToolTip(0, dataToolTip(it.key()));
        item->setText(1, formatInteger(it.value().size(), true));
        // The displayed count is formatted text, so the raw number is stored beside it for
        // CountItem to sort by.
        item->setData(1, Qt::UserRole, it.value().size());
    }
    m_treeWidget->header()->setStretchLastSection(false);
    m_treeWidget->header()->setSectionResizeMode(QHeaderView::Stretch);
    // Sorting is switched on after the items are filled, so they are not moved about while their
    // texts are being set. The largest counts come first.
    m_treeWidget->setSortingEnabled(true);
    m_treeWidget->sortByColumn(1, Qt::DescendingOrder);
    // The dialog opens with no value chosen, so the table shows its prompt until the user selects
    // one.
    m_treeWidget->setCurrentItem(nullptr);
    m_treeWidget->clearSelection();
    m_clipboardButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_clipboardButton->setToolTip(QStringLiteral("Copy the drilldown dataset to the clipboard."));
    connect(m_clipboardButton, &QToolButton::clicked, this, &DrilldownDuplicatesDialog::onClickedClipboard);
    // Called once by hand to bring the table into its empty state, and connected afterwards, so
    // that clearing the selection above does not run it as well.
    onItemSelectionChanged();
    connect(m_treeWidget, &QTreeWidget::itemSelectionChanged, this,
            &DrilldownDuplicatesDialog::onItemSelectionChanged);
    restoreWindowGeometry(this, drilldownDuplicatesGeometryKey, false);
}

DrilldownDuplicatesDialog::~DrilldownDuplicatesDialog()
{
    // Saved first, while the child widgets still exist.
    saveWindowGeometry(this, drilldownDuplicatesGeometryKey);
    // The table reads the rows, which go before the child widgets do.
    delete m_tableView;
}

void DrilldownDuplicatesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
}

void DrilldownDuplicatesDialog::onItemSelectionChanged()
{
    BusyCursor busy;
    // Clearing first means that a lost selection or a null source leaves an empty table instead of
    // the previous value's rows.
    m_rows.clear();
    const QList<QTreeWidgetItem *> selected = m_treeWidget->selectedItems();
    QStringList labels;
    if (!selected.isEmpty() && m_source) {
        // The item's text was set from the map key unchanged, so the lookup finds the same entry;
        // an unknown key would give an empty list.
        const QList<RowIndex> rows = m_duplicates.value(selected.first()->text(0));
        m_rows = DrilldownDialog::sourceRowsDataset(*m_source, rowNumbers(rows), &labels);
    }
    // Labels and rows are replaced together before the refresh, so the table does not pair new
    // rows with old labels.
    m_tableView->dataTableModel()->setRowLabels(labels);
    m_tableView->refresh();
    m_tableView->resizeColumnsToContents();
}

void DrilldownDuplicatesDialog::onClickedClipboard()
{
    copyDatasetToClipboard(this, m_rows);
}
