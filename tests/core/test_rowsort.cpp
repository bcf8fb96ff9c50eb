/*
 * Runs sortRows on small tables written by hand and on thousands of random rows. sortRows reorders
 * a dataset in place by a list of levels, each a column number counted from 1 whose sign gives the
 * direction, and on request fills a rank column and a log with a line for each level. The small
 * tests spell out the result; the large ones work out the expected order or ranks by simpler
 * means, check that no row is lost, or run the same sort in two ways. Some tests change the
 * default locale or the current RunContext, and cleanup resets both after each run.
 */
#include "testregistry.h"

#include "core/columnanalysis.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/numbers.h"
#include "core/rowsort.h"
#include "core/runcontext.h"
#include "core/textblock.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QtTest>

#include <limits>

namespace {

// The header decides the number of columns, so each row is written with as many cells as the
// header has names.
Dataset columnDataset(const QStringList &header, const QList<QStringList> &rows)
{
    Dataset dataset;
    dataset.setColumnCount(header.size());
    for (const QStringList &row : rows)
        dataset.appendRow(row, true);
    dataset.setHeader(header);
    return dataset;
}

// The tests that ask for ranks bring an empty column named Rank along, and read the ranks from it
// afterwards.
Dataset singleColumn(const QStringList &values, bool withRankColumn = false)
{
    QList<QStringList> rows;
    for (const QString &value : values)
        rows.append(withRankColumn ? QStringList {value, QString()} : QStringList {value});
    return columnDataset(withRankColumn ? QStringList {"v", "Rank"} : QStringList {"v"}, rows);
}

// Columns count from 0 here but from 1 in the levels of sortRows, so level 2 is read back as
// column 1.
QStringList columnValues(const Dataset &dataset, int column)
{
    QStringList values;
    for (int r = 0; r < dataset.rowCount(); ++r)
        values.append(dataset.cell(RowIndex(r), ColumnIndex(column)));
    return values;
}

} // namespace

// Makes the enum known to Qt's meta-type system, which addColumn needs before a test table can
// hold its values.
Q_DECLARE_METATYPE(RankMethod)

class TestRowSort : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void order_data();
    void order();
    void levelsInPriority();
    void rankMethods_data();
    void rankMethods();
    void rankTiesNeedExactText();
    void rankByGroup();
    void nothingToSort();
    void logNamesAndDirections();
    void collationFollowsDefaultLocale();
    void parseCachesEmptied();
    void mixedColumnsStayPermutations();
    void textsInTheirOrder_data();
    void textsInTheirOrder();
    void typedLevelsInTheirOrder_data();
    void typedLevelsInTheirOrder();
    void ranksOfManyRows_data();
    void ranksOfManyRows();
    void rangesMatchOnePass_data();
    void rangesMatchOnePass();
};

// Qt Test calls this after every test function and every data row, failed ones too, so a locale or
// a row pass setting cannot leak into the next run.
void TestRowSort::cleanup()
{
    // How numbers read and how texts collate depend on this default, and most expectations here
    // are written for American English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    RunContext::current().parallelRowPasses = RunContext::ParallelRowPasses();
}

