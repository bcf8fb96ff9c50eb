/*
 * Checks the functions that guess what a dataset column holds and that summarise its values, by
 * feeding them small tables built in memory. The helpers turn text lists into datasets and row
 * indexes into plain integers, so expected results can be written as literals. Table-driven tests
 * take their cases from the matching _data slot, while the summary tests fill a ValueFrequencies
 * and compare its counts, figures and row lists. The tests at the end share two global parse
 * caches and the default locale, so they clear or set these themselves.
 */
#include "core/columnanalysis.h"
#include "core/columnsummary.h"
#include "core/dataset.h"
#include "testregistry.h"

#include <QtTest>

namespace {

// Stands for a format that was never written: isDateColumn must leave the caller's string alone
// when no format reads any value, and an empty string could not show that.
const QString Unset = QStringLiteral("<unset>");

// Row i of the result holds values[i]. Empty texts become rows too, so expected row numbers can be
// read straight off the literal list.
Dataset columnOf(const QStringList &values)
{
    Dataset data;
    data.setColumnCount(1);
    for (const QString &value : values)
        data.appendRow({value}, false);
    return data;
}

Dataset tableOf(int columnCount, const QList<QStringList> &rows)
{
    Dataset data;
    data.setColumnCount(columnCount);
    for (const QStringList &row : rows)
        data.appendRow(row, false);
    return data;
}

// Unwraps the row indexes so that a whole list can be compared with a literal such as {0, 1},
// order included.
QList<int> rowValues(const QList<RowIndex> &rows)
{
    QList<int> values;
    for (const RowIndex &r : rows)
        values.append(r.value());
    return values;
}

QList<RowIndex> rowList(const QList<int> &values)
{
    QList<RowIndex> rows;
    for (int v : values)
        rows.append(RowIndex(v));
    return rows;
}

// Summarises column 0 over all rows, which leaves the sampled flag false. A rowLimit of -1 records
// every row behind a figure, and the flag before the last one is set only when date formats are
// given.
ValueFrequencies summarise(const Dataset &data, int topCount = 0, bool mostFrequentFirst = true,
                           const QStringList &dateFormats = {}, int rowLimit = -1)
{
    ValueFrequencies summary;
    columnSummary(data, summary, ColumnIndex(0), data.allRows(), topCount, mostFrequentFirst, true,
                  !dateFormats.isEmpty(), true, dateFormats, rowLimit);
    return summary;
}

QStringList repeated(const QString &value, int times)
{
    QStringList values;
    for (int i = 0; i < times; ++i)
        values.append(value);
    return values;
}

} // namespace

// QtTest pairs slots by name: X_data runs first and X then runs once per row it added. Renaming
// one slot without the other breaks the pair, and QFETCH then finds no data.
class TestColumnAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void columnTests_data();
    void columnTests();
    void dateColumn_data();
    void dateColumn();
    void keyCandidate_data();
    void keyCandidate();
    void numericColumnsStopAtMaxCount();
    void badColumnIsNothing();
    void valuesText();
    void headerIndexHash();

    void summaryCounts();
    void summaryNumbers();
    void summaryRowsBehindFigures();
    void summaryDates();
    void summaryOfSample();
    void summaryOfLongSample();
    void topValues_data();
    void topValues();
    void mostFrequentText_data();
    void mostFrequentText();
    void recordSummaryRowLimit_data();
    void recordSummaryRowLimit();

    void readPairs_data();
    void readPairs();
    void cachedPairsKeepOnlyNumbers();
};

// The "test" column names the function to call, so one table serves four column checks. Empty
// cells are skipped by all of them, but a column with nothing else in it fails.
void TestColumnAnalysis::columnTests_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("test");
    QTest::addColumn<bool>("expected");

    // Nan is treated like an empty cell, in any case and with spaces around it, so no number is
    // left to make the column numeric.
    QTest::newRow("numeric: empty and nan only")
        << QStringList {"", "nan", " NaN ", "  "} << "numeric" << false;
    QTest::newRow("numeric: trimmed values") << QStringList {" 5 ", "7"} << "numeric" << true;
    // One real number is enough once the nan and the empty cell have been passed over.
    QTest::newRow("numeric: nan among numbers") << QStringList {"1", "nan", ""} << "numeric" << true;
    QTest::newRow("numeric: currency") << QStringList {"$5", "1,234.50"} << "numeric" << true;
    QTest::newRow("numeric: a word") << QStringList {"5", "x"} << "numeric" << false;
    QTest::newRow("numeric: inf is no number") << QStringList {"5", "inf"} << "numeric" << false;
    // The word sits at index 100, the 101st row, just past the limit of 100 that columnTests
    // passes.
    QTest::newRow("numeric: only the first 100 rows")
        << repeated("1", 100) + QStringList {"x"} << "numeric" << true;
    QTest::newRow("boolean: any case and empty") << QStringList {"TRUE", "False", ""} << "boolean" << true;
    QTest::newRow("boolean: yes") << QStringList {"true", "yes"} << "boolean" << false;
    // Digits are not taken as booleans, so a column of 1 and 0 stays free to be numeric.
    QTest::newRow("boolean: digits") << QStringList {"1", "0"} << "boolean" << false;
    QTest::newRow("boolean: nothing") << QStringList {"", ""} << "boolean" << false;
    QTest::newRow("time: both forms") << QStringList {"10:30", "9:05:07", ""} << "time" << true;
    QTest::newRow("time: 25:00") << QStringList {"10:30", "9:05:07", "25:00"} << "time" << false;
    // Surrounding spaces are trimmed before the JSON number grammar is applied, and the empty cell
    // is passed over.
    QTest::newRow("json: spaced exponent") << QStringList {" -0.5e+3 ", "", "12"} << "json" << true;
    // JSON forbids a leading zero, so "01" fails here although it would parse as a number
    // elsewhere.
    QTest::newRow("json: leading zero") << QStringList {"1", "01"} << "json" << false;
    QTest::newRow("json: blank only") << QStringList {" "} << "json" << false;
}

