#pragma once

#include <QDialog>
#include <QString>

class Dataset;
class GraphScene;
class QLabel;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;

// The sixteen columns of the item summary; the numbers are the table's logical columns and the
// indexes under which their order and widths are stored.
enum class SummaryColumn : int {
    Id,
    Type,
    Name,
    Upstream,
    UpstreamIds,
    Downstream,
    DownstreamIds,
    Columns,
    Rows,
    Status,
    Processing,
    Result,
    Warnings,
    Info,
    LastProcessed,
    Comment
};
inline constexpr int summaryColumnCount = 16;

QString summaryColumnTitle(int column);

// The Item Summary: one row of facts per item of the graph, sortable, reorderable, copied or
// exported as CSV. Modal; the caller runs it with exec().
class NodeSummaryDialog : public QDialog
{
    Q_OBJECT

public:
    NodeSummaryDialog(QWidget *parent, GraphScene *scene);
    ~NodeSummaryDialog() override;

    // The table as shown: columns in their visual order, rows in their sorted order.
    Dataset tableToDataset() const;
    void setItemHighlighted(QTableWidgetItem *item, bool on);

    QTableWidget *tableWidget() const { return m_tableWidget; }
    QLabel *label() const { return m_label; }
    QToolButton *exportButton() const { return m_exportButton; }
    QToolButton *clipboardButton() const { return m_clipboardButton; }

protected:
    void showEvent(QShowEvent *event) override;

protected slots:
    void onClickedClipboard();
    void onClickedExport();
    void onItemEntered(QTableWidgetItem *item);
    void onItemDoubleClicked(QTableWidgetItem *item);
    void onShowTip();

private:
    void populate();
    void saveState();
    int nodeIdOfRow(QTableWidgetItem *item) const;

    QToolButton *m_exportButton = nullptr;
    QToolButton *m_clipboardButton = nullptr;
    QTableWidget *m_tableWidget = nullptr;
    QLabel *m_label = nullptr;
    GraphScene *m_scene = nullptr;
    QTableWidgetItem *m_hoveredItem = nullptr;
};