// The log column tells which type the sort settled on, so a row fails if the order is right but
// reached as the wrong type.
void TestRowSort::order_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("intelligent");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("dateFormats");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("log");

    QTest::newRow("numbers") << QStringList {"10", "9", "1.5"} << 1 << true << true << QStringList()
                             << QStringList {"1.5", "9", "10"} << "Column 'v' sorted ascending as Numeric";
    // With intelligent off the digits are compared as characters, and "1" comes before "9".
    QTest::newRow("numbers as text") << QStringList {"9", "10"} << 1 << false << true << QStringList()
                                     << QStringList {"10", "9"} << "Column 'v' sorted ascending as Text";
    QTest::newRow("numbers descending")
        << QStringList {"1", "10", "9"} << -1 << true << true << QStringList() << QStringList {"10", "9", "1"}
        << "Column 'v' sorted descending as Numeric";
    // Empty cells do not keep a column from being numeric, and they come before every number.
    QTest::newRow("empty cells first")
        << QStringList {"3", "", "10", ""} << 1 << true << true << QStringList()
        << QStringList {"", "", "3", "10"} << "Column 'v' sorted ascending as Numeric";
    // "$5" counts as 5 and "$30" as 30, so the plain 12 falls between them.
    QTest::newRow("currency") << QStringList {"12", "$30", "$5"} << 1 << true << true << QStringList()
                              << QStringList {"$5", "12", "$30"} << "Column 'v' sorted ascending as Numeric";
    // "inf" does not count as a number, and with it the column sorts as text: "10" before "5"
    // before "inf".
    QTest::newRow("infinity is text")
        << QStringList {"inf", "5", "10"} << 1 << true << true << QStringList()
        << QStringList {"10", "5", "inf"} << "Column 'v' sorted ascending as Text";
    // There is no month 31 or 15, so M/d/yyyy cannot read the whole column and d/M/yyyy is chosen.
    // That makes 2/1/2020 the second of January, the latest of the three.
    QTest::newRow("dates") << QStringList {"2/1/2020", "31/12/2019", "15/6/2019"} << 1 << true << true
                           << QStringList {"M/d/yyyy", "d/M/yyyy"}
                           << QStringList {"15/6/2019", "31/12/2019", "2/1/2020"}
                           << "Column 'v' sorted ascending as Date (d/M/yyyy)";
    // As dates the two would change places; that they stay shows that intelligent off also turns
    // date reading off, even with a matching format given.
    QTest::newRow("dates as text") << QStringList {"2/1/2020", "31/12/2019"} << 1 << false << true
                                   << QStringList {"d/M/yyyy"} << QStringList {"2/1/2020", "31/12/2019"}
                                   << "Column 'v' sorted ascending as Text";
    // Capitals have lower character codes than small letters, so "C" comes before "a".
    QTest::newRow("case sensitive") << QStringList {"b", "C", "a"} << 1 << true << true << QStringList()
                                    << QStringList {"C", "a", "b"} << "Column 'v' sorted ascending as Text";
    QTest::newRow("case insensitive") << QStringList {"b", "C", "a"} << 1 << true << false << QStringList()
                                      << QStringList {"a", "b", "C"} << "Column 'v' sorted ascending as Text";
    // Letters fold to lower case: '[' and '_' come before every letter.
    QTest::newRow("case insensitive around letters")
        << QStringList {"zeta", "[x", "Alpha", "_u", "abD", "ABc", "abcd", "AB"} << 1 << true << false
        << QStringList() << QStringList {"[x", "_u", "AB", "ABc", "abcd", "abD", "Alpha", "zeta"}
        << "Column 'v' sorted ascending as Text";
    // No collation is at work: the folded characters go by code, and "é" follows all ASCII
    // letters. So "Echo" comes before "Ébène", and "abÉz" after "ABéa" only because z follows a.
    QTest::newRow("case insensitive beyond ASCII")
        << QStringList {"Ébène", "éclair", "Echo", "ÉCHO!", "abÉz", "ABéa", "abe"} << 1 << true << false
        << QStringList() << QStringList {"abe", "ABéa", "abÉz", "Echo", "Ébène", "ÉCHO!", "éclair"}
        << "Column 'v' sorted ascending as Text";
}

void TestRowSort::order()
{
    QFETCH(QStringList, values);
    QFETCH(int, level);
    QFETCH(bool, intelligent);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, dateFormats);
    QFETCH(QStringList, expected);
    QFETCH(QString, log);

    Dataset dataset = singleColumn(values);
    QString logText;
    // After the date formats come, in order: whether to write ranks, the rank method, the group
    // column counted from 1 or 0 for none, locale awareness, case sensitivity, intelligent typing,
    // and the log, for which other tests pass a null pointer.
    sortRows(dataset, {level}, dateFormats, false, RankMethod::Minimum, 0, false, caseSensitive, intelligent,
             &logText);
    QCOMPARE(columnValues(dataset, 0), expected);
    QCOMPARE(logText, log);
}

void TestRowSort::levelsInPriority()
{
    Dataset dataset = columnDataset({"n", "t"}, {{"1", "b"}, {"2", "a"}, {"1", "a"}, {"2", "b"}});
    QString log;
    // Column n in descending order decides first, and t only orders rows with the same n: 2a, 2b,
    // 1a, 1b.
    sortRows(dataset, {-1, 2}, {}, false, RankMethod::Minimum, 0, false, true, true, &log);
    QCOMPARE(dataset, columnDataset({"n", "t"}, {{"2", "a"}, {"2", "b"}, {"1", "a"}, {"1", "b"}}));
    QCOMPARE(log,
             QStringLiteral("Column 'n' sorted descending as Numeric\nColumn 't' sorted ascending as Text"));
}

