/*
 * Tests how the Split Rows transform cuts each input row into several shorter rows, and which
 * header, column identities, result text and warnings come with them. Helpers pack the settings
 * into a QVariant, and the data slots pair those settings with input and expected rows. Tests of
 * the output go through runTransform by registered name, so the registration in initTestCase has
 * to come first; others bind a TransformSplitRows to FakeNode inputs and call execute themselves
 * to see parameters, errors or progress. Some cases are repeated with rows held in text blocks or
 * split in ranges on threads, which must not change the result.
 */
#include "transforms/row/transformsplitrows.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"

#include <QtTest>

#include <memory>

namespace {

const QString SplitRows = QStringLiteral("Split_Rows");

using namespace TransformFixture;

// A split result takes the identities of the leading input columns, whichever columns its cells
// came from: a result two columns wide is expected to carry those of fixture columns 0 and 1.
QList<ColumnId> firstIds(int count)
{
    QList<ColumnId> ids;
    for (int c = 0; c < count; ++c)
        ids.append(fixtureColumn(c));
    return ids;
}

// A negative startColumn leaves the column identity default-constructed, which is how the tests
// say "no start column"; 0 is a real choice. Spacing comes before times, so (EveryNColumns, 1, 3,
// 2) asks for two cuts, the first before column 1 and the next three columns on, before column 4.
QVariant settingsValue(SplitRowsMode mode, int startColumn = -1, int spacing = 1, int times = 1,
                       ValueOperator op = ValueOperator::EqualTo, const QString &text = QString())
{
    SplitRowsSettings settings;
    settings.mode = int(mode);
    settings.column = startColumn < 0 ? ColumnId() : fixtureColumn(startColumn);
    settings.spacing = spacing;
    settings.times = times;
    settings.op = op;
    settings.text = text;
    return splitRowsToVariant(settings);
}

} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase before and
// cleanupTestCase after them. A slot ending in _data supplies the rows for the slot of the same
// name without the suffix, so the two must be renamed together or QFETCH finds no data.
class TestTransformSplitRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void enablement_data();
    void enablement();
    void cloneCarriesEveryParameter();

    void split_data();
    void split();
    void unsetSettingsPassTheInput_data();
    void unsetSettingsPassTheInput();
    void inputWithoutColumns();
    void onlyOneInputRuns_data();
    void onlyOneInputRuns();
    void progressEveryThousandRows();
    void rangesOnThreadsAsOnePass_data();
    void rangesOnThreadsAsOnePass();
};

