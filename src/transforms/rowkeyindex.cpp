/*
 * Numbers rows by equality of their key cells, through an open-addressed hash table whose slots
 * point to groups. A lookup hashes the row's key, plain or folded, then probes the slots until it
 * finds an equal group or a free slot, where the row founds a new one. A table that is shared out
 * is first grouped range by range on a task pool; the first rows of the ranges' groups are then
 * joined, and the range numbers in the result are replaced by the joined ones. A folded key passes
 * from hashing to comparison in a member buffer, so threads must not share an index.
 */
#include "transforms/rowkeyindex.h"

#include "core/dataset.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "transforms/hashslots.h"

#include <algorithm>

namespace {

const char16_t *rowKeyChars(QStringView text)
{
    return reinterpret_cast<const char16_t *>(text.data());
}

} // namespace

// The slot count starts at a power of two because place() uses size - 1 as a bit mask, and must
// remain one.
RowKeyIndex::RowKeyIndex(const Dataset &input, const QVector<ColumnIndex> &columns, Folding folding)
    : m_input(input)
    , m_folding(folding)
    , m_folds(!folding.caseSensitive || folding.ignoreSpaces || folding.ignorePunctuation)
    , m_slots(64, 0)
{
    m_columns.reserve(columns.size());
    for (const ColumnIndex column : columns)
        m_columns.append(column.value());
}

int RowKeyIndex::groupOf(RowIndex row, bool *added)
{
    const Dataset::RowView cells = m_input.rowTexts(row);
    return place(row, cells, m_folds ? foldKey(cells) : plainHash(cells), added);
}

// A hash made with other columns or another folding would split equal keys, since place() compares
// hashes before keys.
int RowKeyIndex::groupOf(RowIndex row, quint64 hash, bool *added)
{
    const Dataset::RowView cells = m_input.rowTexts(row);
    // The folded key is compared, not only hashed.
    if (m_folds)
        foldKey(cells);
    return place(row, cells, hash, added);
}

// With folding on, m_buffer must already hold this row's key. The probe ends because at least half
// of the slots are free whenever it starts.
int RowKeyIndex::place(RowIndex row, const Dataset::RowView &cells, quint64 hash, bool *added)
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = HashSlots::firstSlot(hash, mask);
    for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const int group = m_slots[slot] - 1;
        // Differing hashes spare the key comparison; equal ones still need it, as two different
        // keys can share a hash.
        if (m_groupHashes[size_t(group)] == hash
            && (m_folds ? foldedEqual(group) : plainEqual(cells, group))) {
            *added = false;
            return group;
        }
    }
    const int group = groupCount();
    m_slots[slot] = group + 1;
    m_groupHashes.push_back(hash);
    m_firstRows.push_back(row.value());
    if (m_folds) {
        m_foldedKeys.append(m_buffer);
        m_foldedEnds.push_back(m_foldedKeys.size());
    }
    // With 64 slots the 33rd group triggers this, as 66 > 64. It comes after the group's hash is
    // stored, because grow() works from m_groupHashes.
    if (m_firstRows.size() * 2 > m_slots.size())
        grow();
    *added = true;
    return group;
}

// Each cell's hash seeds the next, so the result depends on the order of the columns.
quint64 RowKeyIndex::plainHash(const Dataset::RowView &cells) const
{
    quint64 hash = 0;
    for (const int c : m_columns) {
        const QStringView cell = cells.at(c);
        hash = HashSlots::textHash(hash, rowKeyChars(cell), size_t(cell.size()));
    }
    return hash;
}

bool RowKeyIndex::plainEqual(const Dataset::RowView &cells, int group) const
{
    const Dataset::RowView first = m_input.rowTexts(RowIndex(m_firstRows[size_t(group)]));
    for (const int c : m_columns) {
        if (cells.at(c) != first.at(c))
            return false;
    }
    return true;
}