void TestRowSort::rankMethods_data()
{
    QTest::addColumn<RankMethod>("method");
    QTest::addColumn<QStringList>("ranks");

    // Sorted, the values are 1, 2, 2, 3, 4, and the two 2s hold places 2 and 3. They get 2, the
    // mean 2.5 or 3; Dense counts distinct values, so the 3 after them ranks 3 and not 4;
    // Cumulative is the last place of the tie over the number of rows, 3 / 5 = 0.6.
    QTest::newRow("Minimum") << RankMethod::Minimum << QStringList {"1", "2", "2", "4", "5"};
    QTest::newRow("Average") << RankMethod::Average << QStringList {"1", "2.5", "2.5", "4", "5"};
    QTest::newRow("Maximum") << RankMethod::Maximum << QStringList {"1", "3", "3", "4", "5"};
    QTest::newRow("Dense") << RankMethod::Dense << QStringList {"1", "2", "2", "3", "4"};
    QTest::newRow("Cumulative") << RankMethod::Cumulative << QStringList {"0.2", "0.6", "0.6", "0.8", "1"};
}

void TestRowSort::rankMethods()
{
    QFETCH(RankMethod, method);
    QFETCH(QStringList, ranks);

    Dataset dataset = singleColumn({"3", "2", "1", "4", "2"}, true);
    QString log;
    sortRows(dataset, {1}, {}, true, method, 0, false, true, true, &log);
    QCOMPARE(columnValues(dataset, 0), QStringList({"1", "2", "2", "3", "4"}));
    // The ranks belong to the rows as sorted, not to the order in which they were put in.
    QCOMPARE(columnValues(dataset, 1), ranks);
    QCOMPARE(log, QStringLiteral("Column 'v' sorted ascending as Numeric"));
}

void TestRowSort::rankTiesNeedExactText()
{
    // Equal numbers tie whatever their text; texts that only a case-insensitive
    // comparison finds equal do not.
    Dataset dataset = singleColumn({"banana", "Apple", "apple"}, true);
    sortRows(dataset, {1}, {}, true, RankMethod::Dense, 0, false, false, true, nullptr);
    // Compared as a set, because the sort finds the two spellings equal and this test leaves open
    // which comes first.
    QCOMPARE(
        QSet<QString>({dataset.cell(RowIndex(0), ColumnIndex(0)), dataset.cell(RowIndex(1), ColumnIndex(0))}),
        QSet<QString>({"apple", "Apple"}));
    // If the two spellings tied, the dense ranks would be 1, 1, 2.
    QCOMPARE(columnValues(dataset, 1), QStringList({"1", "2", "3"}));

    Dataset numbers = singleColumn({"2.0", "1", "2"}, true);
    sortRows(numbers, {1}, {}, true, RankMethod::Maximum, 0, false, true, true, nullptr);
    // "2.0" and "2" are one number and share places 2 and 3, so both get the higher.
    QCOMPARE(columnValues(numbers, 1), QStringList({"1", "3", "3"}));
}

void TestRowSort::rankByGroup()
{
    Dataset dataset = columnDataset(
        {"g", "v", "Rank"}, {{"x", "5", ""}, {"y", "1", ""}, {"x", "3", ""}, {"Y", "1", ""}, {"x", "3", ""}});
    // The whole table is sorted by v, but ranks are counted inside each value of column g. The x
    // rows hold 3, 3, 5, so the 3s get 2 / 3 and the 5 gets 3 / 3. The rows y and Y come to 1
    // either way: as groups of one, or as a tie of two in one group.
    sortRows(dataset, {2}, {}, true, RankMethod::Cumulative, 1, false, true, true, nullptr);
    const QStringList expectedRanks {"1", "1", "0.666666666666667", "0.666666666666667", "1"};
    QCOMPARE(columnValues(dataset, 1), QStringList({"1", "1", "3", "3", "5"}));
    QCOMPARE(columnValues(dataset, 2), expectedRanks);
}

