/*
 * Tests the Filter transform, which keeps or removes rows according to a list of conditions on
 * columns. Small fixture tables and helpers that build conditions feed the data rows to
 * runTransform(), and the outcome is compared in rows, header, column ids, result text, warnings
 * and status. Other tests drive a TransformFilter directly on fake nodes, to observe its
 * parameters, its progress reports or a stop thrown in mid-run. The prototypes and date formats
 * set in initTestCase() have to be in place first, and cleanup() puts back the threading settings
 * a test may have changed in the shared RunContext.
 */
#include "core/datasetstorage.h"
#include "transforms/row/transformfilter.h"

#include "core/columnanalysis.h"
#include "core/runcontext.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/maxmemoryexception.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/filterterms.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <memory>

namespace {

using namespace TransformFixture;

const QString Filter = QStringLiteral("Filter");

// The cells are chosen so that a wrong comparison shows: "Oslo" and "oslo" differ only in case,
// "9" sorts after "100" as text, and the Name, Amount and Date columns have one empty cell each,
// in different rows. Expected row indexes in rows_data() count from 0 in this order, so an
// inserted row shifts them.
Dataset peopleTable()
{
    return table({"Name", "City", "Amount", "Date"},
                 {
                     {"Anna", "Oslo", "10", "03/01/2024"},
                     {"bob", "Bergen", "9", "15/12/2023"},
                     {"Carl", "oslo", "100", ""},
                     {"", "Oslo", "25", "01/02/2024"},
                     {"Dora", "Tromsø", "", "28/02/2024"},
                 });
}

// Operands that name other cells of the row.
Dataset pairs()
{
    return table({"From", "To"},
                 {
                     {"a", "a"},
                     {"a", "b"},
                     {"x", "$(From)"},
                     {"$(Missing)", "c"},
                     {"d", "d"},
                 });
}

Dataset filterFixture(const QString &name)
{
    // Any name other than "pairs" selects the people table, so the name in a data row has to be
    // exact.
    return name == QLatin1String("pairs") ? pairs() : peopleTable();
}

// Columns are given by their index in the fixture table. AnyColumn becomes a default ColumnId,
// which is how a condition says that a match in any cell of the row will do.
ColumnCondition condition(int column, ValueOperator op, const QString &operand)
{
    const ColumnId id = column == AnyColumn ? ColumnId() : fixtureColumn(column);
    return ColumnCondition(id, op, operand);
}

// With keep false the matching rows are removed instead of kept. With matchAny false the
// conditions are joined by AND, otherwise by OR. The result is a QVariant so that it can serve
// both as test data and as the value of the "Columns" parameter.
QVariant termsValue(bool keep, bool matchAny, const QList<ColumnCondition> &conditions)
{
    FilterTerms value;
    value.keep = keep;
    value.matchAny = matchAny;
    value.conditions = conditions;
    return filterTermsToVariant(value);
}

// With a single condition AND and OR come to the same, so this also serves the cases that test one
// operator.
QVariant keepAny(const QList<ColumnCondition> &conditions)
{
    return termsValue(true, true, conditions);
}

// 240 rows listed out of the order of their blocks, with words, numbers, dates, operands that
// name another column and two cells the regular expression engine gives up on, 10 rows apart.
Dataset rangeTable()
{
    constexpr int rowCount = 240;
    Rows rows;
    for (int r = 0; r < rowCount; ++r) {
        // The table is handed over reversed, so row r ends up at position 239 - r. The two cells
        // the engine gives up on come from r = 210 and r = 200 and are met at positions 29 and 39.
        const int listed = rowCount - 1 - r;
        // City repeats every 4 rows and Ref every 3, so their pairing repeats every 12: r = 0 has
        // "Oslo" in both, r = 6 has "Bergen" against "Oslo". Amounts run from -20 to 80, and dates
        // from 1 January 2024 to 3 February 2025, so the conditions used on them split the table.
        rows.append({QString::number(r), QStringList {"Oslo", "oslo", "Bergen", ""}.at(r % 4),
                     QString::number((r * 37) % 101 - 20),
                     QDate(2024, 1, 1).addDays(r * 7 % 400).toString(QStringLiteral("dd/MM/yyyy")),
                     r % 3 == 0 ? QStringLiteral("Oslo") : QStringLiteral("Bergen"),
                     listed == 29 || listed == 39 ? GivingUpCell : QStringLiteral("a!")});
    }
    // The reversal has to agree with the computation of listed above, since the expected message
    // names the row by its position after it.
    return reversedInTextBlocks(table({"Id", "City", "Amount", "Date", "Ref", "Note"}, rows));
}

} // namespace

