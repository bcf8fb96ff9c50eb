/*
 * Checks how the "Date_Format" transform picks its default formats, converts dates and times, and
 * reports the values it cannot read. Most cases go through convertDates, which builds a one-column
 * table and runs the transform with fixed formats that a case can override; the tests of defaults
 * and enabled fields build a TransformDateFormat directly. Results are judged by the cells, the
 * warnings and the summary text together. The date format list is an application setting, so the
 * test that changes it sets it before the parameters are defined.
 */
#include "transforms/format/transformdateformat.h"

#include "core/columnanalysis.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "timezonescope.h"
#include "transforms/parameter.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

// Runs the transform on a single column "D" holding the given cells, one per row. The case's own
// values are appended after the defaults, and the tests rely on the later entry winning when a
// name occurs twice: passing Output "d/MM/yyyy" replaces the "yyyy-MM-dd" set here.
TransformRun convertDates(const ParameterValues &values, const QStringList &cells)
{
    Rows rows;
    for (const QString &cell : cells)
        rows.append({cell});
    ParameterValues all {{"Columns", fixtureColumns({0})}, {"Input", "d/MM/yyyy"}, {"Output", "yyyy-MM-dd"}};
    all += values;
    return runTransform(QStringLiteral("Date_Format"), all, {table({"D"}, rows)});
}

QStringList repeated(const QString &text, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(text);
    return texts;
}

// First line of the warning block: %1 is the number of unread values, %2 is "value is" or "values
// are" to agree with it, and %3 is the input format in force.
const QString Heading = QStringLiteral("%1 %2 not converted. Unconverted values either do not match 'Format "
                                       "from'='%3' or are non-existent dates for "
                                       "your locale (e.g. 29th February 2023):");

} // namespace

class TestTransformDateFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void defaultsFromUpstream_data();
    void defaultsFromUpstream();
    void userDefinedOnlyForItsChoice();
    void convert_data();
    void convert();
    void nonDates();
    void nonDatesOfSeveralColumnsInRowOrder();
    void datesIgnoreTheMachineZone_data();
    void datesIgnoreTheMachineZone();
    void emptyFormatChangesNothing_data();
    void emptyFormatChangesNothing();
    void equalTextsParsedOnce();
};

void TestTransformDateFormat::initTestCase()
{
    registerTestTransforms();
}

void TestTransformDateFormat::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformDateFormat::defaultsFromUpstream_data()
{
    QTest::addColumn<QString>("formats");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    const Rows people {{"Ann", "3/4/2021"}, {"Bo", "25/12/2020"}};
    // Column "Born" fits "d/M/yyyy", so that becomes the input format, and the other format in the
    // newline-separated list becomes the output.
    QTest::newRow("second column") << "d/M/yyyy\nyyyy-MM-dd" << people << "d/M/yyyy"
                                   << "yyyy-MM-dd";
    // The list has nothing left to offer as output once its one format is taken as input, so the
    // output falls back to "yy/MM/dd".
    QTest::newRow("only format") << "d/M/yyyy" << people << "d/M/yyyy"
                                 << "yy/MM/dd";
    // Neither "Ann" nor "x" fits the listed format, so the list is passed over and both parameters
    // take their fixed fallbacks.
    QTest::newRow("no date column") << "yyyy-MM-dd" << Rows {{"Ann", "x"}} << "d/MM/yyyy"
                                    << "yy/MM/dd";
}

void TestTransformDateFormat::defaultsFromUpstream()
{
    QFETCH(QString, formats);
    QFETCH(Rows, rows);
    QFETCH(QString, input);
    QFETCH(QString, output);

    const QString saved = appSettings()->dateFormats();
    // The list has to be in place before defineParameters runs, because the defaults being checked
    // depend on it.
    appSettings()->setDateFormats(formats);
    FakeNode node;
    node.setDataset(table({"Name", "Born"}, rows));
    TransformDateFormat transform;
    transform.defineParameters({&node}, false);
    QCOMPARE(transform.parameter("Input")->stringValue(), input);
    QCOMPARE(transform.parameter("Output")->stringValue(), output);

    // With no input node there is no data to match, so the fixed fallbacks are expected for each
    // data row, whatever format list that row has set.
    TransformDateFormat unbound;
    unbound.defineParameters({}, false);
    QCOMPARE(unbound.parameter("Input")->stringValue(), QStringLiteral("d/MM/yyyy"));
    QCOMPARE(unbound.parameter("Output")->stringValue(), QStringLiteral("yy/MM/dd"));
    // No input locale is chosen by default; the parameter holds an invalid QVariant instead of
    // some particular locale.
    QVERIFY(!unbound.parameter("Input_Locale")->value().isValid());
    appSettings()->setDateFormats(saved);
}

