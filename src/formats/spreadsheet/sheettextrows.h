#pragma once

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
    // rows were written go to done, for their storage.
    bool add(std::unique_ptr<XlsxRowBatch> batch, std::vector<std::unique_ptr<XlsxRowBatch>> *done);
    // Ends the table once the last batch was added.
    void finish(int *emptyRows, int *hiddenColumns, int *hiddenRows);

private:
    // Rows whose dates decide the date kinds of their columns, after firstRow.
    static constexpr int dateRows = 1000;
    static constexpr int datesPerColumn = 20;
    // The characters of rows gathered before they go to the dataset as one block.
    static constexpr int blockCharacters = 1 << 18;

    void write(const XlsxRowBatch &batch);
    void commitEmptyRows();
    int keptColumn(int column) const;
    void handOverFullBlock();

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
    int m_emptyRows = 0;
    std::vector<int> m_hiddenRows;
    TextBlock m_block;
};

} // namespace Spreadsheet
