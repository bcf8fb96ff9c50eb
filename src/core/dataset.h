#pragma once

#include "columnid.h"
#include "tablemarks.h"
#include "textblock.h"
#include "textpool.h"
#include "typedindex.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

// The in-memory table: text cells in rows, an optional header row of column names and
// one stable ColumnId per column. A value type; copies share storage until written.
// Drilldown and verification marks (TableMarks) travel with it.
//
// Rows a reader appends as blocks of text (appendTextRows) stay in those blocks, one text per
// block and no object per cell: every const read (rowTexts, cellView, cell, row and the rest)
// reads them where they lie, and so do the edits the blocks allow. The columns over the blocks
// are a layout: removing, reordering or copying columns changes the layout alone, and a column
// written whole stands beside the blocks. flatten() turns the blocks into rows of texts for this
// copy alone; a caller calls it before the edits that write single cells or rows. Other copies that share
// the blocks keep them, and their views stay valid.
class Dataset
{
public:
    Dataset() = default;
    Dataset(const Dataset &other) = default;
    Dataset(Dataset &&other) noexcept = default;
    Dataset &operator=(const Dataset &other) = default;
    Dataset &operator=(Dataset &&other) noexcept = default;
    ~Dataset() = default;

    void clear();

    // Same shape, same cells and same headers(); identities, annotations and the
    // header flag itself are not compared.
    bool operator==(const Dataset &other) const;
    bool operator!=(const Dataset &other) const { return !(*this == other); }

    // Sizes
    int rowCount() const { return m_rows.size() + m_blockRowCount; }
    int columnCount() const { return m_columnCount; }
    RowIndex lastRow() const { return RowIndex(rowCount() - 1); }
    ColumnIndex lastColumn() const { return ColumnIndex(m_columnCount - 1); }
    bool hasColumns() const { return m_columnCount > 0; }
    bool hasNoColumns() const { return m_columnCount == 0; }
    bool isEmpty() const { return rowCount() == 0; }
    bool hasRows() const { return rowCount() > 0; }
    QList<ColumnIndex> allColumns() const;
    QList<RowIndex> allRows() const;

    // Cells and rows. Reads are unchecked (asserted in debug builds) and read in place: a cell
    // still in a block of text is made a text of its own for the caller, a row a list of them.
    // Writes with an index outside the table are ignored.
    QString cell(RowIndex r, ColumnIndex c) const { return rowTexts(r).text(c.value()); }
    QStringList row(RowIndex r) const { return rowTexts(r).texts(); }
    // Makes rows of texts of the blocks, if any are left. Reads never do; a caller that edits
    // single cells or rows calls it first, which the two edits below assert in debug builds,
    // so that no whole table is made rows of texts unasked.
    void flatten();
    void setCell(RowIndex r, ColumnIndex c, QString value);
    void setRow(RowIndex r, QStringList values);
    QStringList rowValues(RowIndex r, const QList<ColumnIndex> &columns) const;

private:
    // How cells are stored is seen only through DatasetStorage (the column pass and tests).
    friend class DatasetStorage;

    // The cells of a column for a run of rows, one per row, such as a thread writes for
    // setColumnParts. Where they repeat a few texts (keepRepeats), each text is kept once and a
    // number per cell says which.
    struct ColumnCells
    {
        TextBlock texts;
        // Empty when cell i is text i.
        std::vector<std::uint16_t> textOfCell;
        // The characters of the cells as written, a repeated text counted each time.
        qint64 characters = 0;

        ColumnCells() = default;
        explicit ColumnCells(TextBlock cells)
            : texts(std::move(cells))
            , characters(texts.textSize())
        { }
        int cellCount() const { return textOfCell.empty() ? texts.cellCount() : int(textOfCell.size()); }
        bool keepsRepeats() const { return !textOfCell.empty(); }
        QStringView at(int i) const
        {
            if (textOfCell.empty())
                return i < texts.cellCount() ? texts.cell(i) : QStringView(u"", 0);
            return size_t(i) < textOfCell.size() ? texts.cell(textOfCell[size_t(i)]) : QStringView(u"", 0);
        }
        // Keeps each text once where the cells are a few texts repeated, else leaves them as
        // written; meant for the thread that wrote them.
        void keepRepeats();

