/*
 * Tests the Impute transform, which fills empty cells with the mode, average or median of a
 * column, taken over all rows or over the rows whose key columns match. Fixed tables cover the
 * values, the wording of warnings and the result text. For matching, imputeByScanning works out
 * rows, warnings and result text by brute force, and matchingAgreesWithScanning compares them with
 * the transform's on generated tables. Numbers are read and written by the default locale, which
 * one test changes and cleanup() sets back to US English after each test function.
 */
#include "core/numbers.h"
#include "core/stats.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

const QString Impute = QStringLiteral("Impute");
const QString Matching = QStringLiteral("Rows with matching values for:");

using namespace TransformFixture;

struct ImputeExpected
{
    Rows rows;
    QStringList warnings;
    QString resultText;
};

// Imputing column `column` from the rows whose keys match, as a scan of every filled row for every
// empty row finds them: the reference the grouped matching must agree with.
ImputeExpected imputeByScanning(const Rows &rows, int column, const QList<int> &keyColumns,
                                const QString &statistic, bool bestMatch, bool caseSensitive)
{
    // Starts as a copy of the input. Matches and values are read from the untouched rows below, so
    // a cell filled here cannot feed a later one.
    ImputeExpected expected {rows, {}, {}};
    // Lowercasing whole keys makes the comparison ignore case, for accented letters too: É and é
    // become equal.
    const auto keyOf = [&](const QStringList &row) {
        QStringList key;
        for (const int c : keyColumns)
            key.append(caseSensitive ? row.at(c) : row.at(c).toLower());
        return key;
    };
    QList<int> emptyRows;
    QList<int> valueRows;
    // Splits the rows by whether the target cell is empty, in ascending order. A cell with only a
    // space counts as a value, since isEmpty() tests for no characters at all.
    for (int r = 0; r < rows.size(); ++r)
        (rows.at(r).at(column).isEmpty() ? emptyRows : valueRows).append(r);
    int filled = 0;
    // The tables it checks have no header, so messages name a column by its one-based number.
    const QString name = QString::number(column + 1);
    for (const int row : emptyRows) {
        const QStringList key = keyOf(rows.at(row));
        QList<int> matches;
        // The best score starts at 0, so rows sharing nothing with the key tie with it and are all
        // collected until some row shares at least one value. With key Nice against Oslo, Oslo and
        // Rome, each scores 0 and all three rows are used.
        int bestScore = 0;
        for (const int v : valueRows) {
            const QStringList other = keyOf(rows.at(v));
            // An exact match needs the whole key equal, including empty parts: two empty keys
            // match each other.
            if (!bestMatch) {
                if (other == key)
                    matches.append(v);
                continue;
            }
            int score = 0;
            for (int k = 0; k < key.size(); ++k)
                score += key.at(k) == other.at(k) ? 1 : 0;
            // A higher score throws away the weaker matches; an equal one joins them. Scores 0, 1,
            // 1, 2 leave only the last row.
            if (score > bestScore) {
                bestScore = score;
                matches = {v};
            } else if (score == bestScore) {
                matches.append(v);
            }
        }
        if (matches.isEmpty())
            continue;
        QString fill;
        if (statistic == QLatin1String("Mode")) {
            QMap<QString, int> counts;
            // Follows the largest count while counting, so no second pass is needed; for a, b, a
            // it ends at 2.
            int highest = 0;
            for (const int r : matches)
                highest = qMax(highest, ++counts[rows.at(r).at(column)]);
            const QStringList modes = textModesOf(counts);
            fill = modes.first();
            // At most five tied texts are listed and the rest counted: seven modes a to g give
            // a,b,c,d,e,+ 2 more.
            QStringList shown = modes.mid(0, 5);
            if (modes.size() > 5)
                shown.append(QStringLiteral("+ %1 more").arg(modes.size() - 5));
            if (modes.size() > 1)
                expected.warnings.append(
                    QStringLiteral("%1 values occur %2 time(s) in column '%3' and could be used as the mode "
                                   "value for row %4:\n%5\nJust '%6' was used as the mode value")
                        .arg(QString::number(modes.size()), QString::number(highest), name,
                             QString::number(row + 1), shown.join(','), fill));
        } else {
            QVector<double> numbers;
            for (const int r : matches) {
                bool ok = false;
                // Text that does not parse as a number is skipped, so 1, x and 2 average to 1.5.
                const double number = parseDouble(rows.at(r).at(column), false, false, &ok);
                if (ok)
                    numbers.append(number);
            }
            const QString word = statistic.toLower();
            // Leaving before filled is raised means such a row gets its own warning and is also
            // part of the closing count of values not imputed.
            if (numbers.isEmpty()) {
                expected.warnings.append(
                    QStringLiteral("No matches with numeric values in column '%1' to set %2 of row %3 empty "
                                   "value")
                        .arg(name, word, QString::number(row + 1)));
                continue;
            }
            fill = formatNumber(statistic == QLatin1String("Median") ? medianOf(numbers, nullptr)
                                                                     : meanOf(numbers, nullptr));
        }
        expected.rows[row][column] = fill;
        ++filled;
    }
    // Comes after all warnings about single rows, because the lists are compared in order.
    if (filled < emptyRows.size())
        expected.warnings.append(QStringLiteral("%1 empty value(s) not imputed in column '%2'")
                                     .arg(QString::number(emptyRows.size() - filled), name));
    // Testing for 0 first matters: with nothing empty, filled equals emptyRows.size() as well, and
    // the text must be No changes rather than 0 changed.
    expected.resultText = filled == 0 ? QStringLiteral("No changes")
        : filled == emptyRows.size()
        ? QStringLiteral("%1 changed").arg(filled)
        : QStringLiteral("%1 changed, %2 left empty").arg(filled).arg(emptyRows.size() - filled);
    return expected;
}

} // namespace

