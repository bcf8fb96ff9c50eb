/*
 * Runs transforms with sizes that are far too large, ordinary, or at the ends of a number
 * parameter's range, and checks that they end in a result or an error on the item. Before each
 * data row the memory ceiling is set half a GB above what the process holds; afterwards the old
 * ceiling returns and a stop request is cleared. Oversized requests must fail with a line that
 * names the size asked for. Another test makes the limit check throw, to prove that loops which
 * grow a result call it while they work.
 */
#include "core/sysinfo.h"
#include "coremetatypes.h"
#include "fakenode.h"
#include "fakeprompts.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/runcontrol.h"
#include "services/runstoppedexception.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/replaceterms.h"
#include "transforms/resultsize.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "transformsetup.h"

#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using namespace TransformFixture;

// Headroom above what the test program holds when a run starts: far below what a runaway
// parameter asks for, far above what a small table needs.
const double HeadroomGb = 0.5;

// A run that passes the ceiling is stopped and remembered instead of ending the test program.
class CeilingPrompts : public FakePrompts
{
public:
    // The answer of the base version is dropped; it is called so that the question shows up in
    // prompts, which a test expects to be empty. The returned ceiling lies above the present
    // usage, and the stop request ends the run. The request outlives this object until cleanup()
    // clears it.
    std::optional<double> askMemoryCeiling(double usageGb, double maximumGb) override
    {
        FakePrompts::askMemoryCeiling(usageGb, maximumGb);
        setStopRequested(true);
        return usageGb + HeadroomGb;
    }
};

// The ceiling, through the program's own setting, a little above what the process holds now.
void setLowCeiling()
{
    // Measured anew at each call, because the process grows as tests run: at 0.3 GB in use the
    // ceiling becomes 0.8 GB.
    appSettings()->setMaxMemoryUsage(processMemoryGb() + HeadroomGb);
}

// The expected warnings and column counts below are worked out from these 4 rows and 3 columns,
// and splitting column 2 at spaces relies on the cell "red blue". A change here changes those
// figures.
Dataset smallTable()
{
    return table({"A", "B", "C"},
                 {{"1.5", "red", "2024-01-31"},
                  {"-2", "green", "x"},
                  {"300", "", "2024-02-29"},
                  {"4e3", "red blue", "7"}});
}

// Builds the text form in which a parameter takes several columns: their numbers, joined by the
// character 0x1f. A single column is just its number, such as "1".
QString columnText(const QList<int> &numbers)
{
    QStringList texts;
    for (const int number : numbers)
        texts.append(QString::number(number));
    return texts.join(QChar(0x1f));
}

// Every column option that a plain column number can fill: the first column, or all of them.
ParameterValues columnChoices(const Transform &transform)
{
    ParameterValues values;
    for (const Parameter *parameter : transform.parameters()) {
        if (parameter->type() == ParameterType::SingleColumn)
            values.append({parameter->name(), QStringLiteral("1")});
        else if (parameter->type() == ParameterType::Columns
                 || parameter->type() == ParameterType::ColumnsAll)
            values.append({parameter->name(), columnText({1, 2, 3})});
    }
    return values;
}

} // namespace

// Sizes asked for by parameters and inputs are refused before anything is built when they cannot
// fit under the memory ceiling, and no number an editor accepts ends a run any other way than
// with a result or an error on the item.
class TestResultSize : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the _data functions, one of which lists the installed prototypes
    // to make its rows.
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }
    // Called before each data row, but after the _data function has built all rows. Their tables
    // therefore count as memory already held and do not eat into the headroom.
    void init()
    {
        m_ceiling = appSettings()->maxMemoryUsage();
        setLowCeiling();
    }
    // Runs after a failed check too, since a failing QCOMPARE or QVERIFY only returns from the
    // test function. The next row thus never inherits a ceiling or a stop request.
    void cleanup()
    {
        appSettings()->setMaxMemoryUsage(m_ceiling);
        setStopRequested(false);
    }

    void refused_data();
    void refused();
    void fitting_data();
    void fitting();
    void everyNumberParameterAtItsLimits_data();
    void everyNumberParameterAtItsLimits();
    void growingLoopsCheckTheLimits_data();
    void growingLoopsCheckTheLimits();
    void refusalNamesWhatIsInUse();

