/*
 * Checks which rows of a small table pass a set of filter conditions, and how such a set is read
 * from and written to a variant. The same expectations are put to testRow, to rowMatches and to
 * PreparedFilterTerms with and without caching, so the ways of asking must agree. The number cache
 * is shared by the whole process and doubles as a probe: what it contains shows which conditions
 * were evaluated. It is therefore emptied after each test and once in the middle of one.
 */
#include "transforms/filterterms.h"

#include "core/columnanalysis.h"
#include "core/dataset.h"
#include "testregistry.h"

#include <QtTest>

// Lets addColumn and QFETCH carry the type in a test table. The macro has to stand outside any
// namespace, so it comes before the anonymous one.
Q_DECLARE_METATYPE(FilterTerms)

namespace {

// These ids have to agree with those that assignNewColumnIds(1) gives the columns of people(),
// from (1, 1) for the first column on. If they drift apart, the conditions act as if their columns
// had been removed.
const ColumnId Name(1, 1);
const ColumnId City(1, 2);
const ColumnId Amount(1, 3);
const ColumnId When(1, 4);
// No column of people() has this id, so a condition on it stands for one whose column is gone.
const ColumnId Removed(9, 9);

// Ann's row is full and each other row lacks one value: Bob the city, Cy the amount, Dee the date.
// The expected names below rest on these gaps.
Dataset people()
{
    Dataset dataset;
    dataset.setColumnCount(4);
    dataset.appendRow({"Ann", "Paris", "10", "1/2/2020"}, false);
    dataset.appendRow({"Bob", "", "5", "12/1/2019"}, false);
    dataset.appendRow({"Cy", "Rome", "", "3/3/2021"}, false);
    dataset.appendRow({"Dee", "Oslo", "20", ""}, false);
    dataset.setHeader({"Name", "City", "Amount", "When"});
    dataset.assignNewColumnIds(1);
    return dataset;
}

FilterTerms terms(bool keep, bool matchAny, const QList<ColumnCondition> &conditions)
{
    FilterTerms result;
    result.keep = keep;
    result.matchAny = matchAny;
    result.conditions = conditions;
    return result;
}

} // namespace

class TestFilterTerms : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, so numbers parsed by one case
    // are not found in the cache by the next.
    void cleanup() { clearValueCaches(); }

    void defaultValue();
    void rows_data();
    void rows();
    void stopsAtTheDecidingCondition();
    void columnIndexSet();
    void fromVariant_data();
    void fromVariant();
    void variantRoundTrip();
};

void TestFilterTerms::defaultValue()
{
    const FilterTerms terms = FilterTerms::defaultValue();
    QVERIFY(terms.isDefault());
    QVERIFY(terms.keep && terms.matchAny);
    // The default has one blank condition rather than none, which is why the empty-constructed
    // FilterTerms() below is not a default.
    QCOMPARE(terms.conditions, QList<ColumnCondition>({ColumnCondition()}));

    QVERIFY(!FilterTerms().isDefault());
    FilterTerms changed = terms;
    changed.conditions.first().operand = "x";
    QVERIFY(!changed.isDefault());
    // Starts again from the default so that the next check sees one change alone. keepMatches()
    // returns a reference, and writing through it must count as a change.
    changed = terms;
    changed.keepMatches() = false;
    QVERIFY(!changed.isDefault());
}