void TestColumnAnalysis::columnTests()
{
    QFETCH(QStringList, values);
    QFETCH(QString, test);
    QFETCH(bool, expected);

    const Dataset data = columnOf(values);
    const ColumnIndex column(0);
    if (test == QLatin1String("numeric"))
        QCOMPARE(isNumericColumn(data, column, true, 100), expected);
    else if (test == QLatin1String("boolean"))
        QCOMPARE(isBooleanColumn(data, column), expected);
    else if (test == QLatin1String("time"))
        QCOMPARE(isTimeColumn(data, column), expected);
    else if (test == QLatin1String("json"))
        QCOMPARE(isJsonNumberColumn(data, column), expected);
    else
        QFAIL("unknown test");
}

// "expected" says whether one format reads every value looked at, "found" is the format reported
// even when that fails, and "guessed" is the kind guessColumnType settles on for the same data.
void TestColumnAnalysis::dateColumn_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("found");
    QTest::addColumn<int>("guessed");

    const QStringList dayFirst {"d/M/yyyy", "M/d/yyyy"};
    const int date = int(ColumnValueKind::Date);
    const int text = int(ColumnValueKind::Text);
    // There is no month 13, so "13/1/2020" rules out M/d/yyyy, and the empty cell does not count
    // against d/M/yyyy.
    QTest::newRow("first format reads all")
        << QStringList {"13/1/2020", "", "2/3/2020"} << dayFirst << true << "d/M/yyyy" << date;
    QTest::newRow("second format reads all")
        << QStringList {"1/13/2020", "12/31/2020"} << dayFirst << true << "M/d/yyyy" << date;
    // Each format reads two of the three texts: d/M the last two, M/d the first and the last. The
    // tie goes to the format listed first.
    QTest::newRow("none reads all: the first that read most")
        << QStringList {"1/13/2020", "13/1/2020", "2/2/2020"} << dayFirst << false << "d/M/yyyy" << text;
    // M/d reads the first two texts and d/M just the third, so 2 against 1 beats the listing
    // order. The column is still no date column.
    QTest::newRow("more read by the later format")
        << QStringList {"1/13/2020", "12/31/2020", "13/1/2020"} << dayFirst << false << "M/d/yyyy" << text;
    // d/M/yyyy reads both texts but would write the first back as "1/2/2020". dd/MM/yyyy gives the
    // same dates and reproduces both texts, so it is preferred although it is listed last.
    QTest::newRow("a later format that writes the texts back")
        << QStringList {"01/02/2020", "13/12/2020"} << QStringList {"d/M/yyyy", "M/d/yyyy", "dd/MM/yyyy"}
        << true << "dd/MM/yyyy" << date;
    // yyyy-MM-dd is not in the list. It is derived from yyyy-M-d because the texts carry leading
    // zeros that the listed format would drop when writing.
    QTest::newRow("the two-digit form of a listed format")
        << QStringList {"2020-01-05", "2020-12-31"} << QStringList {"yyyy-M-d"} << true << "yyyy-MM-dd"
        << date;
    // Reading the same texts as other dates is no choice.
    QTest::newRow("not a format that reads other dates")
        << QStringList {"01/02/2020"} << QStringList {"d/M/yyyy", "MM/dd/yyyy"} << true << "dd/MM/yyyy"
        << date;
    // Neither form writes both texts back: d/M gives "1/2/2020" twice and dd/MM gives "01/02/2020"
    // twice. With no better match the listed format stays.
    QTest::newRow("mixed forms keep the first format")
        << QStringList {"1/2/2020", "01/02/2020"} << dayFirst << true << "d/M/yyyy" << date;
    QTest::newRow("nothing reads") << QStringList {"x", "y"} << dayFirst << false << Unset << text;
    QTest::newRow("no values") << QStringList {"", ""} << dayFirst << false << Unset << text;
    QTest::newRow("no formats") << QStringList {"1/1/2020"} << QStringList() << false << Unset << text;
    // The junk text is the 51st non-empty value, so the cap of 50 that dateColumn passes ends the
    // scan before it.
    QTest::newRow("only the first 50 values")
        << QStringList {""} + repeated("31/1/2020", 50) + QStringList {"junk"} << dayFirst << true
        << "d/M/yyyy" << date;
    // The format "d" reads "1" and "2" as days, so isDateColumn says true, yet guessColumnType
    // tries numbers first and reports a number column.
    QTest::newRow("numbers come first")
        << QStringList {"1", "2"} << QStringList {"d"} << true << "d" << int(ColumnValueKind::Number);
}