// QtTest runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. The four init and cleanup names are reserved for setting up and
// tidying.
class TestTransformFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void identity();
    void parametersAndEnablement_data();
    void parametersAndEnablement();
    void cloneCarriesEveryParameter();
    void rememberedParameters();

    void rows_data();
    void rows();
    void disabledPassesTheInput();
    void inputWithoutRows();
    void removedCountUsesDigitGroups();
    void parseCachesEmptyAfterRun();
    void onlyOneInputRuns_data();
    void onlyOneInputRuns();
    void progressEveryThousandRows();
    void rangesOnThreadsAsOnePass_data();
    void rangesOnThreadsAsOnePass();
    void stopEndsRangesOnThreads();
};

void TestTransformFilter::initTestCase()
{
    // The setting takes one format per line. The fixture dates are written day first, which the
    // first format matches.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformFilter::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformFilter::cleanup()
{
    // QtTest calls this after each test function and each of its data rows, also after a failure.
    // Without it the settings made in stopEndsRangesOnThreads() would carry over into whatever
    // runs next.
    RunContext::current().parallelRowPasses = RunContext::ParallelRowPasses();
}

void TestTransformFilter::identity()
{
    // The lookup goes through the installed prototypes, so this also fails if the transform was
    // not registered under its name.
    const Transform *filter = findTransformPrototype(installedTransformPrototypes(), Filter);
    QVERIFY(filter);
    QCOMPARE(filter->typeId(), 19);
    QCOMPARE(filter->displayName(), Filter);
    QCOMPARE(filter->category(), int(TransformCategory::Row));
    QVERIFY(!filter->isAdvanced());
    QVERIFY(!filter->canCompareChanges());
    QVERIFY(!filter->hasDrilldown());
    QVERIFY(!filter->hidesDisabledParameters());
    QVERIFY(filter->usesDates());
    QCOMPARE(filter->minInputs(), 1);
    QCOMPARE(filter->maxInputs(), 1);
    QVERIFY(filter->keywords().contains(QStringLiteral("grep")));
    QVERIFY(filter->keywords().contains(QStringLiteral("rows")));
}

void TestTransformFilter::parametersAndEnablement_data()
{
    QTest::addColumn<bool>("disable");
    QTest::addColumn<bool>("enabled"); // "Columns" and "Case_Sensitive"

    QTest::newRow("filtering") << false << true;
    QTest::newRow("disabled") << true << false;
}

void TestTransformFilter::parametersAndEnablement()
{
    QFETCH(bool, disable);
    QFETCH(bool, enabled);

    FakeNode input(QStringList {"a"}, 1);
    TransformFilter filter;
    filter.defineParameters({&input}, false);
    QStringList names;
    QStringList labels;
    for (const Parameter *parameter : filter.parameters()) {
        names.append(parameter->name());
        labels.append(parameter->label());
    }
    // The lists are compared in order, so swapping two parameters in defineParameters() fails here
    // as much as renaming one.
    QCOMPARE(names, (QStringList {"Columns", "Case_Sensitive", "Disable"}));
    QCOMPARE(labels, (QStringList {"Filtering", "case sensitive", "disable filtering"}));

    Parameter *columns = filter.parameter("Columns");
    QCOMPARE(columns->type(), ParameterType::FilterColumns);
    QCOMPARE(columns->node(), &input);
    QCOMPARE(columns->filterTermsValue(), FilterTerms::defaultTerms());
    QVERIFY(filter.parameter("Case_Sensitive")->boolValue());
    QVERIFY(filter.parameter("Disable")->highlightWhenChecked());

    filter.parameter("Disable")->setValue(disable);
    const QList<QPair<QString, bool>> expected {{"Columns", enabled}, {"Case_Sensitive", enabled}};
    // "Disable" has no entry of its own among these states; it only governs the other two.
    QCOMPARE(filter.parameterEnabledStates(), expected);

    // An empty condition list is an unset option, unless filtering is off.
    columns->setValue(keepAny({}));
    filter.checkRequiredParameters();
    // The message names the option by its label, "Filtering", and not by its parameter name,
    // "Columns".
    QCOMPARE(filter.warningMessages(),
             enabled ? QStringList {"1 option not set ('Filtering')"} : QStringList());
}

void TestTransformFilter::cloneCarriesEveryParameter()
{
    FakeNode input(QStringList {"a"}, 1);
    TransformFilter filter;
    filter.defineParameters({&input}, false);
    // Case_Sensitive starts as true, so the false set below shows whether the clone carries the
    // value or falls back to the default. The terms likewise use remove and AND instead of the
    // more common keepAny() form.
    filter.parameter("Columns")->setValue(
        termsValue(false, false, {condition(0, ValueOperator::EqualTo, "x")}));
    filter.parameter("Case_Sensitive")->setValue(false);
    filter.parameter("Disable")->setValue(true);

    const std::unique_ptr<Transform> copy(filter.clone());
    QVERIFY(qobject_cast<TransformFilter *>(copy.get()));
    QCOMPARE(copy->parameters().size(), filter.parameters().size());
    compareClonedParameters(filter, *copy);
}

void TestTransformFilter::rememberedParameters()
{
    TransformFilter transform;
    transform.defineParameters({}, true);
    QStringList remembered;
    for (const Parameter *parameter : transform.parameters()) {
        if (parameter->isRemembered())
            remembered.append(parameter->name());
    }
    // The conditions and the disable switch are not remembered; only the case setting is.
    QCOMPARE(remembered, QStringList {"Case_Sensitive"});
}

void TestTransformFilter::rows_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QVariant>("terms");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QString>("resultText");

    using Op = ValueOperator;
    // Kept rows are listed by their index in the input. A case that keeps them all also expects
    // "No changes" instead of a count of removed rows.
    const QList<int> all {0, 1, 2, 3, 4};
    const ColumnCondition inOslo = condition(1, Op::EqualTo, "Oslo");

    QTest::newRow("default terms") << "people" << filterTermsToVariant(FilterTerms::defaultTerms()) << false
                                   << all << "No changes";
    // If an empty operand counted as contained in any text, removing the matches would empty the
    // table. The condition is skipped instead, and all five rows stay.
    QTest::newRow("empty contains is inactive, also when removing")
        << "people" << termsValue(false, true, {condition(0, Op::Contains, "")}) << true << all
        << "No changes";
    QTest::newRow("empty ordering test is inactive")
        << "people" << termsValue(false, false, {condition(2, Op::GreaterThan, "")}) << true << all
        << "No changes";
    // Unlike contains and the ordering tests, equality treats an empty operand as a real value: it
    // finds row 3, the one without a name.
    QTest::newRow("empty equal-to is active")
        << "people" << keepAny({condition(0, Op::EqualTo, "")}) << true << QList<int> {3} << "4 rows removed";
    QTest::newRow("empty not-equal-to is active") << "people" << keepAny({condition(0, Op::NotEqualTo, "")})
                                                  << true << QList<int> {0, 1, 2, 4} << "1 row removed";
    QTest::newRow("is empty in any column") << "people" << keepAny({condition(AnyColumn, Op::IsEmpty, "")})
                                            << true << QList<int> {2, 3, 4} << "2 rows removed";
    // One cell without the text is enough for the row to hold. Only row 0, with "a" in both
    // columns, fails; row 1 passes because of its "b".
    QTest::newRow("any column does not contain")
        << "pairs" << keepAny({condition(AnyColumn, Op::DoesNotContain, "a")}) << true
        << QList<int> {1, 2, 3, 4} << "1 row removed";
    QTest::newRow("case sensitive") << "people" << keepAny({inOslo}) << true << QList<int> {0, 3}
                                    << "3 rows removed";
    QTest::newRow("case insensitive")
        << "people" << keepAny({inOslo}) << false << QList<int> {0, 2, 3} << "2 rows removed";
    // As text "100" would sort before "20" and "9" after it, which would keep row 1 and drop row
    // 2. Compared as numbers, 100 and 25 pass.
    QTest::newRow("numbers compare as numbers") << "people" << keepAny({condition(2, Op::GreaterThan, "20")})
                                                << true << QList<int> {2, 3} << "3 rows removed";
    // As text none of the dates would sort after "31/12/2023", since they start with 03, 15, 01
    // and 28. As dates the three from 2024 pass, and the empty cell in row 2 does not.
    QTest::newRow("dates by the column's format")
        << "people" << keepAny({condition(3, Op::GreaterThan, "31/12/2023")}) << true << QList<int> {0, 3, 4}
        << "2 rows removed";
    QTest::newRow("keep with AND") << "people"
                                   << termsValue(true, false, {inOslo, condition(2, Op::LessThan, "20")})
                                   << true << QList<int> {0} << "4 rows removed";
    QTest::newRow("remove with OR") << "people"
                                    << termsValue(false, true, {inOslo, condition(0, Op::EqualTo, "bob")})
                                    << true << QList<int> {2, 4} << "3 rows removed";
    QTest::newRow("remove with AND") << "people"
                                     << termsValue(false, false, {inOslo, condition(0, Op::EqualTo, "Anna")})
                                     << true << QList<int> {1, 2, 3, 4} << "1 row removed";
    // No name equals "x", so on an existing column this condition would hold throughout. That no
    // row is kept shows that a missing column makes even a negative test fail.
    QTest::newRow("vanished column with AND holds for no row")
        << "people" << termsValue(true, false, {condition(VanishedColumn, Op::NotEqualTo, "x"), inOslo})
        << true << QList<int> {} << "5 rows removed";
    QTest::newRow("vanished column with OR leaves it to the others")
        << "people" << keepAny({condition(VanishedColumn, Op::NotEqualTo, "x"), inOslo}) << true
        << QList<int> {0, 3} << "3 rows removed";
    // The operand is replaced by the cell of the same row, and only once: row 2 compares "x" with
    // the text "$(From)". Were that text resolved again it would give "x", and row 2 would be kept
    // too.
    QTest::newRow("operand names a column") << "pairs" << keepAny({condition(0, Op::EqualTo, "$(To)")})
                                            << true << QList<int> {0, 4} << "3 rows removed";
    // Column numbers in operands count from 1, while the helper's index counts from 0. Here To is
    // compared with From; if $(1) meant the second column, To would equal itself in all rows.
    QTest::newRow("operand names a column number") << "pairs" << keepAny({condition(1, Op::EqualTo, "$(1)")})
                                                   << true << QList<int> {0, 4} << "3 rows removed";
    QTest::newRow("unknown column name stays literal")
        << "pairs" << keepAny({condition(0, Op::EqualTo, "$(Missing)")}) << true << QList<int> {3}
        << "4 rows removed";
}

