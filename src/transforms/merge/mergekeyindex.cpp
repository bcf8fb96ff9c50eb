#include "transforms/merge/mergekeyindex.h"

#include "transforms/hashslots.h"
#include "transforms/merge/mergeparameters.h"
#include "transforms/rowrangepass.h"

#include <cstring>

namespace {

quint64 mixKeyWord(quint64 hash, quint64 word)
{
    hash ^= word;
    hash *= 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

} // namespace

quint64 keyTextHash(QStringView text)
{
    const QChar *chars = text.data();
    size_t length = size_t(text.size());
    quint64 hash = mixKeyWord(0, quint64(length));
    for (; length >= 4; chars += 4, length -= 4) {
        quint64 word;
        std::memcpy(&word, chars, sizeof word);
        hash = mixKeyWord(hash, word);
    }
    if (length > 0) {
        quint64 word = 0;
        for (size_t i = 0; i < length; ++i)
            word = (word << 16) | chars[i].unicode();
        hash = mixKeyWord(hash, word);
    }
    return hash;
}

MergeKeyIndex::MergeKeyIndex(const Dataset &dataset, ColumnIndex column, bool caseSensitive,
                             const std::function<void(int)> &onRow)
    : m_caseSensitive(caseSensitive)
    , m_slots(64, 0)
{
    const int rowCount = dataset.rowCount();
    m_keyOfRow.resize(static_cast<size_t>(rowCount));
    QString scratch;
    for (int r = 0; r < rowCount; ++r) {
        if (onRow)
            onRow(r);
        m_keyOfRow[size_t(r)] = number(dataset, r, column, scratch);
    }
    // The rows of each key, one list for all of them.
    m_rowStarts.assign(m_hashes.size() + 1, 0);
    for (const int key : m_keyOfRow)
        ++m_rowStarts[size_t(key) + 1];
    for (size_t k = 1; k < m_rowStarts.size(); ++k)
        m_rowStarts[k] += m_rowStarts[k - 1];
    m_rowList.resize(static_cast<size_t>(rowCount));
    std::vector<int> next(m_rowStarts.begin(), m_rowStarts.end() - 1);
    for (int r = 0; r < rowCount; ++r)
        m_rowList[size_t(next[size_t(m_keyOfRow[size_t(r)])]++)] = r;
}

int MergeKeyIndex::number(const Dataset &dataset, int row, ColumnIndex column, QString &scratch)
{
    const QStringView text = foldedKeyView(dataset.cellView(RowIndex(row), column), m_caseSensitive, scratch);
    const quint64 hash = keyTextHash(text);
    const size_t slot = slotOf(text, hash);
    if (m_slots[slot] != 0)
        return m_slots[slot] - 1;
    const int added = keyCount();
    m_slots[slot] = added + 1;
    m_hashes.push_back(hash);
    m_keyTexts.append(reinterpret_cast<const char16_t *>(text.data()), size_t(text.size()));
    m_keyEnds.push_back(m_keyTexts.size());
    if (m_hashes.size() * 2 > m_slots.size())
        grow();
    return added;
}

std::vector<int> MergeKeyIndex::addRows(const Dataset &other, ColumnIndex column,
                                        const std::function<void(int)> &onRow)
{
    std::vector<int> keys(static_cast<size_t>(other.rowCount()));
    QString scratch;
    for (int r = 0; r < other.rowCount(); ++r) {
        if (onRow)
            onRow(r);
        keys[size_t(r)] = number(other, r, column, scratch);
    }
    return keys;
}

size_t MergeKeyIndex::slotOf(QStringView key, quint64 hash) const
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = HashSlots::firstSlot(hash, mask);
    for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const int number = m_slots[slot] - 1;
        if (m_hashes[size_t(number)] == hash && keyText(number) == key)
            break;
    }
    return slot;
}

void MergeKeyIndex::grow()
{
    HashSlots::widen(m_slots, m_hashes);
}

int MergeKeyIndex::find(QStringView text, QString &scratch) const
{
    const QStringView key = foldedKeyView(text, m_caseSensitive, scratch);
    return m_slots[slotOf(key, keyTextHash(key))] - 1;
}

std::vector<int> MergeKeyIndex::keysOfRows(Transform &transform, const Dataset &table, ColumnIndex column,
                                           double from, double to) const
{
    RowRangePass pass(transform, table);
    const Dataset &reads = pass.table();
    // Each range writes only its own rows' places.
    std::vector<int> keys(static_cast<size_t>(table.rowCount()));
    pass.run([](int, int) { return QString(); },
             [&](QString &scratch, int first, int end, const RowRangePass::RowProgress &progress) {
                 for (int r = first; r < end; ++r) {
                     progress.atRow(r);
                     keys[size_t(r)] = find(reads.cellView(RowIndex(r), column), scratch);
                 }
             },
             [](const QString &) { return true; }, from, to);
    return keys;
}

QStringView foldedKeyView(QStringView text, bool caseSensitive, QString &scratch)
{
    if (caseSensitive)
        return text;
    // ASCII lower-cases letter by letter; any other text goes the way foldedKey takes.
    bool upper = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            scratch = foldedKey(text.toString(), false);
            return scratch;
        }
        upper = upper || (u >= 'A' && u <= 'Z');
    }
    if (!upper)
        return text;
    scratch.resize(int(text.size()));
    QChar *out = scratch.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *out++ = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u);
    }
    return scratch;
}
