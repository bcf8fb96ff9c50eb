/*
 * Checks the Lookup transform, which adds to the top table one column of values fetched from the
 * bottom table by key. Lists of keys go to lookUp(), which builds both tables, runs the transform
 * and hands back its dataset, messages and result text; lookedUp() then picks out the new column.
 * Tests that need special headers, repeated values or unset options build their own tables, and
 * two drive a TransformLookup directly over FakeNode inputs to look at column bindings and
 * defaults. The date formats and the registered transforms set up in initTestCase() are shared by
 * the tests that follow it.
 */
#include "core/datasetstorage.h"
#include "core/runcontext.h"
#include "fakenode.h"
#include "mergefixture.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/merge/transformlookup.h"
#include "transforms/parameter.h"

#include <QtTest>

namespace {

const QString Lookup = QStringLiteral("Lookup");

using namespace MergeFixture;
using TransformFixture::rowsOf;

// Top rows (key, name) with the names n1, n2, ... in top order.
Rows topRows(const QStringList &keys)
{
    // The second cell tells by its number which top row a result came from: keys b, a give the
    // rows (b, n1) and (a, n2). The misses cases read that name back through a column variable.
    Rows rows;
    for (int r = 0; r < keys.size(); ++r)
        rows.append({keys.at(r), QStringLiteral("n%1").arg(r + 1)});
    return rows;
}

// Column numbers count from 1. Both keys are in column 1 and the bottom's value is in column 2, so
// a case adds only the options it is about. Tests of unset options must not add these values.
const ParameterValues LookupColumns {
    {"Top_Lookup_Column", "1"}, {"Bottom_Lookup_Column", "1"}, {"Bottom_Value_Column", "2"}};

// With blocks, both inputs are held in blocks of text, as large delimited files are read.
TransformRun lookUp(const QStringList &top, const QStringList &bottom, const ParameterValues &values,
                    bool blocks = false)
{
    // The expected cells count on keyedRows() numbering the values v1, v2, ... in bottom order, so
    // a cell names the bottom row it was taken from: v2 is the value of the second bottom key.
    const Dataset topTable = ownedTable(Top, {"Id", "Name"}, topRows(top));
    const Dataset bottomTable = ownedTable(Bottom, {"Key", "Price"}, keyedRows(bottom));
    if (blocks)
        return runTransform(
            Lookup, LookupColumns + values,
            {TransformFixture::inTextBlocks(topTable), TransformFixture::inTextBlocks(bottomTable)});
    return runTransform(Lookup, LookupColumns + values, {topTable, bottomTable});
}

// The cells of the new column.
QStringList lookedUp(const TransformRun &run)
{
    // The new column stands after the top's own columns, so the last cell of a row is the
    // looked-up one, however many columns the top has.
    QStringList cells;
    for (const QStringList &row : rowsOf(run.dataset))
        cells.append(row.last());
    return cells;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase() before the others
// and cleanupTestCase() after them. A slot whose name ends in _data is not a test itself: it fills
// the table for the slot of the same name without the ending, which then runs once for each row.
// Renaming one of such a pair without the other leaves the test without its data.
class TestTransformLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void matches_data();
    void matches();
    void duplicateBottomKeysWarnFirstOnly_data();
    void duplicateBottomKeysWarnFirstOnly();
    void misses_data();
    void misses();
    void newColumn_data();
    void newColumn();
    void nothingIsLostOnBadInput_data();
    void nothingIsLostOnBadInput();
    void columnOfTheOtherInputCountsAsUnset();
    void datesComparedWithTheirOwnFormats();
    void countsUseDigitGroups();
    void defaultColumns_data();
    void defaultColumns();
};

void TestTransformLookup::initTestCase()
{
    // One format to a line. datesComparedWithTheirOwnFormats() depends on the first two: its top
    // keys are written as dd/MM/yyyy and its bottom key as yyyy-MM-dd.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformLookup::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformLookup::matches_data()
{
    // The values streamed into a row must follow the order and the types of these columns; QFETCH
    // in matches() finds them by name.
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("resultText");

    // Builds the options of a case that differs from the others in its match type. With First only
    // the first bottom row that fits gives its value, so the expected cell shows which row that
    // was.
    const auto type = [](const char *name, bool all = false) {
        return ParameterValues {{"Match_Type", QString::fromLatin1(name)},
                                {"Bottom_Values_Used", all ? "All" : "First"}};
    };
    const QString one = QStringLiteral("1 matched, 0 unmatched");
    const QString none = QStringLiteral("0 matched, 1 unmatched");
    // An unmatched row then gets its own top key as the new cell. That makes a miss visible in the
    // expected cells as the key, where the default would leave an empty text.
    const ParameterValues leave {{"If_No_Match", "Leave unchanged"}};

    // The top's order rules the result: b is the second bottom key and a the first, so the cells
    // are v2, v1.
    QTest::newRow("exact") << QStringList {"b", "a"} << QStringList {"a", "b"} << ParameterValues()
                           << QStringList {"v2", "v1"} << "2 matched, 0 unmatched";
    QTest::newRow("exact, case counts")
        << QStringList {"abc"} << QStringList {"ABC"} << leave << QStringList {"abc"} << none;
    QTest::newRow("exact, case ignored")
        << QStringList {"abc"} << QStringList {"ABC"} << ParameterValues {{"Case_Sensitive", false}}
        << QStringList {"v1"} << one;
    // Lower and upper case of a letter beyond ASCII must meet as well. Ignoring case, the first
    // and third bottom keys are one key and give v1,v3 to both top rows that have it in either
    // spelling; aBC meets only Abc and gets v2; x finds nothing and stays. The values are joined
    // with a comma when no delimiter is set.
    QTest::newRow("exact, case ignored beyond ASCII, rows of one key share its values")
        << QStringList {"\u00C4bc", "x", "\u00E4BC", "aBC"} << QStringList {"\u00E4bc", "Abc", "\u00C4BC"}
        << ParameterValues {{"Case_Sensitive", false},
                            {"Bottom_Values_Used", "All"},
                            {"If_No_Match", "Leave unchanged"}}
        << QStringList {"v1,v3", "x", "v1,v3", "v2"} << "3 matched, 1 unmatched";
    // k2 is at the bottom positions 2 and 4 and k1 at 1 and 5; the earlier one counts, so they
    // give v2 and v1. The key between them lies outside the basic plane and takes two UTF-16 units
    // in a QString. The repeated top key k2 gets the same cell both times.
    QTest::newRow("exact, first value of keys that repeat")
        << QStringList {"k2", "\U0001F600", "k1", "k2"} << QStringList {"k1", "k2", "\U0001F600", "k2", "k1"}
        << ParameterValues() << QStringList {"v2", "v3", "v1", "v2"} << "4 matched, 0 unmatched";
    // The delimiter is put between the values only, with its blanks kept: three values give two
    // delimiters.
    QTest::newRow("exact, all distinct values in bottom order")
        << QStringList {"k"} << QStringList {"k", "k", "k"}
        << ParameterValues {{"Bottom_Values_Used", "All"}, {"Delim", " | "}} << QStringList {"v1 | v2 | v3"}
        << one;

    // Smyth has v1, Smith v2 and Smiths v3. The equal key is in the middle on purpose of the cases
    // below: a result of v1 would mean that the first fitting key was taken rather than the best
    // one.
    const QStringList smiths {"Smyth", "Smith", "Smiths"};
    QTest::newRow("fuzzy first best")
        << QStringList {"Smith"} << smiths << ParameterValues {{"Match_Type", "Fuzzy"}} << QStringList {"v2"}
        << one;
    QTest::newRow("fuzzy all, in bottom order")
        << QStringList {"Smith"} << smiths
        << ParameterValues {{"Match_Type", "Fuzzy"}, {"Fuzzy_Bottom_Values_Used", "All"}}
        << QStringList {"v1,v2,v3"} << one;
    // Two bottom keys are equally good here, and both give their values. Smyth would pass the
    // default threshold, as the case above shows, but it is not among the best and adds no v1.
    QTest::newRow("fuzzy all best") << QStringList {"Smith"} << QStringList {"Smyth", "Smith", "Smith"}
                                    << ParameterValues {{"Match_Type", "Fuzzy"},
                                                        {"Fuzzy_Bottom_Values_Used", "All best"}}
                                    << QStringList {"v2,v3"} << one;
    // With the default threshold Smyth counts as a match for Smith; at 90 it no longer does, and
    // only v2 is left although all matching values are asked for.
    QTest::newRow("fuzzy, closer threshold")
        << QStringList {"Smith"} << QStringList {"Smyth", "Smith"}
        << ParameterValues {{"Match_Type", "Fuzzy"}, {"Fuzziness", 90}, {"Fuzzy_Bottom_Values_Used", "All"}}
        << QStringList {"v2"} << one;
    // The two Smith rows must get the same cell with another key between them. Jones is too far
    // from the three bottom keys to match, so it is left as it is and counted as unmatched.
    QTest::newRow("fuzzy, repeated keys give the same cells")
        << QStringList {"Smith", "Jones", "Smith"} << smiths
        << ParameterValues {{"Match_Type", "Fuzzy"},
                            {"Fuzzy_Bottom_Values_Used", "All"},
                            {"If_No_Match", "Leave unchanged"}}
        << QStringList {"v1,v2,v3", "Jones", "v1,v2,v3"} << "2 matched, 1 unmatched";
    QTest::newRow("fuzzy, case ignored")
        << QStringList {"SMITH"} << QStringList {"smith"}
        << ParameterValues {{"Match_Type", "Fuzzy"}, {"Case_Sensitive", false}} << QStringList {"v1"} << one;

    // From here to the last of the negated types, the first bottom key fails the test and the
    // second one passes it, so v2 is expected throughout. Here 10 and 10.0 are different texts but
    // equal numbers.
    QTest::newRow("equal as numbers")
        << QStringList {"10"} << QStringList {"9", "10.0"} << type("Equal") << QStringList {"v2"} << one;
    QTest::newRow("bottom contains top") << QStringList {"bc"} << QStringList {"xx", "abcd"}
                                         << type("Bottom contains top") << QStringList {"v2"} << one;
    // The key cab contains ab but does not start with it, so this case would give v1 if the type
    // were treated as a plain contains. The next case does the same for the end, with cd inside
    // cde.
    QTest::newRow("bottom starts with top") << QStringList {"ab"} << QStringList {"cab", "abc"}
                                            << type("Bottom starts with top") << QStringList {"v2"} << one;
    QTest::newRow("bottom ends with top") << QStringList {"cd"} << QStringList {"cde", "abcd"}
                                          << type("Bottom ends with top") << QStringList {"v2"} << one;
    // The first key is equal and so not greater. The second shows that numbers are compared: as
    // text, 10 would sort before 5 and the row would have no match.
    QTest::newRow("bottom greater than top") << QStringList {"5"} << QStringList {"5", "10"}
                                             << type("Bottom greater than top") << QStringList {"v2"} << one;
    QTest::newRow("bottom greater than equal to top")
        << QStringList {"5"} << QStringList {"4", "5"} << type("Bottom greater than equal to top")
        << QStringList {"v2"} << one;
    // The pattern comes from the top here. Its closing anchor keeps abcd out: a.c fits the first
    // three letters, but a fourth one follows.
    QTest::newRow("bottom matches top regex")
        << QStringList {"^a.c$"} << QStringList {"abcd", "abc"} << type("Bottom matches top regex")
        << QStringList {"v2"} << one;
    // The letters b and d are both in abcd, yet bd is not a part of it, since they do not stand
    // side by side.
    QTest::newRow("top contains bottom") << QStringList {"abcd"} << QStringList {"bd", "bc"}
                                         << type("Top contains bottom") << QStringList {"v2"} << one;
    QTest::newRow("top starts with bottom") << QStringList {"abc"} << QStringList {"bc", "ab"}
                                            << type("Top starts with bottom") << QStringList {"v2"} << one;
    QTest::newRow("top ends with bottom") << QStringList {"abc"} << QStringList {"ab", "bc"}
                                          << type("Top ends with bottom") << QStringList {"v2"} << one;
    // As text, 9 would sort after 10 and the second key would fail too; as numbers 10 is greater
    // than 9. The equal key 10 must fail in this type, whereas the next one accepts it.
    QTest::newRow("top greater than bottom") << QStringList {"10"} << QStringList {"10", "9"}
                                             << type("Top greater than bottom") << QStringList {"v2"} << one;
    QTest::newRow("top greater than equal to bottom")
        << QStringList {"10"} << QStringList {"11", "10"} << type("Top greater than equal to bottom")
        << QStringList {"v2"} << one;
    // The pattern comes from the bottom. The letter b occurs in abc but not at its start, so the
    // anchored first pattern fails and the second one fits.
    QTest::newRow("top matches bottom regex")
        << QStringList {"abc"} << QStringList {"^b", "^a"} << type("Top matches bottom regex")
        << QStringList {"v2"} << one;
    // For a negated type a bottom key fits when the plain test fails on it. The first bottom key
    // passes the plain test and is skipped, and the second is the first to differ.
    QTest::newRow("not exact") << QStringList {"a"} << QStringList {"a", "b"} << type("Not exact")
                               << QStringList {"v2"} << one;
    // 10 and 10.0 are equal as numbers and so not a match here, though their texts differ. An
    // exact comparison would have taken v1.
    QTest::newRow("not equal") << QStringList {"10"} << QStringList {"10.0", "11"} << type("Not equal")
                               << QStringList {"v2"} << one;
    QTest::newRow("bottom doesn't contain top")
        << QStringList {"b"} << QStringList {"abc", "xyz"} << type("Bottom doesn't contain top")
        << QStringList {"v2"} << one;
    QTest::newRow("bottom doesn't start with top")
        << QStringList {"a"} << QStringList {"abc", "bac"} << type("Bottom doesn't start with top")
        << QStringList {"v2"} << one;
    QTest::newRow("bottom doesn't end with top")
        << QStringList {"c"} << QStringList {"abc", "cab"} << type("Bottom doesn't end with top")
        << QStringList {"v2"} << one;
    QTest::newRow("top doesn't contain bottom")
        << QStringList {"abc"} << QStringList {"b", "x"} << type("Top doesn't contain bottom")
        << QStringList {"v2"} << one;
    // The second key b is inside abc but not at its start, so it fits this type while it would not
    // fit the plain one about containing. The next case does the same for the end.
    QTest::newRow("top doesn't start with bottom")
        << QStringList {"abc"} << QStringList {"a", "b"} << type("Top doesn't start with bottom")
        << QStringList {"v2"} << one;
    QTest::newRow("top doesn't end with bottom")
        << QStringList {"abc"} << QStringList {"c", "b"} << type("Top doesn't end with bottom")
        << QStringList {"v2"} << one;

    // The key ab stands in rows 1 and 4 and gives both its values, as they differ; x is passed
    // over. The order is that of the bottom rows, not grouped by key.
    QTest::newRow("comparison, all distinct values")
        << QStringList {"a"} << QStringList {"ab", "x", "ac", "ab"}
        << ParameterValues {{"Match_Type", "Bottom contains top"}, {"Bottom_Values_Used", "All"}}
        << QStringList {"v1,v3,v4"} << one;
    QTest::newRow("comparison, case ignored")
        << QStringList {"AB"} << QStringList {"xaby"}
        << type("Bottom contains top") + ParameterValues {{"Case_Sensitive", false}} << QStringList {"v1"}
        << one;
    // Lower-casing a pattern would turn \D into \d.
    QTest::newRow("regex with case ignored keeps its classes")
        << QStringList {"ABC"} << QStringList {"^\\D+$"}
        << type("Top matches bottom regex") + ParameterValues {{"Case_Sensitive", false}}
        << QStringList {"v1"} << one;
    // Here the case differs between a lower-case pattern and an upper-case key. The next case has
    // the same texts without the option and expects a miss, so the two together show that the
    // option alone decides.
    QTest::newRow("regex with case ignored ignores case")
        << QStringList {"^abc$"} << QStringList {"ABC"}
        << type("Bottom matches top regex") + ParameterValues {{"Case_Sensitive", false}}
        << QStringList {"v1"} << one;
    QTest::newRow("regex, case counts")
        << QStringList {"^abc$"} << QStringList {"ABC"} << type("Bottom matches top regex") + leave
        << QStringList {"^abc$"} << none;
    // The first pattern has an unclosed group. It counts as a key that fits nothing and does not
    // stop the run, so the search goes on to the pattern b, which is found in abc. The repeated
    // top key must get the same answer as its first occurrence.
    QTest::newRow("regex that does not compile matches nothing")
        << QStringList {"abc", "abc"} << QStringList {"a(", "b"} << type("Top matches bottom regex") + leave
        << QStringList {"v2", "v2"} << "2 matched, 0 unmatched";
}

void TestTransformLookup::matches()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, cells);
    QFETCH(QString, resultText);