    private:
        friend class Dataset;
        // Keeps count cells read from cellAt as repeated texts, if they are; else leaves this
        // empty and returns false.
        template<typename CellAt>
        bool keepRepeatedTexts(int count, const CellAt &cellAt);
    };

private:
    // A column kept beside the blocks: a cell for each row of the blocks in their first order (a
    // row's base).
    struct AddedColumn
    {
        AddedColumn() = default;
        // textViews point into cells: a copy would point into the original.
        AddedColumn(const AddedColumn &) = delete;
        AddedColumn &operator=(const AddedColumn &) = delete;

        // Cell i is base i's, unless parts are kept.
        ColumnCells cells;
        // Else, where not empty, the cells lie in parts as they were written: part k holds the
        // cells of bases k * partBases on.
        std::vector<ColumnCells> parts;
        int partBases = 1;
        // Where the cells are a few texts repeated, each text's view: a cell is then two look-ups
        // in place of finding its text in the block, which a writer does for every cell.
        std::vector<QStringView> textViews;

        // Cell i of parts of partSize cells each, empty past them.
        static QStringView partCell(const std::vector<ColumnCells> &parts, int partSize, int i)
        {
            const size_t part = size_t(i / partSize);
            return part < parts.size() ? parts[part].at(i - int(part) * partSize) : QStringView(u"", 0);
        }

        QStringView at(int base) const
        {
            if (!textViews.empty()) {
                return size_t(base) < cells.textOfCell.size() ? textViews[cells.textOfCell[size_t(base)]]
                                                              : QStringView(u"", 0);
            }
            return parts.empty() ? cells.at(base) : partCell(parts, partBases, base);
        }
        // Made once the column is complete: it is not changed after.
        void viewTexts();
        // For a reader that will soon read base's cell: where its text is, then the text.
        void prefetchPlace(int base) const;
        void prefetchText(int base) const;
        // The cells that hold base's cell and its index among them; null past them.
        const ColumnCells *cellsOf(int base, int &index) const;
    };
    // Where a column of a table in blocks reads its cells: a column of the blocks' rows, a column
    // kept beside them, or neither (an empty column).
    struct ColumnSource
    {
        int blockColumn = -1;
        std::shared_ptr<const AddedColumn> added;

        bool isEmpty() const { return blockColumn < 0 && !added; }
    };

public:
    class RowWalk;
    // The cells of a row read in place, one per column, without making a text of each; valid
    // until the dataset changes.
    class RowView
    {
    public:
        int size() const { return m_width; }
        // Every cell from here on is empty: a row stored short need not be read out to the width.
        int storedWidth() const
        {
            if (m_list)
                return std::min(int(m_list->size()), m_width);
            return m_mapped ? m_width : m_count;
        }
        QStringView at(int c) const
        {
            if (m_list)
                return c < m_list->size() ? QStringView(m_list->at(c)) : QStringView(u"", 0);
            return c < m_count ? m_block->cell(m_first + c) : mappedCell(c);
        }
        // Cell c as a text: the stored one of a row held as texts, else a copy of the view.
        QString text(int c) const;
        // Every cell as a text, as wide as the table.
        QStringList texts() const;

