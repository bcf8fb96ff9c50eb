/*
 * Checks the value types that identify columns: the typed row and column indexes, and ColumnId, a
 * pair of node and serial number. Ids are sent through their text and variant forms and back, with
 * malformed input expected to end as the null id. Reordering is tested on short strings that a
 * helper turns into id lists, which keeps the cases readable.
 */
#include "core/columnid.h"
#include "core/typedindex.h"
#include "testregistry.h"

#include <QtTest>

namespace {

// Lists are written as letters: A is (1, 1), B (1, 2), and so on.
QList<ColumnId> idsOf(const QString &letters)
{
    QList<ColumnId> ids;
    // "C" gives 3 - 1 + 1, that is serial 3 on node 1. Letters have to start at capital A, and an
    // empty text gives an empty list.
    for (const QChar letter : letters)
        ids.append(ColumnId(1, uint(letter.unicode() - u'A' + 1)));
    return ids;
}

} // namespace

class TestColumnId : public QObject
{
    Q_OBJECT

private slots:
    void typedIndex();
    void fromString_data();
    void fromString();
    void toStringRoundTrip_data();
    void toStringRoundTrip();
    void fromVariant_data();
    void fromVariant();
    void listVariantKeepsNullEntries();
    void reorder_data();
    void reorder();
    void hashIgnoresNode();
};

void TestColumnId::typedIndex()
{
    // Stepping back from 0 leaves the valid range. The step forward from the invalid index lands
    // on 0, so a loop may start from it.
    QVERIFY(!RowIndex(0).previous().isValid());
    QVERIFY(!ColumnIndex(-7).isValid());
    QCOMPARE(RowIndex::invalid().next().value(), 0);
    QVERIFY(!RowIndex().isValid());
}

void TestColumnId::fromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ColumnId>("expected");

    QTest::newRow("plain") << "3*12" << ColumnId(3, 12);
    QTest::newRow("extra pieces ignored") << "3*12*99" << ColumnId(3, 12);
    QTest::newRow("negative node") << "-5*2" << ColumnId(-5, 2);
    // This is the largest 32-bit unsigned value. The last row of the table goes one higher and
    // must give null instead of wrapping to 0.
    QTest::newRow("largest serial") << "1*4294967295" << ColumnId(1, 4294967295u);
    QTest::newRow("empty") << "" << ColumnId::null();
    QTest::newRow("no serial") << "3*" << ColumnId::null();
    QTest::newRow("no node") << "*12" << ColumnId::null();
    QTest::newRow("no star") << "3" << ColumnId::null();
    QTest::newRow("letters") << "a*b" << ColumnId::null();
    QTest::newRow("negative serial") << "3*-1" << ColumnId::null();
    // The null id is written as an empty text, but its parts spelled out must read as null as
    // well.
    QTest::newRow("null written out") << "-1*0" << ColumnId::null();
    // One more than the largest 32-bit int, so the node cannot be read and the whole id becomes
    // null.
    QTest::newRow("node past int") << "2147483648*1" << ColumnId::null();
    QTest::newRow("serial past uint") << "1*4294967296" << ColumnId::null();
}

void TestColumnId::fromString()
{
    QFETCH(QString, text);
    QFETCH(ColumnId, expected);
    const ColumnId id = ColumnId::fromString(text);
    // Compared as text first, since QCOMPARE prints both strings on failure while QVERIFY can only
    // say that the ids differ.
    QCOMPARE(id.toString(), expected.toString());
    QVERIFY(id == expected);
}

void TestColumnId::toStringRoundTrip_data()
{
    QTest::addColumn<ColumnId>("id");
    QTest::addColumn<QString>("text");

    QTest::newRow("null") << ColumnId::null() << "";
    QTest::newRow("plain") << ColumnId(3, 12) << "3*12";
    QTest::newRow("negative node") << ColumnId(-5, 2) << "-5*2";
    // A serial of 0 alone does not make an id null, so it still has a text form.
    QTest::newRow("zero serial") << ColumnId(4, 0) << "4*0";
}