void TestTransformSplitRows::initTestCase()
{
    // The transform reports that it uses dates, so the formats are fixed here instead of depending
    // on what the settings happen to hold. They form one string with a newline between formats.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformSplitRows::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformSplitRows::identityAndParameters()
{
    // The lookup goes by the name with the underscore, while the display name has a space. QVERIFY
    // leaves the test when nothing is found, which keeps the lines below from using a null
    // pointer.
    const Transform *splitRows = findTransformPrototype(installedTransformPrototypes(), SplitRows);
    QVERIFY(splitRows);
    QCOMPARE(splitRows->typeId(), 59);
    QCOMPARE(splitRows->displayName(), QStringLiteral("Split Rows"));
    QCOMPARE(splitRows->category(), int(TransformCategory::Row));
    QVERIFY(splitRows->isAdvanced());
    QVERIFY(!splitRows->canCompareChanges());
    QVERIFY(!splitRows->hasDrilldown());
    QVERIFY(!splitRows->hidesDisabledParameters());
    QVERIFY(splitRows->usesDates());
    QCOMPARE(splitRows->minInputs(), 1);
    QCOMPARE(splitRows->maxInputs(), 1);
    QCOMPARE(splitRows->description(), QStringLiteral("Split each row into multiple rows."));
    QVERIFY(splitRows->keywords().contains(QStringLiteral("wraprows")));

    FakeNode input(QStringList {"a"}, 1);
    TransformSplitRows transform;
    transform.defineParameters({&input}, true);
    QStringList names;
    QStringList labels;
    QStringList remembered;
    // The lists are filled in parameter order, so the comparisons below pin the order as well as
    // the content: a parameter that is added, moved or relabelled has to be changed here too.
    for (const Parameter *parameter : transform.parameters()) {
        names.append(parameter->name());
        labels.append(parameter->label());
        if (parameter->isRemembered())
            remembered.append(parameter->name());
    }
    QCOMPARE(names, (QStringList {"Split_Rows", "Case_Sensitive"}));
    QCOMPARE(labels, (QStringList {"Split Rows", "case sensitive"}));
    // The split settings are not remembered; they can hold the identity of a column that belongs
    // to one particular input.
    QCOMPARE(remembered, QStringList {"Case_Sensitive"});

    const Parameter *settings = transform.parameter("Split_Rows");
    QCOMPARE(settings->type(), ParameterType::SplitRows);
    QCOMPARE(settings->node(), &input);
    // Connecting an input does not alter the starting settings: they equal a default-constructed
    // value.
    QCOMPARE(settings->splitRowsValue(), SplitRowsSettings());
    QVERIFY(transform.parameter("Case_Sensitive")->boolValue());
    QCOMPARE(transform.parameter("Case_Sensitive")->toolTip(),
             QStringLiteral("Check for case sensitive text matching."));
}

void TestTransformSplitRows::enablement_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("caseSensitiveEnabled");

    // Both modes that compare column names need the case option. Cutting every n columns goes by
    // position, so the option has nothing to act on and is disabled.
    QTest::newRow("matching names") << int(SplitRowsMode::MatchingColumnName) << true;
    QTest::newRow("repeated names") << int(SplitRowsMode::RepeatedColumnNames) << true;
    QTest::newRow("every n columns") << int(SplitRowsMode::EveryNColumns) << false;
}

void TestTransformSplitRows::enablement()
{
    QFETCH(int, mode);
    QFETCH(bool, caseSensitiveEnabled);

    TransformSplitRows transform;
    transform.defineParameters({}, false);
    transform.parameter("Split_Rows")->setValue(settingsValue(SplitRowsMode(mode)));
    const QList<QPair<QString, bool>> expected {{"Case_Sensitive", caseSensitiveEnabled}};
    QCOMPARE(transform.parameterEnabledStates(), expected);
}

void TestTransformSplitRows::cloneCarriesEveryParameter()
{
    FakeNode input(QStringList {"a", "b"}, 1);
    TransformSplitRows splitRows;
    splitRows.defineParameters({&input}, false);
    SplitRowsSettings settings;
    settings.mode = int(SplitRowsMode::EveryNColumns);
    settings.times = 4;
    settings.spacing = 3;
    settings.column = input.dataset().columnId(ColumnIndex(1));
    // The size check below fails if the transform gains a parameter that is not listed here.
    // Case_Sensitive starts as true, so finding false in the copy shows that the value was carried
    // over and not just defaulted.
    const QList<QPair<QString, QVariant>> changed {{"Split_Rows", splitRowsToVariant(settings)},
                                                   {"Case_Sensitive", false}};
    for (const auto &value : changed)
        splitRows.parameter(value.first)->setValue(value.second);

    // The clone is returned as a raw pointer that the caller must delete, which the unique_ptr
    // does even when a failed check leaves the test early.
    const std::unique_ptr<Transform> copy(splitRows.clone());
    QVERIFY(qobject_cast<TransformSplitRows *>(copy.get()));
    QCOMPARE(copy->parameters().size(), changed.size());
    for (const auto &value : changed) {
        const Parameter *copied = copy->parameter(value.first);
        // Different addresses show that the copy has its own Parameter objects. The node, in
        // contrast, must be the same pointer, so the copy stays bound to the same input.
        QVERIFY(copied && copied != splitRows.parameter(value.first));
        QCOMPARE(copied->value(), value.second);
        QCOMPARE(copied->node(), splitRows.parameter(value.first)->node());
    }
}

