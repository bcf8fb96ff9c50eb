#include "headerlist.h"

#include "core/dataset.h"
#include "core/intern.h"

int HeaderList::columnOf(const QString &name)
{
    const auto it = m_index.constFind(name);
    if (it != m_index.constEnd())
        return it.value();
    const int column = m_names.size();
    m_names.append(name);
    m_index.insert(name, column);
    return column;
}

void HeaderList::setCell(QStringList &row, int column, const QString &value) const
{
    const int width = m_names.size();
    if (row.size() < width) {
        row.reserve(width);
        while (row.size() < width)
            row.append(sharedEmptyText());
    }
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
