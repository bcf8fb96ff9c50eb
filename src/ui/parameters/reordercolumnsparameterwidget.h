/*
 * Declares an editor that places a ReorderListWidget beside seven tool buttons and presents the
 * pair through the ParameterWidget interface. An order comes in through updateFromParameter() or
 * fillFromValue() and goes out through value() as a QVariant. The move, sort and reset slots are
 * public, so they can be called without a click. QWidget has to stay the first base class, because
 * moc expects the QObject side first.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

// Forward declarations suffice for the pointers here; code that calls into the returned widgets
// must include their headers itself.
class QToolButton;
class ReorderListWidget;

// The output order of the upstream columns: dragged, moved, sorted by name or reset.
class ReorderColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    ReorderColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override;
    void updateIcons() override;
    QVariant value() const override;

    QList<int> selectedRows() const;
    void fillFromValue(const QVariant &value);
    void selectRows(const QList<int> &rows);

    ReorderListWidget *reorderList() const { return m_reorderList; }
    QToolButton *moveTopButton() const { return m_moveTopButton; }
    QToolButton *moveUpButton() const { return m_moveUpButton; }
    QToolButton *moveDownButton() const { return m_moveDownButton; }
    QToolButton *moveBottomButton() const { return m_moveBottomButton; }
    QToolButton *sortAscendingButton() const { return m_sortAscendingButton; }
    QToolButton *sortDescendingButton() const { return m_sortDescendingButton; }
    QToolButton *resetButton() const { return m_resetButton; }

signals:
    // These signals override virtuals of ParameterWidget, so their signatures must match that
    // interface exactly; moc supplies the bodies.
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onMoveTop();
    void onMoveUp();
    void onMoveDown();
    void onMoveBottom();
    void onSortAscending();
    void onSortDescending();
    void onReset();
    void onChanged();
    void onUpdateButtonStatus();

private:
    void sortItems(bool ascending);
    bool isOutOfOrder(bool ascending) const;

    QToolButton *m_moveTopButton = nullptr;
    QToolButton *m_moveUpButton = nullptr;
    QToolButton *m_moveDownButton = nullptr;
    QToolButton *m_moveBottomButton = nullptr;
    QToolButton *m_sortAscendingButton = nullptr;
    QToolButton *m_sortDescendingButton = nullptr;
    QToolButton *m_resetButton = nullptr;
    ReorderListWidget *m_reorderList = nullptr;
    QVariant m_startValue;
};