private:
    double m_ceiling = 0;
};

void TestResultSize::refused_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<Dataset>("input");
    QTest::addColumn<QString>("warning"); // the start of a warning line

    const Dataset small = smallTable();
    // These refusals come from the size limit of a dataset, not from memory, so the whole line can
    // be expected whatever the process holds.
    const QString tooWide = QStringLiteral("more than a dataset can hold.");
    // The 12 cells of the small table fit into a single row of that width, hence 1 row.
    QTest::newRow("reshape to a billion columns")
        << "Reshape" << ParameterValues {{"New_Size", 999999999}} << small
        << "'Number of columns' 999,999,999 asks for 1 row x 999,999,999 columns, " + tooWide;
    // New columns are added to the 3 existing ones, 3 + 999,999,999. New rows multiply instead: 4
    // x 999,999,999 is 3,999,999,996, which is past the range of a 32-bit int, so the size must be
    // worked out in a wider type.
    for (const QString &into : {QStringLiteral("Columns"), QStringLiteral("Rows")}) {
        const QString shape = into == QLatin1String("Columns")
            ? QStringLiteral("4 rows x 1,000,000,002 columns")
            : QStringLiteral("3,999,999,996 rows x 3 columns");
        QTest::newRow(qPrintable("split into a billion " + into.toLower()))
            << "Split"
            << ParameterValues {{"Columns", "2"},
                                {"Delimiter", " "},
                                {"Into", into},
                                {"Min_New_Cols", 999999999},
                                {"Max_New_Cols", 999999999}}
            << small << "'Min. values' 999,999,999 asks for " + shape + ", " + tooWide;
    }
    QTest::newRow("spread to a billion columns")
        << "Spread"
        << ParameterValues {{"Key_Column", "2"}, {"Value_Column", "3"}, {"Min_New_Cols", 999999999}} << small
        << "'Min. new cols' 999,999,999 asks for 4 rows x 1,000,000,002 columns, " + tooWide;
    QTest::newRow("a billion copies")
        << "Copy" << ParameterValues {{"Columns", "1"}, {"Copies", 999999999}} << small
        << "'Copies' 999,999,999 asks for 4 rows x 1,000,000,002 columns, " + tooWide;
    // 3 columns plus 3 x 999,999,999 copies make exactly 3,000,000,000, again more than an int can
    // hold.
    QTest::newRow("a billion copies of three columns")
        << "Copy" << ParameterValues {{"Columns", columnText({1, 2, 3})}, {"Copies", 999999999}} << small
        << "'Copies' 999,999,999 asks for 4 rows x 3,000,000,000 columns, " + tooWide;
    // At two bytes a character the four cells take 8,000,000,000 bytes, and the padding used to
    // build a cell counts as a fifth: 10,000,000,000 bytes, or 9.3 GB of 1024 x 1024 x 1024. The
    // case of 60,000,000 further down turns on that fifth part: four are 0.45 GB and would fit
    // under the headroom, five are 0.56 GB and do not.
    QTest::newRow("pad to a billion characters")
        << "Pad" << ParameterValues {{"Columns", "2"}, {"Length", 999999999}} << small
        << "'Minimum length' 999,999,999 asks for 4 rows x 1 column of 999,999,999 characters "
           "(about 9.3 GB), more than fits under the memory ceiling of";
    // About 2.8 GB is three bytes for each character, one more than the text of the result needs,
    // so the estimate covers more than the finished cell.
    QTest::newRow("format with a billion decimals")
        << "Num_Format" << ParameterValues {{"Columns", "1"}, {"Precision", 999999999}}
        << table({"N"}, {{"1.5"}})
        << "'Precision to' 999,999,999 asks for 1 row x 1 column of 1,000,000,329 characters (about 2.8 GB), "
           "more than fits under the memory ceiling of";

    Rows tenThousand;
    for (int r = 0; r < 10000; ++r)
        tenThousand.append({QStringLiteral("x")});
    // Num_Rows is cut to the 10,000 rows there are. The header "A" is 1 character and each moved
    // row adds a delimiter and an "x": 1 + 10,000 x 100,001 = 1,000,010,001.
    QTest::newRow("header of every row joined by a long delimiter")
        << "Header"
        << ParameterValues {{"Num_Rows", 999999999},
                            {"Mode", "Append"},
                            {"Delimiter", QString(100000, QChar('-'))}}
        << table({"A"}, tenThousand)
        << "The header of 10,000 moved rows joined by a 'Delimiter' of 100,000 characters asks for 1 row x 1 "
           "column of 1,000,010,001 characters (about 1.9 GB), more than fits under the memory ceiling of";

    Rows unique;
    for (int r = 0; r < 20000; ++r)
        unique.append({QString::number(r), QString::number(r), QStringLiteral("1")});
    // Each of the 20,000 rows has an Id and a Key of its own, so both axes get 20,000 entries,
    // plus one row and two columns. The expected text stops within the memory figure, leaving its
    // decimals open.
    QTest::newRow("pivot of unique keys on both axes")
        << "Pivot" << ParameterValues {{"Rows", "1"}, {"Columns", "2"}, {"Sum", "3"}}
        << table({"Id", "Key", "V"}, unique)
        << "The pivot table asks for 20,001 rows x 20,002 columns (about 3";
    Rows shared;
    for (int r = 0; r < 8000; ++r)
        shared.append({QStringLiteral("k"), QString::number(r), QStringLiteral("x")});
    // Few rows of long values: the values of the shared key are made distinct one by one.
    Rows valued;
    // All rows share the key, so a looked-up cell takes 2,000 values of 100 characters. That is
    // 200,000 characters a cell and 400,000,000 over 2,000 rows, about 0.75 GB at two bytes each
    // and more than the headroom, from a small input.
    for (int r = 0; r < 2000; ++r)
        valued.append({QStringLiteral("k"), QString::number(r).leftJustified(100, QLatin1Char('v')),
                       QStringLiteral("x")});
    // The table is passed as both inputs. Each of the 8,000 rows matches all 8,000 on the other
    // side, 64,000,000 pairs, with 3 + 3 columns.
    QTest::newRow("join on one key that every row shares")
        << "Join" << ParameterValues {{"Column_1", "1"}, {"Column_2", "1"}}
        << table({"Key", "N", "X"}, shared) << "The join asks for 64,000,000 rows x 6 columns";
    QTest::newRow("lookup of all values of one shared key")
        << "Lookup"
        << ParameterValues {{"Top_Lookup_Column", "1"},
                            {"Bottom_Lookup_Column", "1"},
                            {"Bottom_Value_Column", "2"},
                            {"Bottom_Values_Used", "All"}}
        << table({"Key", "V", "X"}, valued) << "The lookup asks for 2,000 rows x 4 columns";
    // The result alone would fit; with the padding that each cell is built from beside it, not.
    QTest::newRow("pad beside its working copy")
        << "Pad" << ParameterValues {{"Columns", "2"}, {"Length", 60000000}} << small
        << "'Minimum length' 60,000,000 asks for 4 rows x 1 column of 60,000,000 characters (about 0.56 GB)";
    QStringList wideHeader;
    QList<int> allWide;
    Rows wideRows {QStringList(), QStringList()};
    for (int c = 1; c <= 3000; ++c) {
        wideHeader.append(QStringLiteral("C%1").arg(c));
        allWide.append(c);
        wideRows[0].append(QString::number(c));
        wideRows[1].append(QString::number(c % 7));
    }
    // The result has a row for each chosen column and one column more than that, so two input rows
    // are enough to ask for 9,003,000 cells.
    QTest::newRow("correlation of 3,000 columns")
        << "Correlate" << ParameterValues {{"Columns", columnText(allWide)}} << table(wideHeader, wideRows)
        << "'Columns' of 3,000 columns asks for 3,000 rows x 3,001 columns of 24 characters";
    QStringList words;
    for (int w = 0; w < 500000; ++w)
        words.append(QStringLiteral("w%1").arg(w));
    // A text of 500,000 words has 500,000 runs of one word, 499,999 of two and so on down to
    // 499,992 of nine. Together that is 4,500,000 - 36 = 4,499,964 rows.
    QTest::newRow("n-grams of one long text") << "Ngram" << ParameterValues {{"Column", "1"}, {"Max_N", 9}}
                                              << table({"Text"}, {{words.join(QLatin1Char(' '))}})
                                              << "'Maximum N' 9 asks for 4,499,964 rows x 3 columns";
    // Each of these multiplies a long text of an option by the rows.
    const QString million(1000000, QLatin1Char('-'));
    Rows manyRows;
    for (int r = 0; r < 400; ++r)
        manyRows.append({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // One text of 1,000,000 characters for each of 400 rows takes 800,000,000 bytes, about 0.75 GB
    // and above the headroom, while the option itself needs only 2 MB.
    const Dataset many = table({"A", "B", "C"}, manyRows);
    QTest::newRow("concatenated with a long delimiter")
        << "Concat" << ParameterValues {{"Columns", columnText({1, 2, 3})}, {"Delimiter", million}} << many
        << "'Delimiter' of 1,000,000 characters asks for 400 rows x 4 columns";
    QTest::newRow("a long text inserted")
        << "Insert" << ParameterValues {{"Columns", "1"}, {"Insert", million}} << many
        << "'Insert' of 1,000,000 characters asks for 400 rows x 1 column of 1,000,000 characters";
    // Column 1 holds "a" in each row, so the term matches once a row and the 400 replacements
    // reach the size worked out above.
    ReplaceTerm longer;
    longer.matchType = ReplaceTermType::Text;
    longer.replace = QStringLiteral("a");
    longer.with = million;
    QTest::newRow("each occurrence replaced by a long text")
        << "Replace_Multi" << ParameterValues {{"Columns", "1"}, {"Replace", replaceTermsToVariant({longer})}}
        << many << "'Replace' asks for 400 rows x 1 column";
    // One Id column and 20,000 key columns give 20,001; unlike the pivot of the same table, no row
    // is added to the 20,000.
    QTest::newRow("spread of unique keys and identifiers")
        << "Spread" << ParameterValues {{"Key_Column", "2"}, {"Value_Column", "3"}}
        << table({"Id", "Key", "V"}, unique) << "The spread table asks for 20,000 rows x 20,001 columns";
    // A small table whose first column joins each row's keys by a long delimiter.
    Rows labelled;
    // Columns 1 and 2 form 3 distinct keys, which run across the result as 3 + 2 columns. Columns
    // 3 and 4 form 4,000, which run down it as 4,000 + 1 rows. The cells are few, but 4,000 labels
    // with a delimiter of 100,000 characters hold over 400,000,000 characters.
    for (int r = 0; r < 4000; ++r)
        labelled.append({QStringLiteral("a%1").arg(r % 3), QStringLiteral("b"), QString::number(r),
                         QStringLiteral("d"), QStringLiteral("1")});
    QTest::newRow("pivot labels joined by a long delimiter")
        << "Pivot"
        << ParameterValues {{"Rows", columnText({1, 2})},
                            {"Columns", columnText({3, 4})},
                            {"Sum", "5"},
                            {"Delimiter", QString(100000, QChar('-'))}}
        << table({"A", "B", "C", "D", "V"}, labelled)
        << "The pivot table asks for 4,001 rows x 5 columns (about";
}

void TestResultSize::refused()
{
    QFETCH(QString, identifier);
    QFETCH(ParameterValues, values);
    QFETCH(Dataset, input);
    QFETCH(QString, warning);

    const Transform *prototype = installedTransformPrototype(identifier);
    QVERIFY(prototype);
    QList<Dataset> inputs;
    // A transform that needs two inputs gets the same table twice; the expected sizes of the join
    // and the lookup count on that.
    for (int i = qBound(1, prototype->minInputs(), 2); i > 0; --i)
        inputs.append(input);
    const TransformRun run = runTransform(identifier, values, inputs);
    QCOMPARE(run.status, NodeStatus::Error);
    // A refused run must not leave a partial dataset behind.
    QCOMPARE(run.dataset.columnCount(), 0);
    // Only the start is compared, because a line can go on with the ceiling and the memory in use,
    // which differ from run to run.
    const bool named = std::any_of(run.warnings.cbegin(), run.warnings.cend(),
                                   [&warning](const QString &line) { return line.startsWith(warning); });
    QVERIFY2(named, qPrintable(run.warnings.join(QLatin1Char('\n'))));
}

void TestResultSize::fitting_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<Dataset>("input");
    QTest::addColumn<int>("columnCount");

    // Large enough to be checked, small enough to fit: the check must not refuse ordinary sizes.
    const Dataset small = smallTable();
    // The wanted count is the whole width for Reshape, but 3 + 2,000 for Split and 3 + 3,000 for
    // Copy, which keep the input columns. Pad changes text only and stays at 3.
    QTest::newRow("reshape") << "Reshape" << ParameterValues {{"New_Size", 5000}} << small << 5000;
    QTest::newRow("split") << "Split"
                           << ParameterValues {{"Columns", "2"}, {"Delimiter", " "}, {"Min_New_Cols", 2000}}
                           << small << 2003;
    QTest::newRow("copies") << "Copy" << ParameterValues {{"Columns", "1"}, {"Copies", 3000}} << small
                            << 3003;
    QTest::newRow("pad") << "Pad" << ParameterValues {{"Columns", "2"}, {"Length", 100000}} << small << 3;
    Rows wide;
    for (int r = 0; r < 12000; ++r)
        wide.append({QStringLiteral("r%1").arg(r % 3), QString::number(r), QStringLiteral("1")});
    // The values of the column given as "Rows" run across the result: 12,000 distinct ones plus 2
    // make 12,002 columns. The column given as "Columns" supplies the 3 rows.
    QTest::newRow("pivot of 12,000 column values over 3 rows")
        << "Pivot" << ParameterValues {{"Rows", "2"}, {"Columns", "1"}, {"Sum", "3"}}
        << table({"Id", "Key", "V"}, wide) << 12002;
}

