/*
 * Checks the counting of n-grams, runs of neighbouring words, from the splitting of one text up to
 * a whole transform run. The early tests call splitIntoWords and wordSequences directly; later
 * ones run the transform by name over tables built by texts() and compare what comes out with
 * fixed rows. Two tests reach the expected result by a second way instead: a recount of random
 * texts in an ordered map, and a run in one pass set against a run in ranges of rows. The last
 * test builds the transform itself so that it can listen to its progress.
 */
#include "transforms/analysis/transformngram.h"

#include "core/enums.h"
#include "core/numbers.h"
#include "core/rowsort.h"
#include "coremetatypes.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/analysis/wordsequences.h"
#include "transforms/parameter.h"

#include <QMap>
#include <QRandomGenerator>
#include <QtTest>

namespace {

const QString Ngram = QStringLiteral("Ngram");

using namespace TransformFixture;

// Column 1 holds the text and column 2 the amount, so tests name them "1" and "2". value() gives
// an empty string past the end of a list, so sums may be left out or be shorter than cells; the
// Amount column is there either way, with empty cells.
Dataset texts(const QStringList &cells, const QStringList &sums = {})
{
    Rows rows;
    for (int r = 0; r < cells.size(); ++r)
        rows.append({cells.at(r), sums.value(r)});
    return table({"Text", "Amount"}, rows);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is no test itself: it fills the data rows for the slot of the same name, which then runs
// once per row.
class TestTransformNgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void words_data();
    void words();
    void sequences();
    void run_data();
    void run();
    void agreesWithAnOrderedMapOfWordLists_data();
    void agreesWithAnOrderedMapOfWordLists();
    void drilldownListsEachRowOnce();
    void rangesAsOnePass_data();
    void rangesAsOnePass();
    void progressInTwoPhases();
};

// Qt Test calls this once, before the first test function, so the prototypes are registered for
// the whole class.
void TestTransformNgram::initTestCase()
{
    registerTestTransforms();
}

// Called once after the last test function, also when tests have failed.
void TestTransformNgram::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformNgram::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("words");

    // The apostrophe stays inside its word while the hyphen ends one. Without case sensitivity the
    // words come back in lower case, so "Don't" becomes "don't".
    QTest::newRow("apostrophe inside, hyphen between")
        << "Don't stop-me" << false << QStringList {"don't", "stop", "me"};
    QTest::newRow("case kept") << "Don't stop-me" << true << QStringList {"Don't", "stop", "me"};
    QTest::newRow("typographic apostrophe and underscore split")
        << "it’s a_b" << true << QStringList {"it", "s", "a", "b"};
    // Digits of other scripts are kept as written, and Ä is folded like an ASCII letter. The full
    // stop separates, so 2.5 is the two words 2 and 5.
    QTest::newRow("digits and letters of other scripts")
        << "x1 ٣٤ Ärger, 2.5" << false << QStringList {"x1", "٣٤", "ärger", "2", "5"};
    // The emoji takes two UTF-16 code units, and neither may end up in a word or glue "ab" to
    // "cd".
    QTest::newRow("a surrogate pair separates")
        << QString("ab") + QString::fromUcs4(U"\U0001F600") + "cd" << true << QStringList {"ab", "cd"};
    QTest::newRow("no words") << " -- !" << true << QStringList();
}

void TestTransformNgram::words()
{
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, words);

    QCOMPARE(splitIntoWords(text, caseSensitive), words);
}

// Sequences come by length first, then by their place in the text. A repeated one is listed again
// ("a" twice here), which lets a caller count occurrences by counting entries.
void TestTransformNgram::sequences()
{
    QCOMPARE(wordSequences("a b a", 1, 2, true),
             (QList<QStringList> {{"a"}, {"b"}, {"a"}, {"a", "b"}, {"b", "a"}}));
    // Three ranges with nothing to list: longer than the two words there are, a maximum below the
    // minimum, and a minimum of 0. The last must not produce empty sequences.
    QCOMPARE(wordSequences("a b", 3, 4, true), QList<QStringList>());
    QCOMPARE(wordSequences("a b", 2, 1, true), QList<QStringList>());
    QCOMPARE(wordSequences("a b", 0, 1, true), QList<QStringList>());
}

