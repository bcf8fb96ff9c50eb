#pragma once

#include <QListWidget>

// The column list of the reorder editor: items are dragged to a new place.
class ReorderListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit ReorderListWidget(QWidget *parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