void TestResultSize::fitting()
{
    QFETCH(QString, identifier);
    QFETCH(ParameterValues, values);
    QFETCH(Dataset, input);
    QFETCH(int, columnCount);

    const TransformRun run = runTransform(identifier, values, {input});
    QCOMPARE(run.status, NodeStatus::UpToDate);
    QCOMPARE(run.dataset.columnCount(), columnCount);
}

void TestResultSize::everyNumberParameterAtItsLimits_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");

    // Read from the transforms' own definitions, so that a new transform or option is covered too.
    for (const Transform *prototype : installedTransformPrototypes()) {
        // Parameters are defined on a copy, since the prototype is const and shared by all tests.
        std::unique_ptr<Transform> transform(prototype->clone());
        transform->defineParameters({}, false);
        for (const Parameter *parameter : transform->parameters()) {
            // Stays empty for a parameter that is neither Int nor Real, which then adds no row.
            QList<QVariant> limits;
            if (parameter->type() == ParameterType::Int)
                limits = {parameter->maximumInt(), parameter->minimumInt()};
            else if (parameter->type() == ParameterType::Real)
                limits = {parameter->maximumReal(), parameter->minimumReal()};
            for (const QVariant &limit : qAsConst(limits)) {
                const QString tag = QStringLiteral("%1 %2=%3")
                                        .arg(transform->identifier(), parameter->name(), limit.toString());
                QTest::newRow(qPrintable(tag)) << transform->identifier() << parameter->name() << limit;
            }
        }
    }
}

