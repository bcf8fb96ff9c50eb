/*
 * Checks how numbers are read with different decimal separators and locales and written back in a
 * chosen format. Most tests pass a few parameter values and some cells through a helper that runs
 * the transform, then compare cells, result text and messages; others build the transform directly
 * to look at its parameters, progress or failure behaviour. Two locales are shared state, the one
 * in the application settings and Qt's default, so they are reset after every test.
 */
#include "transforms/format/transformnumberformat.h"

#include "core/columnanalysis.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <memory>

namespace {

using namespace TransformFixture;

const QString NumFormat = QStringLiteral("Num_Format");

// Parameters that are not passed in keep their defaults, and the test rows rely on that. The
// column name matters only to tests that compare messages.
TransformRun format(const ParameterValues &values, const QStringList &cells, const QString &name = "N")
{
    Rows rows;
    for (const QString &cell : cells)
        rows.append({cell});
    ParameterValues all {{"Columns", fixtureColumns({0})}};
    all += values;
    return runTransform(NumFormat, all, {table({name}, rows)});
}

} // namespace

class TestTransformNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void toolTipsAndEnablement();
    void format_data();
    void format();
    void localeWithItsOwnDecimalPoint_data();
    void localeWithItsOwnDecimalPoint();
    void automaticReportsEachColumn();
    void nonNumericBlock();
    void changeToEmptyOnEmptyCell();
    void preferencesLocale();
    void progressCountsCells();
    void missingParameterLeavesResultText();
};

void TestTransformNumberFormat::initTestCase()
{
    registerTestTransforms();
}

void TestTransformNumberFormat::cleanupTestCase()
{
    removeTransformPrototypes();
}

// Qt Test calls this after each test function and each data row. Without it the German settings
// locale or an Arabic default locale would leak into later tests and change how their numbers are
// read or written.
void TestTransformNumberFormat::cleanup()
{
    appSettings()->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformNumberFormat::toolTipsAndEnablement()
{
    TransformNumberFormat transform;
    transform.defineParameters({}, false);
    QCOMPARE(
        transform.parameter("Group_Separator")->toolTip(),
        QStringLiteral("Check to include the group separator for your locale.\nE.g. to turn '1000000' into "
                       "'1,000,000'."));
    QCOMPARE(transform.parameter("Format")->choices().toStringList(),
             (QStringList {"e", "E", "f", "g", "G", "s"}));
    QCOMPARE(transform.parameter("Input_Locale")->localeValue(), QLocale());
    // The list is compared in order, with the enabled state of each parameter that depends on
    // another. By default the input locale is off, since no locale has been selected for reading,
    // and the precision is on.
    const QList<QPair<QString, bool>> defaults {{"Input_Locale", false}, {"Precision", true}};
    QCOMPARE(transform.parameterEnabledStates(), defaults);
    // Choosing the selected locale turns the input locale on, and the shortest format turns the
    // precision off because it takes no precision.
    transform.parameter("Decimal_From")->setValue(QStringLiteral("Selected locale"));
    transform.parameter("Format")->setValue(QStringLiteral("s"));
    const QList<QPair<QString, bool>> changed {{"Input_Locale", true}, {"Precision", false}};
    QCOMPARE(transform.parameterEnabledStates(), changed);
}

// Rows that set no format or precision rely on the defaults, fixed notation with three decimals:
// -0.4 gives -0.400. The expected text also decides the result text that format() demands.
void TestTransformNumberFormat::format_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const ParameterValues dot {{"Decimal_From", "US/UK . (dot)"}};
    // The sets build on each other: dot, then two decimals, then grouping, so the last two rows of
    // this group differ only in the output separator.
    ParameterValues dotTwo = dot;
    dotTwo += {{"Precision", 2}};
    QTest::newRow("dot") << dotTwo << "1,234.5"
                         << "1234.50";
    ParameterValues grouped = dotTwo;
    grouped += {{"Group_Separator", true}};
    QTest::newRow("dot, grouped") << grouped << "1,234.5"
                                  << "1,234.50";
    QTest::newRow("comma") << ParameterValues {{"Decimal_From", "European , (comma)"}} << "1.234,5"
                           << "1234.500";
    QTest::newRow("currency removed") << dot << "$12.50"
                                      << "12.500";
    // Both the plain apostrophe and U+2019 count as group separators, even mixed within one
    // number.
    QTest::newRow("apostrophe groups") << dot << QStringLiteral("1'234\u2019567") << "1234567.000";
    // The precision of 9 is ignored: the shortest text that still identifies the number has no
    // trailing zeros.
    QTest::newRow("shortest") << ParameterValues {{"Format", "s"}, {"Precision", 9}} << "1230000.000"
                              << "1230000";
    QTest::newRow("shortest keeps a fraction") << ParameterValues {{"Format", "s"}} << "0.1"
                                               << "0.1";
    QTest::newRow("e") << ParameterValues {{"Format", "e"}} << "1230000"
                       << "1.230e+06";
    QTest::newRow("E") << ParameterValues {{"Format", "E"}} << "1230000"
                       << "1.230E+06";
    // For g the precision counts significant digits, so three give 1.23, and the exponent 6 is too
    // large for plain notation.
    QTest::newRow("g") << ParameterValues {{"Format", "g"}} << "1230000"
                       << "1.23e+06";
    // Past a double's 767 significant digits these write the exact value, at once.
    QTest::newRow("g at the largest precision")
        << ParameterValues {{"Format", "g"}, {"Precision", 999999999}} << "0.1"
        << "0.1000000000000000055511151231257827021181583404541015625";
    // G differs from g in its upper case exponent letter. The value is below 0.0001, so it is
    // written with an exponent.
    QTest::newRow("G at the largest precision")
        << ParameterValues {{"Format", "G"}, {"Precision", 999999999}} << "1e-7"
        << "9.99999999999999954748111825886258685613938723690807819366455078125E-08";
    // A stored format outside the choices falls back to e, here with one decimal.
    QTest::newRow("unknown letter is e") << ParameterValues {{"Format", "x"}, {"Precision", 1}} << "5"
                                         << "5.0e+00";
    // Rounded to three decimals the value is zero, and the minus sign has to go with it.
    QTest::newRow("no negative zero") << ParameterValues() << "-0.0004"
                                      << "0.000";
    QTest::newRow("negative kept") << ParameterValues() << "-0.4"
                                   << "-0.400";
    QTest::newRow("output locale") << ParameterValues {{"Output_Locale",
                                                        QLocale(QLocale::German, QLocale::Germany)},
                                                       {"Group_Separator", true}}
                                   << "1234.5"
                                   << "1.234,500";
    QTest::newRow("selected locale reads as it is")
        << ParameterValues {{"Decimal_From", "Selected locale"},
                            {"Input_Locale", QLocale(QLocale::German, QLocale::Germany)}}
        << "1.234,5"
        << "1234.500";
    // These would parse as doubles in many readers, but here they count as non-numeric whatever
    // their case, so the replacement applies.
    for (const char *text : {"nan", "Inf", "-INF"})
        QTest::newRow(text) << ParameterValues {{"Non_Numeric", "Change to 0"}} << text << "0";
    // The replacement is the bare text 0, not a formatted number such as 0.000.
    QTest::newRow("empty to zero") << ParameterValues {{"Non_Numeric", "Change to 0"}} << ""
                                   << "0";
    QTest::newRow("left alone") << ParameterValues() << "abc"
                                << "abc";
    QTest::newRow("to NaN") << ParameterValues {{"Non_Numeric", "Change to NaN"}} << "abc"
                            << "NaN";
}

