/*
 * Shows one dataset in a table view that fills a dialog placed at a given screen position. The
 * constructor builds the view and restores the geometry, showEvent() fits the columns and offers a
 * closing hint, and the destructor saves the geometry for the next preview.
 */
#include "ui/dataview/datapreviewdialog.h"

#include "graph/balloontips.h"
#include "services/busycursor.h"
#include "ui/appaccess.h"
#include "ui/dataview/datatableview.h"

#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QString dataPreviewGeometryKey = QStringLiteral("preview_data_window_geometry");

} // namespace

DataPreviewDialog::DataPreviewDialog(QWidget *parent, const QPoint &globalPos, const QString &name,
                                     const Dataset *dataset)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
{
    BusyCursor busy;
    resize(418, 314);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new DataTableView(this, false);
    m_tableView->setObjectName(QStringLiteral("m_tableView"));
    layout->addWidget(m_tableView);
    setWindowTitle(QStringLiteral("%1 - Data Preview").arg(name));
    m_tableView->setDataset(dataset, nullptr, nullptr);
    restoreWindowGeometry(this, dataPreviewGeometryKey, false);
    // Must follow restoreWindowGeometry(), so that the position asked for by the caller wins over
    // a restored one.
    move(globalPos);
    for (const QKeySequence &key : {QKeySequence(Qt::Key_NumberSign), QKeySequence(Qt::Key_Equal)}) {
        auto *shortcut = new QShortcut(key, this);
        // With window context the keys work whichever child has the focus, including the table
        // view.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QDialog::close);
    }
}

DataPreviewDialog::~DataPreviewDialog()
{
    saveWindowGeometry(this, dataPreviewGeometryKey);
}

void DataPreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show event, so column widths the user has changed are fitted anew if the
    // dialog is hidden and shown again.
    m_tableView->resizeColumnsToContents();
    showBalloonTipOnce(this, nullptr, QStringLiteral("close_data_preview"), QStringLiteral("Close preview"),
                       QStringLiteral("Press the '%1' key again to close this window.").arg(QLatin1Char('#')),
                       QString(), 20000, true, true, false);
}