void TestColumnAnalysis::dateColumn()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, formats);
    QFETCH(bool, expected);
    QFETCH(QString, found);
    QFETCH(int, guessed);

    const Dataset data = columnOf(values);
    // Preset so that the comparison with "found" can tell an untouched string from one that was
    // written.
    QString format = Unset;
    QCOMPARE(isDateColumn(data, ColumnIndex(0), formats, &format, 50), expected);
    QCOMPARE(format, found);
    // The format pointer is optional: passing null must give the same answer as passing a string.
    QCOMPARE(isDateColumn(data, ColumnIndex(0), formats, nullptr, 50), expected);
    QString guessedFormat;
    QCOMPARE(int(guessColumnType(data, ColumnIndex(0), formats, &guessedFormat, true)), guessed);
}

// A key candidate may hold letters, digits, hyphens and underscores, while a space, full stop or
// comma rules the column out.
void TestColumnAnalysis::keyCandidate_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("expected");

    QTest::newRow("codes") << QStringList {"A1", "B-2", "C_3"} << true;
    QTest::newRow("space") << QStringList {"A1", "A 1"} << false;
    QTest::newRow("full stop") << QStringList {"1.5"} << false;
    QTest::newRow("comma") << QStringList {"1,5"} << false;
    // These texts hold no forbidden character. They fail because keyCandidate passes yyyy-MM-dd,
    // which reads them as dates.
    QTest::newRow("dates") << QStringList {"2020-01-02", "2020-01-03"} << false;
    // The bad text is at index 50 and is not looked at. The fifty equal values before it also show
    // that repeats do not disqualify a column.
    QTest::newRow("space after row 50") << repeated("A", 50) + QStringList {"A 1"} << true;
}

void TestColumnAnalysis::keyCandidate()
{
    QFETCH(QStringList, values);
    QFETCH(bool, expected);
    QCOMPARE(isKeyCandidateColumn(columnOf(values), ColumnIndex(0), {"yyyy-MM-dd"}), expected);
}

// Column 0 holds letters and columns 1 to 3 hold numbers, so results start at 1 and run left to
// right until the requested count is reached.
void TestColumnAnalysis::numericColumnsStopAtMaxCount()
{
    const Dataset data = tableOf(4, {{"a", "1", "2", "3"}, {"b", "4", "5", "6"}});
    auto values = [](const QList<ColumnIndex> &columns) {
        QList<int> result;
        for (const ColumnIndex &c : columns)
            result.append(c.value());
        return result;
    };
    QCOMPARE(values(numericColumns(data, 1, true)), QList<int>({1}));
    QCOMPARE(values(numericColumns(data, 2, true)), QList<int>({1, 2}));
    QCOMPARE(values(numericColumns(data, 10, true)), QList<int>({1, 2, 3}));
    // The count is checked after each column, so a count of 0 still tests the first.
    QCOMPARE(values(numericColumns(data, 0, true)), QList<int>());
    // In the table above column 0 is text, so a count of 0 yields nothing. Here column 0 is
    // numeric and is added before the count is checked, hence one column although none was asked
    // for.
    QCOMPARE(values(numericColumns(tableOf(2, {{"1", "2"}}), 0, true)), QList<int>({0}));
}

void TestColumnAnalysis::badColumnIsNothing()
{
    const Dataset data = columnOf({"1", "true"});
    // The table has one column, so these are the nearest indexes outside it on either side. Each
    // function must answer with its neutral result instead of reading a cell.
    for (const ColumnIndex column : {ColumnIndex(-1), ColumnIndex(1)}) {
        QVERIFY(!isNumericColumn(data, column, true, 100));
        QVERIFY(!isBooleanColumn(data, column));
        QVERIFY(!isDateColumn(data, column, {"d"}, nullptr, 50));
        QCOMPARE(int(guessColumnType(data, column, {"d"}, nullptr, true)), int(ColumnValueKind::Text));
        QVERIFY(!columnContains(data, column, "1", Qt::CaseSensitive));
        QVERIFY(valuesOfColumn(data, column).isEmpty());
        ValueFrequencies summary;
        columnSummary(data, summary, column, data.allRows(), 5, true, true, true, true, {"d"}, -1);
        QCOMPARE(summary.distinctCount, 0);
        QVERIFY(summary.topValues.isEmpty());
    }
    // Repeats the lookup on the valid column: "TRU" is found inside "true" as a substring, and
    // only when case is ignored.
    QVERIFY(columnContains(data, ColumnIndex(0), "TRU", Qt::CaseInsensitive));
    QVERIFY(!columnContains(data, ColumnIndex(0), "TRU", Qt::CaseSensitive));
}