void TestTransformSplitRows::split_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QVariant>("settings");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("newHeader"); // empty: no header
    QTest::addColumn<Rows>("newRows");
    QTest::addColumn<QString>("resultText");

    using Mode = SplitRowsMode;
    const QStringList people {"ID", "Name", "Age", "Name", "Age"};
    const Rows twoPeople {{"1", "Ann", "30", "Bo", "41"}, {"2", "Cy", "52", "Di", "63"}};

    // Cuts fall before the two Name columns, 1 and 3, giving pieces of 1, 2 and 2 cells. The lone
    // ID is padded to the widest piece, so 2 rows become 6, and the header keeps the first two
    // input names.
    QTest::newRow("repeated names, key alone")
        << people << twoPeople << settingsValue(Mode::RepeatedColumnNames) << true
        << QStringList {"ID", "Name"}
        << Rows {{"1", ""}, {"Ann", "30"}, {"Bo", "41"}, {"2", ""}, {"Cy", "52"}, {"Di", "63"}}
        << "2 rows split into 6";
    // With case ignored, "name" and "NAME" both match "Name", so cuts fall before columns 0 and 2.
    // The cut before column 0 adds no empty piece in front: four cells give two rows, not three.
    QTest::newRow("matching names ignoring case")
        << QStringList {"name", "Age", "NAME", "Age"} << Rows {{"a", "1", "b", "2"}}
        << settingsValue(Mode::MatchingColumnName, -1, 1, 1, ValueOperator::EqualTo, "Name") << false
        << QStringList {"name", "Age"} << Rows {{"a", "1"}, {"b", "2"}} << "1 row split into 2";
    // Start 0, spacing 2 and times 3 cut before columns 0, 2 and 4. Six cells give three pairs,
    // and again nothing is written for the empty stretch before column 0.
    QTest::newRow("from before the first column, no header")
        << QStringList() << Rows {{"a", "b", "c", "d", "e", "f"}}
        << settingsValue(Mode::EveryNColumns, 0, 2, 3) << true << QStringList()
        << Rows {{"a", "b"}, {"c", "d"}, {"e", "f"}} << "1 row split into 3";
    // Start 1, spacing 3 and times 2 cut before columns 1 and 4, so the pieces hold 1, 3 and 1
    // cells and are padded to 3. The header is A, B, C, the first three input names, not the names
    // B, C, D of the widest piece.
    QTest::newRow("unequal pieces are padded")
        << QStringList {"A", "B", "C", "D", "E"} << Rows {{"a", "b", "c", "d", "e"}}
        << settingsValue(Mode::EveryNColumns, 1, 3, 2) << true << QStringList {"A", "B", "C"}
        << Rows {{"a", "", ""}, {"b", "c", "d"}, {"e", "", ""}} << "1 row split into 3";
    // Without a header there are no names that could repeat, so the row stays whole and keeps its
    // full width.
    QTest::newRow("no cut leaves the input")
        << QStringList() << Rows {{"a", "b"}} << settingsValue(Mode::RepeatedColumnNames) << true
        << QStringList() << Rows {{"a", "b"}} << "No changes";
    // The long cell has 1104 characters. Each astral symbol takes two UTF-16 units in a QString,
    // so text that is cut or measured wrongly on its way through blocks would show up in the
    // comparison.
    const QString longCell = QString(1100, QLatin1Char('l')) + QStringLiteral(" end");
    const QString astral = QStringLiteral("\U0001F600 \U0001D11E");
    // The cuts are again before columns 1 and 4. The row of empty cells still gives its three
    // rows: blank pieces are not dropped, hence 3 rows into 9.
    QTest::newRow("awkward cells, padded")
        << QStringList {"A", "B", "C", "D", "E"}
        << Rows {{"é", "", longCell, astral, "東京"}, {"", "", "", "", ""}, {astral, "x", "", "y", longCell}}
        << settingsValue(Mode::EveryNColumns, 1, 3, 2) << true << QStringList {"A", "B", "C"}
        << Rows {{"é", "", ""}, {"", longCell, astral}, {"東京", "", ""}, {"", "", ""},      {"", "", ""},
                 {"", "", ""},  {astral, "", ""},       {"x", "", "y"},   {longCell, "", ""}}
        << "3 rows split into 9";
    // The header is narrowed to the widest piece even when there are no rows, while the result
    // text follows the rows and reports no change.
    QTest::newRow("no rows to split") << people << Rows() << settingsValue(Mode::RepeatedColumnNames) << true
                                      << QStringList {"ID", "Name"} << Rows() << "No changes";
}