    // The new column stands beside the top's blocks of text, which stay; the keys found and the
    // column written in ranges of one row on threads are those of one pass, in either form.
    for (const int inputs : {0, 1, 2, 3}) {
        // Odd numbers use blocks of text and 2 and 3 use threads, so the four turns are rows in
        // one pass, blocks in one pass, rows on threads and blocks on threads.
        const bool blocks = inputs % 2 == 1;
        // Being a named object, the scope lives to the end of the loop's body and so covers the
        // run below it. In the first two turns it is given the settings that already hold.
        const RowPassesScope passes(inputs >= 2 ? RunContext::ParallelRowPasses {0, 1, 3}
                                                : RunContext::current().parallelRowPasses);
        const TransformRun run = lookUp(top, bottom, values, blocks);
        // QCOMPARE leaves the function when it fails, so the turns after a failing one are not run
        // for that data row.
        QCOMPARE(lookedUp(run), cells);
        QCOMPARE(run.resultText, resultText);
        QCOMPARE(DatasetStorage::holdsTextBlocks(run.dataset), blocks);
        // One top row gives one result row, even where several bottom rows match; their values are
        // joined in one cell instead of adding rows.
        QCOMPARE(rowsOf(run.dataset).size(), top.size());
    }
}

void TestTransformLookup::duplicateBottomKeysWarnFirstOnly_data()
{
    QTest::addColumn<QString>("valuesUsed");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QStringList>("warnings");

    // Three bottom rows share the key k, which is one duplicated key with 3 occurrences. With
    // First, values of the later rows are dropped, and the warning tells so. The report ends with
    // an empty entry, which belongs to the expected list.
    QTest::newRow("first") << "First"
                           << "v1"
                           << QStringList {"1 duplicated key in the Bottom key column:", "'k' occurs 3 times",
                                           ""};
    // With All no row is passed over silently, so there is no warning. The values v1, v2, v1 give
    // v1,v2: a value that repeats is listed once, at its first place.
    QTest::newRow("all") << "All"
                         << "v1,v2" << QStringList();
}

