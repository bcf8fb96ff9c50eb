#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class IfTableWidget;
class QToolButton;

// The editor of an If transform's conditions: the IF / ELSE IF table with buttons to add blocks
// and AND conditions, move blocks and remove rows.
class IfParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    IfParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override;
    void updateIcons() override;
    QVariant value() const override;

    IfTableWidget *table() const { return m_table; }
    QToolButton *addIfButton() const { return m_addIfButton; }
    QToolButton *addAndButton() const { return m_addAndButton; }
    QToolButton *upButton() const { return m_upButton; }
    QToolButton *downButton() const { return m_downButton; }
    QToolButton *removeButton() const { return m_removeButton; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    void onSelectionChanged();

private:
    IfTableWidget *m_table = nullptr;
    QToolButton *m_addIfButton = nullptr;
    QToolButton *m_addAndButton = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
    QToolButton *m_removeButton = nullptr;
};