void TestColumnId::toStringRoundTrip()
{
    QFETCH(ColumnId, id);
    QFETCH(QString, text);
    QCOMPARE(id.toString(), text);
    QVERIFY(ColumnId::fromString(text) == id);
    QVERIFY(ColumnId::fromVariant(id.toVariant()) == id);
    // The null id becomes an invalid variant, which fromVariant turns back into null.
    QCOMPARE(id.toVariant().isValid(), !id.isNull());
}

void TestColumnId::fromVariant_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<ColumnId>("expected");

    QTest::newRow("null variant") << QVariant() << ColumnId::null();
    QTest::newRow("empty list") << QVariant(QVariantList()) << ColumnId::null();
    // The list must have exactly two items, unlike the text form, where extra pieces are ignored.
    QTest::newRow("three items") << QVariant(QVariantList {1, 2u, 3}) << ColumnId::null();
    QTest::newRow("not a list") << QVariant(QStringLiteral("3*12")) << ColumnId::null();
    // The length is right, so the items are converted one by one. Each failed conversion gives 0,
    // and the result is (0, 0), not null.
    QTest::newRow("texts that are not numbers")
        << QVariant(QVariantList {QStringLiteral("x"), QStringLiteral("y")}) << ColumnId(0, 0);
    QTest::newRow("two numbers") << QVariant(QVariantList {7, 3u}) << ColumnId(7, 3);
}

void TestColumnId::fromVariant()
{
    QFETCH(QVariant, value);
    QFETCH(ColumnId, expected);
    const ColumnId id = ColumnId::fromVariant(value);
    QCOMPARE(id.index(), expected.index());
    QCOMPARE(id.id(), expected.id());
}

void TestColumnId::listVariantKeepsNullEntries()
{
    const QList<ColumnId> ids {ColumnId(2, 1), ColumnId::null(), ColumnId(-3, 7), ColumnId::null()};
    const QVariant value = ColumnId::listToVariant(ids);
    QCOMPARE(value.toList().size(), 4);
    // A null id keeps its slot as an invalid variant, so the positions of the other ids survive
    // the round trip.
    QVERIFY(!value.toList().at(1).isValid());
    QVERIFY(ColumnId::listFromVariant(value) == ids);
    QVERIFY(ColumnId::listFromVariant(ColumnId::listToVariant({})).isEmpty());
}

void TestColumnId::reorder_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("expected");

    QTest::newRow("named first, rest keep their order") << "ABCD"
                                                        << "CA"
                                                        << "CABD";
    QTest::newRow("unknown entries skipped") << "AB"
                                             << "X"
                                             << "AB";
    // B is emitted each time the order names it, and A follows as the column left over, so the
    // result can be longer than the input.
    QTest::newRow("repeated order entry twice") << "AB"
                                                << "BB"
                                                << "BBA";
    // The first A is placed once and the second is not kept among the remaining columns, so just B
    // follows.
    QTest::newRow("repeated column taken once") << "ABA"
                                                << "A"
                                                << "AB";
    QTest::newRow("empty columns") << ""
                                   << "A"
                                   << "";
}

void TestColumnId::reorder()
{
    QFETCH(QString, columns);
    QFETCH(QString, order);
    QFETCH(QString, expected);
    QVERIFY(ColumnId::reorder(idsOf(columns), idsOf(order)) == idsOf(expected));
}

void TestColumnId::hashIgnoresNode()
{
    const ColumnId a(1, 5);
    const ColumnId b(2, 5);
    // The hash uses the serial alone, so ids from different nodes collide. That is allowed as long
    // as equality still compares the node, and the set below relies on it to keep both.
    QCOMPARE(qHash(a), qHash(b));
    QVERIFY(a != b);
    QSet<ColumnId> set {a, b};
    QCOMPARE(set.size(), 2);
}

// The moc output is included after the class because its Q_OBJECT declaration lives in this source
// file.
MORVANE_TEST(TestColumnId)
#include "test_columnid.moc"