void TestRowSort::nothingToSort()
{
    Dataset empty = singleColumn({}, true);
    // Text left in the log beforehand shows that sortRows replaces it instead of adding to it.
    QString log = QStringLiteral("old");
    // With no cells to tell a type by, both levels are logged as Text, but each still gets its
    // line.
    sortRows(empty, {1, -2}, {}, true, RankMethod::Minimum, 0, false, true, true, &log);
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(log,
             QStringLiteral("Column 'v' sorted ascending as Text\nColumn 'Rank' sorted descending as Text"));

    const Dataset original = singleColumn({"2", "1"}, true);
    Dataset dataset = original;
    // Without levels there is no order to rank by, so the Rank column stays empty although ranks
    // are asked for, and the log is emptied.
    sortRows(dataset, {}, {}, true, RankMethod::Minimum, 0, false, true, true, &log);
    QCOMPARE(dataset, original);
    QCOMPARE(log, QString());

    // Levels naming no column are left out of the sort.
    sortRows(dataset, {5, 1}, {}, false, RankMethod::Minimum, 0, false, true, true, &log);
    QCOMPARE(columnValues(dataset, 0), QStringList({"1", "2"}));
    QCOMPARE(log,
             QStringLiteral("Column '5' sorted ascending as Text\n"
                            "Column 'v' sorted ascending as Numeric"));
}

void TestRowSort::logNamesAndDirections()
{
    // A name holding "%2" is put in as it is.
    Dataset dataset = columnDataset({"a%2b", "", "c"}, {{"1", "2", "3"}});
    QString log;
    // Filling in the log text one placeholder after another could take the "%2" of the name for
    // one of its own. The second column has an empty name and so goes by its number.
    sortRows(dataset, {-1, 2, 3}, {}, false, RankMethod::Minimum, 0, false, true, false, &log);
    QCOMPARE(log,
             QStringLiteral("Column 'a%2b' sorted descending as Text\nColumn '2' sorted ascending as Text\n"
                            "Column 'c' sorted ascending as Text"));

    // With no header in use the column goes by its number; intelligent typing is on this time, so
    // the log says Numeric.
    dataset.setHasHeader(false);
    sortRows(dataset, {2}, {}, false, RankMethod::Minimum, 0, false, true, true, &log);
    QCOMPARE(log, QStringLiteral("Column '2' sorted ascending as Numeric"));
}

void TestRowSort::collationFollowsDefaultLocale()
{
    const QStringList values {"\u00f6", "z", "a"};

    // sortRows is given no locale and has to look up the default at each call. In Swedish ö is a
    // letter of its own after z, in German it sorts with o, so a collator kept from the first sort
    // would fail the second.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    Dataset swedish = singleColumn(values);
    sortRows(swedish, {1}, {}, false, RankMethod::Minimum, 0, true, true, true, nullptr);
    QCOMPARE(columnValues(swedish, 0), QStringList({"a", "z", "\u00f6"}));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Dataset german = singleColumn(values);
    sortRows(german, {1}, {}, false, RankMethod::Minimum, 0, true, true, true, nullptr);
    QCOMPARE(columnValues(german, 0), QStringList({"a", "\u00f6", "z"}));
}

void TestRowSort::parseCachesEmptied()
{
    // "1.5" reads as a number in English but not in German, so a German reading
    // that still finds the number comes from the cache.
    const auto cachedPairIsNumbers = [] {
        bool bothDates = false;
        bool bothNumbers = false;
        QDate dateA;
        QDate dateB;
        double numberA = 0;
        double numberB = 0;
        readAsDatesOrNumbersCached(QStringLiteral("1.5"), QStringLiteral("2.5"), QString(), QString(),
                                   bothDates, dateA, dateB, true, bothNumbers, numberA, numberB);
        return bothNumbers;
    };
    // The first call fills the cache in English. The second, already under German, still finds
    // numbers, which proves that the cache answers; without that step the last check would say
    // nothing about the sort.
    QVERIFY(cachedPairIsNumbers());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(cachedPairIsNumbers());

    Dataset dataset = singleColumn({"2/1/2020", "1/1/2020", "x"});
    sortRows(dataset, {1}, {QStringLiteral("d/M/yyyy")}, false, RankMethod::Minimum, 0, false, true, true,
             nullptr);
    // The sort in between has emptied the cache, so "1.5" is read afresh, in German, and is no
    // number any more.
    QVERIFY(!cachedPairIsNumbers());
}