void TestTransformFilter::rows()
{
    QFETCH(QString, input);
    QFETCH(QVariant, terms);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, kept);
    QFETCH(QString, resultText);

    // The same answers for a table read as rows of texts and one still in blocks of text, which the
    // result keeps.
    const Dataset rows = filterFixture(input);
    // Both forms are checked against the same expected table, which is built from the rows form.
    for (const Dataset &dataset : {rows, inTextBlocks(rows)}) {
        const TransformRun run
            = runTransform(Filter, {{"Columns", terms}, {"Case_Sensitive", caseSensitive}}, {dataset});
        // A result without rows holds no text blocks, whatever the form of the input.
        QCOMPARE(DatasetStorage::holdsTextBlocks(run.dataset), DatasetStorage::holdsTextBlocks(dataset) && !kept.isEmpty());
        const Dataset expected = keptRows(rows, kept);
        QCOMPARE(run.dataset, expected);
        QCOMPARE(run.dataset.headerList(), rows.headerList());
        QCOMPARE(run.dataset.columnIds(), rows.columnIds());
        QCOMPARE(run.resultText, resultText);
        QCOMPARE(run.warnings, QStringList());
        // A term on a column the input lacks never holds, and the item says which.
        QCOMPARE(run.columnsGone.isEmpty(), !QByteArray(QTest::currentDataTag()).startsWith("vanished"));
        QCOMPARE(run.info, QStringList());
        QCOMPARE(run.status, NodeStatus::UpToDate);
    }
}

