/*
 * Checks how references such as $(x) or $(2) in a text are replaced by the cells of one row, and
 * how such references are written for a column. The table-driven test builds a one-row dataset per
 * case, hashes its header and compares the substituted text. A second test goes the other way: it
 * makes references from column numbers and names and feeds one back into the substitution.
 */
#include "testregistry.h"

#include "core/columnanalysis.h"
#include "core/columnrefs.h"
#include "core/dataset.h"

#include <QtTest>

namespace {

// The width follows the values, so a header may be left out without changing the number of
// columns.
Dataset oneRowDataset(const QStringList &header, const QStringList &values)
{
    Dataset dataset;
    dataset.setColumnCount(values.size());
    dataset.appendRow(values, true);
    // Without a header the columns can be reached by number alone, as in the case "no header".
    if (!header.isEmpty())
        dataset.setHeader(header);
    return dataset;
}

} // namespace

class TestColumnRefs : public QObject
{
    Q_OBJECT

private slots:
    void substitute_data();
    void substitute();
    void referenceTexts();
};

void TestColumnRefs::substitute_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QStringList xy {"x", "y"};
    const QStringList tenTwenty {"10", "20"};
    QTest::newRow("names") << xy << tenTwenty << "$(x)+$(y)"
                           << "10+20";
    QTest::newRow("number") << xy << tenTwenty << "$(1)"
                            << "10";
    QTest::newRow("number past the end") << xy << tenTwenty << "$(3)"
                                         << "$(3)";
    QTest::newRow("no reference") << xy << tenTwenty << "x + y"
                                  << "x + y";
    QTest::newRow("letter case counts") << xy << tenTwenty << "$(X)"
                                        << "$(X)";
    QTest::newRow("unclosed") << xy << tenTwenty << "$(x"
                              << "$(x";
    // The first dollar sign is not followed by a bracket and stays, as does the second closing
    // bracket: $ + 20 + ).
    QTest::newRow("dollar before reference") << xy << tenTwenty << "$$(y))"
                                             << "$20)";
    QTest::newRow("repeated") << xy << tenTwenty << "$(y)$(y)"
                              << "2020";
    QTest::newRow("no header") << QStringList() << tenTwenty << "$(2)/$(1)"
                               << "20/10";
    // Column 1 is named 2, so $(2) gives its value first, not the value of column 2.
    QTest::newRow("name beats number") << QStringList {"2", "b"} << QStringList {"first", "second"} << "$(2)"
                                       << "first";
    QTest::newRow("first of equal trimmed names")
        << QStringList {" x ", "x"} << QStringList {"first", "second"} << "$(x)"
        << "first";
    QTest::newRow("longest reference wins")
        << QStringList {"a", "a)b"} << QStringList {"short", "long"} << "$(a)b)"
        << "long";
    // A value put in is never searched for references again.
    QTest::newRow("value holding a reference") << xy << QStringList {"$(y)", "20"} << "$(x)"
                                               << "$(y)";
    QTest::newRow("value holding its own reference") << xy << QStringList {"$(x)$(x)", "20"} << "$(x)|$(y)"
                                                     << "$(x)$(x)|20";
}

void TestColumnRefs::substitute()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, values);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const Dataset dataset = oneRowDataset(header, values);
    QCOMPARE(substituteColumnReferences(dataset, headerIndexHash(dataset), RowIndex(0), text), expected);
}

void TestColumnRefs::referenceTexts()
{
    QCOMPARE(columnNumberReference(ColumnIndex(0)), QStringLiteral("$(1)"));
    QCOMPARE(columnNameReference(QStringLiteral("  Total ")), QStringLiteral("$(Total)"));

    // Column numbers count from 1 and indexes from 0: 1 becomes 0, 3 becomes 2, and 0 becomes an
    // invalid index.
    const QList<ColumnIndex> indexes = columnIndexesFromNumbers({1, 3, 0});
    QCOMPARE(indexes.size(), 3);
    QCOMPARE(indexes.at(0).value(), 0);
    QCOMPARE(indexes.at(1).value(), 2);
    QVERIFY(!indexes.at(2).isValid());

    // A name reference written for a column finds that column again.
    const Dataset dataset = oneRowDataset({"x", " Total "}, {"1", "2"});
    // The name is stored with blanks around it but written trimmed, so the lookup has to trim
    // header names too.
    QCOMPARE(substituteColumnReferences(dataset, headerIndexHash(dataset), RowIndex(0),
                                        columnNameReference(dataset.headers().at(1))),
             QStringLiteral("2"));
}

MORVANE_TEST(TestColumnRefs)
#include "test_columnrefs.moc"