// The last column lists the names of the rows that stay, in table order and joined by commas, with
// an empty text for none. For terms that remove, these are the rows left over, not those that
// matched.
void TestFilterTerms::rows_data()
{
    QTest::addColumn<FilterTerms>("terms");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("withDates");
    QTest::addColumn<QString>("passing");

    using Op = ValueOperator;
    // StartsWith with an empty operand asks for nothing, so this condition is skipped whether
    // conditions are joined by "all" or "any".
    const ColumnCondition inactive(City, Op::StartsWith, "");
    // An empty ColumnId means that one matching cell anywhere in the row is enough. Ann's row has
    // no "o" in its four cells, the others have one.
    const ColumnCondition any(ColumnId(), Op::Contains, "o");
    const ColumnCondition amountOver8(Amount, Op::GreaterThan, "8");
    const ColumnCondition cityHasA(City, Op::Contains, "a");
    // The operand is empty here too, but the operator needs none, so this condition is active.
    const ColumnCondition hasName(Name, Op::IsNotEmpty, "");

    QTest::newRow("default passes every row")
        << FilterTerms::defaultValue() << true << false << "Ann,Bob,Cy,Dee";
    QTest::newRow("remove without active condition removes nothing")
        << terms(false, true, {inactive}) << true << false << "Ann,Bob,Cy,Dee";
    // EqualTo stays active with an empty operand, unlike StartsWith, and finds Bob's empty city.
    QTest::newRow("equal to nothing keeps empty cells")
        << terms(true, true, {ColumnCondition(City, Op::EqualTo, "")}) << true << false << "Bob";
    QTest::newRow("any column") << terms(true, true, {any}) << true << false << "Bob,Cy,Dee";
    QTest::newRow("any column, removed") << terms(false, true, {any}) << true << false << "Ann";
    QTest::newRow("any column with case")
        << terms(true, true, {ColumnCondition(ColumnId(), Op::Contains, "O")}) << true << false << "Dee";
    QTest::newRow("any column ignoring case")
        << terms(true, true, {ColumnCondition(ColumnId(), Op::Contains, "O")}) << false << false
        << "Bob,Cy,Dee";
    QTest::newRow("all") << terms(true, false, {amountOver8, cityHasA}) << true << false << "Ann";
    QTest::newRow("any") << terms(true, true, {amountOver8, cityHasA}) << true << false << "Ann,Dee";
    QTest::newRow("all skips inactive conditions")
        << terms(true, false, {inactive, ColumnCondition(Name, Op::EqualTo, "Bob")}) << true << false
        << "Bob";
    // IsEmpty does not hold for a column that is gone; its cells don't count as empty. With "all"
    // no row can pass.
    QTest::newRow("removed column fails all")
        << terms(true, false, {hasName, ColumnCondition(Removed, Op::IsEmpty, "")}) << true << false << "";
    QTest::newRow("removed column is no reason for any")
        << terms(true, true, {ColumnCondition(Removed, Op::IsEmpty, ""), cityHasA}) << true << false << "Ann";
    // The condition never holds, so there is nothing to remove and all four rows stay.
    QTest::newRow("removed column, removing")
        << terms(false, true, {ColumnCondition(Removed, Op::IsEmpty, "")}) << true << false
        << "Ann,Bob,Cy,Dee";
    // Read as day/month/year, Ann's 1/2/2020 is 1 February and comes after the operand, while
    // Bob's 12/1/2019 is a year too early.
    QTest::newRow("dates with the column's format")
        << terms(true, true, {ColumnCondition(When, Op::GreaterThan, "1/1/2020")}) << true << true
        << "Ann,Cy";
    // The same operand compared as text lets Bob in: "12/1/2019" and "1/1/2020" differ at the
    // second character, and "2" sorts after "/".
    QTest::newRow("dates without a format are text")
        << terms(true, true, {ColumnCondition(When, Op::GreaterThan, "1/1/2020")}) << true << false
        << "Ann,Bob,Cy";
    // The cell is written "3/3/2021", so it equals the operand only as a date. Without a format,
    // in the next case, no row passes.
    QTest::newRow("any column, dates in their column's format")
        << terms(true, true, {ColumnCondition(ColumnId(), Op::EqualTo, "03/03/2021")}) << true << true
        << "Cy";
    QTest::newRow("any column, no date format")
        << terms(true, true, {ColumnCondition(ColumnId(), Op::EqualTo, "03/03/2021")}) << true << false << "";
    // Ann passes by her date, since "1/2/2020" sorts before "10" as text. Cy's amount is empty,
    // and nothing sorts before an empty text.
    QTest::newRow("any column, operand from the row")
        << terms(true, true, {ColumnCondition(ColumnId(), Op::LessThan, "$(Amount)")}) << true << false
        << "Ann,Bob,Dee";
    // Each name is compared with its own row's city. Bob's is empty, so "Bob" can't come before
    // it.
    QTest::newRow("operand from the row")
        << terms(true, true, {ColumnCondition(Name, Op::LessThan, "$(City)")}) << true << false
        << "Ann,Cy,Dee";
}