void TestTransformNgram::run_data()
{
    QTest::addColumn<Dataset>("input");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("resultText");

    // Adding other ParameterValues to these replaces the values of the same name: with {"Max_N",
    // 1} added, the maximum of 2 becomes 1 and the rest stays.
    const ParameterValues oneTwo {{"Column", "1"}, {"Min_N", 1}, {"Max_N", 2}};
    // The first header takes the name of the text column. The last is "Rows" when occurrences are
    // counted, and the name of the summed column when Sum is set.
    const QStringList counted {"Text Ngrams", "Words", "Rows"};
    // Three words give two pairs and three single words. Each occurs once, so the text decides
    // within a length: "cat sat" comes before "the cat".
    QTest::newRow("longest first, then total, then text") << texts({"the cat sat"}) << oneTwo << counted
                                                          << Rows {{"cat sat", "2", "1"},
                                                                   {"the cat", "2", "1"},
                                                                   {"cat", "1", "1"},
                                                                   {"sat", "1", "1"},
                                                                   {"the", "1", "1"}}
                                                          << QStringList() << "5 ngrams from 1 rows";
    // Texts equal as numbers tie in the sort: they keep the order of their words as texts.
    QTest::newRow("ties in words, total and number")
        << texts({"1 01 001 1 01 001"}) << oneTwo << counted
        << Rows {{"01 001", "2", "2"}, {"1 01", "2", "2"}, {"001 1", "2", "1"},
                 {"001", "1", "2"},    {"01", "1", "2"},   {"1", "1", "2"}}
        << QStringList() << "6 ngrams from 1 rows";
    // The full stops split the first cell into 2, 00, 1 and 0, so 00 is met before 0. Both are
    // zero as numbers and both occur once, yet 0 must be listed first, as it is the lesser text. 1
    // and 2 lead because they occur twice.
    QTest::newRow("single numbers that tie, met out of their order as texts")
        << texts({"2.00 1.0", "1 01 2"}) << oneTwo + ParameterValues {{"Max_N", 1}} << counted
        << Rows {{"1", "1", "2"}, {"2", "1", "2"}, {"0", "1", "1"}, {"00", "1", "1"}, {"01", "1", "1"}}
        << QStringList() << "5 ngrams from 2 rows";
    // The three a's of one cell add 3 to the total, although only one row holds them.
    QTest::newRow("every occurrence counts")
        << texts({"a a a", "b"}) << oneTwo + ParameterValues {{"Max_N", 1}} << counted
        << Rows {{"a", "1", "3"}, {"b", "1", "1"}} << QStringList() << "2 ngrams from 2 rows";
    // Blank and empty cells give no words but still count as rows read, hence 3 ngrams from 5
    // rows. "B b" folds to two occurrences of b.
    QTest::newRow("numeric totals order, case folded")
        << texts({"B b", "a", "  ", "", "c"})
        << ParameterValues {{"Column", "1"}, {"Max_N", 1}, {"Case_Sensitive", false}} << counted
        << Rows {{"b", "1", "2"}, {"a", "1", "1"}, {"c", "1", "1"}} << QStringList()
        << "3 ngrams from 5 rows";
    // The amount of a row is added to each of its words: x gets 2.5 + 0 - 1 = 1.5, and y gets 2.5
    // and nothing from the empty cell, which causes no warning. The larger total puts y before x.
    QTest::newRow("sums, with 0 and empty adding nothing")
        << texts({"x y", "x", "y", "x"}, {"2.5", "0", "", "-1"})
        << ParameterValues {{"Column", "1"}, {"Max_N", 1}, {"Sum", "2"}}
        << QStringList {"Text Ngrams", "Words", "Amount"} << Rows {{"y", "1", "2.5"}, {"x", "1", "1.5"}}
        << QStringList() << "2 ngrams from 4 rows";
    // 53.825 + 10.367 is 64.192, and less 57.527 that leaves 6.665. The comparison is of texts, so
    // a stray last digit from binary rounding would fail it.
    QTest::newRow("decimal sums add up exactly")
        << texts({"x", "x", "x"}, {"53.825", "10.367", "-57.527"})
        << ParameterValues {{"Column", "1"}, {"Max_N", 1}, {"Sum", "2"}}
        << QStringList {"Text Ngrams", "Words", "Amount"} << Rows {{"x", "1", "6.665"}} << QStringList()
        << "1 ngrams from 3 rows";
    // The heading counts all six bad values, but only five are written out before the rest are
    // summed up as "+ 1 other". Row numbers in messages start at 1. The one good value, in row 7,
    // is still added.
    QTest::newRow("bad sums") << texts({"a", "a", "a", "a", "a", "a", "a"},
                                       {"p", "q", "r", "s", "t", "u", "1234.5"})
                              << ParameterValues {{"Column", "1"}, {"Max_N", 1}, {"Sum", "2"}}
                              << QStringList {"Text Ngrams", "Words", "Amount"} << Rows {{"a", "1", "1234.5"}}
                              << QStringList {"'6' non-numeric values:",
                                              "Invalid numeric value 'p' for column 'Amount' row 1",
                                              "Invalid numeric value 'q' for column 'Amount' row 2",
                                              "Invalid numeric value 'r' for column 'Amount' row 3",
                                              "Invalid numeric value 's' for column 'Amount' row 4",
                                              "Invalid numeric value 't' for column 'Amount' row 5",
                                              "+ 1 other"}
                              << "1 ngrams from 7 rows";
    // The run ends with a warning and no rows, yet keeps the usual header. The input row is not
    // counted as read, so the text says 0 rows.
    QTest::newRow("maximum below minimum")
        << texts({"a b"}) << ParameterValues {{"Column", "1"}, {"Min_N", 3}, {"Max_N", 2}} << counted
        << Rows() << QStringList {"Maximum N must be >= Minimum N"} << "0 ngrams from 0 rows";
    // A table without headers has no column name to put before "Ngrams".
    QTest::newRow("no header") << table({}, {{"a b", "x"}}) << ParameterValues {{"Column", "1"}, {"Min_N", 2}}
                               << QStringList {"Ngrams", "Words", "Rows"} << Rows {{"a b", "2", "1"}}
                               << QStringList() << "1 ngrams from 1 rows";
    QTest::newRow("no column") << texts({"a"}) << ParameterValues() << QStringList {"Ngrams", "Words", "Rows"}
                               << Rows() << QStringList {"1 option not set ('Column')"}
                               << "0 ngrams from 0 rows";
    // With no rows the header is still built from the chosen column, unlike the case above where
    // no column is set.
    QTest::newRow("no rows") << texts({}) << oneTwo << counted << Rows() << QStringList()
                             << "0 ngrams from 0 rows";
    // All 70,000 words tie in length and total, so the order as texts decides: w0, w1, w10, w100
    // and so on. The list is therefore sorted before the expected rows are made from it.
    QStringList distinct;
    for (int w = 0; w < 70000; ++w)
        distinct.append(QStringLiteral("w%1").arg(w));
    QStringList sorted = distinct;
    sorted.sort();
    Rows eachOnce;
    for (const QString &word : qAsConst(sorted))
        eachOnce.append({word, "1", "1"});
    QTest::newRow("more rows than a thread writes at a time")
        << texts(distinct) << oneTwo + ParameterValues {{"Max_N", 1}} << counted << eachOnce << QStringList()
        << "70,000 ngrams from 70,000 rows";
}

