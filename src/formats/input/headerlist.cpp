#include "headerlist.h"

#include "core/dataset.h"
#include "core/intern.h"
#include "core/textblock.h"

int HeaderList::columnOf(const QString &name)
{
    const int found = indexOf(name);
    if (found >= 0)
        return found;
    m_names.append(name);
    return m_numbers.add(m_names.constLast());
}

int HeaderList::repeatColumn(const QString &name, const QStringList &row, bool valueIsEmpty)
{
    // Cells are only ever filled while a row is built, so the numbers up to the last one given
    // a value stay filled and need no second look; a number given an empty value stays open.
    int &filled = m_filledNumber[name];
    for (int number = filled + 1;; ++number) {
        const QString numbered = name + QLatin1Char('.') + QString::number(number);
        const int index = indexOf(numbered);
        if (index < 0 || index >= row.size() || row.at(index).isEmpty()) {
            if (number == filled + 1 && !valueIsEmpty)
                filled = number;
            return columnOf(numbered);
        }
    }
}

void HeaderList::setCell(QStringList &row, int column, const QString &value) const
{
    // No reserve: the row grows by a cell or two at a time, and appending grows geometrically.
    while (row.size() <= column)
        row.append(sharedEmptyText());
    row[column] = value;
}

void HeaderList::fillDataset(Dataset &dataset, QList<QStringList> &rows, bool ignoreEmptyRows) const
{
    dataset.setColumnCount(m_names.size());
    dataset.setHeader(m_names);
    for (QStringList &row : rows) {
        if (!ignoreEmptyRows || !isAllEmpty(row))
            dataset.appendRow(std::move(row), true);
    }
    rows.clear();
}

void HeaderList::fillDataset(Dataset &dataset, std::vector<TextBlock> &blocks, TextBlock &last) const
{
    if (last.rowCount() > 0)
        blocks.push_back(std::move(last));
    dataset.setColumnCount(m_names.size());
    dataset.setHeader(m_names);
    for (TextBlock &block : blocks)
        dataset.appendTextRows(std::move(block));
    blocks.clear();
}
