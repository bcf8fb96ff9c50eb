#pragma once

#include "core/textnumbers.h"
#include "formats/input/jsonrecordparser.h"
#include "formats/input/recordrows.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

// Whole flat records of a JSON array's text, parsed apart from the rest of the text. The records
// whose keys all have columns already, each its own, are made into rows here, as the reading in
// one pass would make them, up to the first that is not; the rest keep their members (keys as
// written, numbered within the batch, and cleaned values) for the reading to place. A record
// that does not parse ends the batch: the records before it are of use, it is not. A record of
// many new keys ends it too, and the reading parses it and the records after it itself: its keys
// would be numbered twice and its members kept for nothing.
class JsonRecordBatch
{
public:
    struct Member
    {
        int key;
        int length;
        qsizetype start;
        bool own;
    };

    // The keys that had columns when the batch was started.
    struct KnownKeys
    {
        std::vector<QString> texts;
        std::vector<int> columns;
        // The numbers of texts, which it views.
        TextNumbers index;

        int column(QStringView key) const
        {
            const int number = index.find(key);
            return number < 0 ? -1 : columns[size_t(number)];
        }
    };

    // Records with the separators between them, which the cutting of the text checked; text
    // starts at offset of the whole text.
    QString text;
    qint64 offset = 0;
    std::shared_ptr<const KnownKeys> knownKeys;

    void parse(bool trim, bool simplify, bool ignoreEmptyRows, int blockCharacters);

    // The records parsed whole, where each starts in the whole text, and the first of them that
    // was not made into rows.
    size_t recordCount() const { return m_recordStarts.size(); }
    qint64 recordStart(size_t record) const { return m_recordStarts[record]; }
    size_t firstPlaced() const { return m_rowsMade.size(); }
    // The rows a record made into rows here made: none, one, or two with the empty row the
    // tree read gives every element.
    int rowsMade(size_t record) const { return m_rowsMade[record]; }
    RecordRows &rows() { return *m_rows; }
    // Whether a record after them did not parse, and where in the whole text it starts.
    bool failed() const { return m_failedStart >= 0; }
    qint64 failedStart() const { return m_failedStart; }
    // Where in text the records after them start that are left to the reading, from a record of
    // many keys new to the batch on; -1 for none.
    qsizetype readOnAt() const { return m_readOnAt; }
    // Where the members of a record from firstPlaced() on end in members().
    size_t recordEnd(size_t record) const { return m_recordEnds[record - firstPlaced()]; }
    size_t recordBegin(size_t record) const { return record == firstPlaced() ? 0 : recordEnd(record - 1); }
    const std::vector<Member> &members() const { return m_members; }
    QStringView keyText(int key) const { return m_parser->key(key); }
    QStringView valueText(size_t member) const
    {
        const Member &m = m_members[member];
        return m.own ? QStringView(m_values).mid(m.start, m.length)
                     : QStringView(text).mid(m.start, m.length);
    }

    // The number the reading as a whole gave each key of the batch, -1 where it has none yet;
    // batches keep their keys' numbers from one text to the next, so this is kept too.
    int &readKey(int key)
    {
        if (size_t(key) >= m_readKeys.size())
            m_readKeys.resize(size_t(key) + 1, -1);
        return m_readKeys[size_t(key)];
    }

private:
    bool makeRow();
    void keepMembers();

    std::optional<JsonRecordParser> m_parser;
    std::optional<RecordRows> m_rows;
    std::vector<qint64> m_recordStarts;
    std::vector<unsigned char> m_rowsMade;
    std::vector<size_t> m_recordEnds;
    std::vector<Member> m_members;
    std::vector<int> m_keys;
    QString m_values;
    qint64 m_failedStart = -1;
    qsizetype m_readOnAt = -1;
    std::vector<int> m_readKeys;
    // The column of each key of the batch in knownKeys: -1 for none, -2 not looked up yet.
    std::vector<int> m_knownColumns;
    const KnownKeys *m_columnsOf = nullptr;
};
