#include "fixturetable.h"
#include "testregistry.h"
#include "transforms/merge/mergekeyindex.h"
#include "transforms/merge/mergeparameters.h"

#include <QtTest>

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
                                 "\u03C3\u03BF\u03C3"};

} // namespace

class TestMergeKeyIndex : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatFoldedKeysEqual_data();
    void findsWhatFoldedKeysEqual();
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
    for (const QString &text : KeyIndexTexts)
        rows.append({QStringLiteral("x"), text});
    const Dataset table = TransformFixture::table({}, rows);
    const MergeKeyIndex index(inBlocks ? TransformFixture::inTextBlocks(table) : table, ColumnIndex(1),
                              caseSensitive);

    QSet<QString> distinct;
    for (const QString &text : KeyIndexTexts)
        distinct.insert(foldedKey(text, caseSensitive));
    QCOMPARE(index.keyCount(), distinct.size());
    // One scratch text for all the lookups, as one thread uses it.
    QString scratch;
    for (const QString &probe : KeyIndexTexts) {
        QVector<int> expected;
        for (int r = 0; r < KeyIndexTexts.size(); ++r) {
            if (foldedKey(KeyIndexTexts.at(r), caseSensitive) == foldedKey(probe, caseSensitive))
                expected.append(r);
        }
        const int key = index.find(probe, scratch);
        QVERIFY2(key >= 0, qPrintable(probe));
        QCOMPARE(index.key(key), foldedKey(probe, caseSensitive));
        QCOMPARE(QVector<int>(index.rows(key).begin(), index.rows(key).end()), expected);
    }
    QCOMPARE(index.find(QStringLiteral("absent"), scratch), -1);
}

MORVANE_TEST(TestMergeKeyIndex)
#include "test_mergekeyindex.moc"