void TestTransformLookup::duplicateBottomKeysWarnFirstOnly()
{
    QFETCH(QString, valuesUsed);
    QFETCH(QString, cell);
    QFETCH(QStringList, warnings);

    // The tables are written out here because the bottom must repeat a value under the same key,
    // which the numbered values of lookUp() would not do. The top has a single column, so the last
    // cell of its row is still the new one.
    const TransformRun run
        = runTransform(Lookup, LookupColumns + ParameterValues {{"Bottom_Values_Used", valuesUsed}},
                       {ownedTable(Top, {"Id"}, {{"k"}}),
                        ownedTable(Bottom, {"Key", "Price"}, {{"k", "v1"}, {"k", "v2"}, {"k", "v1"}})});
    QCOMPARE(lookedUp(run), QStringList {cell});
    QCOMPARE(run.warnings, warnings);
}

void TestTransformLookup::misses_data()
{
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottom");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QString>("resultText");

    // A variable can name a column by number or by header: in the second top row $(2) is the name
    // n2 and $(Id) is the key x. The first row matches and does not use the text. Rows in the
    // report count from 1.
    QTest::newRow("no match value with column variables")
        << QStringList {"a", "x"} << QStringList {"a"}
        << ParameterValues {{"Non_Matching_Value", "$(2) missing $(Id)"}}
        << QStringList {"v1", "n2 missing x"}
        << QStringList {"1 miss in the Bottom key column:", "'x' at row 2", ""} << "1 matched, 1 unmatched";
    // The top key is itself written like a variable. $(Id) is replaced by the key $(Name), and
    // this must stay as it is; a second search through the text would turn it into n1.
    QTest::newRow("an inserted cell is not searched again")
        << QStringList {"$(Name)"} << QStringList {"a"} << ParameterValues {{"Non_Matching_Value", "$(Id)"}}
        << QStringList {"$(Name)"}
        << QStringList {"1 miss in the Bottom key column:", "'$(Name)' at row 1", ""}
        << "0 matched, 1 unmatched";
    // Without a value for misses the cell is empty, but the row is still reported and counted as
    // unmatched, so an empty cell does not hide a miss.
    QTest::newRow("empty no match value")
        << QStringList {"x"} << QStringList {"a"} << ParameterValues() << QStringList {""}
        << QStringList {"1 miss in the Bottom key column:", "'x' at row 1", ""} << "0 matched, 1 unmatched";
    QTest::newRow("leave unchanged") << QStringList {"x"} << QStringList {"a"}
                                     << ParameterValues {{"If_No_Match", "Leave unchanged"}}
                                     << QStringList {"x"}
                                     << QStringList {"1 miss in the Bottom key column:", "'x' at row 1", ""}
                                     << "0 matched, 1 unmatched";
    // The report lists the first five misses and counts the rest: 7 - 5 = 2 others. The cells and
    // the result text still cover the seven rows.
    QTest::newRow("seven misses") << QStringList {"a", "b", "c", "d", "e", "f", "g"} << QStringList {"z"}
                                  << ParameterValues {{"Non_Matching_Value", "-"}}
                                  << QStringList {"-", "-", "-", "-", "-", "-", "-"}
                                  << QStringList {"7 misses in the Bottom key column:",
                                                  "'a' at row 1",
                                                  "'b' at row 2",
                                                  "'c' at row 3",
                                                  "'d' at row 4",
                                                  "'e' at row 5",
                                                  "+ 2 other misses",
                                                  ""}
                                  << "0 matched, 7 unmatched";
    // One more than the five that are listed, so the closing line has to use the singular.
    QTest::newRow("six misses") << QStringList {"a", "b", "c", "d", "e", "f"} << QStringList {"z"}
                                << ParameterValues() << QStringList {"", "", "", "", "", ""}
                                << QStringList {"6 misses in the Bottom key column:",
                                                "'a' at row 1",
                                                "'b' at row 2",
                                                "'c' at row 3",
                                                "'d' at row 4",
                                                "'e' at row 5",
                                                "+ 1 other miss",
                                                ""}
                                << "0 matched, 6 unmatched";
    // These keys look like the place markers of QString::arg(). If a message were filled in by one
    // call after another, a key put in early could have its marker replaced by a later call, for
    // instance by the row number.
    QTest::newRow("a marker in a key stays as it is")
        << QStringList {"a%1", "%2"} << QStringList {"z"} << ParameterValues() << QStringList {"", ""}
        << QStringList {"2 misses in the Bottom key column:", "'a%1' at row 1", "'%2' at row 2", ""}
        << "0 matched, 2 unmatched";
    // Blanks count in a comparison: the top key with a leading blank meets neither the bottom key
    // with a trailing one nor the bare k, which only the second top row finds, as v2. The report
    // has three parts, each closed by an empty entry: the miss, then the top keys with outer
    // blanks, then the bottom ones.
    QTest::newRow("white space on both sides")
        << QStringList {" k", "k"} << QStringList {"k ", "k"} << ParameterValues() << QStringList {"", "v2"}
        << QStringList {"1 miss in the Bottom key column:",
                        "' k' at row 1",
                        "",
                        "1 values with leading or trailing whitespace in the Top key column:",
                        "' k' at row 1",
                        "(keys are whitespace and case sensitive)",
                        "",
                        "1 values with leading or trailing whitespace in the Bottom key column:",
                        "'k ' at row 1",
                        "(keys are whitespace and case sensitive)",
                        ""}
        << "1 matched, 1 unmatched";
}

