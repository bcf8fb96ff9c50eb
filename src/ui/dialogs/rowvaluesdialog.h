#pragma once

#include <QDialog>

class DataTableModel;
class QSpinBox;
class QToolButton;
class ValuesTableWidget;

// One row of a data table on its side: column names and values, with a row number box and moves
// to the first, previous, next and last row. Modal.
class RowValuesDialog : public QDialog
{
    Q_OBJECT

public:
    RowValuesDialog(QWidget *parent, DataTableModel *model, int row);
    ~RowValuesDialog() override;

    QSpinBox *rowSpinBox() const { return m_rowSpinBox; }
    QToolButton *firstToolButton() const { return m_firstToolButton; }
    QToolButton *upToolButton() const { return m_upToolButton; }
    QToolButton *downToolButton() const { return m_downToolButton; }
    QToolButton *lastToolButton() const { return m_lastToolButton; }
    ValuesTableWidget *tableWidget() const { return m_tableWidget; }

protected slots:
    void onRowChanged(int row);
    void onFirstClicked();
    void onUpClicked();
    void onDownClicked();
    void onLastClicked();

private:
    void populate();
    void updateButtons();
    int modelRowCount() const;

    QSpinBox *m_rowSpinBox = nullptr;
    QToolButton *m_firstToolButton = nullptr;
    QToolButton *m_upToolButton = nullptr;
    QToolButton *m_downToolButton = nullptr;
    QToolButton *m_lastToolButton = nullptr;
    ValuesTableWidget *m_tableWidget = nullptr;
    DataTableModel *m_model = nullptr;
};