// QCOMPARE leaves the function at the first difference, so wrong headers hide differences in the
// rows, warnings and result text behind them.
void TestTransformNgram::run()
{
    QFETCH(Dataset, input);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QStringList, warnings);
    QFETCH(QString, resultText);

    const TransformRun run = runTransform(Ngram, values, {input});
    QCOMPARE(run.dataset.headers(), header);
    QCOMPARE(rowsOf(run.dataset), rows);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.resultText, resultText);
}

void TestTransformNgram::agreesWithAnOrderedMapOfWordLists_data()
{
    QTest::addColumn<int>("minimumN");
    QTest::addColumn<int>("maximumN");
    QTest::addColumn<bool>("caseSensitive");

    QTest::newRow("1 to 3") << 1 << 3 << true;
    // Cells below have up to 11 words, so sequences of nine do occur.
    QTest::newRow("2 to 9, case folded") << 2 << 9 << false;
    QTest::newRow("4 only") << 4 << 4 << true;
}

// The n-grams counted in a tree of word lists in their order, then sorted as the result is: the
// rows, totals and order the counting by hash must give.
void TestTransformNgram::agreesWithAnOrderedMapOfWordLists()
{
    QFETCH(int, minimumN);
    QFETCH(int, maximumN);
    QFETCH(bool, caseSensitive);

    // Some words share their first 8 or 16 characters, or differ only in length past them.
    const QStringList vocabulary {"a",
                                  "A",
                                  "b",
                                  "1",
                                  "01",
                                  "cat",
                                  "Cat",
                                  "sat",
                                  "don't",
                                  "\u00e9t\u00e9",
                                  "christensen98955",
                                  "christensen98954",
                                  "christensen9895",
                                  "christensen989550",
                                  "christensen98955\u00e9",
                                  "christen",
                                  "christens"};
    // The seed follows from the lengths, 13 for 1 to 3 and 29 for 2 to 9, so the data rows get
    // different texts but a failure comes back on every run.
    QRandomGenerator random(quint32(minimumN * 10 + maximumN));
    QStringList cells;
    for (int r = 0; r < 300; ++r) {
        QStringList words;
        // Gives 0 to 11 words, so some cells are empty and others too short for the minimum
        // length.
        const int count = int(random.bounded(12u));
        for (int w = 0; w < count; ++w)
            words.append(vocabulary.at(int(random.bounded(quint32(vocabulary.size())))));
        // Every third cell is joined by commas. They separate words just as spaces do, so the
        // counts must not depend on which one stands between the words.
        cells.append(words.join(r % 3 ? QStringLiteral(" ") : QStringLiteral(", ")));
    }
    // The map keeps the word lists in the order of their words as texts. That order matters later:
    // rows such as "01" and "1" tie in the sort and must stay as they went in.
    QMap<QStringList, double> totals;
    for (const QString &cell : qAsConst(cells)) {
        for (const QStringList &ngram : wordSequences(cell.trimmed(), minimumN, maximumN, caseSensitive))
            totals[ngram] += 1.0;
    }
    Dataset expected;
    expected.setColumnCount(3);
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        expected.appendRow({it.key().join(' '), formatInteger(it.key().size()), formatNumber(it.value())},
                           false);
    // The numbers are columns counted from 1, negative for descending: most words first, then the
    // largest total, then the text ascending.
    sortRows(expected, {-2, -3, 1}, QStringList(), false, RankMethod::Minimum, 0, false, true, true, nullptr);

    const TransformRun run = runTransform(
        Ngram, {{"Column", "1"}, {"Min_N", minimumN}, {"Max_N", maximumN}, {"Case_Sensitive", caseSensitive}},
        {texts(cells)});
    QCOMPARE(rowsOf(run.dataset), rowsOf(expected));
}

