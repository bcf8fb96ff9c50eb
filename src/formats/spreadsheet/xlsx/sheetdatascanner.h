#pragma once

#include "../sheet.h"

#include <QByteArray>

namespace Spreadsheet {

// Splits the UTF-8 bytes of a sheet part, given piece by piece, into the markup outside its rows,
// kept to be parsed as XML, and its rows, which are scanned as bytes without being kept: an update
// that replaces or extends the rows need not parse or hold them. Dropped rows leave only their row
// records (heights, hidden rows, row formats), kept apart from the markup. Carried rows are those
// up to the last cell that holds a value: their bytes stay in the part, where carriedStart and
// carriedEnd say, to be copied into the updated part; the rows after them (records and formatted
// empty cells) are kept apart. The markup kept holds an empty sheetData in place of the rows.
class SheetDataScanner
{
public:
    enum class Rows { Dropped, Carried };

    explicit SheetDataScanner(Rows rows);

    void add(const QByteArray &piece);
    // False when the part ended inside its rows or inside markup.
    bool finish();

    const QByteArray &outside() const { return m_outside; }
    // The rows kept apart, which hold no value: they may be many, and are read as rows alone,
    // inside the start tag of their parent, which may declare what they use.
    const QByteArray &rowsLeft() const { return m_rowsLeft; }
    const QByteArray &rowsStartTag() const { return m_rowsStartTag; }
    // Whether the start tag of the sheet's data has passed, and whether it was an empty one.
    bool reachedRows() const { return m_phase != Phase::Head; }
    qint64 carriedStart() const { return m_contentStart; }
    qint64 carriedEnd() const { return m_carriedEnd; }
    // Whether a carried cell holds a value, and the range of those that do.
    bool hasCarriedValues() const { return m_anyValue; }
    CellRange carriedUsed() const { return m_used; }

private:
    enum class Phase { Head, Content, Tail };
    enum class State { Text, Tag, Comment, CData, Instruction };

    void pass(const char *data, qsizetype size);
    // Dropped rows: passes over the markup of cells and values, which needs no look, to the first
    // tag that the steps of add() take (a row, the rows' end, a comment, a section, an instruction,
    // or one whose name the piece cuts), or to the piece's end. Where it stopped.
    qsizetype passCells(const char *data, qsizetype i, qsizetype size);
    void onTag();
    void onContentTag(const QByteArray &name, bool end, bool empty);
    void carryUpTo(qint64 offset);

    Rows m_rows;
    Phase m_phase = Phase::Head;
    State m_state = State::Text;
    qint64 m_offset = 0;
    QByteArray m_tag;
    qint64 m_tagStart = 0;
    char m_quote = 0;
    // The two bytes before the current one, for the ends of comments, sections and instructions.
    char m_before[2] = {0, 0};
    QByteArray m_outside;
    // Carried rows: the content bytes since carriedEnd, which are not known to be carried yet.
    QByteArray m_pending;
    // Dropped rows: the rows' records.
    QByteArray m_records;
    QByteArray m_rowsLeft;
    QByteArray m_rowsStartTag;
    qint64 m_contentStart = 0;
    qint64 m_carriedEnd = 0;
    int m_row = -1;
    int m_column = -1;
    int m_cellRow = -1;
    bool m_rowHasValue = false;
    // Dropped rows: whether a row is open, and its end tag's name after the '<'.
    bool m_inRow = false;
    QByteArray m_rowEndName;
    bool m_anyValue = false;
    CellRange m_used;
};

} // namespace Spreadsheet