class TestTransformImpute : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void allRows_data();
    void allRows();
    void matching_data();
    void matching();
    void ownColumnIsNoMatch();
    void matchingAgreesWithScanning_data();
    void matchingAgreesWithScanning();
    void warningsAreCapped();
    void followsTheDefaultLocale();
};

void TestTransformImpute::initTestCase()
{
    registerTestTransforms();
}

void TestTransformImpute::cleanupTestCase()
{
    removeTransformPrototypes();
}

// Qt Test calls this after each test function and data row, also after a failed one, so a locale
// set by followsTheDefaultLocale cannot leak into messages such as 1,100 changed.
void TestTransformImpute::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformImpute::allRows_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("statistic");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QString>("resultText");

    // Here a and b both occur twice; the tie goes to the text that sorts first, not the one met
    // first, and the warning reports it.
    QTest::newRow("mode tie takes the smaller text")
        << QStringList {"V"} << QStringList {"b", "a", "b", "a", ""} << "Mode"
        << QStringList {"b", "a", "b", "a", "a"}
        << QStringList {"2 values occur 2 time(s) in column 'V' and could be used as the mode value:\na,b\n"
                        "Just 'a' was used as the mode value"}
        << QStringList {"In column 'V' 1 empty value(s) set to mode of 'a', which occurs 2 time(s) in 5 "
                        "row(s)"}
        << "1 changed";
    QTest::newRow("seven tied modes")
        << QStringList {"V"} << QStringList {"g", "f", "e", "d", "c", "b", "a", ""} << "Mode"
        << QStringList {"g", "f", "e", "d", "c", "b", "a", "a"}
        << QStringList {"7 values occur 1 time(s) in column 'V' and could be used as the mode value:\n"
                        "a,b,c,d,e,+ 2 more\nJust 'a' was used as the mode value"}
        << QStringList {"In column 'V' 1 empty value(s) set to mode of 'a', which occurs 1 time(s) in 8 "
                        "row(s)"}
        << "1 changed";
    // The two single spaces are the mode and fill the gap, so blank-looking text is kept apart
    // from an empty cell.
    QTest::newRow("a space is a value") << QStringList {"V"} << QStringList {" ", " ", "x", ""} << "Mode"
                                        << QStringList {" ", " ", "x", " "} << QStringList()
                                        << QStringList {"In column 'V' 1 empty value(s) set to mode of ' ', "
                                                        "which occurs 2 time(s) in 4 row(s)"}
                                        << "1 changed";
    QTest::newRow("average ignores text")
        << QStringList {"V"} << QStringList {"1", "", "2", "x"} << "Average"
        << QStringList {"1", "1.5", "2", "x"} << QStringList()
        << QStringList {"1 empty value(s) set to column 'V' average of 1.5"} << "1 changed";
    QTest::newRow("median") << QStringList {"V"} << QStringList {"10", "", "1", "3", ""} << "Median"
                            << QStringList {"10", "3", "1", "3", "3"} << QStringList()
                            << QStringList {"2 empty value(s) set to column 'V' median of 3"} << "2 changed";
    // 1e308 + 1e308 is beyond the range of a double, so a plain sum would give infinity. The mean,
    // and the median of two values, must still be 1e308, written out in plain digits.
    const QString largest = QString::number(1e308, 'f', 0);
    for (const QString &statistic : {QStringLiteral("Average"), QStringLiteral("Median")})
        QTest::addRow("%s of the largest numbers", qPrintable(statistic))
            << QStringList {"V"} << QStringList {"1e308", "", "1e308"} << statistic
            << QStringList {"1e308", largest, "1e308"} << QStringList()
            << QStringList {QStringLiteral("1 empty value(s) set to column 'V' %1 of %2")
                                .arg(statistic.toLower(), largest)}
            << "1 changed";
    QTest::newRow("no numbers")
        << QStringList {"V"} << QStringList {"x", "", "y"} << "Average" << QStringList {"x", "", "y"}
        << QStringList {"No numeric values in column 'V' to set average of 1 empty value(s)"} << QStringList()
        << "No changes";
    QTest::newRow("only empty cells")
        << QStringList {"V"} << QStringList {"", ""} << "Mode" << QStringList {"", ""}
        << QStringList {"No non-empty values in column 'V' to set mode of 2 empty values"} << QStringList()
        << "No changes";
    QTest::newRow("nothing empty") << QStringList() << QStringList {"1", "2"} << "Mode"
                                   << QStringList {"1", "2"}
                                   << QStringList {"Column '1' has no empty values to impute"}
                                   << QStringList() << "No changes";
}

