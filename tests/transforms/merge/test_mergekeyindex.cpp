/*
 * Checks MergeKeyIndex, which numbers the distinct keys of a column and finds the number and the
 * rows of a key. The first slot compares an index built in one pass with a direct comparison of
 * folded keys. The other two take such an index as their reference and demand the same numbers,
 * rows, counts and hashes from indexes built and used under several row pass settings. The data
 * rows vary whether case counts and whether the tables hold rows of texts or blocks of text.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "transforms/merge/mergekeyindex.h"
#include "transforms/merge/mergeparameters.h"
#include "transforms/merge/transformintersect.h"

#include <QtTest>

#include <atomic>
#include <limits>
#include <memory>

namespace {

// Keys that lower-case letter by letter, keys that do not, and keys that only look alike.
const QStringList KeyIndexTexts {"",
                                 "abc",
                                 "ABC",
                                 "aBc",
                                 "abc ",
                                 "A1-b2",
                                 "a1-B2",
                                 "Z@[`{",
                                 "z@[`{",
                                 "\u00C4pfel",
                                 "\u00E4PFEL",
                                 "STRA\u00DFE",
                                 "stra\u00DFe",
                                 "\u0130s",
                                 "i\u0307s",
                                 "is",
                                 "\u03A3\u039F\u03A3",
                                 "\u03C3\u03BF\u03C2",
                                 "\u03C3\u03BF\u03C3",
                                 "\U0001F600x",
                                 "\U0001F600X"};

} // namespace

class TestMergeKeyIndex : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatFoldedKeysEqual_data();
    void findsWhatFoldedKeysEqual();
    void numbersOnThreadsAsInOnePass_data();
    void numbersOnThreadsAsInOnePass();
    void picksOnThreadsAsInOnePass_data();
    void picksOnThreadsAsInOnePass();
};

void TestMergeKeyIndex::findsWhatFoldedKeysEqual_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("inBlocks");
    QTest::newRow("case counts, rows of texts") << true << false;
    QTest::newRow("case counts, blocks of text") << true << true;
    QTest::newRow("case ignored, rows of texts") << false << false;
    QTest::newRow("case ignored, blocks of text") << false << true;
}

void TestMergeKeyIndex::findsWhatFoldedKeysEqual()
{
    QFETCH(bool, caseSensitive);
    QFETCH(bool, inBlocks);

    // Every text is a row of the indexed column (after a first column that is not the key), and
    // every text is looked up: the rows of the key found are the rows whose folded text is equal.
    TransformFixture::Rows rows;
    // Row r of the table holds text r of the list, so positions in the list can be compared with
    // the rows the index returns.
    for (const QString &text : KeyIndexTexts)
        rows.append({QStringLiteral("x"), text});
    const Dataset table = TransformFixture::table({}, rows);
    const MergeKeyIndex index(inBlocks ? TransformFixture::inTextBlocks(table) : table, ColumnIndex(1),
                              caseSensitive);

    // A set of the folded texts gives the number of keys, as texts that fold alike must share one.
    QSet<QString> distinct;
    for (const QString &text : KeyIndexTexts)
        distinct.insert(foldedKey(text, caseSensitive));
    QCOMPARE(index.keyCount(), distinct.size());
    // One scratch text for all the lookups, as one thread uses it.
    QString scratch;
    for (const QString &probe : KeyIndexTexts) {
        QVector<int> expected;
        for (int r = 0; r < KeyIndexTexts.size(); ++r) {
            // Compares each text with each probe, without any index. With case ignored, "abc",
            // "ABC" and "aBc" share a key, so each of them expects at least rows 1, 2 and 3. The
            // rows are collected in ascending order, and the index has to return them so.
            if (foldedKey(KeyIndexTexts.at(r), caseSensitive) == foldedKey(probe, caseSensitive))
                expected.append(r);
        }
        const int key = index.find(probe, scratch);
        // Stops before -1, the answer for an absent key, could be used as a key number below.
        QVERIFY2(key >= 0, qPrintable(probe));
        // The index gives out the folded text, not the text of the cell that was looked up.
        QCOMPARE(index.key(key), foldedKey(probe, caseSensitive));
        QCOMPARE(QVector<int>(index.rows(key).begin(), index.rows(key).end()), expected);
    }
    QCOMPARE(index.find(QStringLiteral("absent"), scratch), -1);
}

void TestMergeKeyIndex::numbersOnThreadsAsInOnePass_data()
{
    findsWhatFoldedKeysEqual_data();
}

// Indexes one table, adds the rows of a second one and compares the result with one index over
// both tables joined. Key numbers must match exactly, not just the grouping of rows, and must not
// depend on how the passes are divided.
void TestMergeKeyIndex::numbersOnThreadsAsInOnePass()
{
    QFETCH(bool, caseSensitive);
    QFETCH(bool, inBlocks);

    // The texts repeated in a scattered order, then a second table of the same texts and new ones,
    // some of them repeated.
    TransformFixture::Rows rows;
    for (int r = 0; r < 3 * KeyIndexTexts.size(); ++r)
        rows.append({QStringLiteral("x"), KeyIndexTexts.at((r * 7) % KeyIndexTexts.size())});
    TransformFixture::Rows others;
    // The new keys run from "new 0" to "new 4" and come up several times, so a key first met in
    // the second table is also met there again.
    for (int r = 0; r < 2 * KeyIndexTexts.size(); ++r)
        others.append({QStringLiteral("y"), r % 3 == 0 ? KeyIndexTexts.at(r % KeyIndexTexts.size())
                                                        : QStringLiteral("new %1").arg(r % 5)});
    // Gives the same rows in the storage under test. The reference index is built from the plain
    // table in either case.
    const auto held = [inBlocks](const Dataset &table) {
        return inBlocks ? TransformFixture::inTextBlocks(table) : table;
    };
    const Dataset table = held(TransformFixture::table({}, rows));
    const Dataset other = held(TransformFixture::table({}, others));
    // One pass over both tables one after the other numbers their keys as the index and the rows
    // it adds must.
    const MergeKeyIndex both(TransformFixture::table({}, rows + others), ColumnIndex(1), caseSensitive);

    TransformIntersect transform;
    // 0 selects the setting with the largest int in front, 1 and 4 are passed on as the size of a
    // range. The expectations are the same for all three.
    for (const int rangeRows : {0, 1, 4}) {
        const RowPassesScope passes(rangeRows == 0
                                        ? RunContext::ParallelRowPasses {std::numeric_limits<int>::max(), 16384, 0}
                                        : RunContext::ParallelRowPasses {0, rangeRows, 3});
        // The index outlives the table it was given, whose keys it may read in place.
        Dataset given = held(TransformFixture::table({}, rows));
        MergeKeyIndex index(transform, given, ColumnIndex(1), caseSensitive, 0.0, 1.0);
        given.clear();
        // Gives the key number of each row of the second table and adds the keys that are new. The
        // key count checked next therefore includes them.
        const std::vector<int> added = index.addRows(transform, other, ColumnIndex(1), 0.0, 1.0);
        QCOMPARE(index.keyCount(), both.keyCount());
        // Even after addRows this covers the indexed table alone. With the numbers of the added
        // rows behind it, it must equal the numbering of the joined table.
        std::vector<int> keys = index.keyOfRows();
        QCOMPARE(int(keys.size()), rows.size());
        keys.insert(keys.end(), added.begin(), added.end());
        QCOMPARE(keys, both.keyOfRows());
        // The joined table starts with the 63 rows of the first one, so its row numbers below 63
        // are those of the indexed table. Cutting with lower_bound relies on the rows of a key
        // being in ascending order.
        for (int k = 0; k < both.keyCount(); ++k) {
            QCOMPARE(index.key(k), both.key(k));
            // The rows of the indexed table only; a key added after has none.
            const std::vector<int> expected(
                both.rows(k).begin(), std::lower_bound(both.rows(k).begin(), both.rows(k).end(), rows.size()));
            QCOMPARE(index.rowCount(k), int(expected.size()));
            if (!expected.empty())
                QCOMPARE(std::vector<int>(index.rows(k).begin(), index.rows(k).end()), expected);
        }
        QString scratch;
        // Looks up keys of both tables, so the ones added later must be found under their numbers
        // too.
        for (int k = 0; k < both.keyCount(); ++k)
            QCOMPARE(index.find(both.key(k), scratch), k);
        // The top's repeated keys from the hashes of its rows' keys.
        std::vector<quint64> hashes;
        // Looks the rows of the same table up again, which must give the numbers from building. It
        // also fills the hashes that repeatedKeys needs below, so it has to run first.
        const std::vector<int> found = index.keysOfRows(transform, table, ColumnIndex(1), 0.0, 1.0, &hashes);
        QCOMPARE(found, index.keyOfRows());
        QMap<QString, int> repeated;
        for (int k = 0; k < both.keyCount(); ++k) {
            // Counts in the indexed table only: a key that came with the second table has a count
            // of 0 and drops out, as does a key with a single row.
            const int count = int(std::count(index.keyOfRows().begin(), index.keyOfRows().end(), k));
            if (count > 1)
                repeated.insert(both.key(k), count);
        }
        // Called without an index: the table, the case rule and the hashes have to be enough to
        // find the repeated keys and their counts.
        QCOMPARE(MergeKeyIndex::repeatedKeys(table, ColumnIndex(1), caseSensitive, hashes), repeated);
    }
}

void TestMergeKeyIndex::picksOnThreadsAsInOnePass_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("inBlocks");
    QTest::addColumn<bool>("keepFound");
    for (const bool keepFound : {true, false}) {
        const char *const rule = keepFound ? "keeps found" : "keeps missed";
        QTest::addRow("%s, case counts, rows of texts", rule) << true << false << keepFound;
        QTest::addRow("%s, case counts, blocks of text", rule) << true << true << keepFound;
        QTest::addRow("%s, case ignored, rows of texts", rule) << false << false << keepFound;
        QTest::addRow("%s, case ignored, blocks of text", rule) << false << true << keepFound;
    }
}

// Compares pickRows, which splits the rows of a table by whether their key is in the index, with a
// loop that calls find for each row. Kept rows, dropped rows, their hashes, padded cells and the
// hits of each key must agree for each setting.
void TestMergeKeyIndex::picksOnThreadsAsInOnePass()
{
    QFETCH(bool, caseSensitive);
    QFETCH(bool, inBlocks);
    QFETCH(bool, keepFound);

    // Every other text indexed; all of them, padded or not, looked up in a scattered order with
    // absent ones between.
    TransformFixture::Rows indexed;
    // Takes the even positions. "Z@[`{" at 7 is left out while "z@[`{" at 8 is in, so the former
    // is found only when case is ignored.
    for (int i = 0; i < KeyIndexTexts.size(); i += 2)
        indexed.append({QStringLiteral("x"), KeyIndexTexts.at(i)});
    TransformFixture::Rows probed;
    // Rows 4, 9, 14 and so on get an absent text with a leading space, which makes them both
    // missed and padded.
    for (int r = 0; r < 4 * KeyIndexTexts.size(); ++r)
        probed.append({QStringLiteral("y"), r % 5 == 4 ? QStringLiteral(" absent %1").arg(r % 3)
                                                        : KeyIndexTexts.at((r * 7) % KeyIndexTexts.size())});
    const auto held = [inBlocks](const Dataset &table) {
        return inBlocks ? TransformFixture::inTextBlocks(table) : table;
    };
    const Dataset table = held(TransformFixture::table({}, probed));

    // What one pass that looks each row up finds.
    const MergeKeyIndex onePass(TransformFixture::table({}, indexed), ColumnIndex(1), caseSensitive);
    std::vector<int> kept;
    std::vector<int> dropped;
    std::vector<quint64> droppedHashes;
    std::vector<int> padded;
    std::vector<int> counts(size_t(onePass.keyCount()), 0);
    QString scratch;
    for (int r = 0; r < table.rowCount(); ++r) {
        const QString cell = probed.at(r).at(1);
        // The hash is needed for missed keys too: when found rows are kept, the missed ones are
        // dropped, and their hashes are compared.
        quint64 hash = 0;
        const int key = onePass.find(cell, scratch, &hash);
        // Hits are counted whether the row is kept or dropped.
        if (key >= 0)
            ++counts[size_t(key)];
        // With keepFound false the test turns round: a missed row gives false == false and is
        // kept.
        if ((key >= 0) == keepFound) {
            kept.push_back(r);
        } else {
            dropped.push_back(r);
            droppedHashes.push_back(hash);
        }
        if (cell != cell.trimmed())
            padded.push_back(r);
    }
    // Keeps the comparisons below from passing on empty lists.
    QVERIFY(!kept.empty() && !dropped.empty() && !padded.empty());

    TransformIntersect transform;
    for (const int rangeRows : {0, 1, 3}) {
        const RowPassesScope passes(rangeRows == 0
                                        ? RunContext::ParallelRowPasses {std::numeric_limits<int>::max(), 16384, 0}
                                        : RunContext::ParallelRowPasses {0, rangeRows, 3});
        // The indexed table is a temporary that is gone after this statement, so the index must
        // not depend on it.
        const MergeKeyIndex index(transform, held(TransformFixture::table({}, indexed)), ColumnIndex(1),
                                  caseSensitive, 0.0, 0.5);
        QCOMPARE(index.keyCount(), onePass.keyCount());
        // The parentheses at the end set the counters to 0; before C++20 they would start
        // undefined without them. A new array in each round keeps the hits of one setting out of
        // the next.
        const std::unique_ptr<std::atomic<int>[]> found(new std::atomic<int>[size_t(index.keyCount())]());
        std::vector<quint64> hashes;
        const KeyPicks picks
            = index.pickRows(transform, table, ColumnIndex(1), keepFound, 0.5, 1.0, found.get(), &hashes);
        QCOMPARE(picks.kept, kept);
        // The count covers all dropped rows, while the list holds the first five at most. The
        // padded rows work the same way: 16 are counted, and 4, 9, 14, 19 and 24 are listed.
        QCOMPARE(picks.dropped.count, int(dropped.size()));
        QCOMPARE(picks.dropped.rows,
                 std::vector<int>(dropped.begin(), dropped.begin() + std::min<size_t>(dropped.size(), 5)));
        // Unlike the listed rows, the hashes are complete: one for each dropped row, in row order.
        QCOMPARE(hashes, droppedHashes);
        QCOMPARE(picks.padded.count, int(padded.size()));
        QCOMPARE(picks.padded.rows,
                 std::vector<int>(padded.begin(), padded.begin() + std::min<size_t>(padded.size(), 5)));
        for (int k = 0; k < index.keyCount(); ++k) {
            // The hits can be compared by key number only if both indexes number their keys alike.
            QCOMPARE(index.key(k), onePass.key(k));
            QCOMPARE(found[size_t(k)].load(), counts[size_t(k)]);
        }
    }
}

MORVANE_TEST(TestMergeKeyIndex)
#include "test_mergekeyindex.moc"
