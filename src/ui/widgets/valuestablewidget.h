#pragma once

#include "ui/widgets/tablewidgetwithborders.h"

// A read-only table of values that shows a message while it has no rows and copies the selected
// cells as comma-separated text and as an HTML table, with or without the column headers.
class ValuesTableWidget : public TableWidgetWithBorders
{
    Q_OBJECT

public:
    explicit ValuesTableWidget(QWidget *parent = nullptr);

    void setNoDataText(const QString &text);
    QString noDataText() const { return m_noDataText; }
    // Puts the selected cells, skipping hidden rows and columns, on the clipboard; a cell's full
    // value in its user role is copied in place of its display text.
    void copySelection(bool withHeader);

    QSize sizeHint() const override;

protected slots:
    void onCopySelectedWithHeader();
    void onCopySelectedWithoutHeader();
    void onHorizontalHeaderRightClicked(const QPoint &pos);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void popUpCopyMenu(const QPoint &globalPos);

    QString m_noDataText;
};