void TestTransformSplitRows::split()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QVariant, settings);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, newHeader);
    QFETCH(Rows, newRows);
    QFETCH(QString, resultText);

    const Dataset input = table(header, rows);
    const TransformRun run
        = runTransform(SplitRows, {{"Split_Rows", settings}, {"Case_Sensitive", caseSensitive}}, {input});
    // Headerless cases take the width from the first expected row; the case without rows has just
    // its header to go by.
    const int width = newRows.isEmpty() ? newHeader.size() : newRows.first().size();
    QCOMPARE(run.dataset.columnCount(), width);
    QCOMPARE(run.dataset.hasHeader(), !newHeader.isEmpty());
    if (!newHeader.isEmpty())
        QCOMPARE(run.dataset.headerList(), newHeader);
    QCOMPARE(rowsOf(run.dataset), newRows);
    QCOMPARE(run.dataset.columnIds(), firstIds(width));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, QStringList());
    QCOMPARE(run.info, QStringList());

    // The same from blocks of text, and from rows picked from blocks in another order.
    const ParameterValues values {{"Split_Rows", settings}, {"Case_Sensitive", caseSensitive}};
    const TransformRun blocks = runTransform(SplitRows, values, {inTextBlocks(input)});
    QCOMPARE(rowsOf(blocks.dataset), newRows);
    QCOMPARE(blocks.dataset.headerList(), run.dataset.headerList());
    QCOMPARE(blocks.dataset.columnIds(), run.dataset.columnIds());
    QCOMPARE(blocks.resultText, resultText);
    // Row numbers from last to first, so that keptRows puts whole rows in the same order as the
    // picks from blocks.
    QList<int> reversed;
    for (int r = input.rowCount() - 1; r >= 0; --r)
        reversed.append(r);
    const TransformRun picked = runTransform(SplitRows, values, {reversedInTextBlocks(input)});
    const TransformRun fromRows = runTransform(SplitRows, values, {keptRows(input, reversed)});
    // The reversed runs are compared with each other, since newRows lists the pieces for the
    // forward order.
    QCOMPARE(rowsOf(picked.dataset), rowsOf(fromRows.dataset));
    QCOMPARE(picked.dataset.headerList(), fromRows.dataset.headerList());
}

void TestTransformSplitRows::unsetSettingsPassTheInput_data()
{
    QTest::addColumn<QVariant>("settings");

    QTest::newRow("no name to match") << settingsValue(SplitRowsMode::MatchingColumnName);
    // Spacing and times are set here, yet without a start column the option as a whole still
    // counts as not set.
    QTest::newRow("no start column") << settingsValue(SplitRowsMode::EveryNColumns, -1, 2, 2);
}

void TestTransformSplitRows::unsetSettingsPassTheInput()
{
    QFETCH(QVariant, settings);

    // The names A and B repeat, so a silent fallback to the repeated names mode would split this
    // row and fail the comparison.
    const Dataset input = table({"A", "B", "A", "B"}, {{"a", "b", "c", "d"}});
    const TransformRun run = runTransform(SplitRows, {{"Split_Rows", settings}}, {input});
    QCOMPARE(run.dataset, input);
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    QCOMPARE(run.warnings, QStringList {"1 option not set ('Split Rows')"});
}