// Covers one text per column, built from at most the given number of rows, with each value cut to
// the given length.
void TestColumnAnalysis::valuesText()
{
    const QString ellipsis(QChar(0x2026));
    Dataset data
        = tableOf(2, {{"a", "a value longer than twenty"}, {"b", ""}, {"c", "x"}, {"d", "y"}, {"e", "z"}});
    // The first 20 characters of the long value end in a space, which is trimmed before the
    // ellipsis is added. An empty cell keeps its place between commas, and the closing ellipsis
    // marks rows left out. The leading :: is needed because the slot of the same name hides the
    // free function.
    QCOMPARE(::valuesText(data, 3, 20),
             QStringList({"( a, b, c, " + ellipsis + " )",
                          "( a value longer than" + ellipsis + ", , x, " + ellipsis + " )"}));
    // With five rows and a limit of five nothing is left out, so no closing ellipsis appears.
    QCOMPARE(::valuesText(data, 5, 20).first(), QStringLiteral("( a, b, c, d, e )"));

    // Removing the rows keeps both columns, so there is still one text for each.
    data.setRowCount(0);
    QCOMPARE(::valuesText(data, 3, 20), QStringList({"( No values )", "( No values )"}));
}

// Columns can be looked up by trimmed header or by their position counted from 1, both leading to
// an index counted from 0.
void TestColumnAnalysis::headerIndexHash()
{
    Dataset data = tableOf(3, {{"1", "2", "3"}});
    data.setHeader({" Total ", "2", "Total"});
    const QHash<QString, ColumnIndex> hash = ::headerIndexHash(data);

    // The four keys are "Total", "1", "2" and "3". Columns 0 and 2 share the trimmed header
    // "Total" and the first one wins. The header "2" coincides with the position of its own
    // column, so it adds no extra key.
    QCOMPARE(hash.size(), 4);
    QCOMPARE(hash.value("Total").value(), 0);
    QCOMPARE(hash.value("2").value(), 1);
    QCOMPARE(hash.value("1").value(), 0);
    QCOMPARE(hash.value("3").value(), 2);
}

// The empty cell counts as a value of its own: the distinct values are "5", "" and "x", of which
// "" and "x" occur once and "5" is the repeated one.
void TestColumnAnalysis::summaryCounts()
{
    const ValueFrequencies s = summarise(columnOf({"5", "5", "", "x"}));

    QCOMPARE(s.sampled, false);
    QCOMPARE(s.emptyCount, 1);
    QCOMPARE(s.nonEmptyCount, 3);
    QCOMPARE(s.numericCount, 2);
    QCOMPARE(s.textCount, 1);
    QCOMPARE(s.distinctCount, 3);
    QCOMPARE(s.uniqueCount, 2);
    QCOMPARE(s.duplicatedCount, 1);
    QCOMPARE(s.minLength, 0);
    QCOMPARE(s.minNonEmptyLength, 1);
    QCOMPARE(s.maxLength, 1);
    // Lengths 1, 1, 0 and 1 give 3 / 4 over all cells. Leaving out the empty cell gives 3 / 3 in
    // the next check.
    QCOMPARE(s.averageLength, 0.75);
    QCOMPARE(s.averageNonEmptyLength, 1.0);
    QCOMPARE(s.mostFrequentText, QStringLiteral("5 X 2"));
    QCOMPARE(s.duplicatedValueRows.keys(), QStringList({"5"}));
    QCOMPARE(rowValues(s.duplicatedValueRows.value("5")), QList<int>({0, 1}));
    // Rows 2 and 3 are the empty cell and "x", so an empty cell that occurs once is listed as
    // unique too.
    QCOMPARE(rowValues(s.statisticRows.value(SummaryStatistic::Unique)), QList<int>({2, 3}));
}

void TestColumnAnalysis::summaryNumbers()
{
    // The first number lies beyond the 32-bit integer range. "1e3" and "$4" have to read as the
    // integers 1000 and 4, and the two booleans must count neither as numbers nor as text.
    const ValueFrequencies s = summarise(columnOf({"3000000000.5", "1e3", "-2", "0", "$4", "true", "FALSE"}));

    QCOMPARE(s.numericCount, 5);
    QCOMPARE(s.integerCount, 4);
    QCOMPARE(s.realCount, 1);
    QCOMPARE(s.positiveCount, 3);
    QCOMPARE(s.negativeCount, 1);
    QCOMPARE(s.zeroCount, 1);
    QCOMPARE(s.booleanCount, 2);
    QCOMPARE(s.textCount, 0);
    QCOMPARE(s.minNumber, -2.0);
    QCOMPARE(s.maxNumber, 3000000000.5);
    QCOMPARE(s.numberRange, 3000000002.5);
    QCOMPARE(s.sum, 3000001002.5);
    QVERIFY(s.meanValid);
    // The sum 3000001002.5 is divided by the 5 numbers, not by the 7 cells.
    QCOMPARE(s.mean, 600000200.5);
    QVERIFY(s.medianValid);
    QCOMPARE(s.median, 4.0);
    QVERIFY(s.stdDevValid);
    QCOMPARE(s.variance, s.stdDev * s.stdDev);
    QVERIFY(s.quartilesValid);
    // The sorted numbers are -2, 0, 4, 1000 and 3000000000.5. The median 4 belongs to neither
    // half, so q1 is the middle of -2 and 0, and q3 the middle of 1000 and 3000000000.5.
    QCOMPARE(s.q1, -1.0);
    QCOMPARE(s.q3, 1500000500.25);
    QCOMPARE(s.iqr, 1500000501.25);
    QVERIFY(s.skewValid);
    QVERIFY(s.modesValid);
    // Each number occurs once, so all five tie as modes.
    QCOMPARE(s.modes.size(), 5);

    // Without a number the valid flags stay false and the range stays 0, so callers have to look
    // at a flag before using its figure.
    const ValueFrequencies words = summarise(columnOf({"a", "b"}));
    QVERIFY(!words.meanValid);
    QVERIFY(!words.stdDevValid);
    QVERIFY(!words.skewValid);
    QCOMPARE(words.numberRange, 0.0);
}