// Row 0 holds "a" three times. It adds 3 to the total of 4 but must be listed once among the rows
// behind that total. Row indexes start at 0 here.
void TestTransformNgram::drilldownListsEachRowOnce()
{
    const TransformRun run = runTransform(Ngram, {{"Column", "1"}, {"Max_N", 1}, {"Drilldown", true}},
                                          {texts({"a a a", "b", "a"})});
    QCOMPARE(rowsOf(run.dataset), (Rows {{"a", "1", "4"}, {"b", "1", "1"}}));
    QCOMPARE(run.dataset.marks().drilldownRows(RowIndex(0), ColumnIndex(2)),
             (QList<RowIndex> {RowIndex(0), RowIndex(2)}));
    QCOMPARE(run.dataset.marks().drilldownRows(RowIndex(1), ColumnIndex(0)), QList<RowIndex> {RowIndex(1)});
}

void TestTransformNgram::rangesAsOnePass_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("sums");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<int>("rangeRows");

    QStringList words;
    QStringList sums;
    // Every fifth cell is empty and every fourth sum is no number, so blank rows and warnings fall
    // into different ranges. Row 1 reads "the W1 cat w1 été": its W1 and w1 become one word only
    // when case is folded.
    for (int r = 0; r < 60; ++r) {
        words.append(r % 5 == 0 ? QString()
                                : QStringLiteral("the W%1 cat w%2 \u00e9t\u00e9").arg(r % 7).arg(r % 3));
        sums.append(r % 4 == 0 ? QStringLiteral("x") : QStringLiteral("%1.25").arg(r % 6));
    }
    QTest::newRow("rows counted, drilldown, ranges of 7")
        << words << QStringList() << ParameterValues {{"Column", "1"}, {"Max_N", 3}, {"Drilldown", true}}
        << 7;
    // The filled cells have exactly five words, so the longest sequence is the whole cell.
    QTest::newRow("rows counted, five words, ranges of 3")
        << words << QStringList() << ParameterValues {{"Column", "1"}, {"Min_N", 2}, {"Max_N", 5}} << 3;
    QTest::newRow("decimal sums, case folded, ranges of 1")
        << words << sums
        << ParameterValues {{"Column", "1"}, {"Sum", "2"}, {"Case_Sensitive", false}, {"Max_N", 2}} << 1;
    // More ranges than one join takes: what was joined is joined again with the ranges after it.
    QStringList many;
    QStringList manySums;
    // With one row per range this makes 300 ranges. Most rows have a u word of their own while the
    // others share u0, so joining has to both add new sequences and merge known ones.
    for (int r = 0; r < 300; ++r) {
        many.append(QStringLiteral("%1 w%2 u%3")
                        .arg(r % 4 ? QStringLiteral("the") : QStringLiteral("The"))
                        .arg(r % 11)
                        .arg(r % 3 ? r : 0));
        manySums.append(QStringLiteral("%1.5").arg(r % 9));
    }
    QTest::newRow("joined in turns, sums, drilldown, ranges of 1")
        << many << manySums
        << ParameterValues {{"Column", "1"}, {"Sum", "2"}, {"Max_N", 3}, {"Drilldown", true}} << 1;
    // Sums of values that are not plain decimals, kept as compensated sums: the ranges add them
    // as one pass does.
    QStringList mixed;
    QStringList mixedSums;
    // Values this far apart lose digits in a plain sum: doubles near 1e16 are 2 apart, so 1e16 +
    // 1.5 - 1e16 gives 2 instead of 1.5.
    const QStringList magnitudes {"1e16", "1.5", "-1e16", "3e-5", "2.5e15", "-7"};
    for (int r = 0; r < 48; ++r) {
        mixed.append(QStringLiteral("a b%1 c").arg(r % 3));
        mixedSums.append(magnitudes.at(r % magnitudes.size()));
    }
    QTest::newRow("compensated sums, ranges of 1")
        << mixed << mixedSums << ParameterValues {{"Column", "1"}, {"Sum", "2"}, {"Max_N", 2}} << 1;
    // Numbers that tie in the sort keep the order of their words as texts.
    QTest::newRow("numbers that tie, ranges of 2")
        << QStringList {"1 01 2", "01 1 2 002", "2.0 1.00"} << QStringList()
        << ParameterValues {{"Column", "1"}, {"Max_N", 1}, {"Drilldown", true}} << 2;
}