void TestTransformLookup::misses()
{
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottom);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, info);
    QFETCH(QString, resultText);

    // In either form, in one pass and in ranges of two rows on threads.
    for (const int inputs : {0, 1, 2, 3}) {
        // In the longer cases the misses come from more than one range, yet the report has to list
        // them in row order and cut them at five over the whole table, as one pass does.
        const RowPassesScope passes(inputs >= 2 ? RunContext::ParallelRowPasses {0, 2, 3}
                                                : RunContext::current().parallelRowPasses);
        const TransformRun run = lookUp(top, bottom, values, inputs % 2 == 1);
        QCOMPARE(lookedUp(run), cells);
        QCOMPARE(run.info, info);
        QCOMPARE(run.resultText, resultText);
    }
}

void TestTransformLookup::newColumn_data()
{
    QTest::addColumn<QStringList>("topHeader");
    QTest::addColumn<QStringList>("bottomHeader");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("header");

    // The automatic name is made from the header of the bottom's value column. Where the bottom
    // has no header, as in the last case, the column's number takes its place: Lookup 2.
    QTest::newRow("automatic name") << QStringList {"Id", "Name"} << QStringList {"Key", "Price"}
                                    << ParameterValues() << QStringList {"Id", "Name", "Lookup Price"};
    QTest::newRow("own name") << QStringList {"Id", "Name"} << QStringList {"Key", "Price"}
                              << ParameterValues {{"Auto_New_Name", false}, {"New_Name", "Cost"}}
                              << QStringList {"Id", "Name", "Cost"};
    // A top without a header still gives a result with one, since the new column has a name; the
    // top's columns are then named by their numbers.
    QTest::newRow("top without header") << QStringList() << QStringList {"Key", "Price"} << ParameterValues()
                                        << QStringList {"1", "2", "Lookup Price"};
    QTest::newRow("bottom without header") << QStringList {"Id", "Name"} << QStringList() << ParameterValues()
                                           << QStringList {"Id", "Name", "Lookup 2"};
}

