#pragma once

#include "transforms/valuetests.h"
#include "ui/parameters/tablewidget.h"

#include <QHash>

// The conditions of a filter, one row each: a column picker ("<Any>" first), an operator and
// the value to test against.
class FilterColumnsTableWidget : public TableWidget
{
    Q_OBJECT

public:
    explicit FilterColumnsTableWidget(QWidget *parent);

    // columnMap gives each upstream column's 1-based position.
    void setTerms(const QStringList &names, const QStringList &samples,
                  const QList<ColumnCondition> &conditions, const QHash<ColumnId, int> &columnMap);
    void setRow(int row, const ColumnCondition &condition);
    QList<ColumnCondition> conditions() const;
    bool canAdd() const { return m_names.size() > 1; }

public slots:
    void onAdd();
    void onDel() { deleteSelectedRowsAndReport(); }
    void onClear() { clearRowsAndReport(); }
    void onCopy();
    void onPaste();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onOperatorChanged();

private:
    void fillRow(int row, const ColumnCondition &condition, bool keepUnresolved);
    ColumnCondition rowCondition(int row, bool *complete) const;

    QStringList m_names;
    QStringList m_samples;
    QStringList m_operatorSymbols;
    QHash<ColumnId, int> m_columnMap;
};
