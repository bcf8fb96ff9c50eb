/*
 * Presents an ordered list of column levels as a table with buttons to add, move, remove and clear
 * them. The table holds the levels while they are edited; the parameter receives them through
 * value().
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class QToolButton;
class SortColumnsTableWidget;

// The sort levels of a sort, or the row or column groupings of a pivot.
class SortColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    SortColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    // Replaces the table's rows with the parameter's levels; does nothing without a parameter.
    void updateFromParameter() override;
    bool isUserBusy() const override;
    void updateIcons() override;
    QVariant value() const override;

    SortColumnsTableWidget *table() const { return m_table; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *upButton() const { return m_upButton; }
    QToolButton *downButton() const { return m_downButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QToolButton *clearButton() const { return m_clearButton; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

private slots:
    void onChanged();
    // Matches the enabled state of the remove, clear and move buttons to the table's rows and
    // selection.
    void onSelectionChanged();

private:
    bool isPivot() const;

    QToolButton *m_addButton = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QToolButton *m_clearButton = nullptr;
    SortColumnsTableWidget *m_table = nullptr;
};
