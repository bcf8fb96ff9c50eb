/*
 * Joins a filter field, a table of columns with their options and a row of controls that sets one
 * option on many rows. User actions enter through the slots; those that change options end in
 * parameterValueChanged, while updateFromParameter() loads the other way, from the parameter into
 * the table.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class DelayedFilterEdit;
class QComboBox;
class QLabel;
class QPushButton;
class UniqueTableWidget;

// What the unique transform does with each upstream column; the Keep unique columns form the key.
class UniqueParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    UniqueParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override;
    void updateIcons() override;
    QVariant value() const override;

    // The rows Apply would change now: all of them or the selected ones, by modeCombo().
    QList<int> rowsToSet() const;
    void updateSetButton();
    void updateSummary();

    UniqueTableWidget *table() const { return m_table; }
    DelayedFilterEdit *filterEdit() const { return m_filterEdit; }
    QComboBox *modeCombo() const { return m_modeCombo; }
    QComboBox *optionCombo() const { return m_optionCombo; }
    QPushButton *applyButton() const { return m_applyButton; }
    QLabel *summaryLabel() const { return m_summary; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    void onSetClicked();
    void onModeComboChanged();
    void onSelectionChanged();
    void onFilterChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Created in the constructor as children of this widget, which deletes them; the accessors
    // above lend them out.
    DelayedFilterEdit *m_filterEdit = nullptr;
    UniqueTableWidget *m_table = nullptr;
    QComboBox *m_modeCombo = nullptr;
    QComboBox *m_optionCombo = nullptr;
    QPushButton *m_applyButton = nullptr;
    QLabel *m_summary = nullptr;
};