void TestTransformImpute::allRows()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, values);
    QFETCH(QString, statistic);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, info);
    QFETCH(QString, resultText);

    const TransformRun run = runTransform(Impute, {{"Columns", fixtureColumns({0})}, {"Using", statistic}},
                                          {table(header, columnRows(values))});
    QCOMPARE(rowsOf(run.dataset), columnRows(expected));
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.info, info);
    QCOMPARE(run.resultText, resultText);
}

void TestTransformImpute::matching_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QVariant>("filled");
    QTest::addColumn<QString>("statistic");
    QTest::addColumn<QString>("matchType");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("resultText");

    // Two Oslo rows say a, one Rome row says b, and Nice has no filled row: that last gap
    // separates the two match types in the cases below.
    const Rows cities {{"Oslo", "a"}, {"Oslo", "a"}, {"Rome", "b"}, {"Oslo", ""}, {"Rome", ""}, {"Nice", ""}};
    QTest::newRow("exact match") << cities << fixtureColumns({1}) << "Mode"
                                 << "Exact match" << true
                                 << Rows {{"Oslo", "a"}, {"Oslo", "a"}, {"Rome", "b"},
                                          {"Oslo", "a"}, {"Rome", "b"}, {"Nice", ""}}
                                 << QStringList {"1 empty value(s) not imputed in column 'B'"}
                                 << "2 changed, 1 left empty";
    // Nice shares no value with any filled row, so all three tie at no match and their mode, a
    // with 2 of 3, fills it.
    QTest::newRow("best match uses every row without a shared value")
        << cities << fixtureColumns({1}) << "Mode"
        << "Best match" << true
        << Rows {{"Oslo", "a"}, {"Oslo", "a"}, {"Rome", "b"}, {"Oslo", "a"}, {"Rome", "b"}, {"Nice", "a"}}
        << QStringList() << "3 changed";
    QTest::newRow("case sensitive") << Rows {{"ABC", "1"}, {"abc", ""}} << fixtureColumns({1}) << "Average"
                                    << "Exact match" << true << Rows {{"ABC", "1"}, {"abc", ""}}
                                    << QStringList {"1 empty value(s) not imputed in column 'B'"}
                                    << "No changes";
    QTest::newRow("case ignored") << Rows {{"ABC", "1"}, {"abc", ""}} << fixtureColumns({1}) << "Average"
                                  << "Exact match" << false << Rows {{"ABC", "1"}, {"abc", "1"}}
                                  << QStringList() << "1 changed";
    // The key matches but x is no number, so there is one warning for the row and one for the
    // column.
    QTest::newRow("matches without numbers")
        << Rows {{"k", "x"}, {"k", ""}} << fixtureColumns({1}) << "Median"
        << "Exact match" << true << Rows {{"k", "x"}, {"k", ""}}
        << QStringList {"No matches with numeric values in column 'B' to set median of row 2 empty value",
                        "1 empty value(s) not imputed in column 'B'"}
        << "No changes";
    // Each column is filled from its own values in the rows with the same key: k1 gives 7 to B and
    // 5 to C. k4 has no second row, so its C stays empty and 4 of 5 gaps are filled.
    QTest::newRow("two columns, one row without a match")
        << Rows {{"k1", "", "5"}, {"k1", "7", ""},  {"k2", "", "6"}, {"k2", "9", "6"},
                 {"k3", "", "3"}, {"k3", "1", "2"}, {"k4", "2", ""}}
        << fixtureColumns({1, 2}) << "Average"
        << "Exact match" << true
        << Rows {{"k1", "7", "5"}, {"k1", "7", "5"}, {"k2", "9", "6"}, {"k2", "9", "6"},
                 {"k3", "1", "3"}, {"k3", "1", "2"}, {"k4", "2", ""}}
        << QStringList {"1 empty value(s) not imputed in column 'C'"} << "4 changed, 1 left empty";
}