// Each figure carries the rows it came from, in ascending order and with all ties included, so
// both rows of the smallest number are listed.
void TestColumnAnalysis::summaryRowsBehindFigures()
{
    const ValueFrequencies s = summarise(columnOf({"ab", "", "9", "-1", "xyz", "9", "", "abc", "-1"}));
    auto rows = [&](SummaryStatistic key) { return rowValues(s.statisticRows.value(key)); };

    QCOMPARE(rows(SummaryStatistic::Empty), QList<int>({1, 6}));
    QCOMPARE(rows(SummaryStatistic::NonEmpty), QList<int>({0, 2, 3, 4, 5, 7, 8}));
    QCOMPARE(rows(SummaryStatistic::MinLengthIncEmpty), QList<int>({1, 6}));
    // Both rows hold "9", of length 1. The "-1" cells have length 2 and the empty cells are left
    // out of this minimum.
    QCOMPARE(rows(SummaryStatistic::MinLengthExEmpty), QList<int>({2, 5}));
    QCOMPARE(rows(SummaryStatistic::MaxLength), QList<int>({4, 7}));
    QCOMPARE(rows(SummaryStatistic::Numeric), QList<int>({2, 3, 5, 8}));
    QCOMPARE(rows(SummaryStatistic::MinNumeric), QList<int>({3, 8}));
    QCOMPARE(rows(SummaryStatistic::MaxNumeric), QList<int>({2, 5}));
    QCOMPARE(rows(SummaryStatistic::Negative), QList<int>({3, 8}));
    QCOMPARE(rows(SummaryStatistic::Text), QList<int>({0, 4, 7}));
    QCOMPARE(rows(SummaryStatistic::Unique), QList<int>({0, 4, 7}));
    // The empty text is a repeated value like the others, and the keys are expected in text order.
    QCOMPARE(s.duplicatedValueRows.keys(), QStringList({"", "-1", "9"}));

    // A limit keeps the first rows of each figure; 0 records none.
    const ValueFrequencies limited
        = summarise(columnOf({"ab", "", "9", "-1", "xyz", "9", "", "abc"}), 0, true, {}, 1);
    QCOMPARE(rowValues(limited.statisticRows.value(SummaryStatistic::NonEmpty)), QList<int>({0}));
    // "ab" in row 0 is the longest until "xyz" in row 4 replaces it. "abc" in row 7 only ties, and
    // the list is already full at one row.
    QCOMPARE(rowValues(limited.statisticRows.value(SummaryStatistic::MaxLength)), QList<int>({4}));
    QCOMPARE(rowValues(limited.statisticRows.value(SummaryStatistic::Unique)), QList<int>({0}));
    const ValueFrequencies none = summarise(columnOf({"ab", "", "9"}), 0, true, {}, 0);
    for (const QList<RowIndex> &list : none.statisticRows)
        QVERIFY(list.isEmpty());
    // The limit affects the recorded rows, not the counts: three unique values are still reported.
    QCOMPARE(none.uniqueCount, 3);
    const ValueFrequencies repeatedNone = summarise(columnOf({"a", "b", "a"}), 0, true, {}, 0);
    QCOMPARE(repeatedNone.duplicatedCount, 1);
    // With a limit of 0 the repeated value gets no entry at all, not an entry with an empty list.
    QVERIFY(repeatedNone.duplicatedValueRows.isEmpty());
}