void TestTransformLookup::newColumn()
{
    QFETCH(QStringList, topHeader);
    QFETCH(QStringList, bottomHeader);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, header);

    // One key that matches on both sides is enough: the row is the same in each case, and only the
    // names differ.
    const TransformRun run = runTransform(
        Lookup, LookupColumns + values,
        {ownedTable(Top, topHeader, topRows({"a"})), ownedTable(Bottom, bottomHeader, keyedRows({"a"}))});
    QCOMPARE(rowsOf(run.dataset), (Rows {{"a", "n1", "v1"}}));
    QCOMPARE(run.dataset.headerList(), header);
    // The new column is the item's first own column, the same at every run.
    QCOMPARE(run.dataset.columnIds(), ownedIds(Top, {1, 2}) + ownedIds(run.nodeId, {1}));
}

void TestTransformLookup::nothingIsLostOnBadInput_data()
{
    QTest::addColumn<bool>("twoInputs");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    // With one input the two bottom columns cannot be set, and both are named in one warning. The
    // new column is called plain Lookup, as there is no value column to take a name from.
    QTest::newRow("one input") << false << ParameterValues {{"Top_Lookup_Column", "1"}} << "Lookup"
                               << "Connect a second dataset"
                               << QStringList {
                                      "2 upstream connections expected",
                                      "2 options not set ('Bottom key column','Bottom value column')"};
    QTest::newRow("one input, own name")
        << false
        << ParameterValues {{"Top_Lookup_Column", "1"}, {"Auto_New_Name", false}, {"New_Name", "Cost"}}
        << "Cost"
        << "Connect a second dataset"
        << QStringList {"2 upstream connections expected",
                        "2 options not set ('Bottom key column','Bottom value column')"};
    // Both inputs and both keys are there, so the key a could be found, but without a value column
    // there is nothing to fetch. The result text is then another one than for the missing input,
    // and the warning is in the singular.
    QTest::newRow("value column unset")
        << true << ParameterValues {{"Top_Lookup_Column", "1"}, {"Bottom_Lookup_Column", "1"}} << "Lookup"
        << "No changes" << QStringList {"1 option not set ('Bottom value column')"};
}