void TestResultSize::everyNumberParameterAtItsLimits()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QVariant, value);

    // Must be in place before the run and outlive it, because its prompts are read afterwards. The
    // run is not handed this object.
    CeilingPrompts prompts;
    const Transform *prototype = installedTransformPrototype(identifier);
    QVERIFY(prototype);
    // A separate copy whose parameters are defined here only to learn which column options there
    // are; runTransform starts from the prototype.
    std::unique_ptr<Transform> probe(prototype->clone());
    probe->defineParameters({}, false);
    const int inputCount = qBound(1, prototype->minInputs(), 3);
    QList<Dataset> inputs;
    for (int i = 0; i < inputCount; ++i)
        inputs.append(smallTable());

    ParameterValues values = columnChoices(*probe);
    // The value under test belongs to an Int or Real parameter, while columnChoices() fills only
    // column parameters, so it does not compete with an entry already in the list.
    values.append({name, value});
    const TransformRun run = runTransform(*prototype, values, inputs);

    // No prompt and no warning about the ceiling may appear: an oversized request has to be
    // refused before its memory is taken, not stopped halfway. An error is a valid end, but only
    // with a warning that explains it.
    QVERIFY2(prompts.prompts.isEmpty(), "the run passed the memory ceiling");
    QVERIFY2(!run.warnings.join(QLatin1Char('\n')).contains(QStringLiteral("passed the memory ceiling")),
             qPrintable(run.warnings.join(QLatin1Char('\n'))));
    QVERIFY2(run.status == NodeStatus::UpToDate || run.status == NodeStatus::Error,
             qPrintable(QStringLiteral("status %1").arg(int(run.status))));
    if (run.status == NodeStatus::Error)
        QVERIFY(!run.warnings.isEmpty());
}

