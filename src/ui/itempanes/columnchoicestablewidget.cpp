/*
 * Shows one row per column name, with the name as fixed text and a combo for its choice. The
 * combos are the only store of the values: setValues() creates them from indexes, setValue()
 * changes one and values() reads them back.
 */
#include "ui/itempanes/columnchoicestablewidget.h"

#include "services/signalblocker.h"
#include "ui/itempanes/columnchoicefamily.h"

#include <QComboBox>
#include <QHeaderView>

ColumnChoicesTableWidget::ColumnChoicesTableWidget(QWidget *parent, const ColumnChoiceFamily &family)
    : TableWidget(parent, false)
    , m_valueNames(family.valueNames)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setColumnCount(2);
    setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Column")));
    setHorizontalHeaderItem(1, new QTableWidgetItem(family.valueHeader));
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

void ColumnChoicesTableWidget::setValues(const QStringList &names, const QList<int> &values)
{
    SignalBlocker blocker(this);
    setRowCount(names.size());
    for (int row = 0; row < names.size(); ++row) {
        auto *item = new QTableWidgetItem(names.at(row));
        // Leaving out the editable flag keeps the names read-only although the table starts
        // editing on every trigger.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setItem(row, 0, item);
        // With three names, two choices and the values 1 and 5, the rows get 1, 0 and 0: 5 is out
        // of range and the third value is absent.
        const int value = values.value(row, 0);
        setComboCell(row, 1, m_valueNames, value >= 0 && value < m_valueNames.size() ? value : 0);
    }
}

QList<int> ColumnChoicesTableWidget::values() const
{
    QList<int> result;
    for (int row = 0; row < rowCount(); ++row) {
        if (auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 1)))
            result.append(combo->currentIndex());
    }
    return result;
}

void ColumnChoicesTableWidget::setValue(int row, int value)
{
    if (auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 1)))
        combo->setCurrentIndex(value);
}