void TestTransformLookup::nothingIsLostOnBadInput()
{
    QFETCH(bool, twoInputs);
    QFETCH(ParameterValues, values);
    QFETCH(QString, name);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    const Dataset top = ownedTable(Top, {"Id", "Name"}, topRows({"a", "b"}));
    QList<Dataset> inputs {top};
    if (twoInputs)
        inputs.append(ownedTable(Bottom, {"Key", "Price"}, keyedRows({"a"})));
    // The values go in alone. Adding LookupColumns would set the very options that these cases
    // leave unset.
    const TransformRun run = runTransform(Lookup, values, inputs);
    // The top's rows come through in full and the new column is there with empty cells, though
    // nothing could be looked up. The header check below covers its name.
    QCOMPARE(rowsOf(run.dataset), (Rows {{"a", "n1", ""}, {"b", "n2", ""}}));
    QCOMPARE(run.dataset.headerList(), (QStringList {"Id", "Name", name}));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.info, QStringList());
    QCOMPARE(run.warnings, warnings);
}

void TestTransformLookup::columnOfTheOtherInputCountsAsUnset()
{
    // Bindings not yet in step with the inputs' order: a column number of the wider bottom must
    // not be read in the narrower top.
    FakeNode top({"Id"}, 2);
    FakeNode bottom({"Key", "Price", "Extra"}, 2);
    TransformLookup lookup;
    lookup.defineParameters({&top, &bottom}, false);
    Parameter *topKey = lookup.parameter(QStringLiteral("Top_Lookup_Column"));
    // The top's key option is tied to the bottom and set to its third column, Extra. The top has a
    // single column, so reading number 3 there would go past its end.
    topKey->setNode(&bottom);
    topKey->setValue(topKey->columnVariant(3));
    Parameter *bottomKey = lookup.parameter(QStringLiteral("Bottom_Lookup_Column"));
    bottomKey->setValue(bottomKey->columnVariant(1));
    Parameter *value = lookup.parameter(QStringLiteral("Bottom_Value_Column"));
    value->setValue(value->columnVariant(2));

    bool error = false;
    const Dataset result = lookup.execute({&top, &bottom}, &error);
    // A key that is tied to the wrong input is no error: the transform handles it like an option
    // that is not set, keeps both top rows and adds an empty column.
    QVERIFY(!error);
    QCOMPARE(lookup.resultText(), QStringLiteral("No changes"));
    QCOMPARE(rowsOf(result), (Rows {{"r1c1", ""}, {"r2c1", ""}}));
}

