#include "jsonrecordscanner.h"

#include "core/batchpipeline.h"
#include "core/casing.h"
#include "core/dataset.h"
#include "core/numbers.h"
#include "core/progressstep.h"
#include "formats/input/delimitedparser.h"
#include "formats/input/inputreader.h"
#include "formats/input/jsonreader.h"
#include "formats/input/jsonrecordbatch.h"
#include "services/memoryguard.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Blocks of about the size the delimited reader hands over.
constexpr int jsonScanBlockCharacters = 1 << 18;
// What a new key holds besides its characters: its text's header, its column and the slots that
// find both.
constexpr qint64 jsonScanBytesPerKey = 96;
// How far before the end of the text read so far a record can fail for want of what follows (a
// \u escape, a literal, a surrogate pair).
constexpr int jsonScanLookahead = 8;
// Records space the reports, which give the share of the text read.
constexpr ProgressStep jsonScanRecordSpacing(std::numeric_limits<qint64>::max());

bool jsonScanIsSpace(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
}

} // namespace

JsonRecordScanner::JsonRecordScanner(InputReader &reader)
    : JsonRecordParser(reader.options().trimWhitespace, reader.options().simplifyWhitespace)
    , m_reader(reader)
    , m_ignoreEmptyRows(reader.options().ignoreEmptyRows)
    , m_rows(reader.options().ignoreEmptyRows, jsonScanBlockCharacters)
{ }

bool JsonRecordScanner::read(QStringView text)
{
    m_begin = text.data();
    m_at = m_begin;
    m_end = m_begin + text.size();
    return scan(text.size());
}

bool JsonRecordScanner::read(const MoreText &more, qint64 expectedCharacters)
{
    m_more = more;
    m_begin = m_window.constData();
    m_at = m_begin;
    m_end = m_begin;
    return scan(expectedCharacters);
}

bool JsonRecordScanner::scan(qint64 expectedCharacters)
{
    if (!haveText())
        return false;
    // The tree read passes over a byte-order mark at the start.
    if (m_at->unicode() == 0xfeff)
        ++m_at;
    if (!skipSpaceAcrossPieces() || !take(u'[') || !skipSpaceAcrossPieces())
        return false;
    for (qint64 records = 0;; ++records) {
        reportRecord(records, m_dropped + (m_at - m_begin), expectedCharacters);
        const QChar *record = m_at;
        while (!take(u'{') || !readMembers()) {
            // Cut off by the end of the pieces read so far: read on and try the record again, with
            // twice the text at least, so that a long record is not scanned over and over.
            if (m_end - m_at > jsonScanLookahead)
                return false;
            const qsizetype had = m_end - record;
            bool grew = false;
            while (m_end - record < 2 * had && readMore(record))
                grew = true;
            if (!grew)
                return false;
            MemoryGuard::check();
            m_at = record;
        }
        if (!placeRecord())
            return false;
        m_reader.probeAllocation();
        if (!skipSpaceAcrossPieces())
            return false;
        if (take(u']'))
            break;
        if (!take(u',') || !skipSpaceAcrossPieces())
            return false;
    }
    if (skipSpaceAcrossPieces())
        return false;
    // Without columns the tree read's dataset has no blocks to keep.
    if (m_rows.header().size() == 0)
        return false;
    m_rows.fillDataset(m_reader.dataset());
    return true;
}