void TestFilterTerms::rows()
{
    QFETCH(FilterTerms, terms);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, withDates);
    QFETCH(QString, passing);

    const Dataset dataset = people();
    const ColumnReferences references = headerIndexHash(dataset);
    // Left empty when the case asks for no dates; otherwise index 3, the When column, gets day
    // before month.
    DateFormatMap formats;
    if (withDates)
        formats.insert(ColumnIndex(3), QStringLiteral("d/M/yyyy"));

    QStringList tested;
    QStringList matched;
    QStringList preparedTested;
    QStringList preparedMatched;
    // The last argument is the only difference between the two: with true, parsed values go
    // through the shared caches. Both must let the same rows pass.
    PreparedFilterTerms uncached(terms, dataset, references, formats, caseSensitive, false);
    PreparedFilterTerms cached(terms, dataset, references, formats, caseSensitive, true);
    for (int r = 0; r < dataset.rowCount(); ++r) {
        const RowIndex row(r);
        const QString name = dataset.cell(row, ColumnIndex(0));
        if (terms.testRow(dataset, references, row, formats, caseSensitive))
            tested.append(name);
        // Despite its name this answers whether the row stays, with keep already applied, and so
        // shares its expected names with testRow in the cases that remove.
        if (terms.rowMatches(dataset, references, row, formats, caseSensitive))
            matched.append(name);
        if (uncached.rowPasses(row, dataset.rowTexts(row)))
            preparedTested.append(name);
        if (cached.rowPasses(row, dataset.rowTexts(row)))
            preparedMatched.append(name);
    }
    QCOMPARE(tested.join(','), passing);
    QCOMPARE(matched.join(','), passing);
    QCOMPARE(preparedTested.join(','), passing);
    QCOMPARE(preparedMatched.join(','), passing);
}

// A condition after the deciding one is not read: its numbers never reach the cache.
void TestFilterTerms::stopsAtTheDecidingCondition()
{
    const Dataset dataset = people();
    const ColumnReferences references = headerIndexHash(dataset);
    const ColumnCondition amountOver8(Amount, ValueOperator::GreaterThan, "8");

    // On Ann's row the name settles both joins: it holds, which is enough for "any", and "Bob"
    // fails, which is enough for "all".
    const FilterTerms any
        = terms(true, true, {ColumnCondition(Name, ValueOperator::EqualTo, "Ann"), amountOver8});
    QVERIFY(any.rowMatches(dataset, references, RowIndex(0), {}, true));
    const FilterTerms all
        = terms(true, false, {ColumnCondition(Name, ValueOperator::EqualTo, "Bob"), amountOver8});
    QVERIFY(!all.rowMatches(dataset, references, RowIndex(0), {}, true));
    QVERIFY(numberParseCache().isEmpty());

    // On Bob's row the name holds, so "all" must go on to the amount. Parsing "5" leaves it in the
    // cache, which proves that the probe works, and 5 is not over 8.
    QVERIFY(!all.rowMatches(dataset, references, RowIndex(1), {}, true));
    QVERIFY(numberParseCache().contains(QStringLiteral("5")));

    // Without this the "5" from above would still be there: the check for an empty cache would
    // fail and the last one would pass for the wrong reason.
    clearValueCaches();
    PreparedFilterTerms preparedAny(any, dataset, references, {}, true, true);
    PreparedFilterTerms preparedAll(all, dataset, references, {}, true, true);
    QVERIFY(preparedAny.rowPasses(RowIndex(0), dataset.rowTexts(RowIndex(0))));
    QVERIFY(!preparedAll.rowPasses(RowIndex(0), dataset.rowTexts(RowIndex(0))));
    // Also shows that preparing the terms does not put the operand 8 into the cache.
    QVERIFY(numberParseCache().isEmpty());
    QVERIFY(!preparedAll.rowPasses(RowIndex(1), dataset.rowTexts(RowIndex(1))));
    QVERIFY(numberParseCache().contains(QStringLiteral("5")));
}

