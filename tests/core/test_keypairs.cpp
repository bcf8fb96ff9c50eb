/*
 * Checks which column pairs of two datasets are proposed as key candidates, and which win when the
 * limit leaves no room for all. The helpers build datasets whose columns all qualify and reduce
 * the result to pairs of integers. As the result is a set, priority cannot be read from its order,
 * so the tests use a tight limit and look at which pairs survive.
 */
#include "testregistry.h"

#include "core/dataset.h"
#include "core/keypairs.h"

#include <QtTest>

namespace {

// A dataset of key-like columns (no space, full stop or comma), named when
// names are given.
Dataset keyDataset(int columnCount, const QStringList &names = QStringList())
{
    Dataset dataset;
    dataset.setColumnCount(columnCount);
    for (int r = 0; r < 3; ++r) {
        QStringList values;
        for (int c = 0; c < columnCount; ++c)
            values.append(QStringLiteral("k%1_%2").arg(c).arg(r));
        dataset.appendRow(values, true);
    }
    // An empty list leaves the dataset without a header, which the tests of plain column order
    // rely on.
    if (!names.isEmpty())
        dataset.setHeader(names);
    return dataset;
}

QStringList numberedNames(const QString &prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(prefix + QString::number(i));
    return names;
}

QSet<QPair<int, int>> plainPairs(const QSet<KeyColumnPair> &pairs)
{
    QSet<QPair<int, int>> result;
    for (const KeyColumnPair &pair : pairs)
        result.insert(qMakePair(pair.first.value(), pair.second.value()));
    return result;
}

} // namespace

using PairSet = QSet<QPair<int, int>>;
// The table column and QFETCH need the type registered. The alias must come first, because the
// comma in the full type would split the macro's argument.
Q_DECLARE_METATYPE(PairSet)

class TestKeyPairs : public QObject
{
    Q_OBJECT

private slots:
    void allPairsWithinBudget();
    void namedPairsFirst_data();
    void namedPairsFirst();
    void wideDatasets();
    void nonKeyColumnsLeftOut();
};

void TestKeyPairs::allPairsWithinBudget()
{
    const PairSet pairs = plainPairs(keyColumnPairCandidates(keyDataset(3, {"a", "b", "c"}),
                                                             keyDataset(4, {"d", "e", "f", "g"}), 100, {}));
    // 3 * 4 = 12 pairs fit within the limit of 100, so none is cut.
    QCOMPARE(pairs.size(), 12);
    QVERIFY(pairs.contains(qMakePair(2, 3)));
}

// With room for one pair only, the first stage that finds a pair decides.
void TestKeyPairs::namedPairsFirst_data()
{
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<PairSet>("expected");

    // A row's named match lies away from (0, 0), so an expected (0, 0) means that no name stage
    // matched and column order decided.
    QTest::newRow("equal names, any case")
        << QStringList {"order", "Code"} << QStringList {"x", "CODE"} << PairSet {{1, 1}};
    QTest::newRow("contained name") << QStringList {"alpha", "order"} << QStringList {"beta", "order_no"}
                                    << PairSet {{1, 1}};
    // The left name contains the right one here, and the three letters of "mer" are enough.
    QTest::newRow("contained the other way")
        << QStringList {"alpha", "customer"} << QStringList {"mer", "zz"} << PairSet {{1, 0}};
    QTest::newRow("two characters are too short")
        << QStringList {"alpha", "no"} << QStringList {"beta", "no_x"} << PairSet {{0, 0}};
    // Both names have "id" followed by a space. In the next row "Customer ID" ends with it, so the
    // pair is not matched.
    QTest::newRow("identifier names")
        << QStringList {"alpha", "id code"} << QStringList {"beta", "the id x"} << PairSet {{1, 1}};
    QTest::newRow("identifier needs the space")
        << QStringList {"alpha", "Customer ID"} << QStringList {"beta", "ID Number"} << PairSet {{0, 0}};
}

void TestKeyPairs::namedPairsFirst()
{
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    QFETCH(PairSet, expected);

    QCOMPARE(plainPairs(keyColumnPairCandidates(keyDataset(left.size(), left),
                                                keyDataset(right.size(), right), 1, {})),
             expected);
}

void TestKeyPairs::wideDatasets()
{
    // The matching names sit last, where column order alone would not reach them.
    QStringList leftNames = numberedNames(QStringLiteral("left"), 19);
    leftNames.append(QStringLiteral("Customer_ID"));
    QStringList rightNames = numberedNames(QStringLiteral("right"), 19);
    rightNames.append(QStringLiteral("customer_id"));

    const PairSet named
        = plainPairs(keyColumnPairCandidates(keyDataset(20, leftNames), keyDataset(20, rightNames), 100, {}));
    // 400 pairs compete for 100 places. By column order (19, 19) would come last, so its presence
    // shows that the name match went first.
    QCOMPARE(named.size(), 100);
    QVERIFY(named.contains(qMakePair(19, 19)));

    // The left column varies slowest: 5 left columns times 20 right ones fill the limit exactly.
    PairSet firstInOrder;
    for (int l = 0; l < 5; ++l) {
        for (int r = 0; r < 20; ++r)
            firstInOrder.insert(qMakePair(l, r));
    }
    QCOMPARE(plainPairs(keyColumnPairCandidates(keyDataset(20), keyDataset(20), 100, {})), firstInOrder);
    // One side without a header skips the name stages too.
    QCOMPARE(plainPairs(keyColumnPairCandidates(keyDataset(20, leftNames), keyDataset(20), 100, {})),
             firstInOrder);
}

void TestKeyPairs::nonKeyColumnsLeftOut()
{
    Dataset left = keyDataset(5);
    // One unfit cell is enough to drop a column. The three cells lie in different rows, so
    // checking the first row alone would miss two of them.
    left.setCell(RowIndex(1), ColumnIndex(1), QStringLiteral("a b"));
    left.setCell(RowIndex(2), ColumnIndex(2), QStringLiteral("1.5"));
    left.setCell(RowIndex(0), ColumnIndex(3), QStringLiteral("x,y"));
    const Dataset right = keyDataset(2);

    QCOMPARE(plainPairs(keyColumnPairCandidates(left, right, 100, {})),
             PairSet({{0, 0}, {0, 1}, {4, 0}, {4, 1}}));
    // Columns 0 and 4 remain on the left, giving four pairs with the two on the right; a limit of
    // three cuts the last, (4, 1).
    QCOMPARE(plainPairs(keyColumnPairCandidates(left, right, 3, {})), PairSet({{0, 0}, {0, 1}, {4, 0}}));
    QVERIFY(keyColumnPairCandidates(Dataset(), right, 100, {}).isEmpty());
}

MORVANE_TEST(TestKeyPairs)
#include "test_keypairs.moc"