void TestTransformSplitRows::inputWithoutColumns()
{
    FakeNode input;
    TransformSplitRows splitRows;
    splitRows.defineParameters({&input}, false);
    bool error = false;
    // An input without columns is accepted as a run with nothing to do and reports "No changes".
    // With a wrong number of inputs, as in onlyOneInputRuns, the result text stays empty instead.
    const Dataset result = splitRows.execute({&input}, &error);
    QVERIFY(!result.hasColumns());
    QVERIFY(!error);
    QCOMPARE(splitRows.resultText(), QStringLiteral("No changes"));
}

void TestTransformSplitRows::onlyOneInputRuns_data()
{
    QTest::addColumn<int>("inputCount");
    QTest::newRow("no input") << 0;
    QTest::newRow("two inputs") << 2;
}

void TestTransformSplitRows::onlyOneInputRuns()
{
    QFETCH(int, inputCount);
    FakeNode first(QStringList {"a", "a"}, 2);
    FakeNode second(QStringList {"a", "a"}, 2);
    // A count of 0 gives an empty list and 2 gives both nodes. Either way the transform returns a
    // dataset without columns and raises no error.
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    TransformSplitRows splitRows;
    splitRows.defineParameters(upstream, false);
    bool error = false;
    const Dataset result = splitRows.execute(upstream, &error);
    QVERIFY(!result.hasColumns());
    QVERIFY(!error);
    QVERIFY(splitRows.resultText().isEmpty());
}

void TestTransformSplitRows::progressEveryThousandRows()
{
    // The name "a" repeats, so each row is cut into two rows of one cell and 2500 rows become
    // 5000. Progress is reported at input rows 0, 1000 and 2000, as fractions of 2500: 0, 0.4 and
    // 0.8.
    FakeNode input(QStringList {"a", "a"}, 2500);
    TransformSplitRows splitRows;
    splitRows.defineParameters({&input}, false);
    splitRows.parameter("Split_Rows")->setValue(settingsValue(SplitRowsMode::RepeatedColumnNames));
    QList<double> reported;
    splitRows.setProgressCallback([&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    const Dataset result = splitRows.execute({&input}, &error);
    QCOMPARE(result.rowCount(), 5000);
    QCOMPARE(reported, (QList<double> {0.0, 0.4, 0.8}));
}

void TestTransformSplitRows::rangesOnThreadsAsOnePass_data()
{
    QTest::addColumn<HeldAs>("heldAs");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<int>("threads");
    QTest::newRow("rows of texts, ranges of 1 on 3 threads") << HeldAs::Rows << 1 << 3;
    QTest::newRow("blocks, ranges of 7 on 2 threads") << HeldAs::Blocks << 7 << 2;
    QTest::newRow("picks, ranges of 5 on 4 threads") << HeldAs::ReversedPicks << 5 << 4;
}

// Pieces of rows split in ranges on threads join the result in row order, as one pass writes them.
void TestTransformSplitRows::rangesOnThreadsAsOnePass()
{
    QFETCH(HeldAs, heldAs);
    QFETCH(int, rangeRows);
    QFETCH(int, threads);
    // The settings cut before columns 1 and 3.
    const TransformRun run = runHeldAsInOnePassAndInRanges(
        SplitRows,
        {{"Split_Rows", settingsValue(SplitRowsMode::EveryNColumns, 1, 2, 2)}, {"Case_Sensitive", true}},
        awkwardTable(40), heldAs, rangeRows, threads);
    // Guards against an empty proof: if nothing were split, one pass and ranges would agree
    // without any pieces having been joined.
    QVERIFY(run.dataset.rowCount() > 40);
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp;
// without it the class has no meta-object code to link.
MORVANE_TEST(TestTransformSplitRows)
#include "test_transformsplitrows.moc"