// Ranges of rows counted on threads give the table, messages and drilldown rows of one pass.
void TestTransformNgram::rangesAsOnePass()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, sums);
    QFETCH(ParameterValues, values);
    QFETCH(int, rangeRows);

    const Dataset input = texts(cells, sums);
    const TransformRun onePass = runInOnePassAndInRanges(Ngram, values, input, rangeRows, 3);
    // Without rows the loop over drilldown rows would compare nothing and pass.
    QVERIFY(onePass.dataset.hasRows());
    // It has a name so that it lives to the end of the function; an unnamed temporary would be
    // gone before the run below.
    const RowPassesScope passes({0, rangeRows, 3});
    const TransformRun ranges = runTransform(Ngram, values, {inTextBlocks(input)});
    QCOMPARE(rowsOf(ranges.dataset), rowsOf(onePass.dataset));
    // Equal tables can still differ in the rows recorded behind them, so these are compared row by
    // row as well.
    for (int r = 0; r < onePass.dataset.rowCount(); ++r)
        QCOMPARE(ranges.dataset.marks().drilldownRows(RowIndex(r), ColumnIndex(0)),
                 onePass.dataset.marks().drilldownRows(RowIndex(r), ColumnIndex(0)));
}

void TestTransformNgram::progressInTwoPhases()
{
    QStringList cells;
    for (int r = 0; r < 2000; ++r)
        cells.append(QStringLiteral("w%1").arg(r));
    FakeNode input;
    input.setDataset(texts(cells));
    TransformNgram transform;
    transform.defineParameters({&input}, false);
    Parameter *column = transform.parameter("Column");
    // The parameter takes the column in its own form, which columnVariant makes from a number
    // counted from 1.
    column->setValue(column->columnVariant(1));
    QList<double> progress;
    // The callback holds a reference to the list, so the list has to outlive execute().
    transform.setProgressCallback([&progress](double fraction) { progress.append(fraction); });
    bool error = false;
    transform.execute({&input}, &error);
    const QList<double> expected {0.0, 0.2, 0.4, 0.6};
    // The sizes are compared first, so the loop below cannot read past the end of progress.
    QCOMPARE(progress.size(), expected.size());
    // Fractions such as 0.2 have no exact binary form, hence the small tolerance instead of
    // equality.
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(qAbs(progress.at(i) - expected.at(i)) < 1e-12, qPrintable(QString::number(progress.at(i))));
}

// The class with Q_OBJECT is declared in a .cpp file, so the output of moc has to be included
// here, after the class.
MORVANE_TEST(TestTransformNgram)
#include "test_transformngram.moc"