// Compared as numbers where both read and as texts otherwise, cells can go in a circle: 9 is below
// 10, "10" below "1x", and "1x" below "9". Standard sort algorithms have undefined behaviour on
// such a comparison, so rows could be lost or doubled.
void TestRowSort::mixedColumnsStayPermutations()
{
    // Numbers mixed with words, empty cells and nan give no consistent order;
    // every sort must still hand back each row exactly once.
    const QStringList pool {"",   "nan", "NaN", "x",   "1x",    "$3",    "-2",
                            "10", "9",   "2",   "1e3", "apple", "Apple", " 4 "};
    // The fixed seed gives the same rows in every run, so a failure can be repeated.
    QRandomGenerator random(20261214);
    QList<QStringList> rows;
    for (int i = 0; i < 2000; ++i)
        rows.append(
            {QString::number(i), pool.at(random.bounded(pool.size())), pool.at(random.bounded(pool.size()))});
    Dataset dataset = columnDataset({"id", "a", "b"}, rows);

    // The levels name columns 2 and 3 only; column 1 holds the ids and just travels along to show
    // where each row went.
    const QList<QList<int>> levelLists {{2}, {-2, 3}, {3, -2}, {-3}};
    // The dataset is not rebuilt between rounds. Rounds 4 to 7 repeat the settings of rounds 0 to
    // 3, but on rows that earlier sorts have already ordered.
    for (int round = 0; round < 8; ++round) {
        const bool caseSensitive = round % 2 == 0;
        const bool localeAware = round % 4 == 3;
        sortRows(dataset, levelLists.at(round % levelLists.size()), {}, false, RankMethod::Minimum, 0,
                 localeAware, caseSensitive, true, nullptr);
        QList<int> ids;
        for (const QString &id : columnValues(dataset, 0))
            ids.append(id.toInt());
        // Once sorted, the ids must read 0, 1, 2 and so on; a doubled or lost row breaks the
        // sequence at its place.
        std::sort(ids.begin(), ids.end());
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(ids.at(i), i);
        // Rows missing at the very end would leave the sequence intact, so the count is checked as
        // well.
        QCOMPARE(ids.size(), rows.size());
    }
}

void TestRowSort::textsInTheirOrder_data()
{
    QTest::addColumn<int>("distinct");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("localeAware");
    // The number limits the seeds from which words are made: 40 seeds give at most 40 texts for
    // 3000 rows, while among 100000 seeds few rows draw the same one.
    QTest::newRow("few distinct texts, case aside") << 40 << false << false;
    QTest::newRow("few distinct texts, case kept") << 40 << true << false;
    QTest::newRow("mostly distinct texts, case aside") << 100000 << false << false;
    QTest::newRow("few distinct texts, locale aware") << 40 << true << true;
    QTest::newRow("mostly distinct texts, locale aware") << 100000 << true << true;
}

// Texts sorted by their places among the distinct texts, or compared afresh where nearly all
// differ, come in the order of the texts themselves, equal ones by the next level.
void TestRowSort::textsInTheirOrder()
{
    QFETCH(int, distinct);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, localeAware);
    const QString letters = QStringLiteral("aAbBéÉ_z");
    QRandomGenerator random(20261215);
    QList<QStringList> rows;
    for (int i = 0; i < 3000; ++i) {
        // A word follows from its seed alone, so drawing the same number again gives the same text
        // again. That is how distinct limits the variety.
        QRandomGenerator word(quint32(random.bounded(distinct)));
        QString text;
        // The upper bound is exclusive, so words have 1 to 5 letters.
        for (int k = int(word.bounded(1, 6)); k > 0; --k)
            text.append(letters.at(int(word.bounded(letters.size()))));
        rows.append({text, QString::number(i)});
    }
    Dataset dataset = columnDataset({"text", "id"}, rows);
    // The second level sorts ids downwards, against the order in which the rows were put in, so
    // equal texts cannot come out right by merely keeping their places.
    sortRows(dataset, {1, -2}, {}, false, RankMethod::Minimum, 0, localeAware, caseSensitive, true, nullptr);

    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Built from the default locale, the one sortRows goes by when it is locale aware.
    const QCollator collator {QLocale()};
    // The reference order compares whole texts each time, with no shortcut. Ids are unique, so no
    // two rows tie in the end and the comparison of ids below is exact.
    std::stable_sort(rows.begin(), rows.end(), [&](const QStringList &a, const QStringList &b) {
        const int order
            = localeAware ? collator.compare(a.at(0), b.at(0)) : QString::compare(a.at(0), b.at(0), cs);
        return order != 0 ? order < 0 : a.at(1).toInt() > b.at(1).toInt();
    });
    QStringList expected;
    for (const QStringList &row : rows)
        expected.append(row.at(1));
    QCOMPARE(columnValues(dataset, 1), expected);
}