void TestTransformImpute::matching()
{
    QFETCH(Rows, rows);
    QFETCH(QVariant, filled);
    QFETCH(QString, statistic);
    QFETCH(QString, matchType);
    QFETCH(bool, caseSensitive);
    QFETCH(Rows, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QString, resultText);

    const QStringList header = QStringList {"A", "B", "C"}.mid(0, rows.first().size());
    const TransformRun run = runTransform(Impute,
                                          {{"Columns", filled},
                                           {"Using", statistic},
                                           {"Of", Matching},
                                           {"Matching_Columns", fixtureColumns({0})},
                                           {"Match_Type", matchType},
                                           {"Case_Sensitive", caseSensitive}},
                                          {table(header, rows)});
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.resultText, resultText);
}

// Crosses key counts, statistics, match types and case handling: 4 x 3 x 2 x 2 gives 48 runs.
void TestTransformImpute::matchingAgreesWithScanning_data()
{
    QTest::addColumn<int>("keyCount");
    QTest::addColumn<QString>("statistic");
    QTest::addColumn<QString>("matchType");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("inBlocks");

    // Seven key columns pass the number that is matched by sets of columns.
    for (const int keys : {1, 2, 3, 7}) {
        for (const char *statistic : {"Mode", "Average", "Median"}) {
            for (const char *matchType : {"Exact match", "Best match"}) {
                // The inBlocks value is derived from the key count: 1, 3 and 7 keys run on a table
                // passed through inTextBlocks, 2 keys on the table as built.
                for (const bool caseSensitive : {true, false})
                    QTest::addRow("%d keys, %s, %s, %s", keys, statistic, matchType,
                                  caseSensitive ? "case sensitive" : "case ignored")
                        << keys << statistic << matchType << caseSensitive << (keys % 2 == 1);
            }
        }
    }
}

