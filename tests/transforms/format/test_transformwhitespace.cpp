/*
 * Runs the Whitespace transform on a table of a single cell and compares the cell and the result
 * text. Rows with default parameters pin how the cleaning steps work together, while rows built
 * with a list of steps pin one step with the others off. The slot adds the column selection
 * itself, so the data rows hold step parameters only.
 */
#include "transforms/format/transformwhitespace.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

const QStringList Steps {
    "Trim",         "Line_Feed", "Tab", "Non_Standard_Spaces", "Carriage_Return", "Consecutive_Spaces",
    "Non_Printable"};

// Sets each step explicitly, on or off, so that no default slips into a test of a single step. A
// step missing from the list above would keep its default here.
ParameterValues only(const QStringList &on)
{
    ParameterValues values;
    for (const QString &step : Steps)
        values.append({step, on.contains(step)});
    return values;
}

} // namespace

class TestTransformWhitespace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void tidy_data();
    void tidy();
};

void TestTransformWhitespace::initTestCase()
{
    registerTestTransforms();
}

void TestTransformWhitespace::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformWhitespace::tidy_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const ParameterValues defaults;
    QTest::newRow("defaults") << defaults << "  a \t b  "
                              << "a b";
    QTest::newRow("CR LF") << defaults << "a\r\nb"
                           << "a b";
    QTest::newRow("no-break space") << defaults << QStringLiteral("a\u00a0b") << "a b";
    QTest::newRow("no-break space among spaces") << defaults << QStringLiteral("a \u00a0 b") << "a b";
    // The control character shields the space from the trim. It is removed later, and the space
    // then at the start stays.
    QTest::newRow("trim is not repeated") << defaults << QStringLiteral("\u0001 a") << " a";
    QTest::newRow("zero-width space and BOM") << defaults << QStringLiteral("\ufeffa\u200bb") << "ab";
    QTest::newRow("private use and unassigned")
        << defaults << QStringLiteral("a\ue000\U000F0000\U000E0080b") << "ab";
    QTest::newRow("emoji stays") << defaults << QStringLiteral("a\U0001F600")
                                 << QStringLiteral("a\U0001F600");
    // Put together from a QChar because a string literal cannot name a lone surrogate.
    QTest::newRow("lone surrogate goes") << defaults << QString(QChar(0xD83D)) + QStringLiteral("a") << "a";
    QTest::newRow("only trim") << only({"Trim"}) << "\ta\tb\t"
                               << "a\tb";
    QTest::newRow("only line feeds") << only({"Line_Feed"}) << " a\nb "
                                     << " a b ";
    // Only runs of spaces shrink; the tab separates two runs, and each leaves one space.
    QTest::newRow("only consecutive spaces") << only({"Consecutive_Spaces"}) << "a  \t  b"
                                             << "a \t b";
    // With their own steps off, tab, CR and LF are removed as non-printable and leave no space
    // behind.
    QTest::newRow("only non-printable") << only({"Non_Printable"}) << "a\tb\r\n"
                                        << "ab";
    QTest::newRow("all off") << only({}) << " a\t\u0001 "
                             << " a\t\u0001 ";
}

void TestTransformWhitespace::tidy()
{
    QFETCH(ParameterValues, values);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    values.prepend({"Columns", fixtureColumns({0})});
    const TransformRun run = runTransform(QStringLiteral("Whitespace"), values, {table({"V"}, {{text}})});
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), expected);
    // The one cell either stays as it was or is the single changed one, so the result text follows
    // from the data row.
    QCOMPARE(run.resultText,
             expected == text ? QStringLiteral("No changes") : QStringLiteral("1 changed, 0 unchanged"));
}

MORVANE_TEST(TestTransformWhitespace)
#include "test_transformwhitespace.moc"