void TestTransformNumberFormat::format()
{
    QFETCH(ParameterValues, values);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The leading :: is needed because the member function of the same name hides the helper.
    const TransformRun run = ::format(values, {text});
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), expected);
    // A cell whose output equals its input, such as abc left alone, must not be counted as
    // changed.
    QCOMPARE(run.resultText,
             expected == text ? QStringLiteral("No changes") : QStringLiteral("1 changed, 0 unchanged"));
}

// Document locales whose decimal point is neither a dot nor a comma.
void TestTransformNumberFormat::localeWithItsOwnDecimalPoint_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString dot = QStringLiteral("US/UK . (dot)");
    const QString comma = QStringLiteral("European , (comma)");
    QTest::newRow("arabic, dot") << "ar_EG" << dot << "1,234.5"
                                 << "1234.50";
    QTest::newRow("arabic, whole number") << "ar_EG" << dot << "7"
                                          << "7.00";
    QTest::newRow("arabic, comma") << "ar_EG" << comma << "1.234,5"
                                   << "1234.50";
    QTest::newRow("arabic, automatic") << "ar_EG"
                                       << "Automatic"
                                       << "1,234.5"
                                       << "1234.50";
    // The text is 1,234.5 in Arabic-Indic digits with the Arabic group and decimal separators. It
    // must be read even though the dot mode is chosen.
    QTest::newRow("arabic, own digits")
        << "ar_EG" << dot << QStringLiteral("\u0661\u066c\u0662\u0663\u0664\u066b\u0665") << "1234.50";
    QTest::newRow("persian, dot") << "fa_IR" << dot << "1,234.5"
                                  << "1234.50";
    QTest::newRow("persian, comma") << "fa_IR" << comma << "-0,25"
                                    << "-0.25";
}

void TestTransformNumberFormat::localeWithItsOwnDecimalPoint()
{
    QFETCH(QString, locale);
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // Must come before the run, which picks up the default locale; cleanup() puts it back.
    QLocale::setDefault(QLocale(locale));
    // The output locale is fixed to US English so that the expected text has plain digits and a
    // dot whatever locale is being tested.
    const TransformRun run = ::format({{"Decimal_From", mode},
                                       {"Precision", 2},
                                       {"Output_Locale", QLocale(QLocale::English, QLocale::UnitedStates)}},
                                      {text});
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), expected);
    // Comparing cells alone would not show that a value was reported as non-numeric, so the
    // warnings are searched too.
    QCOMPARE(run.warnings.filter(QStringLiteral("non-numeric")), QStringList());
}