void TestResultSize::growingLoopsCheckTheLimits_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Dataset>("input");

    // Each grows its result by thousands of cells or characters before its next progress report.
    QStringList parts;
    for (int i = 0; i < 20000; ++i)
        parts.append(QStringLiteral("x"));
    // The Setup functions are only stored here. The test calls them later, once the parameters
    // they set have been defined.
    QTest::newRow("one cell split into 20,000 columns") << "Split" << Setup([](Transform &transform) {
        setColumns(transform, "Columns", {1});
        setValue(transform, "Delimiter", QStringLiteral(" "));
        setValue(transform, "Into", QStringLiteral("Columns"));
        // Equal to the number of parts, so that all 20,000 may become columns and the loop runs
        // its full length.
        setValue(transform, "Max_New_Cols", 20000);
    }) << table({"A"}, {{parts.join(QLatin1Char(' '))}});
    Rows keys;
    for (int r = 0; r < 5000; ++r)
        keys.append({QStringLiteral("i"), QStringLiteral("k%1").arg(r), QStringLiteral("1")});
    QTest::newRow("one identifier spread over 5,000 keys") << "Spread" << Setup([](Transform &transform) {
        setColumns(transform, "Key_Column", {2});
        setColumns(transform, "Value_Column", {3});
    }) << table({"Id", "Key", "V"}, keys);
    QTest::newRow("5,000 rows described in five added columns")
        << "Dedupe" << Setup([](Transform &transform) {
               setColumns(transform, "Columns", {2});
               setValue(transform, "Dedupe_Mode", QStringLiteral("Add duplicate information"));
           })
        << table({"Id", "Key", "V"}, keys);
    QTest::newRow("one row pivoted over 5,000 columns") << "Pivot" << Setup([](Transform &transform) {
        setColumns(transform, "Rows", {1});
        setColumns(transform, "Columns", {2});
        setColumns(transform, "Sum", {3});
    }) << table({"Id", "Key", "V"}, keys);
    QTest::newRow("5,000 copies of a column") << "Copy" << Setup([](Transform &transform) {
        setColumns(transform, "Columns", {1});
        setValue(transform, "Copies", 5000);
    }) << table({"A"}, {{"a"}});
    QTest::newRow("reshaped to 5,000 columns")
        << "Reshape" << Setup([](Transform &transform) { setValue(transform, "New_Size", 5000); })
        << smallTable();
    QTest::newRow("padded to 100,000 characters") << "Pad" << Setup([](Transform &transform) {
        setColumns(transform, "Columns", {1});
        setValue(transform, "Length", 100000);
    }) << smallTable();
    QStringList wideHeader;
    QList<int> allWide;
    for (int c = 1; c <= 3000; ++c) {
        wideHeader.append(QStringLiteral("C%1").arg(c));
        allWide.append(c);
    }
    // Captures the list by value: the function is called after this one has returned, when a
    // reference to the local list would dangle.
    QTest::newRow("one row gathered from 3,000 columns")
        << "Gather" << Setup([allWide](Transform &transform) { setColumns(transform, "Columns", allWide); })
        << table(wideHeader, {wideHeader});
    QTest::newRow("5,000 counts with their drilldown rows") << "Count" << Setup([](Transform &transform) {
        setColumn(transform, "Column", 2);
        setValue(transform, "Drilldown", true);
    }) << table({"Id", "Key", "V"}, keys);
}