void TestTransformLookup::datesComparedWithTheirOwnFormats()
{
    // As text "03/01/2024" sorts before "2023-12-15"; as dates it is later.
    const TransformRun run
        = runTransform(Lookup, LookupColumns + ParameterValues {{"Match_Type", "Top greater than bottom"}},
                       {ownedTable(Top, {"Date"}, {{"03/01/2024"}, {"01/12/2023"}}),
                        ownedTable(Bottom, {"Since", "Rate"}, {{"2023-12-15", "winter"}})});
    // 3 January 2024 is later than 15 December 2023 and gets winter; 1 December 2023 is earlier
    // and gets nothing. Compared as texts both top keys would sort before the bottom one, and
    // neither row would match.
    QCOMPARE(lookedUp(run), (QStringList {"winter", ""}));
    QCOMPARE(run.resultText, QStringLiteral("1 matched, 1 unmatched"));
}

void TestTransformLookup::defaultColumns_data()
{
    QTest::addColumn<QStringList>("bottomColumns");
    QTest::addColumn<int>("topKey");
    QTest::addColumn<int>("bottomKey");
    QTest::addColumn<int>("bottomValue");

    // The keys share their values: the guess takes them; a two-column bottom gives the other column
    // as the value.
    QTest::newRow("guessed key in the first bottom column") << QStringList {"code", "label"} << 1 << 1 << 2;
    QTest::newRow("guessed key in the second bottom column") << QStringList {"label", "code"} << 1 << 2 << 1;
    // Without shared values the top key stays unset, but a bottom of two columns still gets its
    // first as key and its second as value. With three columns there is no such choice, and the
    // three options stay at 0.
    QTest::newRow("no guess, two bottom columns") << QStringList {"x", "y"} << 0 << 1 << 2;
    QTest::newRow("no guess, three bottom columns") << QStringList {"x", "y", "z"} << 0 << 0 << 0;
}

