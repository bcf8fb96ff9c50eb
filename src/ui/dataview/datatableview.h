#pragma once

#include <QHash>
#include <QSet>
#include <QTableView>

class Dataset;
class DataTableModel;
class Node;
class QMenu;

// The table widget that shows a Dataset through a DataTableModel: in the item pane, where it keeps
// its scroll position while the item re-runs, and inside the analysis dialogs.
class DataTableView : public QTableView
{
    Q_OBJECT

public:
    // The filter kinds of filterRowsAndColumns, in the item pane's combo order.
    enum FilterKind { ColumnName = 0, RowData = 1, ColumnData = 2 };

    DataTableView(QWidget *parent, bool allowCellFilter);
    ~DataTableView() override;

    void setDataset(const Dataset *dataset, Node *node, const Dataset *comparisonDataset);
    DataTableModel *dataTableModel() const { return m_model; }
    void refresh();
    void resizeColumnsToContents();
    void filterRowsAndColumns(const QString &text, int kind);
    void showAllRowsAndColumns();
    void setNoDataText(const QString &text);

    void setCompareChanges(bool on);
    void setShowVerification(bool on);
    void setShowWhitespace(bool on);
    QColor changedDataColor() const;
    void setChangedDataColor(const QColor &color);
    QColor verifyFailErrorColor() const;
    QColor verifyFailWarningColor() const;
    QColor verifyFailInfoColor() const;
    void setVerifyFailErrorColor(const QColor &color);
    void setVerifyFailWarningColor(const QColor &color);
    void setVerifyFailInfoColor(const QColor &color);
    void setHighlightedRows(const QSet<int> &rows, const QColor &foreground, const QColor &background);

    // The text painted over the table instead of data; empty when data is shown.
    QString overlayText() const;

    void updateRowHeight();
    int firstVisibleColumn() const;

    void nextChange();
    void previousChange();
    void nextHighlightedRow();
    void previousHighlightedRow();

    // Copies the selected block: the header and the rows, either or both.
    void copySelection(bool withHeader, bool withData);
    // The statistics of the selected cells for the status bar.
    QString selectionSummary() const;
    void showColumnValues(int column);

    // The context menus, built for the current selection; the caller owns them.
    QMenu *createCellMenu(QWidget *parent);
    QMenu *createColumnHeaderMenu(QWidget *parent, int column);
    QMenu *createRowHeaderMenu(QWidget *parent, int row);

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;

signals:
    void changeMessage(const QString &message);
    void selectedDataCellsChanged();
    void filterRowColContains(const QString &value, bool row);

public slots:
    void onVerticalHeaderDoubleClicked(int row);
    void onHorizontalHeaderDoubleClicked(int col);
    void onVerticalHeaderRightClicked(const QPoint &pos);
    void onShowRowData();
    void onHorizontalHeaderRightClicked(const QPoint &pos);
    void onShowColData();
    void onCopySelectedWithHeader();
    void onCopySelectedWithoutHeader();
    void onCopySelectedHeaderOnly();
    void onFilterRowContains();
    void onFilterColContains();
    void onHeaderSectionResized(int logicalIndex, int oldSize, int newSize);
    void onDoubleClicked(const QModelIndex &index);
    void onDrilldown();
    void onShowValue();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void fixHeaderMinimumSizes();
    void addCopyEntries(QMenu *menu);
    QString singleSelectedCellText() const;
    bool isCellHidden(const QModelIndex &index) const;
    void moveToHighlightedRow(const QModelIndex &found);
    int columnCountShown() const;

    int m_menuRow = -1;
    int m_menuColumn = -1;
    DataTableModel *m_model = nullptr;
    QHash<int, int> m_userColumnWidths;
    bool m_resizePending = false;
    bool m_allowCellFilter;
    bool m_columnsFiltered = false;
    bool m_rowsFiltered = false;
    QString m_noDataText;
    int m_savedHorizontalScroll = 0;
    int m_savedVerticalScroll = 0;
    bool m_scrollSaveArmed = true;
    bool m_scrollRestorePending = false;
};
