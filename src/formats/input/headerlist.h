#pragma once

#include "core/textnumbers.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class Dataset;
class TextBlock;

// The column names of one tree or card read, in order of first appearance, with a
// lookup so that wide documents do not make every cell a linear search.
class HeaderList
{
public:
    int size() const { return m_names.size(); }
    const QStringList &names() const { return m_names; }
    // -1 when the name is not in the list.
    int indexOf(QStringView name) const { return m_numbers.find(name); }
    // The column of the name, appended when it is new.
    int columnOf(const QString &name);
    // Makes room for columns names in all, so that a wide record grows the list at once, not
    // by doubling between two samples of the memory guard.
    void reserve(int columns)
    {
        m_names.reserve(columns);
        m_numbers.reserveLookUp(columns);
    }

    // For a name whose cell in row is filled: the column of the first name.k (k from 1)
    // that is new or still empty in row, appended when new; valueIsEmpty tells whether the
    // cell will stay empty. While one row is filled the search skips the numbers already
    // given values; resetNumbering starts the next row afresh.
    int repeatColumn(const QString &name, const QStringList &row, bool valueIsEmpty);
    void resetNumbering() { m_filledNumber.clear(); }

    // Pads the row up to column and sets that cell.
    void setCell(QStringList &row, int column, const QString &value) const;

    // Gives the dataset the list as header and the rows padded to its width; rows
    // whose cells are all empty are left out when ignoreEmptyRows is on.
    void fillDataset(Dataset &dataset, QList<QStringList> &rows, bool ignoreEmptyRows) const;
    // The same with rows gathered in blocks, the last of them still being filled: the blocks are
    // moved into the dataset.
    void fillDataset(Dataset &dataset, std::vector<TextBlock> &blocks, TextBlock &last) const;

private:
    QStringList m_names;
    // Each name's column, the name viewed in m_names.
    TextNumbers m_numbers;
    QHash<QString, int> m_filledNumber;
};
