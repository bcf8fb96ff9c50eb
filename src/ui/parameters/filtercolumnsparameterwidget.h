/*
 * Joins a parameter with the controls that edit its filter. The child controls are owned by this
 * widget through Qt's parent relation, so pointers from the accessors must not be deleted and are
 * valid only as long as the widget lives.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class FilterColumnsTableWidget;
class QComboBox;
class QLabel;
class QToolButton;

// The conditions of a filter, whether all or any must match and whether matches stay or go,
// with a one-line summary of the stored filter.
class FilterColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    FilterColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override;
    void updateIcons() override;
    QVariant value() const override;

    // Setting a combo's index through these accessors stores the filter just as a user's choice
    // does, unless its signals are blocked.
    FilterColumnsTableWidget *table() const { return m_table; }
    QComboBox *keepCombo() const { return m_keepCombo; }
    QComboBox *matchCombo() const { return m_matchCombo; }
    QLabel *summaryLabel() const { return m_summary; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QToolButton *copyButton() const { return m_copyButton; }
    QToolButton *pasteButton() const { return m_pasteButton; }
    QToolButton *clearButton() const { return m_clearButton; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

private slots:
    // Takes no argument: the new index sent by a combo is dropped, and the whole filter is read
    // again through value().
    void onChanged();
    void onSelectionChanged();

private:
    void updateMatchType();
    void updateSummary();

    // The constructor creates all of these before it first loads the parameter, so the other
    // methods use them without null checks.
    FilterColumnsTableWidget *m_table = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_pasteButton = nullptr;
    QToolButton *m_clearButton = nullptr;
    QComboBox *m_keepCombo = nullptr;
    QComboBox *m_matchCombo = nullptr;
    QLabel *m_summary = nullptr;
};