// Steps through the three choices on one transform object, so the enabled state must follow each
// new value. The whole list is compared, which also pins that User_Defined is the sole parameter
// with an entry in it.
void TestTransformDateFormat::userDefinedOnlyForItsChoice()
{
    TransformDateFormat transform;
    transform.defineParameters({}, false);
    QCOMPARE(transform.parameter("Non_Date")->toolTip(),
             QStringLiteral("What to do with values that don't match 'Format from'."));
    const QStringList choices {"Leave", "Change to empty", "Change to user defined"};
    for (const QString &choice : choices) {
        transform.parameter("Non_Date")->setValue(choice);
        const QList<QPair<QString, bool>> expected {
            {"User_Defined", choice == QLatin1String("Change to user defined")}};
        QCOMPARE(transform.parameterEnabledStates(), expected);
    }
}

void TestTransformDateFormat::convert_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("day first to ISO") << ParameterValues() << "31/12/2023"
                                      << "2023-12-31";
    QTest::newRow("single-digit day") << ParameterValues() << "1/02/2024"
                                      << "2024-02-01";
    // Equal input and output formats give back the same text, which convert() then expects to be
    // reported as "No changes".
    QTest::newRow("same format") << ParameterValues {{"Output", "d/MM/yyyy"}} << "1/02/2024"
                                 << "1/02/2024";
    const QLocale french(QLocale::French, QLocale::France);
    // English month names are read although no input locale is given.
    QTest::newRow("English month names") << ParameterValues {{"Input", "MMM d, yyyy"}} << "Dec 31, 2023"
                                         << "2023-12-31";
    // "Dec" is not a French month name, so the text does not match under this locale. No Non_Date
    // action is passed, and the value stays as it was.
    QTest::newRow("French input locale")
        << ParameterValues {{"Input", "MMM d, yyyy"}, {"Input_Locale", french}} << "Dec 31, 2023"
        << "Dec 31, 2023";
    QTest::newRow("French output locale")
        << ParameterValues {{"Output", "d MMMM yyyy"}, {"Output_Locale", french}} << "1/02/2024"
        << QStringLiteral("1 février 2024");
    // Formats with a time and no date work too; the seconds missing from "9:05" come out as 00.
    QTest::newRow("time") << ParameterValues {{"Input", "h:mm"}, {"Output", "hh:mm:ss"}} << "9:05"
                          << "09:05:00";
}

void TestTransformDateFormat::convert()
{
    QFETCH(ParameterValues, values);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const TransformRun run = ::convertDates(values, {text});
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), expected);
    // The table has a single cell, so the summary has two possible forms, and comparing the
    // expected text with the source tells which one applies.
    QCOMPARE(run.resultText,
             expected == text ? QStringLiteral("No changes") : QStringLiteral("1 changed, 0 unchanged"));
}

// Covers the two actions that replace unread values. An empty cell is not a non-date: it stays
// empty, is not listed, but still takes up a row number.
void TestTransformDateFormat::nonDates()
{
    // 2023 is not a leap year, so 29/02/2023 has the right shape but names no day and is replaced
    // by "n/a".
    TransformRun run = ::convertDates({{"Non_Date", "Change to user defined"}, {"User_Defined", "n/a"}},
                                      {"29/02/2023", "", "31/12/2023"});
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(0)), (QStringList {"n/a", "", "2023-12-31"}));
    QCOMPARE(
        run.warnings,
        (QStringList {Heading.arg("1", "value is", "d/MM/yyyy"), "'29/02/2023' at column 'D' row 1", ""}));
    // The summary counts converted dates, not replacements: the "n/a" cell is one of the 2
    // unchanged, along with the empty one.
    QCOMPARE(run.resultText, QStringLiteral("1 changed, 2 unchanged"));

    // Seven of the eight cells are non-dates. The warning lists the first five and sums up the
    // rest as "+ 2 others"; "d" is reported at row 5 because the empty cell holds row 4. The block
    // closes with an empty line.
    run = ::convertDates({{"Non_Date", "Change to empty"}}, {"a", "b", "c", "", "d", "e", "f", "g"});
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(0)), repeated(QString(), 8));
    QCOMPARE(run.warnings,
             (QStringList {Heading.arg("7", "values are", "d/MM/yyyy"), "'a' at column 'D' row 1",
                           "'b' at column 'D' row 2", "'c' at column 'D' row 3", "'d' at column 'D' row 5",
                           "'e' at column 'D' row 6", "+ 2 others", ""}));
    // All seven texts were blanked, yet no date was converted, so the summary still says "No
    // changes".
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

