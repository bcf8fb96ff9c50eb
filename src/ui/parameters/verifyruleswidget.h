#pragma once

#include "core/columnid.h"
#include "transforms/verifyrules.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QTreeWidget>

class DelayedFilterEdit;
class QComboBox;

// The rules of a Verify transform as a tree: the dataset rules, and per upstream column its type
// and its rules, each a checkable line with a value editor and a severity. A column's editors are
// built when it is first expanded, so that wide datasets fill quickly.
class VerifyRulesWidget : public QTreeWidget
{
    Q_OBJECT

public:
    enum ItemKind {
        DatasetGroup = 0,
        DatasetRule = 1,
        ColumnsGroup = 2,
        Column = 3,
        ColumnType = 4,
        ColumnRule = 5
    };

    explicit VerifyRulesWidget(QWidget *parent);

    // The lists describe the upstream columns in order; empty without a processed upstream item.
    void setRules(const QList<ColumnId> &ids, const QStringList &names, const QStringList &samples,
                  VerifyRules rules);
    VerifyRules rules() const;

    bool isUserBusy() const;
    void collapseAll();
    int checkedCount() const;
    void updateIcons();
    void uncheckAll();

    void updateGroupLabel(QTreeWidgetItem *item);
    QVariant editorValue(QTreeWidgetItem *item) const;
    void addValueEditor(QTreeWidgetItem *item, int editorType, const QVariant &value, const QString &toolTip);
    void addSeverityCombo(QTreeWidgetItem *item, int severity);
    void applyExclusions(QTreeWidgetItem *ruleItem);
    void validateRanges();
    void setRangeWarning(QTreeWidgetItem *item, bool on);

    QTreeWidgetItem *datasetItem() const { return m_datasetItem; }
    QTreeWidgetItem *columnsItem() const { return m_columnsItem; }
    DelayedFilterEdit *filterEdit() const { return m_filterEdit; }
    bool isColumnRealised(QTreeWidgetItem *columnItem) const
    {
        return m_expandedColumns.contains(columnItem);
    }
    bool hasNoActiveRule() const { return m_noActiveRule; }

    bool eventFilter(QObject *object, QEvent *event) override;
    QSize sizeHint() const override;

signals:
    void contentChanged();
    void userInteraction();
    void numCheckedChanged(int count);

protected slots:
    void onColumnTypeChange();
    void onItemChanged(QTreeWidgetItem *item, int column);
    void onRuleValueChanged();
    void onFailComboChanged();
    void onScrollChanged();
    void onItemExpanded(QTreeWidgetItem *item);
    void onItemCollapsed(QTreeWidgetItem *item);
    void onFilterChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rememberCheckedItems();
    void setRuleItemChecked(QTreeWidgetItem *item, bool checked);
    QComboBox *typeCombo(QTreeWidgetItem *columnItem) const;

    QTreeWidgetItem *m_datasetItem = nullptr;
    QTreeWidgetItem *m_columnsItem = nullptr;
    DelayedFilterEdit *m_filterEdit = nullptr;
    QSet<QTreeWidgetItem *> m_checkedItems;
    bool m_noActiveRule = true;
    QSet<QTreeWidgetItem *> m_expandedColumns;
    QHash<QTreeWidgetItem *, VerifyRule> m_pendingRules;
    // Stored columns that the tree does not show (no processed upstream item, or gone from it):
    // their value type and rule entries pass through unchanged.
    QHash<ColumnId, QPair<int, QList<VerifyRule>>> m_unshownColumns;
};
