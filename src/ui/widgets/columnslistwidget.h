#pragma once

#include <QList>
#include <QListWidget>

// A list of column names that the user checks and unchecks by clicking or with Space. Marks
// itself in the attention colour while enabled with nothing checked.
class ColumnsListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit ColumnsListWidget(QWidget *parent = nullptr);

    // Appends one item per name (the list is not cleared); checked holds 1-based positions.
    void setColumns(const QStringList &names, const QStringList &samples, const QList<int> &checked);
    // 1-based positions of the items that are not unchecked.
    QList<int> checkedColumns() const;
    void setCheckedColumns(const QList<int> &columns);
    int checkedCount() const;

    QSize sizeHint() const override;

signals:
    void itemToggled(QListWidgetItem *item);

protected slots:
    // Keeps the attention frame whole while the rows scroll under it.
    void onScrollChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void toggle(QListWidgetItem *item);
};