bool JsonRecordScanner::readInBatches(const MoreText &more, qint64 expectedCharacters, int threads,
                                      qsizetype batchCharacters)
{
    const bool trim = m_trim;
    const bool simplify = m_simplify;
    // Where the cutting of the text stands: in the text up to the array, between records, in a
    // record or one of its strings, after the array.
    enum class Place { Start, Prologue, BeforeRecord, InRecord, InString, InEscape, AfterRecord, AfterArray };
    Place place = Place::Start;
    // The text read and not yet handed out, where it starts in the whole text, how far it is cut,
    // and where its last whole record ends (0 for none).
    QString pending;
    qint64 pendingOffset = 0;
    qsizetype cut = 0;
    qsizetype lastRecordEnd = 0;
    qint64 recordStart = 0;
    // Where the text turned out to be no array of flat records, when that shows at a record the
    // reading in one pass would have started on (it reports that record's progress).
    bool stopped = false;
    qint64 stoppedRecord = -1;
    bool atEnd = false;
    qint64 records = 0;

    const bool ignoreEmptyRows = m_ignoreEmptyRows;
    // The keys with columns, as batches started now see them.
    std::shared_ptr<const JsonRecordBatch::KnownKeys> knownKeys;
    BatchPipeline<JsonRecordBatch> parsing(threads);
    const auto dispatch = [&](qsizetype end) {
        if (!knownKeys || knownKeys->texts.size() != m_keyTexts.size()) {
            auto keys = std::make_shared<JsonRecordBatch::KnownKeys>();
            keys->texts = m_keyTexts;
            keys->columns = m_keyColumns;
            keys->index.reserveLookUp(int(keys->texts.size()));
            for (const QString &key : keys->texts)
                keys->index.add(key);
            knownKeys = std::move(keys);
        }
        std::unique_ptr<JsonRecordBatch> batch = parsing.spare();
        batch->offset = pendingOffset;
        batch->knownKeys = knownKeys;
        // The batch takes the text up to end without a copy; what follows goes on in the storage
        // of a batch placed before.
        std::swap(batch->text, pending);
        pending.resize(0);
        pending.append(batch->text.constData() + end, int(batch->text.size() - end));
        batch->text.truncate(int(end));
        pendingOffset += end;
        cut -= end;
        lastRecordEnd = 0;
        parsing.start(std::move(batch), [trim, simplify, ignoreEmptyRows](JsonRecordBatch &target) {
            target.parse(trim, simplify, ignoreEmptyRows, jsonScanBlockCharacters);
        });
    };
    const auto placeFirst = [&] {
        std::unique_ptr<JsonRecordBatch> batch = parsing.takeFirst();
        const size_t made = batch->firstPlaced();
        for (size_t record = 0; record < made; ++record, ++records) {
            reportRecord(records, batch->recordStart(record), expectedCharacters);
            for (int row = 0; row < batch->rowsMade(record); ++row)
                m_rows.countRowMadeApart();
            m_reader.probeAllocation();
        }
        m_rows.appendBlocksOf(batch->rows());
        for (size_t record = made; record < batch->recordCount(); ++record, ++records) {
            reportRecord(records, batch->recordStart(record), expectedCharacters);
            if (!placeBatchRecord(*batch, record))
                return false;
            m_reader.probeAllocation();
        }
        if (batch->failed()) {
            reportRecord(records, batch->failedStart(), expectedCharacters);
            return false;
        }
        if (batch->readOnAt() >= 0
            && !readRecordsOf(QStringView(batch->text).mid(batch->readOnAt()),
                              batch->offset + batch->readOnAt(), records, expectedCharacters))
            return false;
        parsing.recycle(std::move(batch));
        return true;
    };
    // Cuts the text read from cut on: only the structure around the records is checked here,
    // the records themselves as their batches parse. False when the text moved and the cut
    // starts again.
    const auto cutText = [&] {
        const char16_t *text = reinterpret_cast<const char16_t *>(pending.constData());
        const qsizetype size = pending.size();
        qsizetype at = cut;
        Place where = place;
        const auto fail = [&](qint64 record) {
            stopped = true;
            stoppedRecord = record;
        };
        for (; at < size && !stopped; ++at) {
            char16_t c = text[at];
            switch (where) {
            case Place::Start:
                // The tree read passes over a byte-order mark at the start.
                where = Place::Prologue;
                if (c == 0xfeff)
                    break;
                Q_FALLTHROUGH();
            case Place::Prologue:
                if (c == u'[') {
                    place = Place::BeforeRecord;
                    // The records' batches start after the array's opening.
                    pendingOffset += at + 1;
                    pending.remove(0, int(at + 1));
                    cut = 0;
                    return false;
                }
                stopped = !jsonScanIsSpace(c);
                break;
            case Place::BeforeRecord:
                if (c == u'{') {
                    where = Place::InRecord;
                    recordStart = pendingOffset + at;
                } else if (!jsonScanIsSpace(c)) {
                    fail(pendingOffset + at);
                }
                break;
            case Place::InRecord:
                while (c != u'"' && c != u'}' && c != u'{' && c != u'[' && c != u']' && ++at < size)
                    c = text[at];
                if (at == size)
                    break;
                if (c == u'"') {
                    where = Place::InString;
                } else if (c == u'}') {
                    where = Place::AfterRecord;
                    lastRecordEnd = at + 1;
                } else {
                    fail(recordStart);
                }
                break;
            case Place::InString:
                while (c != u'"' && c != u'\\' && ++at < size)
                    c = text[at];
                if (at < size)
                    where = c == u'"' ? Place::InRecord : Place::InEscape;
                break;
            case Place::InEscape:
                where = Place::InString;
                break;
            case Place::AfterRecord:
                if (c == u',')
                    where = Place::BeforeRecord;
                else if (c == u']')
                    where = Place::AfterArray;
                else if (!jsonScanIsSpace(c))
                    fail(-1);
                break;
            case Place::AfterArray:
                if (!jsonScanIsSpace(c))
                    fail(-1);
                break;
            }
        }
        cut = std::min(at, size);
        place = where;
        return true;
    };

    for (;;) {
        while (!atEnd && !stopped && !parsing.isFull()) {
            const qsizetype had = pending.size();
            atEnd = !more(pending);
            MemoryGuard::addGrowth(2 * qint64(pending.size() - had));
            MemoryGuard::check();
            while (!cutText()) { }
            if (atEnd && !stopped && place != Place::AfterArray) {
                // Cut off: the reading in one pass had started on a record only in one.
                stopped = true;
                if (place == Place::InRecord || place == Place::InString || place == Place::InEscape)
                    stoppedRecord = recordStart;
            }
            if (lastRecordEnd > 0 && (lastRecordEnd >= batchCharacters || atEnd || stopped))
                dispatch(lastRecordEnd);
        }
        if (parsing.isEmpty())
            break;
        if (!placeFirst())
            return false;
    }
    if (stopped) {
        if (stoppedRecord >= 0)
            reportRecord(records, stoppedRecord, expectedCharacters);
        return false;
    }
    // Without columns the tree read's dataset has no blocks to keep.
    if (m_rows.header().size() == 0)
        return false;
    m_rows.fillDataset(m_reader.dataset());
    return true;
}

