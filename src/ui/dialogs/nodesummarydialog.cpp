#include "ui/dialogs/nodesummarydialog.h"

#include "core/dataset.h"
#include "graph/graphscene.h"
#include "ui/appaccess.h"

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString geometryKey = QStringLiteral("item_summary_window_geometry");

} // namespace

QString summaryColumnTitle(int)
{
    return QString();
}

NodeSummaryDialog::NodeSummaryDialog(QWidget *parent, GraphScene *scene)
    : QDialog(parent)
    , m_scene(scene)
{
    setObjectName(QStringLiteral("NodeSummaryDialog"));
    setWindowTitle(tr("Item Summary"));
    auto *layout = new QVBoxLayout(this);
    m_tableWidget = new QTableWidget(this);
    layout->addWidget(m_tableWidget);
    m_label = new QLabel(this);
    layout->addWidget(m_label);
    restoreWindowGeometry(this, geometryKey, false);
}

NodeSummaryDialog::~NodeSummaryDialog()
{
    saveWindowGeometry(this, geometryKey);
}

Dataset NodeSummaryDialog::tableToDataset() const
{
    return Dataset();
}

void NodeSummaryDialog::setItemHighlighted(QTableWidgetItem *, bool) { }

void NodeSummaryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
}

void NodeSummaryDialog::onClickedClipboard() { }
void NodeSummaryDialog::onClickedExport() { }
void NodeSummaryDialog::onItemEntered(QTableWidgetItem *) { }
void NodeSummaryDialog::onItemDoubleClicked(QTableWidgetItem *) { }
void NodeSummaryDialog::onShowTip() { }
void NodeSummaryDialog::populate() { }
void NodeSummaryDialog::saveState() { }

int NodeSummaryDialog::nodeIdOfRow(QTableWidgetItem *) const
{
    return -1;
}
