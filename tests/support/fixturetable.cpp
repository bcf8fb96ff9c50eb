/*
 * Builds small datasets with known column identities, and the values to expect after a transform.
 * table gives column c the identity fixtureColumn(c), and resultColumnIds and fixtureColumns rely
 * on that same numbering, which starts at serial 1. The text-block variants rebuild a dataset from
 * its cell texts, so a test can run the same content through both forms.
 */
#include "fixturetable.h"

#include "core/columnanalysis.h"

namespace TransformFixture {

ColumnId fixtureColumn(int column)
{
    return ColumnId(90, uint(column + 1));
}

QVariant fixtureColumns(const QList<int> &columns)
{
    QList<ColumnId> ids;
    for (const int column : columns)
        ids.append(fixtureColumn(column));
    return ColumnId::listToVariant(ids);
}

Dataset table(const QStringList &header, const Rows &rows)
{
    Dataset dataset;
    // Without a header the first row sets the width, so an empty header needs at least one row.
    dataset.setColumnCount(header.isEmpty() ? rows.first().size() : header.size());
    if (!header.isEmpty())
        dataset.setHeader(header);
    for (const QStringList &row : rows)
        dataset.appendRow(row, false);
    QList<ColumnId> ids;
    for (int c = 0; c < dataset.columnCount(); ++c)
        ids.append(fixtureColumn(c));
    dataset.setColumnIds(ids);
    return dataset;
}

Dataset inTextBlocks(const Dataset &dataset)
{
    TextBlock blocks[2];
    // The first block gets the smaller half: 5 rows split into 2 and 3, and a single row leaves
    // the first block empty.
    const int half = dataset.rowCount() / 2;
    for (int r = 0; r < dataset.rowCount(); ++r) {
        TextBlock &block = blocks[r < half ? 0 : 1];
        const Dataset::RowView texts = dataset.rowTexts(RowIndex(r));
        for (int c = 0; c < texts.size(); ++c)
            block.appendCell(texts.at(c));
        block.endRow();
    }
    Dataset result;
    result.setColumnCount(dataset.columnCount());
    for (TextBlock &block : blocks)
        result.appendTextRows(std::move(block));
    result.setHeader(dataset.headerList());
    result.setColumnIds(dataset.columnIds());
    return result;
}

Dataset reversedInTextBlocks(const Dataset &dataset)
{
    Dataset result = inTextBlocks(dataset);
    std::vector<int> order;
    for (int r = dataset.rowCount() - 1; r >= 0; --r)
        order.push_back(r);
    result.selectRows(order);
    return result;
}

Rows rowsOf(const Dataset &dataset)
{
    Rows rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.row(RowIndex(r)));
    return rows;
}

QList<ColumnId> resultColumnIds(const QList<int> &columns, int nodeId)
{
    QList<ColumnId> ids;
    // Negative numbers stand for columns identified by the node itself, counted from -1 because 0
    // is an input column. For {1, -1} and node 5 the result is ColumnId(90, 2), ColumnId(5, 1).
    for (const int column : columns)
        ids.append(column >= 0 ? fixtureColumn(column) : ColumnId(nodeId, uint(-column)));
    return ids;
}

Rows columnRows(const QStringList &values)
{
    Rows rows;
    for (const QString &value : values)
        rows.append({value});
    return rows;
}

Dataset keptRows(const Dataset &input, const QList<int> &rows)
{
    Dataset expected = input;
    // Only the copy is emptied; rows are read from input, so the list may repeat or reorder them.
    expected.setRowCount(0);
    for (const int r : rows)
        expected.appendRow(input.row(RowIndex(r)), false);
    return expected;
}

Dataset awkwardTable(int rowCount)
{
    const QString longCell = QString(70000, QLatin1Char('l')) + QStringLiteral(" end");
    const QStringList keys {"Oslo", "oslo", "\U0001F600", "é"};
    Rows rows;
    for (int r = 0; r < rowCount; ++r) {
        const QString words = r % 7 == 0 ? QString()
            : r % 7 == 1                 ? QStringLiteral("\U0001F600 x  y")
                                         : QStringLiteral("w%1 é%1").arg(r);
        // The long cell of 70004 characters is tested first: row 25 meets both conditions and gets
        // it, not the empty text.
        const QString note = r % 11 == 3 ? longCell
            : r % 5 == 0                 ? QString()
                                         : QStringLiteral("n%1\r\n").arg(r);
        // The key changes every three rows: rows 0 to 2 have "Oslo", rows 3 to 5 "oslo", and row
        // 12 starts the four keys over.
        rows.append({QString::number(r), keys.at(r / 3 % keys.size()), words, note, QString::number(r % 4)});
    }
    return table({"id", "key", "words", "note", "n"}, rows);
}

QStringList lastColumnValues(const Dataset &dataset)
{
    return valuesOfColumn(dataset, dataset.lastColumn());
}

} // namespace TransformFixture