bool JsonRecordScanner::readRecordsOf(QStringView text, qint64 offset, qint64 &records,
                                      qint64 expectedCharacters)
{
    setText(text.begin(), text.end());
    for (;;) {
        do
            skipSpace();
        while (take(u','));
        if (atEnd())
            return true;
        reportRecord(records++, offset + (at() - text.begin()), expectedCharacters);
        if (!take(u'{') || !readMembers() || !placeRecord())
            return false;
        m_reader.probeAllocation();
    }
}

bool JsonRecordScanner::readMore(const QChar *&keep)
{
    if (!m_more)
        return false;
    const qsizetype kept = keep - m_begin;
    const qsizetype at = m_at - m_begin;
    m_window.remove(0, int(kept));
    m_dropped += kept;
    const qsizetype had = m_window.size();
    const bool more = m_more(m_window);
    MemoryGuard::addGrowth(2 * qint64(m_window.size() - had));
    if (!more)
        m_more = nullptr;
    m_begin = m_window.constData();
    m_end = m_begin + m_window.size();
    keep = m_begin;
    m_at = m_begin + (at - kept);
    return more;
}

bool JsonRecordScanner::haveText()
{
    while (m_at == m_end) {
        const QChar *here = m_at;
        if (!readMore(here))
            return false;
    }
    return true;
}

