#include "core/datasetstorage.h"
#include "transforms/rowkeyindex.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"

#include <QtTest>

#include <limits>
#include <vector>

namespace {

using TransformFixture::Rows;

// Options: 1 case-insensitive, 2 ignore white space, 4 ignore punctuation.
RowKeyIndex::Folding keyFolding(int options)
{
    return {!(options & 1), bool(options & 2), bool(options & 4)};
}

QList<int> groupsOf(const Dataset &input, const QVector<ColumnIndex> &columns, int options)
{
    RowKeyIndex index(input, columns, keyFolding(options));
    QList<int> groups;
    for (int r = 0; r < input.rowCount(); ++r) {
        bool added = false;
        const int group = index.groupOf(RowIndex(r), &added);
        // Told apart from a group an earlier row made.
        if (added == groups.contains(group))
            return {-2};
        groups.append(group);
    }
    return groups;
}

} // namespace

class TestRowKeyIndex : public QObject
{
    Q_OBJECT

private slots:
    void groups_data();
    void groups();
};

void TestRowKeyIndex::groups_data()
{
    QTest::addColumn<Rows>("rows"); // the key columns are the second and the first, in that order
    QTest::addColumn<int>("options");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("exact") << Rows {{"a", "x"}, {"b", "x"}, {"a", "x"}, {"a", "y"}} << 0
                           << QList<int> {0, 1, 0, 2};
    QTest::newRow("cells split apart differently")
        << Rows {{"", "ab"}, {"b", "a"}, {"", "ab"}, {"ab", ""}} << 0 << QList<int> {0, 1, 0, 2};
    QTest::newRow("case counts") << Rows {{"Smith", "x"}, {"SMITH", "x"}} << 0 << QList<int> {0, 1};
    QTest::newRow("case folded") << Rows {{"Smith", "x"}, {"SMITH", "X"}, {"smith", "x"}} << 1
                                 << QList<int> {0, 0, 0};
    // Letters past ASCII fold as the text's own lower case does; the Kelvin sign is a K.
    QTest::newRow("case folded past ASCII")
        << Rows {{"ÅSE", "x"}, {"åse", "x"}, {QString::fromUtf8("\u212Aim"), "x"}, {"kim", "x"}, {"Åse", "y"}}
        << 1 << QList<int> {0, 0, 1, 1, 2};
    QTest::newRow("folded cells split apart differently")
        << Rows {{"Mary Ann", "x"}, {"MaryAnn", "X"}, {"Ann", "x Mary"}} << 3 << QList<int> {0, 0, 1};
    QTest::newRow("white space kept") << Rows {{"Mary Ann", ""}, {"MaryAnn", ""}} << 4 << QList<int> {0, 1};
    QTest::newRow("punctuation ignored")
        << Rows {{"O'Brien", "a.b"}, {"OBrien", "ab"}, {"O Brien", "ab"}} << 4 << QList<int> {0, 0, 1};
    QTest::newRow("empty keys") << Rows {{"", ""}, {"", ""}, {" ", ""}} << 0 << QList<int> {0, 0, 1};

    // Enough keys to widen the table several times, each seen again after all the others.
    Rows many;
    QList<int> manyGroups;
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 300; ++k) {
            many.append({QString::number(k % 7), QStringLiteral("k%1").arg(k)});
            manyGroups.append(k);
        }
    }
    QTest::newRow("many keys") << many << 0 << manyGroups;
    QTest::newRow("many keys, folded") << many << 7 << manyGroups;
}

void TestRowKeyIndex::groups()
{
    QFETCH(Rows, rows);
    QFETCH(int, options);
    QFETCH(QList<int>, expected);

    const Dataset input = TransformFixture::table({"first", "second"}, rows);
    const QVector<ColumnIndex> columns {ColumnIndex(1), ColumnIndex(0)};
    QCOMPARE(groupsOf(input, columns, options), expected);
    const Dataset blocks = TransformFixture::inTextBlocks(input);
    QCOMPARE(groupsOf(blocks, columns, options), expected);
    QVERIFY(DatasetStorage::holdsTextBlocks(blocks));

    // All rows at once: in one pass, and in ranges of a few rows on threads whose groups are
    // joined afterwards, numbered as row by row.
    const std::vector<int> expectedGroups(expected.cbegin(), expected.cend());
    for (const int rangeRows : {0, 1, 2, 7}) {
        const RowPassesScope passes(rangeRows == 0 ? RunContext::ParallelRowPasses {std::numeric_limits<int>::max(), 16384, 0}
                                                   : RunContext::ParallelRowPasses {0, rangeRows, 3});
        for (const Dataset *table : {&input, &blocks})
            QCOMPARE(RowKeyIndex::groupsOfRows(*table, columns, keyFolding(options)), expectedGroups);
    }
}

MORVANE_TEST(TestRowKeyIndex)
#include "test_rowkeyindex.moc"