void TestFilterTerms::columnIndexSet()
{
    const Dataset dataset = people();
    const FilterTerms named = terms(true, true,
                                    {ColumnCondition(Amount, ValueOperator::EqualTo, "1"),
                                     ColumnCondition(Removed, ValueOperator::EqualTo, "1"),
                                     ColumnCondition(Name, ValueOperator::Contains, "")});
    // The removed column is left out. Name is listed although its condition has an empty operand:
    // naming a column is enough.
    QCOMPARE(named.columnIndexSet(dataset), ColumnIndexSet({ColumnIndex(2), ColumnIndex(0)}));

    // A blank condition looks at any column, so all four now count, City and When among them.
    FilterTerms withAny = named;
    withAny.conditions.append(ColumnCondition());
    QCOMPARE(withAny.referencedColumns(dataset),
             ColumnIndexSet({ColumnIndex(0), ColumnIndex(1), ColumnIndex(2), ColumnIndex(3)}));
    QVERIFY(FilterTerms().columnIndexSet(dataset).isEmpty());
}

// The items count from 0: keep, matchAny, then the conditions.
void TestFilterTerms::fromVariant_data()
{
    QTest::addColumn<QVariant>("variant");
    QTest::addColumn<FilterTerms>("expected");

    const QVariant city = City.toVariant();
    QTest::newRow("two switches") << QVariant(QVariantList {false, false}) << terms(false, false, {});
    // A list with fewer than two items is dropped whole; the one switch it has is not taken over.
    QTest::newRow("one item") << QVariant(QVariantList {false}) << FilterTerms();
    QTest::newRow("not a list") << QVariant(QStringLiteral("false")) << FilterTerms();
    QTest::newRow("invalid") << QVariant() << FilterTerms();
    // A condition is a list of column, operator number and operand. An invalid column entry is
    // read as "any column".
    QTest::newRow("conditions from item 2")
        << QVariant(
               QVariantList {false, true, QVariantList {city, 1, "x"}, QVariantList {QVariant(), 19, ""}})
        << terms(false, true,
                 {ColumnCondition(City, ValueOperator::EqualTo, "x"),
                  ColumnCondition(ColumnId(), ValueOperator::IsEmpty, "")});
    // Two entries are too few for a condition and are skipped without ending the reading; entries
    // after the third are ignored.
    QTest::newRow("two-entry item skipped")
        << QVariant(QVariantList {true, false, QVariantList {city, 8}, QVariantList {city, 2, "a", "extra"}})
        << terms(true, false, {ColumnCondition(City, ValueOperator::StartsWith, "a")});
    // The number is taken over as it is, so code that handles an operator can meet values from
    // stored data.
    QTest::newRow("operator kept as stored")
        << QVariant(QVariantList {true, true, QVariantList {city, 25, "a"}})
        << terms(true, true, {ColumnCondition(City, ValueOperator(25), "a")});
}

void TestFilterTerms::fromVariant()
{
    QFETCH(QVariant, variant);
    QFETCH(FilterTerms, expected);
    QCOMPARE(filterTermsFromVariant(variant), expected);
}

void TestFilterTerms::variantRoundTrip()
{
    // Control character, bar and caret would show up a storage form that joins texts with
    // separators. The blank first condition must survive in its place as well.
    const FilterTerms value
        = terms(false, false,
                {ColumnCondition(), ColumnCondition(Amount, ValueOperator::LessThan, "$(Name)"),
                 ColumnCondition(City, ValueOperator::MatchesRegex, "^a\x1f|b")});
    QCOMPARE(filterTermsFromVariant(filterTermsToVariant(value)), value);
    QCOMPARE(filterTermsFromVariant(filterTermsToVariant(FilterTerms::defaultValue())),
             FilterTerms::defaultValue());
}

MORVANE_TEST(TestFilterTerms)
#include "test_filterterms.moc"
