/*
 * Shows column names beside combo boxes of options, and hides the rows whose name lacks the filter
 * text. setColumns() builds the rows and options() reads them back in row order, hidden rows
 * included. Combo positions follow aggregationOrder(), which is why the code converts through
 * aggregationIndex() and aggregationAt(). An option with no position is kept as a property on its
 * combo box.
 */
#include "ui/parameters/uniquetablewidget.h"

#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "ui/widgets/updateblocker.h"

#include <QComboBox>
#include <QHeaderView>

namespace {

// The stored number of an option the combo box does not list.
const char unknownOptionProperty[] = "unknownOption";

} // namespace

UniqueTableWidget::UniqueTableWidget(QWidget *parent)
    : ColumnsTableWidget(parent)
{
    for (Aggregation option : aggregationOrder())
        m_optionTexts.append(aggregationName(option));
    setColumnCount(2);
    setHorizontalHeaderLabels({tr("Column"), tr("Option")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

void UniqueTableWidget::setColumns(const QStringList &names, const QList<Aggregation> &options)
{
    {
        SignalBlocker blocker(this);
        // The shorter list sets the row count: three names with two options give two rows.
        const int rows = std::min(names.size(), options.size());
        setRowCount(rows);
        for (int row = 0; row < rows; ++row) {
            auto *item = new QTableWidgetItem(names.at(row));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            setItem(row, 0, item);
            const int position = aggregationIndex(options.at(row));
            QComboBox *combo = setComboCell(row, 1, m_optionTexts, position);
            // A negative position means the option is not listed. The box then shows no choice and
            // carries the raw number, which options() returns as long as the index stays below 0.
            if (position < 0) {
                SignalBlocker comboBlocker(combo);
                combo->setCurrentIndex(-1);
                combo->setProperty(unknownOptionProperty, int(options.at(row)));
            }
        }
    }
    // The filter text outlives a refill, so it is applied to the new rows too.
    applyFilter();
}

QList<Aggregation> UniqueTableWidget::options() const
{
    QList<Aggregation> result;
    for (int row = 0; row < rowCount(); ++row) {
        auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 1));
        if (!combo)
            continue;
        // The index decides first: once a listed option is picked, the property left on the box no
        // longer counts.
        if (combo->currentIndex() < 0 && combo->property(unknownOptionProperty).isValid())
            result.append(Aggregation(combo->property(unknownOptionProperty).toInt()));
        else
            result.append(aggregationAt(combo->currentIndex()));
    }
    return result;
}

void UniqueTableWidget::setOption(int row, Aggregation option)
{
    if (auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 1)))
        combo->setCurrentIndex(aggregationIndex(option));
}

int UniqueTableWidget::keepUniqueCount() const
{
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) {
        auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 1));
        if (combo && combo->currentIndex() == aggregationIndex(Aggregation::KeepUnique))
            ++count;
    }
    return count;
}

void UniqueTableWidget::setFilter(const QString &text)
{
    m_filter = text.toLower();
    applyFilter();
}

void UniqueTableWidget::applyFilter()
{
    BusyCursor busy;
    UpdateBlocker updates(this);
    SignalBlocker blocker(this);
    for (int row = 0; row < rowCount(); ++row) {
        QTableWidgetItem *item = this->item(row, 0);
        // Both sides are in lower case, so "Am" finds "Name"; an empty filter shows all rows.
        const bool shown = m_filter.isEmpty() || (item && item->text().toLower().contains(m_filter));
        setRowHidden(row, !shown);
        // A hidden row must not count as selected.
        if (!shown)
            setRangeSelected(QTableWidgetSelectionRange(row, 0, row, columnCount() - 1), false);
    }
}
