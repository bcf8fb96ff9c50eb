/*
 * Numbers the distinct keys of a column and answers which number, if any, a given text has. A text
 * is folded for case, hashed, sent to a share of the slots by its hash and then probed for there;
 * building, adding and looking up all take this path, so they must agree on folding and hash. The
 * threaded build first numbers keys within each share, then turns those into the numbers a single
 * pass would give, and last lists the rows by key. Lookups leave the index unchanged and may run
 * on several threads, each with its own scratch, while adding keys changes it and needs it to
 * itself.
 */
#include "transforms/merge/mergekeyindex.h"

#include "core/runcontext.h"
#include "core/taskpool.h"
#include "transforms/hashslots.h"
#include "transforms/keycolumns.h"
#include "transforms/merge/mergeparameters.h"
#include "transforms/rowrangepass.h"

#include <QHash>
#include <QtAlgorithms>

#include <algorithm>
#include <future>
#include <memory>

namespace {

// What a range of rows read keeps for itself.
struct RangeReads
{
    QString scratch;
    PaddedKeys padded;
};

// The threads that work shared out by the rows takes, as row passes take them.
size_t sharesOfWork()
{
    return size_t(RunContext::current().threadsFor(ThreadWork::HashShares));
}

} // namespace

quint64 keyTextHash(QStringView text)
{
    return HashSlots::textHash(0, reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

MergeKeyIndex::MergeKeyIndex(const Dataset &dataset, ColumnIndex column, bool caseSensitive,
                             const std::function<void(int)> &onRow)
    : m_caseSensitive(caseSensitive)
    , m_slots(1, std::vector<int>(64, 0))
    , m_shareKeys(1, 0)
{
    const int rowCount = dataset.rowCount();
    m_keyOfRow.resize(static_cast<size_t>(rowCount));
    QString scratch;
    for (int r = 0; r < rowCount; ++r) {
        if (onRow)
            onRow(r);
        m_keyOfRow[size_t(r)] = number(dataset, r, column, scratch);
    }
    listRows();
}

MergeKeyIndex::MergeKeyIndex(Transform &transform, const Dataset &dataset, ColumnIndex column,
                             bool caseSensitive, double from, double to, PaddedKeys *padded)
    : m_caseSensitive(caseSensitive)
{
    const int rowCount = dataset.rowCount();
    RowRangePass pass(transform, dataset);
    // Row numbers are the same in this table as in dataset; the passes and the share threads below
    // read cells through it.
    const Dataset &reads = pass.table();
    // Every row's place is written by the range that holds it: none is set beforehand.
    const std::unique_ptr<quint64[]> hashOfRow(new quint64[size_t(rowCount)]);
    pass.run([](int, int) { return RangeReads(); },
             [&](RangeReads &range, int first, int end, const RowRangePass::RowProgress &progress) {
                 for (int r = first; r < end; ++r) {
                     progress.atRow(r);
                     const QStringView cell = reads.cellView(RowIndex(r), column);
                     hashOfRow[size_t(r)] = keyTextHash(foldedKeyView(cell, caseSensitive, range.scratch));
                     // The cell itself is tested, not the folded key, and white space stays part
                     // of the key: a padded cell does not equal its trimmed form.
                     if (padded && hasEdgeWhitespace(cell))
                         range.padded.add(r);
                 }
             },
             [&](const RangeReads &range) {
                 if (padded)
                     padded->addLater(range.padded);
                 return true;
             },
             from, to);

    // Each share of the hashes is numbered by a thread of its own: its keys in the order first
    // met, each by its first row, and each of its rows' key among them.
    const size_t shares = pass.isShared() ? sharesOfWork() : 1;
    // shareOf divides by the number of shares in m_slots, so this size must be set before a hash
    // is assigned to a share. The slots themselves stay empty until the finished ones are moved in
    // at the end.
    m_slots.assign(shares, {});
    m_shareKeys.assign(shares, 0);
    struct Share
    {
        std::vector<int> keySlots = std::vector<int>(64, 0);
        std::vector<int> firstRows;
    };
    std::vector<Share> parts(shares);
    m_keyOfRow.resize(static_cast<size_t>(rowCount));
    // Each share walks over the hashes of all rows and skips those that belong elsewhere. Equal
    // keys have equal hashes and so land in the same share, which lets the threads work without
    // locks: a row's place in m_keyOfRow is written by one share alone. The numbers given here
    // count within the share and are replaced by renumberShare.
    const auto numberShare = [&](size_t share) {
        Share &part = parts[share];
        QString scratch;
        QString keyScratch;
        const auto hashOf = [&](size_t held) { return hashOfRow[size_t(part.firstRows[held])]; };
        for (int r = 0; r < rowCount; ++r) {
            const quint64 hash = hashOfRow[size_t(r)];
            if (shareOf(hash) != share)
                continue;
            // This view may lie in scratch, so the held keys it is compared with are folded into
            // keyScratch; one string for both would overwrite the key being looked for.
            const QStringView key = foldedKeyView(reads.cellView(RowIndex(r), column), caseSensitive, scratch);
            const size_t mask = part.keySlots.size() - 1;
            size_t slot = HashSlots::firstSlot(hash, mask);
            // The search ends at a free slot or at the same key. A free slot is sure to come,
            // since the slots are widened once more than half are taken. Comparing hashes first
            // avoids reading and folding the text of most unequal keys.
            for (; part.keySlots[slot] != 0; slot = (slot + 1) & mask) {
                const size_t held = size_t(part.keySlots[slot]) - 1;
                if (hashOf(held) == hash
                    && foldedKeyView(reads.cellView(RowIndex(part.firstRows[held]), column), caseSensitive,
                                     keyScratch)
                        == key)
                    break;
            }
            if (part.keySlots[slot] != 0) {
                m_keyOfRow[size_t(r)] = part.keySlots[slot] - 1;
                continue;
            }
            m_keyOfRow[size_t(r)] = int(part.firstRows.size());
            part.keySlots[slot] = int(part.firstRows.size()) + 1;
            part.firstRows.push_back(r);
            // Of 64 slots, 32 may be taken; the 33rd key makes 66 > 64 and widens them. The key's
            // first row must already be in the list, because hashOf reads it to place the keys
            // anew.
            if (part.firstRows.size() * 2 > part.keySlots.size())
                HashSlots::widen(part.keySlots, part.firstRows.size(), hashOf);
        }
    };
    // A key's number is its first row's place among the first rows of all keys: a bit for each
    // row, set where a key is first met, and the bits set before each word of them.
    std::vector<quint64> firstBits((size_t(rowCount) + 63) / 64, 0);
    std::vector<int> firstsBefore(firstBits.size(), 0);
    // With first rows 3, 66 and 70, row 70 lies in word 1 at bit 6. One first row comes before
    // that word (3), and one bit is set below bit 6 (66), so its key number is 2. The answer holds
    // only for rows that are first rows, once the bits and the counts before them are complete.
    const auto numberAt = [&](int row) {
        const size_t word = size_t(row) / 64;
        const quint64 below = (quint64(1) << (size_t(row) % 64)) - 1;
        return firstsBefore[word] + int(qPopulationCount(firstBits[word] & below));
    };
    // Where case counts a key is its first row's cell as it stands: nothing to copy.
    const bool inPlace = caseSensitive;
    // The shares can run at once here too, as each writes the numbers of its own keys, the places
    // of its own rows and its own slots. The vectors indexed by key number must have their final
    // size beforehand.
    const auto renumberShare = [&](size_t share) {
        Share &part = parts[share];
        QString scratch;
        for (const int first : part.firstRows) {
            const size_t number = size_t(numberAt(first));
            m_hashes[number] = hashOfRow[size_t(first)];
            if (inPlace)
                m_firstRows[number] = first;
            else // the key's length for now, its end once they are added up
                m_keyEnds[number] = size_t(
                    foldedKeyView(reads.cellView(RowIndex(first), column), caseSensitive, scratch).size());
        }
        // The number within the share is read from the place that its final number then takes, so
        // this step must run once for a row.
        for (int r = 0; r < rowCount; ++r) {
            if (shareOf(hashOfRow[size_t(r)]) == share)
                m_keyOfRow[size_t(r)] = numberAt(part.firstRows[size_t(m_keyOfRow[size_t(r)])]);
        }
        // A key's slot depends on its hash and not on its number, so the numbers can be replaced
        // without moving anything. The + 1 keeps key 0 apart from a free slot.
        for (int &slot : part.keySlots) {
            if (slot != 0)
                slot = numberAt(part.firstRows[size_t(slot) - 1]) + 1;
        }
    };
    // The steps after a call read what the shares wrote, so they rely on the work of all shares
    // being finished. A single share runs on the calling thread.
    const auto runShares = [&](const auto &work) {
        if (shares == 1) {
            work(size_t(0));
            return;
        }
        TaskPool pool(static_cast<int>(shares));
        pool.runEach(static_cast<int>(shares), [&work](int share) { work(size_t(share)); });
    };
    runShares(numberShare);
    // This is done on one thread because first rows of different shares can fall into the same
    // word of 64 bits, where two threads would overwrite each other's bits.
    for (const Share &part : parts) {
        for (const int first : part.firstRows)
            firstBits[size_t(first) / 64] |= quint64(1) << (size_t(first) % 64);
    }
    int keys = 0;
    for (size_t word = 0; word < firstBits.size(); ++word) {
        firstsBefore[word] = keys;
        keys += int(qPopulationCount(firstBits[word]));
    }
    m_hashes.resize(size_t(keys));
    if (inPlace)
        m_firstRows.resize(size_t(keys));
    else
        m_keyEnds.resize(size_t(keys));
    runShares(renumberShare);

    if (inPlace) {
        // Keys are read from this table for as long as the index lives, so it is kept as a member.
        // m_keyTexts stays empty for now; keys added later go there, and keyText subtracts the
        // number of first rows to find them.
        m_table = dataset.forConcurrentReads();
        m_column = column;
    } else {
        // The keys' texts one after another, in key order, each share's copied by its thread.
        size_t end = 0;
        // Lengths 3, 0 and 4 become the ends 3, 3 and 7: the second key is empty and the third
        // takes places 3 to 7, the end left out.
        for (size_t &keyEnd : m_keyEnds) {
            end += keyEnd;
            keyEnd = end;
        }
        m_keyTexts.resize(end);
        runShares([&](size_t share) {
            QString scratch;
            for (const int first : parts[share].firstRows) {
                const QStringView key
                    = foldedKeyView(reads.cellView(RowIndex(first), column), caseSensitive, scratch);
                const size_t keyEnd = m_keyEnds[size_t(numberAt(first))];
                // A key is written backwards from its end by its length, so the shares fill
                // separate stretches of a text that already has its full size.
                std::copy(key.utf16(), key.utf16() + key.size(),
                          m_keyTexts.begin() + qsizetype(keyEnd) - key.size());
            }
        });
    }
    // The counts of keys stay with the shares, since number goes on from them to decide when a
    // share needs widening.
    for (size_t share = 0; share < shares; ++share) {
        m_shareKeys[share] = parts[share].firstRows.size();
        m_slots[share] = std::move(parts[share].keySlots);
    }
    parts = {};
    listRows();
}

// A counting sort, which keeps table order within a key because rows are placed in ascending
// order. For the row keys 0, 1, 0 the counts turn into the starts 0, 2, 3; rows 0 and 2 go to
// places 0 and 1, row 1 to place 2. Needs m_keyOfRow and m_hashes complete; with no rows, the
// starts are a single 0.
void MergeKeyIndex::listRows()
{
    // The rows of each key, one list for all of them.
    const int rowCount = int(m_keyOfRow.size());
    m_rowStarts.assign(m_hashes.size() + 1, 0);
    for (const int key : m_keyOfRow)
        ++m_rowStarts[size_t(key) + 1];
    for (size_t k = 1; k < m_rowStarts.size(); ++k)
        m_rowStarts[k] += m_rowStarts[k - 1];
    m_rowList.resize(static_cast<size_t>(rowCount));
    // Each key's start moves on past its rows as they are placed, to the next key's start.
    for (int r = 0; r < rowCount; ++r)
        m_rowList[size_t(m_rowStarts[size_t(m_keyOfRow[size_t(r)])]++)] = r;
    // Placing has left each start where the next key begins (2, 3, 3 in the example), so moving
    // them up by one, from the back, restores 0, 2, 3.
    for (size_t k = m_rowStarts.size() - 1; k > 0; --k)
        m_rowStarts[k] = m_rowStarts[k - 1];
    m_rowStarts[0] = 0;
}

// Looks the key up and appends it if it is missing, which makes the new number the count of keys
// so far. Slots, hash, text and end must change together, as they are read by the same number. The
// key gets no rows here; listRows adds those for the indexed table.
int MergeKeyIndex::number(const Dataset &dataset, int row, ColumnIndex column, QString &scratch)
{
    const QStringView text = foldedKeyView(dataset.cellView(RowIndex(row), column), m_caseSensitive, scratch);
    const quint64 hash = keyTextHash(text);
    const size_t share = shareOf(hash);
    std::vector<int> &keySlots = m_slots[share];
    const size_t slot = slotOf(keySlots, text, hash);
    if (keySlots[slot] != 0)
        return keySlots[slot] - 1;
    const int added = keyCount();
    keySlots[slot] = added + 1;
    m_hashes.push_back(hash);
    m_keyTexts.append(reinterpret_cast<const char16_t *>(text.data()), size_t(text.size()));
    m_keyEnds.push_back(m_keyTexts.size());
    // The share's own count decides, not the number of all keys, as each share has slots of its
    // own. The hash must already be stored, because widening looks it up by key number.
    if (++m_shareKeys[share] * 2 > keySlots.size())
        HashSlots::widenHeld(keySlots, [this](size_t number) { return m_hashes[number]; });
    return added;
}

std::vector<int> MergeKeyIndex::addRows(Transform &transform, const Dataset &other, ColumnIndex column,
                                        double from, double to)
{
    // The threaded lookup leaves the index as it is, so new keys come back as -1 and are numbered
    // afterwards on one thread. With five keys held, the new texts x, y, x get 5, 6, 5: the second
    // x is found by number, as the first has been added by then.
    std::vector<int> keys = keysOfRows(transform, other, column, from, to);
    QString scratch;
    for (size_t r = 0; r < keys.size(); ++r) {
        if (keys[r] < 0)
            keys[r] = number(other, int(r), column, scratch);
    }
    return keys;
}

// The hash must be keyTextHash of the folded key and keySlots the share that shareOf gives for it;
// otherwise a held key looks missing. At least one slot has to be free, or a missing key would be
// searched for without end. A result whose slot holds 0 means that the key is not there.
size_t MergeKeyIndex::slotOf(const std::vector<int> &keySlots, QStringView key, quint64 hash) const
{
    const size_t mask = keySlots.size() - 1;
    size_t slot = HashSlots::firstSlot(hash, mask);
    for (; keySlots[slot] != 0; slot = (slot + 1) & mask) {
        const int number = keySlots[slot] - 1;
        if (m_hashes[size_t(number)] == hash && keyText(number) == key)
            break;
    }
    return slot;
}

int MergeKeyIndex::find(QStringView text, QString &scratch, quint64 *hash) const
{
    const QStringView key = foldedKeyView(text, m_caseSensitive, scratch);
    const quint64 keyHash = keyTextHash(key);
    if (hash)
        *hash = keyHash;
    const std::vector<int> &keySlots = m_slots[shareOf(keyHash)];
    // A free slot holds 0, which turns into -1 for a missing key. The hash is handed out in that
    // case as well, which pickRows uses for the rows it leaves out.
    return keySlots[slotOf(keySlots, key, keyHash)] - 1;
}

KeyPicks MergeKeyIndex::pickRows(Transform &transform, const Dataset &table, ColumnIndex column, bool keepFound,
                                 double from, double to, std::atomic<int> *keyCounts,
                                 std::vector<quint64> *droppedHashes) const
{
    struct RangePicks
    {
        KeyPicks picks;
        std::vector<quint64> droppedHashes;
    };
    RowRangePass pass(transform, table);
    const Dataset &reads = pass.table();
    KeyPicks all;
    // Room for every row, of which only the pages written are taken: no list is copied as it grows.
    all.kept.reserve(size_t(table.rowCount()));
    if (droppedHashes) {
        droppedHashes->clear();
        droppedHashes->reserve(size_t(table.rowCount()));
    }
    pass.run([](int, int) { return RangePicks(); },
             [&](RangePicks &range, int first, int end, const RowRangePass::RowProgress &progress) {
                 KeyPicks &picks = range.picks;
                 picks.kept.reserve(size_t(end - first));
                 QString scratch;
                 Dataset::RowWalk walk(reads, RowIndex(first));
                 for (int r = first; r < end; ++r) {
                     progress.atRow(r);
                     // The walk moves on by one row a call, so it must be called exactly once for
                     // each r to stay on the same row.
                     const QStringView cell = walk.next().at(column.value());
                     quint64 hash = 0;
                     const int number = find(cell, scratch, &hash);
                     // Ranges on different threads can find the same key, hence atomic counters.
                     // Relaxed order is enough for plain sums, but keyCounts needs a counter for
                     // every key number.
                     if (number >= 0 && keyCounts)
                         keyCounts[number].fetch_add(1, std::memory_order_relaxed);
                     // One comparison serves both directions: number -1 with keepFound false
                     // compares false with false and keeps the row, while number 0 with keepFound
                     // false leaves it out.
                     if ((number >= 0) == keepFound) {
                         picks.kept.push_back(r);
                     } else {
                         picks.dropped.add(r);
                         if (droppedHashes)
                             range.droppedHashes.push_back(hash);
                     }
                     // Counted whether the row was kept or left out.
                     if (hasEdgeWhitespace(cell))
                         picks.padded.add(r);
                 }
             },
             [&](RangePicks &range) {
                 // Appending keeps the rows in order only if the ranges are merged in row order;
                 // the hashes of the rows left out depend on this too.
                 all.kept.insert(all.kept.end(), range.picks.kept.begin(), range.picks.kept.end());
                 all.dropped.addLater(range.picks.dropped);
                 all.padded.addLater(range.picks.padded);
                 if (droppedHashes)
                     droppedHashes->insert(droppedHashes->end(), range.droppedHashes.begin(),
                                           range.droppedHashes.end());
                 // Frees the lists of a range as soon as they are copied, rather than holding them
                 // until the pass ends.
                 range = RangePicks();
                 return true;
             },
             from, to);
    return all;
}

// Does the work of find for whole ranges, reading the index only, so no key may be added
// meanwhile. Hashes of missing keys are recorded too, which lets repeatedKeys use the list for the
// table that was looked up.
std::vector<int> MergeKeyIndex::keysOfRows(Transform &transform, const Dataset &table, ColumnIndex column,
                                           double from, double to, std::vector<quint64> *hashOfRow,
                                           PaddedKeys *padded) const
{
    RowRangePass pass(transform, table);
    const Dataset &reads = pass.table();
    // Each range writes only its own rows' places.
    std::vector<int> keys(static_cast<size_t>(table.rowCount()));
    if (hashOfRow)
        hashOfRow->assign(keys.size(), 0);
    pass.run([](int, int) { return RangeReads(); },
             [&](RangeReads &range, int first, int end, const RowRangePass::RowProgress &progress) {
                 for (int r = first; r < end; ++r) {
                     progress.atRow(r);
                     const QStringView cell = reads.cellView(RowIndex(r), column);
                     const QStringView key = foldedKeyView(cell, m_caseSensitive, range.scratch);
                     const quint64 hash = keyTextHash(key);
                     const std::vector<int> &keySlots = m_slots[shareOf(hash)];
                     keys[size_t(r)] = keySlots[slotOf(keySlots, key, hash)] - 1;
                     if (hashOfRow)
                         (*hashOfRow)[size_t(r)] = hash;
                     if (padded && hasEdgeWhitespace(cell))
                         range.padded.add(r);
                 }
             },
             [&](const RangeReads &range) {
                 if (padded)
                     padded->addLater(range.padded);
                 return true;
             },
             from, to);
    return keys;
}

// The hashes must come from the same column with the same caseSensitive, since the second reading
// hashes the keys again and compares them with these. An empty list gives an empty result.
QMap<QString, int> MergeKeyIndex::repeatedKeys(const Dataset &table, ColumnIndex column, bool caseSensitive,
                                               std::vector<quint64> hashOfRow)
{
    // The hashes that meet, usually none; their rows' keys are then counted as texts. Parts of
    // the hashes are sorted on threads where the table is large, then read as one sorted list.
    std::vector<quint64> sorted = std::move(hashOfRow);
    const size_t parts
        = RunContext::current().sharesOut(ThreadWork::HashShares, table.rowCount()) ? sharesOfWork() : 1;
    std::vector<std::pair<size_t, size_t>> bounds;
    // Ten hashes in three parts give 0 to 3, 3 to 6 and 6 to 10: the bounds meet without gaps, and
    // the last part takes the remainder.
    for (size_t part = 0; part < parts; ++part)
        bounds.emplace_back(sorted.size() * part / parts, sorted.size() * (part + 1) / parts);
    if (parts == 1) {
        std::sort(sorted.begin(), sorted.end());
    } else {
        TaskPool pool(static_cast<int>(parts));
        std::vector<std::future<void>> done;
        for (const auto &bound : bounds)
            done.push_back(pool.start([&sorted, bound] {
                std::sort(sorted.begin() + qsizetype(bound.first), sorted.begin() + qsizetype(bound.second));
            }));
        // Waits for each part, since the merge below needs them all sorted; get also passes on an
        // exception thrown while sorting.
        for (std::future<void> &partDone : done)
            partDone.get();
    }
    std::vector<quint64> repeated;
    // Tells the first hash from a repeat, as a real hash may equal the 0 that last starts with.
    bool seen = false;
    quint64 last = 0;
    for (;;) {
        // The smallest hash not yet read of all parts.
        size_t least = parts;
        for (size_t part = 0; part < parts; ++part) {
            if (bounds[part].first < bounds[part].second
                && (least == parts || sorted[bounds[part].first] < sorted[bounds[least].first]))
                least = part;
        }
        if (least == parts)
            break;
        const quint64 hash = sorted[bounds[least].first++];
        // The sorted hashes 4, 7, 7, 7, 9 leave a single 7. Because they arrive in ascending
        // order, repeated is sorted as well, which the binary search below requires.
        if (seen && hash == last && (repeated.empty() || repeated.back() != hash))
            repeated.push_back(hash);
        seen = true;
        last = hash;
    }
    sorted = {};
    QMap<QString, int> counts;
    if (repeated.empty())
        return counts;
    // Different texts can share a hash, so a repeated hash is only a hint. Counting by text
    // separates them, and texts that occur once are dropped at the end.
    QHash<quint64, QHash<QString, int>> textsOfHash;
    QString scratch;
    for (int r = 0; r < table.rowCount(); ++r) {
        const QStringView key = foldedKeyView(table.cellView(RowIndex(r), column), caseSensitive, scratch);
        const quint64 hash = keyTextHash(key);
        if (std::binary_search(repeated.begin(), repeated.end(), hash))
            ++textsOfHash[hash][key.toString()];
    }
    for (const QHash<QString, int> &texts : qAsConst(textsOfHash)) {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            if (it.value() > 1)
                counts.insert(it.key(), it.value());
        }
    }
    return counts;
}

// The result views either text or scratch, so it holds only while both stay unchanged; a second
// call with the same scratch can invalidate the first result. Text without upper-case ASCII
// letters is returned without a copy.
QStringView foldedKeyView(QStringView text, bool caseSensitive, QString &scratch)
{
    if (caseSensitive)
        return text;
    // ASCII lower-cases letter by letter; any other text goes the way foldedKey takes.
    bool upper = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // One character outside ASCII sends the whole text to foldedKey, including the letters
        // already looked at.
        if (u >= 0x80) {
            scratch = foldedKey(text.toString(), false);
            return scratch;
        }
        upper = upper || (u >= 'A' && u <= 'Z');
    }
    if (!upper)
        return text;
    // Lower-casing ASCII keeps the length, so the size is known beforehand: "Ab1" becomes "ab1".
    scratch.resize(int(text.size()));
    QChar *out = scratch.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *out++ = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u);
    }
    return scratch;
}