void TestTransformFilter::disabledPassesTheInput()
{
    const Dataset input = peopleTable();
    // Nobody has this name, so an active filter would remove all five rows. Getting the input back
    // shows that the condition was never applied.
    const TransformRun run = runTransform(
        Filter, {{"Columns", keepAny({condition(0, ValueOperator::EqualTo, "nobody")})}, {"Disable", true}},
        {input});
    QCOMPARE(run.dataset, input);
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.warnings, QStringList {"Filtering is disabled"});
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestTransformFilter::inputWithoutRows()
{
    const Dataset input = table({"Name", "City"}, {});
    const TransformRun run
        = runTransform(Filter, {{"Columns", keepAny({condition(0, ValueOperator::EqualTo, "x")})}}, {input});
    QCOMPARE(run.dataset.columnCount(), 2);
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.dataset.headerList(), input.headerList());
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestTransformFilter::removedCountUsesDigitGroups()
{
    QList<QStringList> rows;
    // The first 1234 rows are dropped, which leaves 1500 - 1234 = 266 and gives a count long
    // enough to need a separator.
    for (int r = 0; r < 1500; ++r)
        rows.append({r < 1234 ? QStringLiteral("drop") : QStringLiteral("keep")});
    const TransformRun run
        = runTransform(Filter, {{"Columns", keepAny({condition(0, ValueOperator::EqualTo, "keep")})}},
                       {table({"Flag"}, rows)});
    QCOMPARE(run.dataset.rowCount(), 266);
    QCOMPARE(run.resultText, QStringLiteral("1,234 rows removed"));
}

