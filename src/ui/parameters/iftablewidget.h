#pragma once

#include "core/columnid.h"
#include "ui/parameters/tablewidget.h"

#include <QHash>
#include <QMap>

struct ColumnCondition;
struct IfBranch;
struct IfConditions;

// The IF / ELSE IF chain of an If transform, one table row per line: each block is an IF row, its
// AND rows and its THEN row; one ELSE row closes the table. A row's kind is the type of its
// column-0 item.
class IfTableWidget : public TableWidget
{
    Q_OBJECT

public:
    enum RowKind { If = 0, And = 1, Then = 2, Else = 3 };

    explicit IfTableWidget(QWidget *parent);

    // names are the upstream columns; columnMap gives each column's picker position.
    void setConditions(const QStringList &names, const QStringList &samples, const IfConditions &conditions,
                       const QHash<ColumnId, int> &columnMap);
    IfConditions conditions() const;

    int rowKind(int row) const;
    static QString rowLabel(int kind, int row);
    bool canAddAnd() const;
    bool canDelete() const;
    bool canMoveSelectionUp() const override;
    bool canMoveSelectionDown() const override;
    QMap<int, int> selectedKindCounts() const;
    ColumnId columnIdForPickerIndex(int position) const;

public slots:
    void onAddIf();
    void onAddAnd();
    void onUp();
    void onDown();
    void onDel();

protected slots:
    void onOperatorChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void insertValueRow(int row, int kind, const QString &text);
    void insertConditionRows(int row, const IfBranch &branch, bool select);
    void insertAndRow(int row, const ColumnCondition &condition, bool select);
    void fillConditionRow(int row, int kind, const ColumnCondition &condition);
    void insertBlock(const IfBranch &branch, bool select);
    void relabelRows();
    int moveBlockUp(int row);
    void moveRow(int source, int target);
    int nextRowOfKind(int row, int kind) const;
    void makeCurrent(int row);
    void reportEdit();

    QStringList m_columnNames;
    QStringList m_columnSamples;
    QStringList m_operatorSymbols;
    QHash<ColumnId, int> m_columnMap;
};
