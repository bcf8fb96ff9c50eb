/*
 * Declares the editor that shows upstream columns in a rename table and converts between that
 * table and the parameter's value. The updateFromParameter() and value() pair carries data in and
 * out, and the two slots react to the table and the filter field.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class DelayedFilterEdit;
class QToolButton;
class RenameColumnsTableWidget;

// New names for the upstream columns, with bulk changes; stores only the columns that change.
class RenameColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    RenameColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    // Never reports the user as busy, even while a name is being typed.
    bool isUserBusy() const override { return false; }
    void updateIcons() override;
    QVariant value() const override;

    RenameColumnsTableWidget *table() const { return m_table; }
    DelayedFilterEdit *filterEdit() const { return m_filterEdit; }
    QToolButton *copyButton() const { return m_copyButton; }

signals:
    // ParameterWidget declares these as virtual functions; listing them as signals lets moc write
    // their bodies.
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    void onFilterChanged();

private:
    QToolButton *m_lowerButton = nullptr;
    QToolButton *m_upperButton = nullptr;
    QToolButton *m_titleButton = nullptr;
    QToolButton *m_underscoreButton = nullptr;
    QToolButton *m_replaceButton = nullptr;
    QToolButton *m_prefixSuffixButton = nullptr;
    QToolButton *m_uniqueButton = nullptr;
    QToolButton *m_resetButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_pasteButton = nullptr;
    DelayedFilterEdit *m_filterEdit = nullptr;
    RenameColumnsTableWidget *m_table = nullptr;
};