// Leaves the key in m_buffer for place() and returns its hash. With case and spaces ignored, the
// cells "A b" and "C" become 0, 2, a, b, 0, 1, c; without the lengths, "ab", "c" and "a", "bc"
// would both read abc.
quint64 RowKeyIndex::foldKey(const Dataset::RowView &cells)
{
    const auto ignored = [this](char16_t ch) {
        return (m_folding.ignoreSpaces && QChar(ch).isSpace())
            || (m_folding.ignorePunctuation && QChar(ch).isPunct());
    };
    m_buffer.clear();
    for (const int c : qAsConst(m_columns)) {
        const QStringView cell = cells.at(c);
        // Each cell's length before it keeps the joined key unambiguous.
        const size_t lengthAt = m_buffer.size();
        // Holds the place of the length, which is known only once the cell is folded.
        m_buffer.append(2, u'\0');
        const size_t start = m_buffer.size();
        const char16_t *chars = rowKeyChars(cell);
        const size_t length = size_t(cell.size());
        if (m_folding.caseSensitive) {
            m_buffer.append(chars, length);
        } else if (std::all_of(chars, chars + length, [](char16_t ch) { return ch < 0x80; })) {
            for (size_t i = 0; i < length; ++i)
                m_buffer.push_back(chars[i] >= u'A' && chars[i] <= u'Z' ? char16_t(chars[i] + 32) : chars[i]);
        } else {
            // Lower case can differ in length from the original, so the folded length is measured
            // from the buffer below.
            const QString lower = cell.toString().toLower();
            m_buffer.append(rowKeyChars(lower), size_t(lower.size()));
        }
        // Starts at this cell's text: a stored length of 32 would otherwise count as a space and
        // be removed.
        if (m_folding.ignoreSpaces || m_folding.ignorePunctuation)
            m_buffer.erase(std::remove_if(m_buffer.begin() + qptrdiff(start), m_buffer.end(), ignored),
                           m_buffer.end());
        const size_t folded = m_buffer.size() - start;
        // Two units hold the high and low 16 bits: a length of 70000 is stored as 1 and 4464.
        m_buffer[lengthAt] = char16_t(folded >> 16);
        m_buffer[lengthAt + 1] = char16_t(folded & 0xFFFF);
    }
    return HashSlots::textHash(0, m_buffer.data(), m_buffer.size());
}

bool RowKeyIndex::foldedEqual(int group) const
{
    // Ends of 7 and 12 mean that group 1 takes up units 7 to 11.
    const size_t start = group == 0 ? 0 : m_foldedEnds[size_t(group - 1)];
    const size_t length = m_foldedEnds[size_t(group)] - start;
    return length == m_buffer.size() && m_foldedKeys.compare(start, length, m_buffer) == 0;
}

void RowKeyIndex::grow()
{
    HashSlots::widen(m_slots, m_groupHashes);
}

