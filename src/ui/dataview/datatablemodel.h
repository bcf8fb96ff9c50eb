/*
 * Feeds a Qt table view from a dataset, an optional node and an optional comparison dataset.
 * DataTableView creates one model per setDataset() call, asks it for texts, tips and colours, and
 * steers it through the switches, colours and row sets declared here. Those settings live in the
 * model, so they go away with it when the view gets another dataset. The next and previous
 * functions take the current index and hand back the next stop; rows and columns hidden in the
 * view are unknown here, so the view skips them itself.
 */
#pragma once

#include "core/typedindex.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QMultiHash>
#include <QSet>
#include <QStringList>

class Dataset;
class Node;
class QWidget;
struct ValueFrequencies;

// The read-only model through which every data table shows a Dataset: display texts, tips,
// alignment, change and verification colours, the marks the comparison dialogs set and the
// highlighted rows of the duplicates explorer. It never changes the dataset.
class DataTableModel : public QAbstractTableModel
{
public:
    static constexpr int maxColumns = 100000;
    static constexpr int maxRows = 10000000;

    DataTableModel(QObject *parent, const Dataset *dataset, Node *node, const Dataset *comparisonDataset);
    ~DataTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setShowWhitespace(bool on);
    bool showWhitespace() const { return m_showWhitespace; }
    // While this is on, DataTableView::currentChanged() reports the old and new text of the
    // current cell, and viewportEvent() lets tips through even for text that fits its column.
    void setCompareChanges(bool on);
    bool compareChanges() const { return m_compareChanges; }
    void setShowVerification(bool on);
    bool showVerification() const { return m_showVerification; }

    void setChangedDataColor(const QColor &color);
    QColor changedDataColor() const { return m_changedBrush.color(); }
    void setVerifyFailErrorColor(const QColor &color);
    void setVerifyFailWarningColor(const QColor &color);
    void setVerifyFailInfoColor(const QColor &color);
    QColor verifyFailErrorColor() const { return m_verifyErrorBrush.color(); }
    QColor verifyFailWarningColor() const { return m_verifyWarningBrush.color(); }
    QColor verifyFailInfoColor() const { return m_verifyInfoBrush.color(); }

    // Marks; none resets the model. Column -1 marks the whole row (and every column header).
    void markChangedCell(int row, int column);
    void markChangedColumn(int column);
    void clearChangedCells();
    void setHatchedRows(const QSet<int> &rows);
    void clearHatchedRows();
    void setHighlightedRows(const QSet<int> &rows, const QColor &foreground, const QColor &background);
    bool hasHighlightedRows() const { return !m_highlightedRows.isEmpty(); }
    void setRowLabels(const QStringList &labels);
    // Looks only at m_changedCells, by row number; m_changedColumns is not consulted.
    bool rowHasChangedCells(int row) const { return m_changedCells.contains(row); }

    const Dataset *dataset() const { return m_dataset; }
    Node *node() const { return m_node; }
    // Can be null and can have fewer rows or columns than the dataset, so check both bounds before
    // reading a cell at the same position.
    const Dataset *comparisonDataset() const { return m_comparisonDataset; }
    bool hasNoColumns() const;
    // The raw text; the empty text outside the dataset.
    QString cellText(int row, int column) const;
    QString columnName(int column) const;
    QStringList headers() const;
    QStringList valuesText(int maxValues, int maxLength) const;
    bool columnContains(int column, const QString &text, Qt::CaseSensitivity cs) const;
    bool rowContains(int row, const QString &text, Qt::CaseSensitivity cs) const;
    void columnSummary(ValueFrequencies &summary, int column, const QList<RowIndex> &rows, int topCount,
                       bool mostFrequentFirst, bool withMostFrequentText, bool checkForDates, bool checkStats,
                       const QStringList &dateFormats, int rowLimit) const;
    // Inherits the bounds check of index(): a position outside rowCount() and columnCount() gives
    // an invalid index.
    QModelIndex makeIndex(int row, int column) const { return index(row, column); }
    // Passed as a plain int; DataTableView::overlayText() converts it back to NodeStatus.
    int nodeStatus() const;
    bool isTooBig() const;
    QString tooBigText() const;
    static bool isTooBig(qint64 rows, qint64 columns);
    static QString tooBigText(qint64 rows, qint64 columns);
    // DataTableView::refresh() reads the scroll bars before it calls this, since a reset loses the
    // position.
    void reset();

    bool hasDrilldown() const;
    bool hasVerifyResults() const;
    bool canDrilldown(const QModelIndex &index) const;
    void drilldown(const QModelIndex &index, QWidget *parent) const;

    // These searches must end with an invalid index and not wrap around: DataTableView repeats a
    // call from each hidden hit, and would loop forever if every hit were hidden.
    QModelIndex nextDifference(const QModelIndex &current) const;
    QModelIndex previousDifference(const QModelIndex &current) const;
    QModelIndex nextChangedCell(const QModelIndex &current) const;
    QModelIndex previousChangedCell(const QModelIndex &current) const;
    QModelIndex nextChangedRow(const QModelIndex &current) const;
    QModelIndex previousChangedRow(const QModelIndex &current) const;
    QModelIndex nextHighlightedRow(const QModelIndex &current) const;
    QModelIndex previousHighlightedRow(const QModelIndex &current) const;

private:
    bool isInside(int row, int column) const;
    bool isInsideComparison(int row, int column) const;
    bool differsFromComparison(int row, int column) const;
    QString shownText(const Dataset *dataset, int row, int column) const;
    QVariant severityBrush(int severity) const;
    QList<int> sortedChangedColumns(int row) const;
    QList<int> drilldownSourceRows(const QModelIndex &index) const;

    QBrush m_changedBrush;
    QBrush m_changedRowBrush;
    QBrush m_verifyErrorBrush;
    QBrush m_verifyWarningBrush;
    QBrush m_verifyInfoBrush;
    const Dataset *m_dataset;
    // Can be null; DataTableView::refresh() then neither saves nor restores the scroll position.
    Node *m_node;
    const Dataset *m_comparisonDataset;
    bool m_showWhitespace = false;
    bool m_compareChanges = false;
    bool m_showVerification = false;
    QSet<int> m_highlightedRows;
    QBrush m_highlightForeground;
    QBrush m_highlightBackground;
    QStringList m_rowLabels;
    QSet<int> m_hatchedRows;
    // Keyed by row with one entry per marked column, so marks at row 4 in columns 1 and 3 are two
    // entries under key 4.
    QMultiHash<int, int> m_changedCells;
    QSet<int> m_changedColumns;
};