void TestResultSize::growingLoopsCheckTheLimits()
{
    QFETCH(QString, identifier);
    QFETCH(Setup, setup);
    QFETCH(Dataset, input);

    const Transform *prototype = installedTransformPrototype(identifier);
    QVERIFY(prototype);
    std::unique_ptr<Transform> transform(prototype->clone());
    FakeNode node;
    node.setDataset(input);
    // The order matters: the node gets its dataset first, then the parameters are defined against
    // that node, and only then can setup() give them values.
    transform->defineParameters({&node}, false);
    setup(*transform);
    // Only the limit check is installed: a stop that comes from it comes from inside the loop.
    transform->setRunLimitCheck([] { throw RunStoppedException(); });
    bool error = false;
    bool stopped = false;
    Dataset result;
    try {
        // Calls execute() directly instead of going through runTransform(), so the exception
        // thrown by the limit check arrives here.
        result = transform->execute({&node}, &error);
    } catch (const RunStoppedException &) {
        stopped = true;
    }
    // When no stop came, the message gives the size reached and the warnings, which tells a loop
    // that ran to its end from a transform that gave up early.
    QVERIFY2(stopped,
             qPrintable(QStringLiteral("%1 x %2: %3")
                            .arg(result.rowCount())
                            .arg(result.columnCount())
                            .arg(transform->warningMessages().join(QLatin1Char('\n')))));
}

// A small result refused because the process already holds most of the ceiling says so, and no
// figure in the line reads 0.
void TestResultSize::refusalNamesWhatIsInUse()
{
    // Puts the ceiling below what is already in use, for example 0.8 GB with 1 GB held, so that
    // even three cells are refused. cleanup() restores the setting.
    appSettings()->setMaxMemoryUsage(processMemoryGb() * 0.8);
    const QString line = ResultSize(3, 1).refusal(QStringLiteral("The test"));
    const QRegularExpression expected(QStringLiteral(
        "^The test asks for 3 rows x 1 column \\(about [0-9.]+ kB\\), more than fits under the memory "
        "ceiling of [0-9.]+ GB with [0-9.]+ (MB|GB) already in use\\.$"));
    QVERIFY2(expected.match(line).hasMatch(), qPrintable(line));
    // Finds a lone 0 in front of a unit, as in " 0 MB". A figure such as 10 MB passes, because a
    // digit, point or comma before the 0 rules out a match.
    QVERIFY2(!QRegularExpression(QStringLiteral("[^0-9.,]0 [kMG]B")).match(line).hasMatch(),
             qPrintable(line));
}

MORVANE_TEST(TestResultSize)
#include "test_resultsize.moc"