std::vector<int> RowKeyIndex::groupsOfRows(const Dataset &input, const QVector<ColumnIndex> &columns,
                                           Folding folding)
{
    const int rowCount = input.rowCount();
    std::vector<int> groups(static_cast<size_t>(rowCount));
    bool added = false;
    const RunContext::ParallelRowPasses &chosen = RunContext::current().parallelRowPasses;
    const int threads = RunContext::current().threadsFor(ThreadWork::RowRanges);
    if (!RunContext::current().sharesOut(ThreadWork::RowRanges, rowCount)) {
        RowKeyIndex index(input, columns, folding);
        for (int r = 0; r < rowCount; ++r)
            groups[size_t(r)] = index.groupOf(RowIndex(r), &added);
        return groups;
    }

    const Dataset reads = input.forConcurrentReads();
    const int rangeRows = std::max(chosen.rangeRows, 1);
    // Rounded up so that a short last range counts: 10 rows in ranges of 4 make 3 ranges.
    const int rangeCount = (rowCount + rangeRows - 1) / rangeRows;
    // The first row and hash of each of a range's own groups, in the order the range made them.
    std::vector<std::vector<int>> rangeFirstRows(static_cast<size_t>(rangeCount));
    std::vector<std::vector<quint64>> rangeHashes(static_cast<size_t>(rangeCount));
    TaskPool pool(threads);
    pool.runEach(rangeCount, [&](int k) {
        // Each range has its own index and writes only its own rows' entries in groups, so no lock
        // is needed. The numbers are local to the range until the last loop.
        RowKeyIndex own(reads, columns, folding);
        const int end = std::min(rowCount, (k + 1) * rangeRows);
        bool isNew = false;
        for (int r = k * rangeRows; r < end; ++r)
            groups[size_t(r)] = own.groupOf(RowIndex(r), &isNew);
        rangeFirstRows[size_t(k)] = std::move(own.m_firstRows);
        rangeHashes[size_t(k)] = std::move(own.m_groupHashes);
    });
    // The ranges' groups one after another, ranges in row order: their first rows come in the
    // order one pass would meet them. firstsBefore[k] counts the groups of the ranges before k.
    std::vector<size_t> firstsBefore(size_t(rangeCount) + 1, 0);
    // Ranges with 3, 2 and 4 groups give 0, 3, 5, 9; the last entry is the total.
    for (int k = 0; k < rangeCount; ++k)
        firstsBefore[size_t(k) + 1] = firstsBefore[size_t(k)] + rangeFirstRows[size_t(k)].size();
    const size_t firstCount = firstsBefore.back();
    std::vector<int> firstRows;
    std::vector<quint64> hashes;
    firstRows.reserve(firstCount);
    hashes.reserve(firstCount);
    for (int k = 0; k < rangeCount; ++k) {
        firstRows.insert(firstRows.end(), rangeFirstRows[size_t(k)].cbegin(), rangeFirstRows[size_t(k)].cend());
        hashes.insert(hashes.end(), rangeHashes[size_t(k)].cbegin(), rangeHashes[size_t(k)].cend());
    }

    // The joined group of each range's group.
    std::vector<int> joinedOf(firstCount);
    // The hashes made in the ranges are passed along, so a plain key is not hashed a second time.
    if (!RunContext::current().sharesOut(ThreadWork::RowRanges, qint64(firstCount))) {
        RowKeyIndex joined(reads, columns, folding);
        for (size_t i = 0; i < firstCount; ++i)
            joinedOf[i] = joined.groupOf(RowIndex(firstRows[i]), hashes[i], &added);
    } else {
        // Equal keys have equal hashes: each part of the hashes is joined on its own, in the
        // order of the first rows, and the parts' groups are then numbered in that order.
        const int partBits = 6;
        // The top six bits pick one of the 64 parts.
        const auto partOf = [](quint64 hash) { return size_t(hash >> (64 - partBits)); };
        const int partCount = 1 << partBits;
        std::vector<std::vector<unsigned>> partMembers(static_cast<size_t>(partCount));
        for (size_t i = 0; i < firstCount; ++i)
            partMembers[partOf(hashes[i])].push_back(unsigned(i));
        // Within a part, the group each member joins.
        std::vector<int> partGroupOf(firstCount);
        // For each part, the final number of each of its groups, with -1 until the numbering loop
        // first meets it.
        std::vector<std::vector<int>> numberOf(static_cast<size_t>(partCount));
        pool.runEach(partCount, [&](int p) {
            RowKeyIndex part(reads, columns, folding);
            bool isNew = false;
            for (const unsigned i : partMembers[size_t(p)])
                partGroupOf[i] = part.groupOf(RowIndex(firstRows[i]), hashes[i], &isNew);
            numberOf[size_t(p)].assign(size_t(part.groupCount()), -1);
        });
        int next = 0;
        // This runs on one thread in first-row order, so the numbers don't depend on which part
        // finished first. If i = 0 falls in part 9 and i = 1 in part 2, their groups become 0 and
        // 1.
        for (size_t i = 0; i < firstCount; ++i) {
            int &number = numberOf[partOf(hashes[i])][size_t(partGroupOf[i])];
            if (number < 0)
                number = next++;
            joinedOf[i] = number;
        }
    }
    // Replaces each local number in place: with 3 groups before range 1, its local group 1 takes
    // joinedOf[4].
    for (int k = 0; k < rangeCount; ++k) {
        const int end = std::min(rowCount, (k + 1) * rangeRows);
        const int *joined = joinedOf.data() + firstsBefore[size_t(k)];
        for (int r = k * rangeRows; r < end; ++r)
            groups[size_t(r)] = joined[groups[size_t(r)]];
    }
    return groups;
}
