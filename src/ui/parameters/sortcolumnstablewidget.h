#pragma once

#include "ui/parameters/tablewidget.h"

// The levels of a sort or pivot, one row each: a column picker and, for sorts, the order. A
// level is a signed 1-based column number, negative for descending.
class SortColumnsTableWidget : public TableWidget
{
    Q_OBJECT

public:
    SortColumnsTableWidget(QWidget *parent, int parameterType);

    void setHighlightIfEmpty(bool on) { m_highlightIfEmpty = on; }
    // A level beyond the names keeps its column number, marked as a column not at hand.
    void setLevels(int parameterType, const QStringList &names, const QStringList &samples,
                   const QList<int> &levels);
    void setRow(int row, int level);
    QList<int> levels() const;
    // A level can be added only when there are columns to choose from.
    bool canAdd() const { return !m_names.isEmpty(); }
    bool isPivot() const;

public slots:
    void onAdd();
    void onDel() { deleteSelectedRowsAndReport(); }
    void onUp() { moveUpAndReport(); }
    void onDown() { moveDownAndReport(); }
    void onClear() { clearRowsAndReport(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_parameterType;
    QStringList m_names;
    QStringList m_samples;
    QStringList m_orders;
    bool m_highlightIfEmpty = true;
};
