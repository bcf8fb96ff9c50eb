/*
 * Copies chosen rows of a dataset into the dialog's own dataset and shows them in a table,
 * labelled with their row numbers in the source. The rows are gathered once, in the constructor,
 * and the source pointer is not kept afterwards. The table and the clipboard button both work on
 * that one member dataset, so it has to outlive the table.
 */
#include "ui/dataview/drilldowndialog.h"

#include "core/numbers.h"
#include "core/theming.h"
#include "services/busycursor.h"
#include "ui/appaccess.h"
#include "ui/dataview/datasetclipboard.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/datatableview.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString drilldownGeometryKey = QStringLiteral("drilldown_window_geometry");

} // namespace

DrilldownDialog::DrilldownDialog(QWidget *parent, const Dataset *source, const QList<int> &sourceRows)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Drilldown"));
    resize(800, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(4);
    buttonRow->setContentsMargins(4, 4, 4, 4);
    m_clipboardButton = new QToolButton(this);
    m_clipboardButton->setObjectName(QStringLiteral("m_clipboardButton"));
    m_clipboardButton->setText(QStringLiteral("..."));
    buttonRow->addWidget(m_clipboardButton);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    m_tableView = new DataTableView(this, false);
    m_tableView->setObjectName(QStringLiteral("m_tableView"));
    layout->addWidget(m_tableView);

    BusyCursor busy;
    m_clipboardButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_clipboardButton->setToolTip(QStringLiteral("Copy the drilldown dataset to the clipboard."));
    connect(m_clipboardButton, &QToolButton::clicked, this, &DrilldownDialog::onClickedClipboard);
    QStringList labels;
    if (source)
        m_rows = sourceRowsDataset(*source, sourceRows, &labels);
    // The table is given the address of the member, which is already filled; without a source it
    // stays empty, and so do the labels.
    m_tableView->setDataset(&m_rows, nullptr, nullptr);
    m_tableView->dataTableModel()->setRowLabels(labels);
    restoreWindowGeometry(this, drilldownGeometryKey, false);
}

DrilldownDialog::~DrilldownDialog()
{
    // The geometry is saved while the dialog is still whole; the table is then deleted by hand,
    // which also takes it off the dialog's list of children, so it is not deleted twice.
    saveWindowGeometry(this, drilldownGeometryKey);
    // The table reads the rows, which go before the child widgets do.
    delete m_tableView;
}

Dataset DrilldownDialog::sourceRowsDataset(const Dataset &source, const QList<int> &sourceRows,
                                           QStringList *labels)
{
    Dataset rows;
    rows.setColumnCount(source.columnCount());
    if (source.hasHeader())
        rows.setHeader(source.headerList());
    // For a source of 5 rows the list 4, 9, 0 yields two rows, labelled 5 and 1. A label is added
    // only after its row, so labels and rows stay in step, and a row listed twice appears twice.
    for (int row : sourceRows) {
        if (row < 0 || row >= source.rowCount())
            continue;
        rows.appendRow(source.row(RowIndex(row)), true);
        if (labels)
            labels->append(formatInteger(row + 1));
    }
    return rows;
}

void DrilldownDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Columns are fitted at show time, after the constructor has set the data and restored the
    // window size.
    m_tableView->resizeColumnsToContents();
}

void DrilldownDialog::onClickedClipboard()
{
    copyDatasetToClipboard(this, m_rows);
}