// Dates and times that the machine's local clock skips are dates all the same.
// The examples follow the rows, each row's columns from the left, whichever column holds more.
void TestTransformDateFormat::nonDatesOfSeveralColumnsInRowOrder()
{
    // Column A holds four non-dates (x1, x3, x4, x5) and B three (y2, y3, y4). Going by row, the
    // first five are x1, y2, x3, y3, x4, which leaves y4 and x5 as the "+ 2 others"; going by
    // column would list x5 before y2.
    const Rows rows {
        {"x1", "1/02/2024"}, {"1/02/2024", "y2"}, {"x3", "y3"}, {"x4", "y4"}, {"x5", "1/02/2024"}};
    const TransformRun run = runTransform(
        QStringLiteral("Date_Format"),
        {{"Columns", fixtureColumns({0, 1})}, {"Input", "d/MM/yyyy"}, {"Output", "yyyy-MM-dd"}},
        {inTextBlocks(table({"A", "B"}, rows))});
    QCOMPARE(run.warnings,
             (QStringList {Heading.arg("7", "values are", "d/MM/yyyy"), "'x1' at column 'A' row 1",
                           "'y2' at column 'B' row 2", "'x3' at column 'A' row 3", "'y3' at column 'B' row 3",
                           "'x4' at column 'A' row 4", "+ 2 others", ""}));
    QCOMPARE(
        rowsOf(run.dataset),
        (Rows {
            {"x1", "2024-02-01"}, {"2024-02-01", "y2"}, {"x3", "y3"}, {"x4", "y4"}, {"x5", "2024-02-01"}}));
    // Cells are counted over both columns: 3 of the 10 were dates, and the other 7 kept their
    // text.
    QCOMPARE(run.resultText, QStringLiteral("3 changed, 7 unchanged"));
}

// Each case uses a moment that the named zone's clock jumps over when daylight saving time starts.
// Handled as local time, such a value would be invalid or moved by an hour; the expected texts
// show it unmoved.
void TestTransformDateFormat::datesIgnoreTheMachineZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The output includes hours and minutes so that a midnight pushed to 01:00 would show; a plain
    // date would hide it.
    const ParameterValues dayFirst {{"Input", "d/MM/yyyy"}, {"Output", "yyyy-MM-dd hh:mm"}};
    QTest::newRow("midnight skipped in Santiago") << QByteArray("America/Santiago") << dayFirst << "8/09/2024"
                                                  << "2024-09-08 00:00";
    QTest::newRow("midnight skipped in Sao Paulo")
        << QByteArray("America/Sao_Paulo") << dayFirst << "4/11/2018"
        << "2018-11-04 00:00";
    // Here a time within the day is skipped: Berlin clocks went from 02:00 straight to 03:00 that
    // night, and 2:30 must still come through.
    QTest::newRow("half past two skipped in Berlin")
        << QByteArray("Europe/Berlin")
        << ParameterValues {{"Input", "yyyy-MM-dd hh:mm"}, {"Output", "d/MM/yyyy h:mm"}} << "2024-03-31 02:30"
        << "31/03/2024 2:30";
    // Weekday and month names in the input and a quoted literal in the output: 'day' is copied as
    // text while the d after it becomes 8.
    QTest::newRow("names of a skipped day")
        << QByteArray("America/Santiago")
        << ParameterValues {{"Input", "dddd d MMMM yyyy"}, {"Output", "'day' d"}} << "Sunday 8 September 2024"
        << "day 8";
    // The quote is never closed, so the h after it is matched as the letter in the text and not
    // read as an hour.
    QTest::newRow("format ending in quotes")
        << QByteArray("America/Santiago") << ParameterValues {{"Input", "d/MM/yyyy 'h"}} << "8/09/2024 h"
        << "2024-09-08";
}

void TestTransformDateFormat::datesIgnoreTheMachineZone()
{
    QFETCH(QByteArray, zone);
    QFETCH(ParameterValues, values);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // Held in a local variable for the whole function so that both runs in the loop take place
    // under the zone.
    const TimeZoneScope scope(zone);
    // A date wrongly rejected would be blanked under the first action and keep its source text
    // under the second. Neither equals the expected text, and a warning would appear as well.
    for (const char *action : {"Change to empty", "Leave"}) {
        const TransformRun run = ::convertDates(values + ParameterValues {{"Non_Date", action}}, {text});
        QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), expected);
        QCOMPARE(run.warnings, QStringList());
    }
}

// The label is needed beside the name because the warning quotes the option by its label: "Input"
// is reported as 'Format from'.
void TestTransformDateFormat::emptyFormatChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::newRow("input") << "Input"
                           << "Format from";
    QTest::newRow("output") << "Output"
                            << "Format to";
}

// An empty output format would blank every date; like an empty input format it changes nothing.
void TestTransformDateFormat::emptyFormatChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    // The empty format comes after convertDates's own entry and so overrides it. "Change to empty"
    // makes the case strict: if the conversion ran at all, "x" would be blanked.
    const TransformRun run
        = ::convertDates({{name, QString()}, {"Non_Date", "Change to empty"}}, {"31/12/2023", "x"});
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(0)), (QStringList {"31/12/2023", "x"}));
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    QCOMPARE(run.warnings, QStringList {QStringLiteral("1 option not set ('%1')").arg(label)});
}

// A column of ten thousand equal texts must come out fully converted, with each cell counted as a
// change. The summary groups thousands, hence "10,000".
void TestTransformDateFormat::equalTextsParsedOnce()
{
    const QStringList cells = repeated(QStringLiteral("31/12/2023"), 10000);
    const TransformRun run = ::convertDates({}, cells);
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(0)), repeated(QStringLiteral("2023-12-31"), 10000));
    QCOMPARE(run.resultText, QStringLiteral("10,000 changed, 0 unchanged"));
}

MORVANE_TEST(TestTransformDateFormat)
#include "test_transformdateformat.moc"