void TestTransformNumberFormat::automaticReportsEachColumn()
{
    // Price has two comma values and no dot, so the comma wins. Mixed is tied at one each and goes
    // to the dot, which turns the comma of 2,5 into a group separator and gives 25. Whole has no
    // separator to judge by.
    const TransformRun run = runTransform(
        NumFormat, {{"Columns", fixtureColumns({0, 1, 2})}},
        {table({"Price", "Mixed", "Whole"}, {{"1,5", "1.5", "1"}, {"2,25", "2,5", "2"}, {"3", "3", "3"}})});
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(0)), (QStringList {"1.500", "2.250", "3.000"}));
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(1)), (QStringList {"1.500", "25.000", "3.000"}));
    // A column adds its counts, the chosen separator and an empty line; Whole has no choice line
    // because nothing pointed to either separator.
    QCOMPARE(run.info,
             (QStringList {"In column 'Price' (1) of 3 values checked:\n0 have probable Dot decimal "
                           "separator.\n2 have probable Comma decimal separator.",
                           "',' chosen as likely decimal separator.", "",
                           "In column 'Mixed' (2) of 3 values checked:\n1 have probable Dot decimal "
                           "separator.\n1 have probable Comma decimal separator.",
                           "'.' chosen as likely decimal separator.", "",
                           "In column 'Whole' (3) of 3 values checked:\n0 have probable Dot decimal "
                           "separator.\n0 have probable Comma decimal separator.",
                           ""}));
    QVERIFY(run.warnings.isEmpty());

    // Values pointing both ways give one warning per column, before the non-numeric block.
    const TransformRun mixed = ::format({}, {"1.5", "2.5", "3,5", "x"}, "P");
    // Two dots against one comma choose the dot. 3,5 is then read as a number, so x alone is
    // listed as non-numeric.
    QCOMPARE(mixed.warnings,
             (QStringList {"In column 'P' (1) some numeric values may not have a . (Dot) decimal separator.",
                           "1 non-numeric value:", "'x' at column 'P' row 4", ""}));
}

void TestTransformNumberFormat::nonNumericBlock()
{
    const TransformRun run
        = ::format({{"Decimal_From", "US/UK . (dot)"}}, {"a", "b c", "c", "d", "e", "f", "g"});
    // 'b c' is reported as 'bc' because spaces are removed before the value is read. Five values
    // are listed, the other two are summed up, and an empty string closes the block.
    QCOMPARE(run.warnings,
             (QStringList {"7 non-numeric values:", "'a' at column 'N' row 1", "'bc' at column 'N' row 2",
                           "'c' at column 'N' row 3", "'d' at column 'N' row 4", "'e' at column 'N' row 5",
                           "+ 2 others", ""}));
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestTransformNumberFormat::changeToEmptyOnEmptyCell()
{
    // An empty cell replaced by empty text stays the same and counts as unchanged; only x counts
    // as changed.
    const TransformRun run = ::format({{"Non_Numeric", "Change to empty"}}, {"", "x"});
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(0)), (QStringList {"", ""}));
    QCOMPARE(run.resultText, QStringLiteral("1 changed, 1 unchanged"));
}

void TestTransformNumberFormat::preferencesLocale()
{
    appSettings()->setLocale(QLocale(QLocale::German, QLocale::Germany));
    // German reading takes 1.234,5 as 1234.5 but cannot read 1,234.5, which is left alone. The
    // result still has a dot, so the settings locale affects the reading and not the writing.
    const TransformRun run = ::format({{"Decimal_From", "Locale in Preferences"}}, {"1.234,5", "1,234.5"});
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(0)), (QStringList {"1234.500", "1,234.5"}));
}

void TestTransformNumberFormat::progressCountsCells()
{
    FakeNode input(QStringList {"a", "b"}, 1500);
    TransformNumberFormat transform;
    transform.defineParameters({&input}, false);
    transform.parameter("Columns")->setColumnsByType();
    QList<double> reported;
    transform.setProgressCallback([&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    transform.execute({&input}, &error);
    // Two columns of 1500 rows make 3000 cells. Reports come at cells 0, 1000 and 2000, counted
    // across columns rather than restarted per column, and there is no closing report of 1.
    QCOMPARE(reported, (QList<double> {0.0, 1000 / 3000.0, 2000 / 3000.0}));
}

void TestTransformNumberFormat::missingParameterLeavesResultText()
{
    FakeNode input(QStringList {"a"}, 2);
    TransformNumberFormat transform;
    transform.defineParameters({&input}, false);
    // Takes hold of the last parameter before the shortened list is set, since nothing in that
    // list refers to it any more; it is freed when the test ends.
    const std::unique_ptr<Parameter> dropped(transform.parameters().last());
    transform.setParameters(transform.parameters().mid(0, transform.parameters().size() - 1));
    bool error = false;
    // With a parameter gone the run must give a dataset without columns and leave the result text
    // empty, rather than claim that nothing changed.
    QVERIFY(!transform.execute({&input}, &error).hasColumns());
    QVERIFY(transform.resultText().isEmpty());
}

MORVANE_TEST(TestTransformNumberFormat)
#include "test_transformnumberformat.moc"
