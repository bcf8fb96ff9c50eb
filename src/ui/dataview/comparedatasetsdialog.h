/*
 * Holds two nodes, a lined-up dataset for each and the widgets that present them, with a single
 * private routine that recomputes the result. Option slots lead to compare(), jump slots to
 * navigate() and scroll slots to the two sync methods. The nodes are only pointed to and are read
 * again at each comparison, so they must stay alive as long as the dialog is in use.
 */
#pragma once

#include "core/dataset.h"

#include <QDialog>

class ColorButton;
class DataTableModel;
class DataTableView;
class DiffsOverview;
class Node;
class NodeColumnComboBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

// The datasets of two items side by side, lined up by row number or by key columns, with every
// differing cell, row and header marked and the two tables scrolling together.
class CompareDatasetsDialog : public QDialog
{
    Q_OBJECT

public:
    // Only the first two items are compared; the one further left on the canvas shows on the left.
    CompareDatasetsDialog(QWidget *parent, const QList<Node *> &nodes);
    ~CompareDatasetsDialog() override;

    Node *leftNode() const { return m_leftNode; }
    Node *rightNode() const { return m_rightNode; }
    // These are the datasets as shown, filler rows included, so a row number here need not match
    // the row number in the node.
    const Dataset &leftDataset() const { return m_leftDataset; }
    const Dataset &rightDataset() const { return m_rightDataset; }
    // Grows by one with each run of compare(), which tells whether an action caused none, one or
    // several.
    int comparisons() const { return m_comparisons; }

protected slots:
    void onChangeCompareBy();
    void onShowComboChanged();
    void onLeftKeyColumnChanged();
    void onRightKeyColumnChanged();
    void onSortByKeyChanged();
    void onCaseSensitiveChanged();
    void onScrollTop();
    void onNextRowDiff();
    void onNextDiff();
    void onPrevDiff();
    void onPrevRowDiff();
    void onScrollBottom();
    void onLeftVertScroll();
    void onLeftHorizScroll();
    void onRightVertScroll();
    void onRightHorizScroll();
    void onSyncVert();
    void onSyncHoriz();
    void onChangeColor(const QColor &color);
    void onLeftViewCurrentRowChange();
    void onSwap();

private:
    void compare();
    void updateNavigationButtons();
    void updateItems();
    void navigate(QModelIndex (DataTableModel::*search)(const QModelIndex &) const);
    void syncVertical(DataTableView *from, DataTableView *to);
    void syncHorizontal(DataTableView *from, DataTableView *to);
    // Both methods add the numbers of the empty rows they insert to the two sets, which compare()
    // passes to the models.
    void lineUpByRowNumbers(QSet<int> &leftFillers, QSet<int> &rightFillers);
    void lineUpByKeys(QSet<int> &leftFillers, QSet<int> &rightFillers);
    QToolButton *addButton(const QString &iconFile, const QString &toolTip);

    // True only while one table is moving the other.
    bool m_syncing = false;
    Node *m_leftNode = nullptr;
    Node *m_rightNode = nullptr;
    // The tables hold pointers to these two members, so the destructor deletes the tables first.
    Dataset m_leftDataset;
    Dataset m_rightDataset;
    int m_comparisons = 0;
    QColor m_color;

    // The widgets below have no initial value and are set in the constructor body, so no slot may
    // run before that.
    QComboBox *m_compareByComboBox;
    QComboBox *m_showComboBox;
    QCheckBox *m_sortByKeyCheckBox;
    QCheckBox *m_caseSensitiveCheckBox;
    QLabel *m_numRowDifferencesLabel;
    QLabel *m_numColDifferencesLabel;
    QLabel *m_leftItemLabel;
    QLabel *m_rightItemLabel;
    QLabel *m_leftKeyLabel;
    NodeColumnComboBox *m_leftKeyComboBox;
    QLabel *m_rightKeyLabel;
    NodeColumnComboBox *m_rightKeyComboBox;
    DiffsOverview *m_diffsOverview;
    DataTableView *m_leftDataTableView;
    QToolButton *m_scrollTopButton;
    QToolButton *m_scrollPrevDiffRowButton;
    QToolButton *m_scrollPrevDiffButton;
    QToolButton *m_scrollNextDiffButton;
    QToolButton *m_scrollNextDiffRowButton;
    QToolButton *m_scrollBottomButton;
    QToolButton *m_swapButton;
    DataTableView *m_rightDataTableView;
    QCheckBox *m_syncVertScrollCheckBox;
    QCheckBox *m_syncHorizScrollCheckBox;
    ColorButton *m_colorButton;
};