bool JsonRecordScanner::skipSpaceAcrossPieces()
{
    for (;;) {
        skipSpace();
        if (m_at < m_end)
            return true;
        if (!haveText())
            return false;
    }
}

void JsonRecordScanner::reportRecord(qint64 records, qint64 start, qint64 expectedCharacters)
{
    if (jsonScanRecordSpacing.isDue(records))
        m_reader.node().reportProgress(std::min(start, expectedCharacters), expectedCharacters, 1, 0.0, 1.0);
    MemoryGuard::check();
}

bool JsonRecordScanner::placeRecord()
{
    m_keys.resize(m_members.size());
    for (size_t i = 0; i < m_members.size(); ++i)
        m_keys[i] = m_members[i].key;
    if (!placeMembers(
            m_keys, [this](int i) { return keyText(m_members[size_t(i)]); },
            [this](int i) { return valueText(m_members[size_t(i)]); }))
        return false;
    setPreviousKeys(m_keys);
    return true;
}

bool JsonRecordScanner::placeBatchRecord(JsonRecordBatch &batch, size_t record)
{
    const size_t first = batch.recordBegin(record);
    const size_t end = batch.recordEnd(record);
    m_keys.clear();
    for (size_t m = first; m < end; ++m) {
        const int key = batch.members()[m].key;
        int &number = batch.readKey(key);
        if (number < 0)
            number = keyNumber(batch.keyText(key));
        m_keys.push_back(number);
    }
    if (!placeMembers(
            m_keys, [&](int i) { return batch.keyText(batch.members()[first + size_t(i)].key); },
            [&](int i) { return batch.valueText(first + size_t(i)); }))
        return false;
    for (size_t m = first; m < end; ++m)
        batch.readKey(batch.members()[m].key) = m_keys[m - first];
    return true;
}

template<typename KeyText, typename ValueText>
bool JsonRecordScanner::placeMembers(std::vector<int> &keys, const KeyText &keyText,
                                     const ValueText &valueText)
{
    m_rows.startRecord();
    bool ordered = false;
    for (int i = 0; i < int(keys.size()); ++i) {
        const int key = keys[size_t(i)];
        if (key < 0 || m_rows.isPlaced(m_keyColumns[size_t(key)])) {
            ordered = true;
            break;
        }
        m_rows.place(m_keyColumns[size_t(key)], i);
    }
    // A new key or two members for one column: the order of the keys decides.
    if (ordered && !placeInKeyOrder(keys, keyText))
        return false;
    m_rows.writeRow(valueText);
    return true;
}

template<typename KeyText>
bool JsonRecordScanner::placeInKeyOrder(std::vector<int> &keys, const KeyText &keyText)
{
    // Keys past U+D7FF sort by code unit or by code point depending on how they were written.
    for (int i = 0; i < int(keys.size()); ++i) {
        const QStringView key = keyText(i);
        if (std::any_of(key.begin(), key.end(), [](QChar c) { return c.unicode() >= 0xd800; }))
            return false;
    }
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Of equal keys the last one written counts, as it does in the tree read.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keyText(a) < keyText(b); });
    m_rows.startRecord();
    for (const int i : order) {
        int &number = keys[size_t(i)];
        if (number < 0) {
            const QStringView key = keyText(i);
            number = keyNumber(key);
            if (number < 0) {
                // The key's text, its column's name and the lookups of both.
                MemoryGuard::addGrowth(2 * qint64(key.size()) + jsonScanBytesPerKey);
                number = addKey(key);
                QString name = JsonRecordParser::key(number);
                name.replace(QLatin1Char('.'), QLatin1Char('-'));
                cleanCellText(name, m_trim, m_simplify);
                m_keyColumns.push_back(m_rows.header().columnOf(name));
            }
        }
        m_rows.place(m_keyColumns[size_t(number)], i);
    }
    return true;
}
