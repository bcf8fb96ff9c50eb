#pragma once

#include <QList>
#include <QWidget>

class ColumnsListWidget;
class DelayedFilterEdit;
class QLabel;
class QListWidgetItem;
class QToolButton;

// A checkable list of column names with a filter, buttons that check or uncheck the visible
// columns and a count line.
class MultipleColumnsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MultipleColumnsWidget(QWidget *parent);

    // Appends; checked holds 1-based positions. Emits nothing.
    void setColumns(const QStringList &names, const QStringList &samples, const QList<int> &checked);
    QList<int> checkedColumns() const;
    // Hidden items too; reports through onChanged.
    void setCheckedColumns(const QList<int> &columns);
    // 0-based positions.
    QList<int> checkedIndices() const;
    void toggleColumns(const QList<int> &indices);
    ColumnsListWidget *listWidget() const { return m_listWidget; }
    void updateCounts();
    void updateIcons();
    // Hides the items whose name does not contain the filter text.
    void applyFilter();

    QToolButton *selectAllButton() const { return m_selectAllButton; }
    QToolButton *unselectAllButton() const { return m_unselectAllButton; }
    QToolButton *wandButton() const { return m_wandButton; }
    DelayedFilterEdit *filterEdit() const { return m_filterEdit; }
    QLabel *countLabel() const { return m_countLabel; }

signals:
    void checkedChanged();

public slots:
    virtual void onChanged();
    void onItemClicked(QListWidgetItem *listItem);
    void onSelectAll();
    void onUnselectAll();
    void onFilterChanged();
    void onShowTip();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setVisibleItems(bool checked);

    QToolButton *m_selectAllButton = nullptr;
    QToolButton *m_unselectAllButton = nullptr;
    QToolButton *m_wandButton = nullptr;
    DelayedFilterEdit *m_filterEdit = nullptr;
    ColumnsListWidget *m_listWidget = nullptr;
    QLabel *m_countLabel = nullptr;
};