void TestColumnAnalysis::summaryDates()
{
    // Six texts that are not "x" include "9", which is a number, so five dates remain. "3/1/2020"
    // and "03/01/2020" are different texts for the same day.
    const Dataset data = columnOf({"3/1/2020", "x", "1/1/2020", "7/1/2020", "3/1/2020", "03/01/2020", "9"});
    const ValueFrequencies s = summarise(data, 0, true, {"yyyy-MM-dd", "d/M/yyyy"});

    QCOMPARE(s.dateFormat, QStringLiteral("d/M/yyyy"));
    QCOMPARE(s.dateCount, 5);
    QCOMPARE(s.textCount, 1);
    QCOMPARE(s.numericCount, 1);
    QCOMPARE(s.minDate, QDate(2020, 1, 1));
    QCOMPARE(s.maxDate, QDate(2020, 1, 7));
    QCOMPARE(rowValues(s.statisticRows.value(SummaryStatistic::MinDate)), QList<int>({2}));
    QCOMPARE(rowValues(s.statisticRows.value(SummaryStatistic::MaxDate)), QList<int>({3}));
    // Both ends count: 1 January to 7 January is a difference of 6 days plus 1.
    QCOMPARE(s.dateRangeDays, 7);
    QCOMPARE(s.distinctDateCount, 3);
    // Of the 7 days in the range 3 occur, which leaves 4 missing: the 2nd, 4th, 5th and 6th. The
    // examples stop after three and are written in the format that was found.
    QCOMPARE(s.missingDateCount, 4);
    QCOMPARE(s.missingDateExamples, QStringList({"2/1/2020", "4/1/2020", "5/1/2020"}));

    // Without dates the date figures keep their initial values.
    const ValueFrequencies words = summarise(columnOf({"a", "b"}), 0, true, {"d/M/yyyy"});
    QCOMPARE(words.dateCount, 0);
    QCOMPARE(words.dateRangeDays, 0);
    QCOMPARE(words.missingDateCount, 0);
    QVERIFY(words.missingDateExamples.isEmpty());
}

// Reads rows 3, 0 and 1, given out of order. Row 7 lies outside the four-row table and has to be
// skipped without being counted.
void TestColumnAnalysis::summaryOfSample()
{
    const Dataset data = columnOf({"1/1/2020", "x", "5/1/2020", "5/1/2020"});
    ValueFrequencies s;
    columnSummary(data, s, ColumnIndex(0), rowList({3, 0, 7, 1}), 0, true, true, true, true, {"d/M/yyyy"},
                  -1);

    QVERIFY(s.sampled);
    QCOMPARE(s.dateCount, 2);
    QCOMPARE(s.textCount, 1);
    QCOMPARE(s.dateRangeDays, 5);
    QCOMPARE(s.distinctDateCount, 2);
    // The 2nd to 4th of January do not occur, but missing dates are not worked out for a sample,
    // as the rows left out could hold them.
    QCOMPARE(s.missingDateCount, 0);
    QVERIFY(s.missingDateExamples.isEmpty());
    QCOMPARE(s.mostFrequentText, QStringLiteral("N/A"));
    // Rows come back in ascending order although row 3 was picked first. Its date is repeated in
    // row 2, but row 2 is not in the sample, so it counts as unique.
    QCOMPARE(rowValues(s.statisticRows.value(SummaryStatistic::Unique)), QList<int>({0, 1, 3}));
}

// Rows are taken in batches: rows out of the table, jumps back and repeats must count the same
// wherever a batch ends.
void TestColumnAnalysis::summaryOfLongSample()
{
    QStringList values;
    // Every tenth cell is empty and the rest repeat after 37 rows, which mixes empty, repeated and
    // single values.
    for (int i = 0; i < 100; ++i)
        values.append(i % 10 == 0 ? QString() : QString::number(i % 37));
    const Dataset data = columnOf(values);
    QList<int> picked;
    // Takes the odd rows from 99 down to 1, then every third row upwards from 0. Odd multiples of
    // three such as 3 and 9 are therefore picked twice, and their values must count twice.
    for (int i = 99; i >= 0; i -= 2)
        picked.append(i);
    for (int i = 0; i < 100; i += 3)
        picked.append(i);
    // Adds a row far past the end, a negative one and 100, the first row past the table, at places
    // inside the list.
    picked.insert(31, 500);
    picked.insert(32, -1);
    picked.insert(64, 100);

    ValueFrequencies s;
    columnSummary(data, s, ColumnIndex(0), rowList(picked), 0, true, false, false, true, {}, -1);

    // Works out the expected figures with a plain loop over the same picks, skipping the rows
    // outside the table.
    int empty = 0;
    QHash<QString, int> counts;
    QList<int> unique;
    for (const int row : picked) {
        if (row < 0 || row >= values.size())
            continue;
        if (values.at(row).isEmpty())
            ++empty;
        ++counts[values.at(row)];
    }
    // Needs a second pass, because a value is known to be unique only after all picks have been
    // counted.
    for (const int row : picked) {
        if (row >= 0 && row < values.size() && counts.value(values.at(row)) == 1)
            unique.append(row);
    }
    // The summary lists rows in ascending order, while the picks run down and then up.
    std::sort(unique.begin(), unique.end());
    // Makes sure the last comparison is not merely between two empty lists.
    QVERIFY(!unique.isEmpty());
    QCOMPARE(s.emptyCount, empty);
    // The 3 stands for the inserted picks outside the table, which count neither as empty nor as
    // non-empty.
    QCOMPARE(s.nonEmptyCount, picked.size() - 3 - empty);
    QCOMPARE(s.numericCount, s.nonEmptyCount);
    QCOMPARE(s.distinctCount, counts.size());
    QCOMPARE(rowValues(s.statisticRows.value(SummaryStatistic::Unique)), unique);
}

