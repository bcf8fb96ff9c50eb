#pragma once

#include "core/dataset.h"
#include "core/intern.h"
#include "core/typedindex.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

// The cells of a table as writes of single cells in any order leave them: each written cell is
// held, and writeInto writes every column written to whole, beside the blocks of a table still
// held in them, so that a few cells never make rows of texts of the whole table. A rule that
// works a column out row by row writes it through ColumnWritePass instead.
class HeldCellWrites
{
public:
    explicit HeldCellWrites(const Dataset &input)
        : m_input(input)
    { }

    QStringView at(RowIndex row, ColumnIndex column) const
    {
        const QString *text = held(row, column);
        return text ? QStringView(*text) : m_input.cellView(row, column);
    }
    QString text(RowIndex row, ColumnIndex column) const
    {
        const QString *text = held(row, column);
        return text ? *text : m_input.cell(row, column);
    }
    // A null text is written as an empty one.
    void write(RowIndex row, ColumnIndex column, const QString &text)
    {
        auto written = m_columns.find(column.value());
        if (written == m_columns.end())
            written = m_columns.insert(column.value(), std::vector<QString>(size_t(m_input.rowCount())));
        (*written)[size_t(row.value())] = text.isNull() ? sharedEmptyText() : text;
    }
    // Writes the held cells into result, which must have as many rows as the input, and holds
    // none from then on.
    void writeInto(Dataset &result)
    {
        for (auto written = m_columns.cbegin(); written != m_columns.cend(); ++written)
            result.setColumnCells(ColumnIndex(written.key()), written.value());
        m_columns.clear();
    }

private:
    const QString *held(RowIndex row, ColumnIndex column) const
    {
        const auto written = m_columns.constFind(column.value());
        if (written == m_columns.cend())
            return nullptr;
        const QString &text = (*written)[size_t(row.value())];
        return text.isNull() ? nullptr : &text;
    }

    const Dataset &m_input;
    // Null where a cell is not written.
    QHash<int, std::vector<QString>> m_columns;
};
