/*
 * Turns a stretch of JSON array text into rows or, failing that, into stored members that can be
 * placed later. The parse loop numbers the keys of each record and tries to make a row of it,
 * until one record has a key without a column of its own; that record and those after it are
 * stored instead. The parser, its key numbers and the row maker outlive a call, while the
 * per-record lists start afresh.
 */
#include "jsonrecordbatch.h"

#include "services/memoryguard.h"

#include <algorithm>

void JsonRecordBatch::parse(bool trim, bool simplify, bool ignoreEmptyRows, int blockCharacters)
{
    // Built on the first call only, so trim, simplify and ignoreEmptyRows of later calls have no
    // effect.
    if (!m_parser)
        m_parser.emplace(trim, simplify);
    if (!m_rows)
        m_rows.emplace(ignoreEmptyRows, blockCharacters, 0.0);
    // The cells take less than the records' text, as a rule; what is left over goes after.
    m_rows->reserveBlock(std::min(int(text.size() / 2), blockCharacters));
    // Cached columns hold for one set of known keys only.
    if (m_columnsOf != knownKeys.get()) {
        m_columnsOf = knownKeys.get();
        m_knownColumns.clear();
    }
    JsonRecordParser &parser = *m_parser;
    m_recordStarts.clear();
    m_rowsMade.clear();
    m_recordEnds.clear();
    m_members.clear();
    m_values.resize(0);
    m_failedStart = -1;
    // Without known keys, every record keeps its members.
    bool makingRows = m_columnsOf != nullptr;
    parser.setText(text.constData(), text.constData() + text.size());
    for (;;) {
        do
            parser.skipSpace();
        while (parser.take(u','));
        if (parser.atEnd()) {
            // The rows may go to the table as they are, for its life.
            m_rows->trimSpare();
            return;
        }
        MemoryGuard::check();
        // Taken before the brace is consumed: with offset 1000 and the brace at index 24, the
        // record starts at 1024, whether it parses or not.
        const qint64 start = offset + (parser.at() - text.constData());
        if (!parser.take(u'{') || !parser.readMembers()) {
            m_failedStart = start;
            return;
        }
        m_keys.clear();
        for (const JsonRecordParser::Member &member : parser.members()) {
            int key = member.key;
            // A negative key has no number yet: look its text up, and add it only if that finds
            // nothing.
            if (key < 0) {
                const QStringView written = parser.keyText(member);
                key = parser.keyNumber(written);
                if (key < 0)
                    key = parser.addKey(written);
            }
            m_keys.push_back(key);
        }
        parser.setPreviousKeys(m_keys);
        m_recordStarts.push_back(start);
        // Once false, it stays false for this batch, so the rows made always belong to an unbroken
        // run of records from the start.
        makingRows = makingRows && makeRow();
        if (!makingRows)
            keepMembers();
    }
}

// Places all members before writing, so a refused record adds no row and no m_rowsMade entry, and
// parse stores its members instead.
bool JsonRecordBatch::makeRow()
{
    const JsonRecordParser &parser = *m_parser;
    RecordRows &rows = *m_rows;
    rows.startRecord();
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const size_t key = size_t(m_keys[i]);
        // New slots get -2, so each key's text is looked up once per set of known keys.
        if (key >= m_knownColumns.size())
            m_knownColumns.resize(key + 1, -2);
        int &column = m_knownColumns[key];
        if (column == -2)
            column = m_columnsOf->column(parser.key(int(key)));
        // A new key, or two members for one column: the reading places the record.
        if (column < 0 || rows.isPlaced(column))
            return false;
        rows.place(column, int(i));
    }
    const qint64 before = rows.rowCount();
    rows.writeRow([&](int i) { return parser.valueText(parser.members()[size_t(i)]); });
    m_rowsMade.push_back((unsigned char)(rows.rowCount() - before));
    return true;
}

void JsonRecordBatch::keepMembers()
{
    const JsonRecordParser &parser = *m_parser;
    const std::vector<JsonRecordParser::Member> &members = parser.members();
    for (size_t i = 0; i < members.size(); ++i) {
        const JsonRecordParser::Member &member = members[i];
        const QStringView value = parser.valueText(member);
        // The parser's own values are copied into m_values; others are just positions in text,
        // which must stay unchanged while they are read.
        if (member.own) {
            m_members.push_back({m_keys[i], int(value.size()), m_values.size(), true});
            m_values.append(value.data(), int(value.size()));
        } else {
            m_members.push_back({m_keys[i], int(value.size()), member.start, false});
        }
    }
    // A running total: records of 2 and 3 members end at 2 and 5, and an empty one repeats the
    // previous end.
    m_recordEnds.push_back(m_members.size());
}