// Levels here are 2 for the numbers, 3 for the dates and 4 for the words; the id in column 1 is
// never sorted by.
void TestRowSort::typedLevelsInTheirOrder_data()
{
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<bool>("caseSensitive");
    QTest::newRow("numbers") << QList<int> {2} << true;
    QTest::newRow("numbers descending") << QList<int> {-2} << true;
    QTest::newRow("dates, then numbers descending") << QList<int> {3, -2} << true;
    QTest::newRow("words descending, then dates, then numbers") << QList<int> {-4, 3, 2} << true;
    QTest::newRow("words case aside, then numbers descending") << QList<int> {4, -2} << false;
}

// Typed columns whose cells all read as numbers or dates, but empty ones, come in the order of
// the values, empty cells first; equal values, however written, keep their order.
void TestRowSort::typedLevelsInTheirOrder()
{
    QFETCH(QList<int>, levels);
    QFETCH(bool, caseSensitive);
    // "0" and "-0", or "2" and "2.0", are equal values written differently, and rows holding them
    // must keep their order.
    const QStringList numbers {"",   "0",  "-0",  "2",   "2.0",      "-1.5",
                               "10", "$3", "1e3", "0.1", "-1234.56", "1234.56"};
    const QStringList dates {"", "1/2/2020", "01/02/2020", "31/12/2019", "2/1/2020", "15/6/2019"};
    const QStringList words {"b", "a", "B", "\u00e9", "A", "ab"};
    const QString dateFormat = QStringLiteral("d/M/yyyy");
    QRandomGenerator random(20261216);
    QList<QStringList> rows;
    for (int i = 0; i < 2000; ++i) {
        // Half the numbers from the list, half of two decimals, so that every byte of them differs.
        const QString number = i % 2 == 0
            ? numbers.at(random.bounded(numbers.size()))
            : QString::number(random.bounded(-1000000, 1000000) / 100.0, 'f', 2);
        rows.append({QString::number(i), number, dates.at(random.bounded(dates.size())),
                     words.at(random.bounded(words.size()))});
    }
    Dataset dataset = columnDataset({"id", "number", "date", "word"}, rows);
    QString log;
    sortRows(dataset, levels, {dateFormat}, false, RankMethod::Minimum, 0, false, caseSensitive, true, &log);
    // If the number or date column were taken for text, the test would not reach the typed sort it
    // is meant for; the log is printed when that happens.
    QVERIFY2(!log.contains(QRegularExpression(QStringLiteral("'(number|date)' sorted \\w+ as Text"))),
             qPrintable(log));

    // Both read: by value, else as texts; every cell that does not read is empty here.
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Restates the rule of the sort for two cells of one column and returns -1, 0 or 1, or the
    // sign of the text comparison, always for ascending order.
    const auto order = [&](const QStringList &a, const QStringList &b, int column) {
        const QString &x = a.at(column);
        const QString &y = b.at(column);
        if (column == 1 || column == 2) {
            bool xRead = false;
            bool yRead = false;
            double xValue = 0;
            double yValue = 0;
            if (column == 1) {
                xValue = parseDouble(x, false, true, &xRead);
                yValue = parseDouble(y, false, true, &yRead);
            } else {
                const QDate xDate = QDate::fromString(x, dateFormat);
                const QDate yDate = QDate::fromString(y, dateFormat);
                xRead = xDate.isValid();
                yRead = yDate.isValid();
                xValue = double(xDate.toJulianDay());
                yValue = double(yDate.toJulianDay());
            }
            // Neither of 0 and -0 is smaller than the other, so they give 0 and the next level
            // decides.
            if (xRead && yRead)
                return xValue < yValue ? -1 : (yValue < xValue ? 1 : 0);
        }
        // Reached by words and by pairs with an empty cell: an empty text sorts before any other,
        // and two empty ones are equal.
        return QString::compare(x, y, cs);
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const QStringList &a, const QStringList &b) {
        for (const int level : levels) {
            const int sign = order(a, b, qAbs(level) - 1);
            // A descending level turns the sign around rather than the finished list, so rows that
            // tie still keep their first order.
            if (sign != 0)
                return level > 0 ? sign < 0 : sign > 0;
        }
        return false;
    });
    // The ids show the place of every single row, so equal values in the wrong order are noticed
    // too.
    QStringList expected;
    for (const QStringList &row : rows)
        expected.append(row.at(0));
    QCOMPARE(columnValues(dataset, 0), expected);
}