using Pairs = QList<QPair<QString, QString>>;

void TestColumnAnalysis::topValues_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("topCount");
    QTest::addColumn<bool>("mostFrequentFirst");
    QTest::addColumn<Pairs>("expected");

    const QStringList abc = repeated("a", 3) + repeated("b", 2) + QStringList {"c"};
    // Two values were asked for and one would remain. A line for a single other value saves
    // nothing, so the value itself is listed.
    QTest::newRow("one more distinct than asked lists all")
        << abc << 2 << true << Pairs {{"a", "3"}, {"b", "2"}, {"c", "1"}};
    // "c" and "d" remain, so they are folded into one line whose count is the sum 1 + 1.
    QTest::newRow("others summed") << abc + QStringList {"d"} << 2 << true
                                   << Pairs {{"a", "3"}, {"b", "2"}, {"(2 other values)", "2"}};
    // "", "y" and "z" occur once and sort in that order, ahead of "a" with two. The first two are
    // listed, and "z" and "a" make up the others with 1 + 2 = 3.
    QTest::newRow("least frequent first, ties by text")
        << QStringList {"z", "y", "", "a", "a"} << 2 << false
        << Pairs {{"(empty)", "1"}, {"y", "1"}, {"(2 other values)", "3"}};
    QTest::newRow("counts with group separators") << repeated("n", 1200) + QStringList {"m", "k"} << 1 << true
                                                  << Pairs {{"n", "1,200"}, {"(2 other values)", "2"}};
    QTest::newRow("fewer distinct than asked")
        << QStringList {"a", "b"} << 5 << true << Pairs {{"a", "1"}, {"b", "1"}};
    QTest::newRow("not asked") << abc << 0 << true << Pairs();
}

void TestColumnAnalysis::topValues()
{
    QFETCH(QStringList, values);
    QFETCH(int, topCount);
    QFETCH(bool, mostFrequentFirst);
    // The alias is needed because QFETCH is a macro: the comma inside the full pair type would
    // split its arguments.
    QFETCH(Pairs, expected);
    QCOMPARE(summarise(columnOf(values), topCount, mostFrequentFirst).topValues, expected);
}

void TestColumnAnalysis::mostFrequentText_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");

    QTest::newRow("all distinct") << QStringList {"a", "b", ""} << "N/A";
    QTest::newRow("no rows") << QStringList() << "N/A";
    // The repeated empty cells mean that not all values are distinct, yet an empty value is never
    // named. That leaves "a" with its own count of 1.
    QTest::newRow("only empty values repeat") << QStringList {"", "", "a"} << "a X 1";
    QTest::newRow("only empty values") << QStringList {"", ""} << "N/A";
    // All four occur 7 times. Ties are named in text order, not in order of appearance, and after
    // three names the rest are just counted.
    QTest::newRow("four tied values")
        << repeated("d", 7) + repeated("b", 7) + repeated("c", 7) + repeated("a", 7) + QStringList {"e"}
        << "a,b,c + 1 more X 7";
    // The value is cut to 15 characters before the ellipsis, and the count follows in full.
    QTest::newRow("long values cut") << QStringList {"abcdefghijklmnopqrstuvwxyz",
                                                     "abcdefghijklmnopqrstuvwxyz", "x"}
                                     << QStringLiteral("abcdefghijklmno\u2026 X 2");
}

void TestColumnAnalysis::mostFrequentText()
{
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    QCOMPARE(summarise(columnOf(values)).mostFrequentText, expected);
}

void TestColumnAnalysis::recordSummaryRowLimit_data()
{
    QTest::addColumn<int>("rowLimit");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("no limit") << -1 << QList<int>({4, 5, 6});
    QTest::newRow("limit 2") << 2 << QList<int>({4, 5});
    QTest::newRow("limit 0") << 0 << QList<int>();
}

void TestColumnAnalysis::recordSummaryRowLimit()
{
    QFETCH(int, rowLimit);
    QFETCH(QList<int>, expected);

    ValueFrequencies summary;
    recordSummaryRow(summary, SummaryStatistic::MaxLength, RowIndex(1), rowLimit, false);
    // The last argument starts the list afresh, as when a longer value is found, so row 1 is
    // dropped and rows 5 and 6 are added as ties. With a limit of 2, row 6 no longer fits.
    recordSummaryRow(summary, SummaryStatistic::MaxLength, RowIndex(4), rowLimit, true);
    recordSummaryRow(summary, SummaryStatistic::MaxLength, RowIndex(5), rowLimit, false);
    recordSummaryRow(summary, SummaryStatistic::MaxLength, RowIndex(6), rowLimit, false);
    QCOMPARE(rowValues(summary.statisticRows.value(SummaryStatistic::MaxLength)), expected);
}