    private:
        friend class Dataset;
        friend class RowWalk;
        // A cell past the columns that read the blocks' columns in their own places.
        QStringView mappedCell(int c) const
        {
            const size_t i = size_t(c - m_direct);
            if (!m_mapped || c < m_direct || i >= m_mapped->size())
                return QStringView(u"", 0);
            const ColumnSource &source = (*m_mapped)[i];
            if (source.blockColumn >= 0)
                return source.blockColumn < m_rowWidth ? m_block->cell(m_first + source.blockColumn)
                                                       : QStringView(u"", 0);
            return source.added ? source.added->at(m_base) : QStringView(u"", 0);
        }
        const QStringList *m_list = nullptr;
        // Whether m_list is the row as this table holds it, not another copy's of other width.
        bool m_listIsRow = false;
        const TextBlock *m_block = nullptr;
        int m_first = 0;
        // The row's cells read in their own places: as many as the row has, at most m_direct.
        int m_count = 0;
        int m_rowWidth = 0;
        int m_width = 0;
        int m_direct = 0;
        // The sources of the columns from m_direct on.
        const std::vector<ColumnSource> *m_mapped = nullptr;
        int m_base = 0;
    };
    RowView rowTexts(RowIndex r) const;
    QStringView cellView(RowIndex r, ColumnIndex c) const { return rowTexts(r).at(c.value()); }
    // Reads consecutive rows from first on, each as rowTexts gives it; rows of blocks in their
    // first order are found from the row before rather than searched for. Valid as long as the
    // views are.
    class RowWalk
    {
    public:
        RowWalk(const Dataset &dataset, RowIndex first)
            : m_dataset(&dataset)
            , m_row(first.value())
        { }
        // The next row, the first one at first.
        RowView next()
        {
            if (m_leftInBlock == 0)
                return nextPlaced();
            --m_leftInBlock;
            RowView view = m_view;
            view.m_first = m_view.m_block->firstCell(m_blockRow);
            view.m_rowWidth = m_view.m_block->width(m_blockRow);
            view.m_count = std::min(view.m_rowWidth, view.m_direct);
            view.m_base = m_row;
            ++m_blockRow;
            ++m_row;
            return view;
        }

    private:
        RowView nextPlaced();

        const Dataset *m_dataset;
        int m_row;
        // The rows left after the last one in its block, and the next one's place there.
        int m_leftInBlock = 0;
        int m_blockRow = 0;
        // What the views of the rows of that block share.
        RowView m_view;
    };
    // Appends the completed rows of rows, widening the table to the widest; a row narrower than
    // the table reads as empty cells at its end.
    void appendTextRows(TextBlock rows);
    // A copy whose cells can be read in place (rowTexts, cellView) from several threads at once,
    // whatever is done meanwhile to this table or its other copies, such as a view that makes
    // rows of texts of the blocks they share.
    Dataset forConcurrentReads() const;
    // For a reader going through the rows in order, at row: asks the memory for the rows a few
    // ahead, whose cells would otherwise keep it waiting where they lie scattered.
    void prefetchAhead(RowIndex row) const;
    // Writes value i into row i; rows beyond the end of values are left as they are. In a table
    // still in blocks the column is kept as one text beside them, and the blocks stay.
    void setColumnValues(ColumnIndex c, const QStringList &values);
    // The same with row i's value texts[textOfRow[i]], or empty where that is below 0: rows that
    // share a value cost no text each.
    void setColumnValues(ColumnIndex c, const QStringList &texts, const std::vector<int> &textOfRow);
    // The same with cells[i] for row i, where a null text leaves the row's cell as it is.
    void setColumnCells(ColumnIndex c, const std::vector<QString> &cells);
    // The same with row r's cell read from cellAt(r), a view valid while the column is written,
    // where a null view leaves the row's cell as it is. Where the table keeps the column in rows
    // of texts, takeCell(r) gives the cell as a text of its own, asked once for each row written,
    // in row order, after cellAt(r): a caller may hand over texts it holds instead of copying them.
    void setColumnCells(ColumnIndex c, int count, const std::function<QStringView(int)> &cellAt,
                        const std::function<QString(int)> &takeCell);
    bool isRowEmpty(RowIndex r) const;

    // Adding and removing rows. Without fit, a row whose width differs from a set
    // column count is dropped.
    void appendRow(QStringList values, bool fit);
    void prependRow(QStringList values, bool fit);
    void removeRow(RowIndex r);
    // Keeps the listed rows in the listed order; a row listed more than once is repeated. Rows
    // still in blocks of text stay in them. Annotations keyed by row positions are left as they are.
    void selectRows(const std::vector<int> &rows);
    int removeEmptyRows();
    void setRowCount(int n);

    // Adding and removing columns
    void appendColumn();
    void prependColumn();
    void removeColumn(ColumnIndex c);
    // The table's columns become these of its columns in this order, each with its name, identity
    // and pool; a column may be listed more than once, one outside the table is left out. Rows
    // still in blocks of text stay in them.
    void selectColumns(const QList<ColumnIndex> &columns);
    void setColumnCount(int n);
    void resize(int rowCount, int columnCount);
    QList<ColumnIndex> emptyColumns() const;
    int removeEmptyColumns();