void TestRowSort::ranksOfManyRows_data()
{
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("localeAware");
    QTest::newRow("numbers descending") << QList<int> {-2} << true << false;
    QTest::newRow("words, then numbers") << QList<int> {3, 2} << true << false;
    // Case aside, "b" and "B" fall together in the order, but ties need exactly the same text, so
    // new ranks start inside such a stretch.
    QTest::newRow("words case aside") << QList<int> {3} << false << false;
    QTest::newRow("words locale aware, then numbers") << QList<int> {3, -2} << true << true;
}

// Each row's minimum rank is one more than the rows before the first that ties with it, rows tying
// where every level holds equal numbers or exactly the same text.
void TestRowSort::ranksOfManyRows()
{
    QFETCH(QList<int>, levels);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, localeAware);
    const QStringList numbers {"", "0", "-0", "2", "2.0", "-1.5", "10", "$3", "1e3", "0.1"};
    const QStringList words {"b", "a", "B", "\u00e9", "A", "ab", "e"};
    QRandomGenerator random(20261217);
    QList<QStringList> rows;
    for (int i = 0; i < 3000; ++i) {
        // Quarters are exact as doubles, and 600 possible values over half of 3000 rows make many
        // real ties.
        const QString number = i % 2 == 0 ? numbers.at(random.bounded(numbers.size()))
                                          : QString::number(random.bounded(-300, 300) / 4.0);
        rows.append({QString::number(i), number, words.at(random.bounded(words.size())), QString()});
    }
    Dataset dataset = columnDataset({"id", "number", "word", "Rank"}, rows);
    sortRows(dataset, levels, {}, true, RankMethod::Minimum, 0, localeAware, caseSensitive, true, nullptr);

    // Ranks follow the sorted ids: rows tie with the row before them as the sort left them.
    const auto ties = [&](int a, int b) {
        // Rows tie only if all levels agree, so the first level that differs settles it.
        for (const int level : levels) {
            const int column = qAbs(level) - 1;
            const QString &x = rows.at(a).at(column);
            const QString &y = rows.at(b).at(column);
            bool xRead = false;
            bool yRead = false;
            const double xValue = parseDouble(x, false, true, &xRead);
            const double yValue = parseDouble(y, false, true, &yRead);
            // The condition covers both tests before the question mark: only the number column
            // goes by value, and only if both cells read. Empty numbers therefore tie with each
            // other as equal texts.
            if (column == 1 && xRead && yRead ? xValue != yValue : x != y)
                return false;
        }
        return true;
    };
    // The order is taken from the result as it is, so this test judges the ranks alone; the order
    // itself is checked by the tests above.
    const QStringList ids = columnValues(dataset, 0);
    QStringList expected;
    int runStart = 0;
    for (int i = 0; i < ids.size(); ++i) {
        // Comparing with the row just before is enough, since a run of ties holds equal values
        // throughout. Rows at places 4, 5 and 6 counted from 0 that tie all get the rank 5.
        if (i > 0 && !ties(ids.at(i - 1).toInt(), ids.at(i).toInt()))
            runStart = i;
        expected.append(QString::number(runStart + 1));
    }
    QCOMPARE(columnValues(dataset, 3), expected);
}

void TestRowSort::rangesMatchOnePass_data()
{
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<bool>("blocks");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("localeAware");
    QTest::addColumn<bool>("addRank");
    QTest::newRow("words, then numbers descending") << QList<int> {4, -2} << 100 << false << true << false << false;
    QTest::newRow("words, then numbers, in blocks") << QList<int> {4, 2} << 100 << true << true << false << false;
    QTest::newRow("dates descending, then words case aside")
        << QList<int> {-3, 4} << 100 << true << false << false << false;
    // Column 5 draws from 2000 values: a range of 100 rows can hold at most 100 of them, the 2950
    // rows together far more.
    QTest::newRow("mostly distinct texts, too many once joined")
        << QList<int> {5, 1} << 100 << true << true << false << false;
    QTest::newRow("mostly distinct texts, too many in a range")
        << QList<int> {5} << 1500 << true << true << false << false;
    QTest::newRow("numbers and words, compared row by row") << QList<int> {6, -4} << 100 << true << false << false << false;
    QTest::newRow("locale aware words, ranked") << QList<int> {4, -2} << 100 << true << true << true << true;
    QTest::newRow("numbers ranked") << QList<int> {-2} << 7 << false << true << false << true;
}