void TestTransformFilter::parseCachesEmptyAfterRun()
{
    // One condition compares numbers and the other dates, so that both parse caches have a reason
    // to be filled during the run. Row 0 meets both, with 10 and 03/01/2024.
    const TransformRun run
        = runTransform(Filter,
                       {{"Columns",
                         termsValue(true, false,
                                    {condition(2, ValueOperator::GreaterThan, "5"),
                                     condition(3, ValueOperator::LessThan, "01/01/2025")})}},
                       {peopleTable()});
    QVERIFY(run.dataset.hasRows());
    QVERIFY(dateParseCache().isEmpty());
    QVERIFY(numberParseCache().isEmpty());
}

void TestTransformFilter::onlyOneInputRuns_data()
{
    QTest::addColumn<int>("inputCount");
    QTest::newRow("no input") << 0;
    QTest::newRow("two inputs") << 2;
}

void TestTransformFilter::onlyOneInputRuns()
{
    QFETCH(int, inputCount);
    FakeNode first(QStringList {"a"}, 2);
    FakeNode second(QStringList {"a"}, 2);
    // Takes the first inputCount nodes, so 0 gives an empty list and 2 gives both.
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    TransformFilter filter;
    filter.defineParameters(upstream, false);
    bool error = false;
    const Dataset result = filter.execute(upstream, &error);
    // A wrong number of inputs is not reported as an error: the result is a dataset without
    // columns, with neither a result text nor a warning.
    QVERIFY(!result.hasColumns());
    QVERIFY(!error);
    QVERIFY(filter.resultText().isEmpty());
    QVERIFY(!filter.hasWarningMessages());
}