// A numberB of -1 is the starting value set in readPairs and means that B was never read as a
// number.
void TestColumnAnalysis::readPairs_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("bothDates");
    QTest::addColumn<bool>("bothNumbers");
    QTest::addColumn<double>("numberB");

    QTest::newRow("dates") << "1/2/2020"
                           << "3/4/2020"
                           << "d/M/yyyy" << true << false << -1.0;
    // The format "d" reads both texts as days, so the numbers are not tried.
    QTest::newRow("dates win over numbers") << "1"
                                            << "2"
                                            << "d" << true << false << -1.0;
    QTest::newRow("only A a date") << "1/2/2020"
                                   << "7"
                                   << "d/M/yyyy" << false << false << -1.0;
    QTest::newRow("no format: numbers") << "1"
                                        << "$2.5"
                                        << "" << false << true << 2.5;
    // A fails first, so B is not read and keeps its starting value.
    QTest::newRow("A not a number") << "x"
                                    << "2"
                                    << "" << false << false << -1.0;
    // Here A is a number, so B is read. The failed reading leaves 0 in it, not the starting value.
    QTest::newRow("B not a number") << "1"
                                    << "nan"
                                    << "" << false << false << 0.0;
}

void TestColumnAnalysis::readPairs()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, format);
    QFETCH(bool, bothDates);
    QFETCH(bool, bothNumbers);
    QFETCH(double, numberB);

    // The plain and the cached reader have to agree on every row of the table.
    for (const bool cached : {false, true}) {
        // Both flags start as the opposite of what is expected, so a function that forgets to
        // write one is caught.
        bool dates = !bothDates;
        bool numbers = !bothNumbers;
        QDate dateA, dateB;
        double numberA = -1;
        double readB = -1;
        if (cached)
            readAsDatesOrNumbersCached(a, b, format, format, dates, dateA, dateB, true, numbers, numberA,
                                       readB);
        else
            readAsDatesOrNumbers(a, b, format, format, dates, dateA, dateB, numbers, numberA, readB);
        QCOMPARE(dates, bothDates);
        QCOMPARE(numbers, bothNumbers);
        QCOMPARE(readB, numberB);
        if (bothDates)
            QVERIFY(dateA.isValid() && dateB.isValid());
    }
    // The caches are global and outlive the test, so the entries made here are dropped.
    clearValueCaches();
}

void TestColumnAnalysis::cachedPairsKeepOnlyNumbers()
{
    // The sizes checked below hold only if the caches start empty.
    clearValueCaches();
    bool dates = false;
    bool numbers = false;
    QDate dateA, dateB;
    double numberA = 0;
    double numberB = 0;

    readAsDatesOrNumbersCached("2", "x", "", "", dates, dateA, dateB, true, numbers, numberA, numberB);
    QVERIFY(!numbers);
    // "x" was read but not stored, so a text that is no number is parsed again at each call. The
    // empty formats keep the date cache unused.
    QCOMPARE(numberParseCache().keys(), QStringList({"2"}));
    QVERIFY(dateParseCache().isEmpty());

    // The flag before numbers switches number reading off, so the result is false although both
    // texts are numbers.
    readAsDatesOrNumbersCached("2", "3", "", "", dates, dateA, dateB, false, numbers, numberA, numberB);
    QVERIFY(!numbers);
    readAsDatesOrNumbersCached("2", "3", "", "", dates, dateA, dateB, true, numbers, numberA, numberB);
    QVERIFY(numbers);
    QCOMPARE(numberA, 2.0);
    QCOMPARE(numberParseCache().size(), 2);

    // A hit is served from the cache: under a German locale "1.5" would read otherwise.
    readAsDatesOrNumbersCached("1.5", "1", "", "", dates, dateA, dateB, true, numbers, numberA, numberB);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    readAsDatesOrNumbersCached("1.5", "1", "", "", dates, dateA, dateB, true, numbers, numberA, numberB);
    QCOMPARE(numberA, 1.5);
    readAsDatesOrNumbers("1.5", "1", "", "", dates, dateA, dateB, numbers, numberA, numberB);
    // Set before the check that follows, because a failing QVERIFY returns at once and would leave
    // the German default to later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(numberA != 1.5);

    // Dates are cached valid or not.
    readAsDatesOrNumbersCached("31/2/2020", "1/1/2020", "d/M/yyyy", "d/M/yyyy", dates, dateA, dateB, false,
                               numbers, numberA, numberB);
    QVERIFY(!dates);
    // The invalid date in A ends the reading, so B is neither parsed nor stored. The key is the
    // text together with its format.
    QCOMPARE(dateParseCache().size(), 1);
    QVERIFY(!dateParseCache().value({"31/2/2020", "d/M/yyyy"}).isValid());
    readAsDatesOrNumbersCached("1/1/2020", "31/2/2020", "d/M/yyyy", "d/M/yyyy", dates, dateA, dateB, false,
                               numbers, numberA, numberB);
    QVERIFY(!dates);
    // A is written before B fails, so dateA can hold a valid date even though the pair as a whole
    // was rejected.
    QCOMPARE(dateA, QDate(2020, 1, 1));
    QCOMPARE(dateParseCache().size(), 2);

    clearValueCaches();
    QVERIFY(numberParseCache().isEmpty());
    QVERIFY(dateParseCache().isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it; without that its meta-object code would be missing at link time.
MORVANE_TEST(TestColumnAnalysis)
#include "test_columnanalysis.moc"
