#pragma once

#include "core/batchpipeline.h"
#include "core/textblock.h"

#include <QMap>

#include <deque>
#include <memory>
#include <set>
#include <vector>

class Dataset;

namespace Spreadsheet {

class XlsxRowBatch;

// A sheet's rows as a table of text, built as batches of parsed rows come in, in the order of the
// sheet: the rows from firstRow on go into blocks of text as they arrive, where a sheet loaded
// whole would first be held as cells. The table is the one that reading the sheet's values at
// once gives (readExcelSheetValues), and so are the counts; sheets whose cells come out of
// order are left to that reading.
class SheetTextRows
{
public:
    struct Options
    {
        int firstRow = 0;
        bool ignoreEmptyRows = false;
        bool ignoreHiddenColumns = false;
        bool ignoreHiddenRows = false;
    };

    // hiddenColumns are those the sheet hides, known before its rows.
    SheetTextRows(const Options &options, const std::set<int> &hiddenColumns, Dataset &dataset);

    // Takes the next batch; false when its rows or cells are out of order. The batches whose
    // rows went into the table go to done, for their storage.
    bool add(std::unique_ptr<XlsxRowBatch> batch, std::vector<std::unique_ptr<XlsxRowBatch>> *done);
    // Ends the table once the last batch was added.
    void finish(int *emptyRows, int *hiddenColumns, int *hiddenRows);

private:
    // Rows whose dates decide the date kinds of their columns, after firstRow.
    static constexpr int dateRows = 1000;
    static constexpr int datesPerColumn = 20;
    // Batches being made into blocks at once, at most: each holds its batch until the table
    // takes its rows.
    static constexpr size_t mostBuilding = 8;

    // A row of the table that a batch makes: the empty rows before it, then the batch's cells
    // from firstCell to endCell, none where firstCell is -1.
    struct PlannedRow
    {
        qint64 emptyBefore;
        int firstCell;
        int endCell;
    };
    // A batch whose rows are made into a block on the pool, in the order the table takes them.
    struct Building
    {
        std::unique_ptr<XlsxRowBatch> batch;
        std::vector<PlannedRow> plan;
        TextBlock block;
    };

    // Decides which of the batch's rows the table takes, on the calling thread in the order of
    // the batches, and has them made into text on the pool.
    void write(std::unique_ptr<XlsxRowBatch> batch, std::vector<std::unique_ptr<XlsxRowBatch>> *done);
    void makeBlock(Building &building) const;
    // Hands the first block made to the table, waiting for it.
    void handOverFirst(std::vector<std::unique_ptr<XlsxRowBatch>> *done);
    void commitEmptyRows();
    // Whether the table leaves column out, the sheet hiding it.
    bool isHiddenColumn(int column) const;
    int keptColumn(int column) const;

    const Options m_options;
    const std::set<int> m_hiddenColumns;
    Dataset &m_dataset;
    // The used range so far; last row and column exclusive.
    bool m_anyUsed = false;
    int m_firstColumn = 0, m_lastColumn = 0, m_lastRow = 0;
    int m_lastSeenRow = -2;
    // Date kinds by column, and the dates that decided them; final once the rows that decide
    // them have passed. Batches wait for that before they are written.
    QMap<int, int> m_dateKinds;
    QMap<int, int> m_datesSeen;
    bool m_kindsFinal = false;
    std::deque<std::unique_ptr<XlsxRowBatch>> m_waiting;
    // The next row not yet accounted for, and the empty rows since the last one in the used
    // range, which count only when another such row follows.
    int m_nextRow = 0;
    qint64 m_pendingEmpty = 0;
    // Empty rows committed and not yet planned before a row.
    qint64 m_committedEmpty = 0;
    int m_emptyRows = 0;
    std::vector<int> m_hiddenRows;
    // Last: its threads end before what their work uses goes.
    BatchPipeline<Building> m_building;
};

} // namespace Spreadsheet