void TestTransformFilter::progressEveryThousandRows()
{
    FakeNode input(QStringList {"a"}, 2500);
    TransformFilter filter;
    filter.defineParameters({&input}, false);
    filter.parameter("Columns")->setValue(
        termsValue(true, true, {ColumnCondition({}, ValueOperator::Contains, "1")}));
    QList<double> reported;
    filter.setProgressCallback([&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    filter.execute({&input}, &error);
    // Reports come before rows 0, 1000 and 2000 of 2500, hence 0, 0.4 and 0.8. There is no closing
    // report of 1.
    QCOMPARE(reported, (QList<double> {0.0, 0.4, 0.8}));
}

void TestTransformFilter::rangesOnThreadsAsOnePass_data()
{
    QTest::addColumn<QVariant>("terms");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<int>("threads");

    using Op = ValueOperator;
    // 240 rows do not divide evenly by 7: 34 full ranges are followed by one of 2 rows, so the
    // short last range is covered as well.
    QTest::newRow("equal to, ranges of 7 on 3 threads")
        << keepAny({condition(1, Op::EqualTo, "Oslo")}) << true << 7 << 3;
    QTest::newRow("case insensitive, one thread")
        << keepAny({condition(1, Op::EqualTo, "oslo")}) << false << 7 << 1;
    QTest::newRow("numbers, remove with AND, ranges of 1")
        << termsValue(false, false, {condition(2, Op::GreaterThan, "10"), condition(1, Op::Contains, "o")})
        << true << 1 << 4;
    QTest::newRow("dates by the column's format, ranges of 50")
        << keepAny({condition(3, Op::LessThan, "01/06/2024")}) << true << 50 << 2;
    // A range size above the 240 rows leaves a single range, although two threads are allowed.
    QTest::newRow("operand names a column, one range")
        << keepAny({condition(1, Op::EqualTo, "$(Ref)")}) << true << 1000 << 2;
    // With ranges of 7, positions 29 and 39 fall into the neighbouring ranges 28 to 34 and 35 to
    // 41, which can be worked on at the same time.
    QTest::newRow("regex given up on in two ranges")
        << keepAny({condition(5, Op::MatchesRegex, GivingUpPattern)}) << true << 7 << 3;
}

// Ranges of rows tested on threads give the rows, figures and messages of one pass, also where
// the regular expression engine gives up in two ranges under way at once.
void TestTransformFilter::rangesOnThreadsAsOnePass()
{
    QFETCH(QVariant, terms);
    QFETCH(bool, caseSensitive);
    QFETCH(int, rangeRows);
    QFETCH(int, threads);

    const Dataset input = rangeTable();
    const TransformRun onePass = runInOnePassAndInRanges(
        Filter, {{"Columns", terms}, {"Case_Sensitive", caseSensitive}}, input, rangeRows, threads);
    // A failed check inside the helper only returns from the helper, so the failure has to be
    // asked for here before its result is used.
    if (QTest::currentTestFailed())
        return;
    // A filter that kept everything or nothing could agree in both runs by accident, so a
    // successful case has to keep some rows and remove others.
    if (onePass.status == NodeStatus::UpToDate) {
        QVERIFY(onePass.dataset.hasRows());
        QVERIFY(onePass.dataset.rowCount() < input.rowCount());
    } else {
        // Position 29 is row 30 when counted from 1. The earlier of the two rows has to be named,
        // even if the range holding position 39 gives up first.
        QVERIFY2(onePass.warnings.join('\n').contains(QStringLiteral("at row 30:")),
                 qPrintable(onePass.warnings.join('\n')));
    }
}

// A stop at a report while ranges are tested on threads ends the run there.
void TestTransformFilter::stopEndsRangesOnThreads()
{
    FakeNode input(QStringList {"a"}, 2500);
    TransformFilter filter;
    filter.defineParameters({&input}, false);
    filter.parameter("Columns")->setValue(keepAny({ColumnCondition({}, ValueOperator::Contains, "1")}));
    // This changes the current RunContext and not the transform, so it lasts until cleanup()
    // resets it.
    RunContext::current().parallelRowPasses = {0, 100, 3};
    int reports = 0;
    // The first report is let through and the second throws, so the stop comes once the run is
    // under way.
    filter.setProgressCallback([&reports](double) {
        if (++reports == 2)
            throw MaxMemoryException();
    });
    bool error = false;
    // The exception has to come out of execute() with its type intact. The count below then shows
    // that no further report followed the stop, and the empty result text that the run did not
    // finish as if complete.
    QVERIFY_EXCEPTION_THROWN(filter.execute({&input}, &error), MaxMemoryException);
    QCOMPARE(reports, 2);
    QVERIFY(filter.resultText().isEmpty());
}

// Q_OBJECT is used in a .cpp file here, so the moc file has to be included below, after the class.
MORVANE_TEST(TestTransformFilter)
#include "test_transformfilter.moc"
