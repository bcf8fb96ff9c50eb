#pragma once

#include "formats/input/jsonrecordparser.h"
#include "formats/input/recordrows.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class InputReader;
class JsonRecordBatch;

// Reads a JSON array of flat records (objects whose members are all strings, numbers, booleans or
// nulls) in one pass over the text, putting each record's cells straight into blocks of text: no
// tree of the document and no text per cell. Rows, columns and texts are those the tree read makes
// of the same text. Anything else, valid JSON or not, is left to the tree read as soon as it shows.
// A long text is cut at the ends of records into batches parsed on threads (JsonRecordBatch), whose
// rows go in as the pass over the whole text would place them.
class JsonRecordScanner : private JsonRecordParser
{
public:
    // Appends the next piece of the text to text; false once the text has ended.
    using MoreText = std::function<bool(QString &text)>;

    explicit JsonRecordScanner(InputReader &reader);

    // Fills the reader's dataset when text is such an array; false, with the dataset untouched,
    // when the tree read must take the text.
    bool read(QStringView text);
    // The same for a text read piece by piece, of about expectedCharacters: only the pieces not
    // yet scanned are held.
    bool read(const MoreText &more, qint64 expectedCharacters);
    // The same, with the records parsed in batches of about batchCharacters on threads and
    // placed in the order of the text.
    bool readInBatches(const MoreText &more, qint64 expectedCharacters, int threads,
                       qsizetype batchCharacters);

private:
    bool scan(qint64 expectedCharacters);
    // Drops the text before keep, appends the next piece and moves keep and m_at with the text.
    bool readMore(const QChar *&keep);
    bool haveText();
    bool skipSpaceAcrossPieces();
    bool placeRecord();
    // Places the values of a record whose member i has key keys[i] (-1 for a key not numbered
    // yet, numbered here), keyText(i) and valueText(i); false when the record is left to the
    // tree read.
    template<typename KeyText, typename ValueText>
    bool placeMembers(std::vector<int> &keys, const KeyText &keyText, const ValueText &valueText);
    template<typename KeyText>
    bool placeInKeyOrder(std::vector<int> &keys, const KeyText &keyText);
    bool placeBatchRecord(JsonRecordBatch &batch, size_t record);
    // Parses and places the records of text, which starts at offset of the whole text, counting
    // them on from records: those a batch left to the reading.
    bool readRecordsOf(QStringView text, qint64 offset, qint64 &records, qint64 expectedCharacters);
    // Reports the progress of record number records, which starts at start in the text, when
    // it is due.
    void reportRecord(qint64 records, qint64 start, qint64 expectedCharacters);

    InputReader &m_reader;
    const bool m_ignoreEmptyRows;
    // The pieces read and not yet scanned, when the text comes in pieces; m_dropped counts the
    // characters scanned before them.
    MoreText m_more;
    QString m_window;
    qint64 m_dropped = 0;

    // The rows, each member's value placed in its key's column.
    RecordRows m_rows;
    // The column of every key numbered.
    std::vector<int> m_keyColumns;
    std::vector<int> m_keys;
};
