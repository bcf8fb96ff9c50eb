/*
 * Declares the editor that ties a ReplaceTableWidget to a parameter. The table holds the terms
 * while they are edited; this class turns them into a QVariant through value() and keeps the
 * buttons in line with the rows and the selection.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class QToolButton;
class ReplaceTableWidget;

// The find-and-replace terms of a replace transform.
class ReplaceTermsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    ReplaceTermsParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override;
    void updateIcons() override;
    QVariant value() const override;

    ReplaceTableWidget *table() const { return m_table; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QToolButton *copyButton() const { return m_copyButton; }

signals:
    // The signals implement virtuals of ParameterWidget, so code that knows only that interface
    // can still emit them.
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    // Also called directly after loads and edits, not just for a new selection.
    void onSelectionChanged();

private:
    QToolButton *m_addButton = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_pasteButton = nullptr;
    QToolButton *m_clearButton = nullptr;
    ReplaceTableWidget *m_table = nullptr;
};
