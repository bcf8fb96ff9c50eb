#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>

class DataTableView;

// A narrow strip beside a table: one band per run of rows with differences and a frame around the
// rows in view. A click or a left-button drag scrolls the table there.
class DiffsOverview : public QLabel
{
    Q_OBJECT

public:
    explicit DiffsOverview(QWidget *parent);
    ~DiffsOverview() override;

    void setView(DataTableView *view);
    void setColor(const QColor &color);
    void updatePixmap();

    const QPixmap &overviewPixmap() const { return m_pixmap; }
    // The row a pointer at y scrolls to; -1 when there is none.
    int rowAtY(int y) const;

public slots:
    void onViewScrolled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect stripRect() const;
    void scrollToY(int y);

    QColor m_color;
    DataTableView *m_view = nullptr;
    QPixmap m_pixmap;
};
