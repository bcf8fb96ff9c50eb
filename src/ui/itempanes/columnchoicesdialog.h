#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class ColumnChoicesTableWidget;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
struct ColumnChoiceFamily;

// Asks for the choice of each upstream column, with a row that sets many columns at once. It
// works on the lists it is given; the caller reads values() after an accepted run.
class ColumnChoicesDialog : public QDialog
{
    Q_OBJECT

public:
    ColumnChoicesDialog(QWidget *parent, const ColumnChoiceFamily &family, const QStringList &columnNames,
                        const QList<int> &values);
    ~ColumnChoicesDialog() override;

    QList<int> values() const;
    // Every row with "All", else the selected rows.
    QList<int> rowsToSet() const;
    void updateSetButton();

    ColumnChoicesTableWidget *table() const { return m_tableWidget; }
    QPushButton *setButton() const { return m_setButton; }
    QComboBox *setModeCombo() const { return m_setModeCombo; }
    QComboBox *setValueCombo() const { return m_setValueCombo; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

protected slots:
    void onSetClicked();
    void onModeComboChanged();
    void onSelectionChanged();

private:
    QString m_geometryKey;
    ColumnChoicesTableWidget *m_tableWidget = nullptr;
    QPushButton *m_setButton = nullptr;
    QComboBox *m_setModeCombo = nullptr;
    QLabel *m_label = nullptr;
    QComboBox *m_setValueCombo = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
