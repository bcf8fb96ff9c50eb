#pragma once

#include <QTableWidget>

#include <functional>

class QComboBox;
class SingleColumnFilteredWidget;

// The editable table under the option and parameter tables: whole-row selection, 32-pixel rows, a
// height that fits the rows, row moves and removal that keep a sensible selection, and cell
// widgets whose changes surface as one contentChanged().
class TableWidget : public QTableWidget
{
    Q_OBJECT

public:
    // With acceptDeleteKeys, Delete and Backspace reach the table before any window shortcut.
    TableWidget(QWidget *parent, bool acceptDeleteKeys);
    ~TableWidget() override;

    virtual bool canMoveSelectionUp() const;
    virtual bool canMoveSelectionDown() const;
    virtual int fittingHeight() const;
    virtual int compactHeight() const;

    bool eventFilter(QObject *object, QEvent *event) override;
    QSize sizeHint() const override;

    // Rows covered by a selection over the whole width, each once, ascending.
    QList<int> selectedRows() const;
    int selectedRowCount() const;
    bool isRowSelected(int row) const;
    QList<int> allRows() const;
    int lastRow() const { return rowCount() - 1; }

    // Puts the focus in the row's first control that takes it from the column on (on the table
    // itself when none does), which makes the row current.
    void focusRow(int row, int column = 0);

    // Where the focus is among the cells: the cell's column and the control's place among the
    // cell's controls; column -1 when no cell holds the focus.
    struct CellFocus
    {
        int column = -1;
        int control = 0;
    };
    CellFocus cellFocus() const;
    // After rows went, the focus goes to the same control of the row now at row. A text field
    // there would take the next Ctrl+Z for its own undo: the table takes the focus instead, so
    // that Undo brings the rows back.
    void focusRowAfterRemoval(int row, CellFocus from);

    void removeAllRows();
    void removeSelectedRows();
    void moveRowUp(int row);
    void moveSelectedRowsUp();
    void moveSelectedRowsDown();
    // Keeps the selection but leaves no current cell.
    void clearSelectionAnchor();

    SingleColumnFilteredWidget *setColumnPickerCell(int row, int column, const QStringList &names,
                                                    const QStringList &samples, int current);
    QComboBox *setComboCell(int row, int column, const QStringList &texts, int current);
    bool isCellComboPopupShown(int column) const;
    void updatePickerIcons();
    // For a table without a class of its own: Insert runs add, Delete and Backspace run remove
    // while rows are selected.
    void setRowKeyActions(std::function<void()> add, std::function<void()> remove);

signals:
    void contentChanged();
    void userInteraction();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void resizeEvent(QResizeEvent *event) override;
    // From a paint handler: while the table has no rows, text over the viewport and, when
    // highlight is set and the table enabled, the attention frame around it.
    void paintEmptyMessage(const QString &text, bool highlight);
    // The delete, clear, up and down buttons of the derived tables.
    void deleteSelectedRowsAndReport();
    void clearRowsAndReport();
    void moveUpAndReport();
    void moveDownAndReport();
    // Delete and Backspace remove the selected rows, through the remove action when one is set
    // (and do nothing without a selection); Insert runs add when it is given. Returns whether the
    // key was one of these. The two keys reach the table from every control in its cells that
    // does not edit text, as the focus row's own keys.
    bool handleRowKeys(QKeyEvent *event, const std::function<void()> &add);

private:
    // The row whose cell widget holds control, -1 when none of this table's does; column (when
    // given) takes the cell's column.
    int rowOfControl(const QWidget *control, int *column = nullptr) const;
    // The row that holds the focus is the current row, alone selected.
    void onFocusChanged(QWidget *old, QWidget *now);
    void makeRowCurrent(int row, int column);
    // A widget joins the focus chain where it is made: a row added later would come after
    // everything else, and Tab would leave it for the window's start. The cells' controls follow
    // the table, row by row.
    void orderCellFocusChain();
    // The controls of a cell that Tab reaches, in the order they were made: the cell widget and
    // its children, each that takes the focus itself.
    static QList<QWidget *> cellControls(QWidget *cell);
    // The controls of the cell that take the focus now.
    static QList<QWidget *> focusableControls(QWidget *cell);
    void clearCell(int row, int column);
    void selectRows(const QList<int> &rows);

    bool m_acceptDeleteKeys = false;
    // While rows go, their controls are hidden and the focus passes on: that is no choice of a row.
    bool m_removingRows = false;
    // Cell widgets came or went: the focus chain is put in order once the event loop comes back.
    bool m_chainOrderPending = false;
    std::function<void()> m_addRowAction;
    std::function<void()> m_removeRowsAction;
};