void TestTransformImpute::matchingAgreesWithScanning()
{
    QFETCH(int, keyCount);
    QFETCH(QString, statistic);
    QFETCH(QString, matchType);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, inBlocks);

    // Few key texts, empty ones and case variants among them, so that keys repeat, partly match
    // and differ only by case; values with ties, texts and gaps.
    const QStringList keyTexts {"", "a", "A", "b", "B", "c", "\u00c9", "\u00e9"};
    // Three of the nine texts are empty, so about 100 of the 300 rows have a gap to fill.
    const QStringList valueTexts {"", "", "", "1", "2", "2.5", "10", "x", "y"};
    // A fixed seed makes failures repeatable: 3 keys with Mode always give 97. Match type and case
    // handling are not part of it, so those variants see the same table.
    QRandomGenerator random(quint32(keyCount * 31 + statistic.size()));
    Rows rows;
    for (int r = 0; r < 300; ++r) {
        QStringList row;
        // The first key column draws from all 8 texts, later ones only from the first 3 to 5 (the
        // second column from 4, the third from 5, the fourth from 3), so that longer keys still
        // repeat.
        for (int k = 0; k < keyCount; ++k)
            row.append(keyTexts.at(int(random.bounded(k == 0 ? 8u : 3u + quint32(k % 3)))));
        row.append(valueTexts.at(int(random.bounded(quint32(valueTexts.size())))));
        rows.append(row);
    }
    QList<int> keyColumns;
    QStringList header;
    for (int c = 0; c <= keyCount; ++c) {
        header.append(QString::number(c + 1));
        if (c < keyCount)
            keyColumns.append(c);
    }
    const bool best = matchType == QLatin1String("Best match");
    const ImputeExpected expected
        = imputeByScanning(rows, keyCount, keyColumns, statistic, best, caseSensitive);
    // The transform cuts its warnings off at 1000, as warningsAreCapped shows, and a shortened
    // list could not be compared. One warning a row plus the closing one gives at most 301 here.
    QVERIFY(expected.warnings.size() < 900);

    const Dataset input = table(QStringList(), rows);
    const TransformRun run = runTransform(Impute,
                                          {{"Columns", fixtureColumns({keyCount})},
                                           {"Using", statistic},
                                           {"Of", Matching},
                                           {"Matching_Columns", fixtureColumns(keyColumns)},
                                           {"Match_Type", matchType},
                                           {"Case_Sensitive", caseSensitive}},
                                          {inBlocks ? inTextBlocks(input) : input});
    QCOMPARE(rowsOf(run.dataset), expected.rows);
    QCOMPARE(run.warnings, expected.warnings);
    QCOMPARE(run.resultText, expected.resultText);
}

// A column being imputed is not matched against itself. For A that leaves no key column, hence the
// warning; B is still matched by A, and its gap is filled with b although a and the empty key
// share nothing.
void TestTransformImpute::ownColumnIsNoMatch()
{
    const Rows rows {{"a", ""}, {"", "b"}};
    const TransformRun run = runTransform(Impute,
                                          {{"Columns", fixtureColumns({0, 1})},
                                           {"Of", Matching},
                                           {"Matching_Columns", fixtureColumns({0})},
                                           {"Match_Type", "Best match"}},
                                          {table({"A", "B"}, rows)});
    QCOMPARE(rowsOf(run.dataset), (Rows {{"a", "b"}, {"", "b"}}));
    QCOMPARE(run.warnings, QStringList {"No columns checked to match against"});
    // The first column's empty cell is not counted, so nothing is left empty.
    QCOMPARE(run.resultText, QStringLiteral("1 changed"));
}

void TestTransformImpute::warningsAreCapped()
{
    // Every row its own key: each empty cell gets a mode warning of its own.
    Rows rows;
    // Three rows a key, with x, y and empty, tie two modes for every gap and so yield 1100
    // warnings.
    for (int i = 0; i < 1100; ++i) {
        const QString key = QString::number(i);
        rows << QStringList {key, "x"} << QStringList {key, "y"} << QStringList {key, ""};
    }
    const ParameterValues values {{"Columns", fixtureColumns({1})},
                                  {"Of", Matching},
                                  {"Matching_Columns", fixtureColumns({0})},
                                  {"Case_Sensitive", false}};
    // The second run must report the same as the first, so neither the cap nor the warnings may
    // carry over.
    for (int run = 0; run < 2; ++run) {
        const TransformRun result = runTransform(Impute, values, {table({"K", "V"}, rows)});
        // 1000 warnings and the closing etc line make 1001, though all 1,100 cells are still
        // filled.
        QCOMPARE(result.warnings.size(), 1001);
        QCOMPARE(result.warnings.last(), QStringLiteral("\n...etc"));
        QVERIFY(result.warnings.first().endsWith(
            QStringLiteral("row 3:\nx,y\nJust 'x' was used as the mode value")));
        QCOMPARE(result.resultText, QStringLiteral("1,100 changed"));
    }
}

void TestTransformImpute::followsTheDefaultLocale()
{
    // With a decimal comma 1,5 reads as 1.5; (1.5 + 2) / 2 = 1.75 is written back as 1,75.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TransformRun run = runTransform(Impute, {{"Columns", fixtureColumns({0})}, {"Using", "Average"}},
                                          {table({"V"}, columnRows({"1,5", "", "2"}))});
    QCOMPARE(rowsOf(run.dataset), columnRows({"1,5", "1,75", "2"}));
}

MORVANE_TEST(TestTransformImpute)
#include "test_transformimpute.moc"