    // Header
    const QStringList &headerList() const { return m_header; }
    bool hasHeader() const { return m_hasHeader; }
    QStringList headers() const;
    QString columnName(ColumnIndex c) const;
    void setHeader(QStringList names);
    void setColumnName(ColumnIndex c, QString name);
    void setHasHeader(bool on);

    // Column identities
    QList<ColumnId> columnIds() const { return m_columnIds; }
    void setColumnIds(const QList<ColumnId> &ids);
    ColumnId columnId(ColumnIndex c) const;
    void setColumnId(ColumnIndex c, ColumnId id);
    ColumnIndex columnIndex(ColumnId id) const;
    void assignNewColumnIds(int nodeId);
    void clearDuplicateColumnIds();

    // Searching and navigation
    bool containsText(const QString &text, Qt::CaseSensitivity cs) const;
    bool rowContains(RowIndex r, const QString &text, Qt::CaseSensitivity cs) const;
    bool nextCell(RowIndex &r, ColumnIndex &c) const;
    bool previousCell(RowIndex &r, ColumnIndex &c) const;

    // Cell pools: equal texts of one column share one stored copy, unless the current run is
    // optimized for maximum speed (RunContext). The text that a cell written with a value equal
    // to text would hold, found without building the value first: a text already pooled in
    // column c costs no allocation.
    QString pooledCell(ColumnIndex c, QStringView text);
    void clearCellPools();

    // Drilldown and verification marks, copied with the table.
    const TableMarks &marks() const { return m_marks; }
    TableMarks &mutableMarks() { return m_marks; }

