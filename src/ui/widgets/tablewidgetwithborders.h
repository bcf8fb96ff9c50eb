#pragma once

#include <QList>
#include <QTableWidget>

// A table that draws a separating line along the top of the given rows, between groups of rows.
class TableWidgetWithBorders : public QTableWidget
{
    Q_OBJECT

public:
    explicit TableWidgetWithBorders(QWidget *parent = nullptr);

    // Does not repaint: callers set the rows while they refill the table.
    void setBorderRows(const QList<int> &rows) { m_borderRows = rows; }
    QList<int> borderRows() const { return m_borderRows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> m_borderRows;
};