// Rows read and ordered in ranges on threads come in the order, with the ranks and log, of one
// pass over them.
void TestRowSort::rangesMatchOnePass()
{
    QFETCH(QList<int>, levels);
    QFETCH(int, rangeRows);
    QFETCH(bool, blocks);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, localeAware);
    QFETCH(bool, addRank);
    const QStringList numbers {"", "0", "-0", "2", "2.0", "-1.5", "10", "1e3", "0.1", "-1234.56"};
    const QStringList dates {"", "1/2/2020", "01/02/2020", "31/12/2019", "2/1/2020", "15/6/2019"};
    // One word begins with a character beyond U+FFFF, which a QString holds as two units.
    const QStringList words {"b", "a", "B", "\u00e9", "A", "ab", "\U0001F600x", "e"};
    const QStringList mixed {"x", "3", "", "2020", "\u00e9", "-1", "a b"};
    QRandomGenerator random(20261218);
    QList<QStringList> rows;
    // 2950 is no multiple of 7, 100 or 1500, so cut at those sizes the last range is a short one,
    // 50 rows at 100.
    for (int i = 0; i < 2950; ++i) {
        const QString number = i % 2 == 0 ? numbers.at(random.bounded(numbers.size()))
                                          : QString::number(random.bounded(-1000000, 1000000) / 100.0, 'f', 2);
        rows.append({QString::number(i), number, dates.at(random.bounded(dates.size())),
                     words.at(random.bounded(words.size())), QString::number(random.bounded(2000)),
                     // Numbers where the column's type is told, words later: a typed level
                     // compared row by row.
                     i < 100 ? QString::number(random.bounded(50)) : mixed.at(random.bounded(mixed.size())),
                     QString()});
    }
    const QStringList header {"id", "number", "date", "word", "text", "mixed", "Rank"};
    Dataset table = columnDataset(header, rows);
    // Brings the same cells in as one text block instead of row by row. The dataset is started
    // anew, as the rows would otherwise be in it twice.
    if (blocks) {
        TextBlock block;
        for (const QStringList &row : qAsConst(rows)) {
            for (const QString &cell : row)
                block.appendCell(cell);
            block.endRow();
        }
        table = Dataset();
        table.setColumnCount(header.size());
        table.appendTextRows(std::move(block));
        table.setHeader(header);
    }
    // Sorts a copy, so both runs start from the same rows and the table stays unsorted for the
    // last check. The settings remain in the RunContext until the next call or cleanup.
    const auto sorted = [&](const RunContext::ParallelRowPasses &passes, QString *log) {
        RunContext::current().parallelRowPasses = passes;
        Dataset dataset = table;
        sortRows(dataset, levels, {QStringLiteral("d/M/yyyy")}, addRank, RankMethod::Minimum, 0, localeAware,
                 caseSensitive, true, log);
        return dataset;
    };
    QString onePassLog;
    QString rangesLog;
    // This run is set up to keep to one pass and the next to work in ranges of rangeRows rows.
    // Everything else is equal, so a difference can only come from the cutting and joining.
    const Dataset onePass = sorted({std::numeric_limits<int>::max(), 100, 1}, &onePassLog);
    const Dataset ranges = sorted({0, rangeRows, 3}, &rangesLog);
    QCOMPARE(ranges.headerList(), onePass.headerList());
    // Column 0 holds the ids, so a wrong order shows there first, before the other cells and the
    // ranks are compared.
    for (int c = 0; c < header.size(); ++c)
        QCOMPARE(columnValues(ranges, c), columnValues(onePass, c));
    QCOMPARE(rangesLog, onePassLog);
    // If neither run had moved a row, all the comparisons above would still agree; this makes sure
    // that there was something to sort.
    QVERIFY(columnValues(onePass, 0) != columnValues(table, 0));
}

MORVANE_TEST(TestRowSort)
#include "test_rowsort.moc"