void TestTransformLookup::defaultColumns()
{
    QFETCH(QStringList, bottomColumns);
    QFETCH(int, topKey);
    QFETCH(int, bottomKey);
    QFETCH(int, bottomValue);

    Rows topCodes;
    Rows bottomData;
    for (int r = 0; r < 20; ++r) {
        topCodes.append({QStringLiteral("C%1").arg(r), QStringLiteral("t")});
        QStringList row;
        // Only a column called code gets the keys C0 to C19 that the top has as well. The others
        // hold one text that occurs nowhere in the top, so they give no ground for a guess.
        for (const QString &column : bottomColumns)
            row.append(column == QLatin1String("code") ? QStringLiteral("C%1").arg(r)
                                                       : QStringLiteral("w x"));
        bottomData.append(row);
    }
    // Both nodes are declared before the transform that is given their addresses. Locals are
    // destroyed in reverse order, so the nodes outlive it.
    FakeNode top;
    top.setDataset(TransformFixture::table({"code", "text"}, topCodes));
    FakeNode bottom;
    bottom.setDataset(TransformFixture::table(bottomColumns, bottomData));
    TransformLookup lookup;
    // Nothing sets the columns by hand in this test: the values read below are those that this
    // call leaves in the options.
    lookup.defineParameters({&top, &bottom}, true);
    QCOMPARE(lookup.parameter(QStringLiteral("Top_Lookup_Column"))->columnIndexValue(), topKey);
    QCOMPARE(lookup.parameter(QStringLiteral("Bottom_Lookup_Column"))->columnIndexValue(), bottomKey);
    QCOMPARE(lookup.parameter(QStringLiteral("Bottom_Value_Column"))->columnIndexValue(), bottomValue);
}

void TestTransformLookup::countsUseDigitGroups()
{
    QStringList many;
    for (int r = 0; r < 1234; ++r)
        many.append(QString::number(r));
    // The keys 0 to 1233 match themselves, which makes 1234, and x has no partner. The count has
    // to pass a thousand for a group separator to show.
    const TransformRun run = lookUp(many + QStringList {"x"}, many, {});
    QCOMPARE(run.resultText, QStringLiteral("1,234 matched, 1 unmatched"));
}

// The class with Q_OBJECT is defined in a .cpp file, so the code that moc writes for it has to be
// included here, after the class.
MORVANE_TEST(TestTransformLookup)
#include "test_transformlookup.moc"