    // Appends the rows of other below these, column k reading other's column columns[k] (an empty
    // cell where that is below 0 or past the list), by sharing other's blocks of text rather than
    // copying its cells. Returns false, appending nothing, where they cannot be shared: this table
    // has rows of texts, other has none in blocks, or a column reads a column written beside the
    // blocks or reads the blocks' columns in other places than this table's column does.
    bool appendSharedRows(const Dataset &other, const std::vector<int> &columns);
    // Makes result a table of width columns whose rows are this table's cells read row by row
    // (columnCount() cells a row, empty past a row's end) and cut into runs: a run starts at each
    // multiple of period plus each of offsets (rising, the first 0) and is a row of the result, a
    // short one reading as empty cells at its end. The rows share this table's blocks of text
    // rather than copying their cells; atRow(r) is told the rows gone through as they go. Returns
    // false, leaving result as it is, where they cannot be shared: rows of texts or picked, columns
    // read from other places, a run wider than width.
    bool cellRunsAsRows(qint64 period, const std::vector<int> &offsets, int width, Dataset &result,
                        const std::function<void(int)> &atRow) const;

private:
    // Whether rows are still held in blocks of text, read in order from one place.
    bool holdsTextBlocks() const { return readsBlocks(); }
    // The same with a cell for every row, in row order, lying in parts of partRows cells each
    // (the last may hold fewer), as threads write them. In a table still in blocks, the texts the
    // parts kept once (ColumnCells::keepRepeats) are joined into one list for the column where
    // there are few of them; else, where the rows are in their first order, the parts are kept as
    // they are.
    void setColumnParts(ColumnIndex c, std::vector<ColumnCells> parts, int partRows);
    // setColumnParts in two steps, so that threads can join the texts of several columns at
    // once: joinParts changes nothing and may run on any thread while the table stays as it is;
    // setColumnParts then takes what it made, on the table's own thread.
    struct JoinedParts
    {
        std::vector<ColumnCells> parts;
        int partRows = 1;
        // Null where the parts are left to setColumnParts.
        std::shared_ptr<const AddedColumn> column;
    };
    JoinedParts joinParts(std::vector<ColumnCells> parts, int partRows) const;
    void setColumnParts(ColumnIndex c, JoinedParts joined);

private:
    int m_columnCount = 0;
    // The rows as texts, or rows still in blocks of text; only one of the two holds rows at a
    // time.
    QList<QStringList> m_rows;
    // Rows in blocks of text, shared by copies of the dataset until one of them changes which
    // rows it holds. The first copy that flattens makes the rows of texts here for all.
    struct BlockSet;
    std::shared_ptr<BlockSet> m_blockSet;
    int m_blockRowCount = 0;
    bool readsBlocks() const { return m_blockSet != nullptr; }
    BlockSet &ownBlockSet();
    void dropFirstBlockRow();
    // Appends rows to the blocks as they are, their cells in the blocks' own column places.
    void addBlock(TextBlock rows, int widest);
    // Whether rows as wide as widest can join the blocks and be read in their own places.
    bool appendsToBlocks(int widest) const;
    // The row's cells placed where the blocks' columns read them, if the layout allows it.
    bool cellsInBlockPlaces(const QStringList &values, QStringList &cells) const;
    // The source of each of the table's columns, and the layout made of such a list.
    std::vector<ColumnSource> columnSources() const;
    void setColumnSources(std::vector<ColumnSource> sources);
    // Column c reads source, the others as they did: a column written whole costs the table's
    // other columns nothing.
    void setColumnSource(int c, ColumnSource source);
    // The cells of parts (setColumnParts) as one column of repeated texts, numbered by base, if
    // the column as a whole is a few texts repeated; rowAtBase lists the row of each base where
    // the rows are picked. A part that is the whole column as it must be is moved, not copied.
    bool joinRepeatedTexts(ColumnCells &column, std::vector<ColumnCells> &parts, int partRows,
                           const std::vector<int> &rowAtBase) const;
    // Writes column c as setColumnCells(c, count, cellAt, takeCell) says.
    void writeColumn(ColumnIndex c, int count, const std::function<QStringView(int)> &cellAt,
                     const std::function<QString(int)> &takeCell);
    // Writes column c of a table in blocks from cellOfRow(r), a view valid while the column is
    // written; parts, when given, may be kept as the column's cells. Returns false, writing
    // nothing, where texts that long are kept in rows of texts instead.
    bool writeBlockColumn(ColumnIndex c, const std::function<QStringView(int)> &cellOfRow,
                          std::vector<ColumnCells> *parts, int partRows);
    // The column writeBlockColumn sets, made without changing the table; null where it writes
    // nothing.
    std::shared_ptr<AddedColumn> blockColumn(const std::function<QStringView(int)> &cellOfRow,
                                             std::vector<ColumnCells> *parts, int partRows) const;
    // The view of a row of the blocks through the column layout of set.
    RowView blockRowView(const BlockSet &set, const TextBlock &rows, int blockRow, int base) const;
    // Row r of rows as texts from the column pools, as wide as the table, read through view.
    QStringList pooledRow(const RowView &view);
    // Rows of texts of every row of set, from the blocks; when release, blocks no other set
    // reads are let go as their rows are made.
    QList<QStringList> rowsOfBlocks(BlockSet &set, bool release);
    bool m_hasHeader = false;
    QStringList m_header;
    QList<ColumnId> m_columnIds;
    mutable QHash<ColumnId, ColumnIndex> m_indexById;
    mutable bool m_columnIdsChanged = false;
    void rebuildIndexById() const;

    // The pool of one column. A column whose values prove mostly distinct stops pooling until
    // the pools are dropped: there each pooled text would cost more than sharing saves.
    struct CellPool
    {
        TextPool texts;
        int offered = 0; // values looked up in the current window, empty ones not counted
        int sizeAtWindowStart = 0;
        bool closed = false;
    };
    QVector<CellPool> m_cellPools;
    CellPool *openCellPool(ColumnIndex c);
    void countPooledValue(CellPool &pool);
    // Makes value, or each of values, share the stored copy of an equal text of its column.
    void internCell(ColumnIndex c, QString &value);
    void internRow(QStringList &values);

    TableMarks m_marks;
};

bool isAllEmpty(const QStringList &values);
bool columnsEqual(const Dataset *a, ColumnIndex ca, const Dataset *b, ColumnIndex cb);
bool rowsEqual(const Dataset *a, RowIndex ra, const Dataset *b, RowIndex rb);
