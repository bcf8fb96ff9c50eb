#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Rows of text cells laid out one after another in one text, as a reader parses them: no
// allocation per cell, and a cell is read in place.
struct TextBlock
{
    QString text;
    // Where each cell ends in text.
    std::vector<int> cellEnds;
    // Where each completed row ends in cellEnds; cells after the last one belong to the row
    // being read.
    std::vector<int> rowEnds;

    int rowCount() const { return int(rowEnds.size()); }
    // The cells of a row, as a range of cellEnds.
    int firstCell(int row) const { return row == 0 ? 0 : rowEnds[size_t(row - 1)]; }
    int endCell(int row) const { return rowEnds[size_t(row)]; }
    int width(int row) const { return endCell(row) - firstCell(row); }
    QStringView cell(int index) const
    {
        const int start = index == 0 ? 0 : cellEnds[size_t(index - 1)];
        return QStringView(text).mid(start, cellEnds[size_t(index)] - start);
    }

    void appendCell(QStringView value)
    {
        text.append(value.data(), int(value.size()));
        cellEnds.push_back(text.size());
    }
    void endRow() { rowEnds.push_back(int(cellEnds.size())); }
};
