/*
 * Runs the row deduplication transform over small tables and compares rows, headers, column
 * identities, result text, warnings, drilldown marks and progress with fixed expectations. Most
 * behaviour tests pass options by name to runTransform and read back a finished run. The tests of
 * parameters, input counts, progress and stopping build a TransformDedupe themselves, define its
 * parameters on a FakeNode and call what they need directly. Prototypes have to be registered
 * before a transform can be looked up by name, so initTestCase does that for the whole class and
 * cleanupTestCase undoes it.
 */
#include "transforms/row/transformdedupe.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/runstoppedexception.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const QString Dedupe = QStringLiteral("Dedupe");
// The three mode texts serve both as values given to Dedupe_Mode and as its expected choices,
// which parameters() compares in this order.
const QString RemoveDuplicates = QStringLiteral("Remove duplicates");
const QString KeepOnly = QStringLiteral("Keep only duplicates");
const QString AddInfo = QStringLiteral("Add duplicate information");

using namespace TransformFixture;

// Builds an input whose columns carry the identities (91, 1), (91, 2) and so on. The fixed
// identities let a test tell columns carried over from the input from columns the transform adds.
Dataset dedupeTable(const QStringList &header, const Rows &rows)
{
    Dataset dataset;
    dataset.setColumnCount(header.size());
    dataset.setHeader(header);
    for (const QStringList &row : rows)
        dataset.appendRow(row, false);
    QList<ColumnId> ids;
    for (int c = 0; c < header.size(); ++c)
        ids.append(ColumnId(91, uint(c + 1)));
    dataset.setColumnIds(ids);
    return dataset;
}

// The keys A, B, A, C, B with a second column that names the input row.
Dataset letters()
{
    return dedupeTable({"Key", "Row"}, {{"A", "1"}, {"B", "2"}, {"A", "3"}, {"C", "4"}, {"B", "5"}});
}

// Headers of the columns that the information mode appends, in output order. "Row" also names the
// second input column in several tests, and the expected header then holds it twice, without
// renaming.
const QStringList InfoNames = {"Group", "Row", "Closeness", "Duplicate", "Duplicates"};

} // namespace

class TestTransformDedupe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identity();
    void parameters();
    // Qt Test pairs a slot with the _data slot of the same name and runs it once per table row, so
    // the two names have to be changed together.
    void enablement_data();
    void enablement();
    void cloneCarriesEveryParameter();

    void modes_data();
    void modes();
    void describedColumnsGetIdentities();
    void removedCountUsesDigitGroups();
    void drilldown_data();
    void drilldown();
    void noColumnChosen_data();
    void noColumnChosen();
    void inputWithoutRows_data();
    void inputWithoutRows();
    void onlyOneInputRuns();
    void progressGoesThroughTheTransform_data();
    void progressGoesThroughTheTransform();
    void stopIsHeardWithinARowOfFuzzyMatching();
};

void TestTransformDedupe::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformDedupe::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformDedupe::identity()
{
    // The lookup finds the prototype that initTestCase registered. The check after it ends the
    // test on a null pointer, before anything is read through it.
    const Transform *dedupe = findTransformPrototype(installedTransformPrototypes(), Dedupe);
    QVERIFY(dedupe);
    QCOMPARE(dedupe->typeId(), 15);
    QCOMPARE(dedupe->displayName(), Dedupe);
    QCOMPARE(dedupe->category(), int(TransformCategory::Row));
    QVERIFY(!dedupe->isAdvanced());
    QVERIFY(!dedupe->canCompareChanges());
    QVERIFY(dedupe->hasDrilldown());
    QVERIFY(dedupe->canExploreDuplicates());
    QVERIFY(dedupe->hidesDisabledParameters());
    QVERIFY(!dedupe->usesDates());
    QCOMPARE(dedupe->minInputs(), 1);
    QCOMPARE(dedupe->maxInputs(), 1);
    QCOMPARE(dedupe->description(),
             QStringLiteral("Remove duplicate rows by matching values in all the selected columns."));
    for (const char *word : {"dupe", "fuzzy", "dedupes", "rows"})
        QVERIFY2(dedupe->keywords().contains(QLatin1String(word)), word);

    // The explorer reads the settings through these names.
    const QStringList names {dedupe->caseSensitiveParameterName(),     dedupe->columnsParameterName(),
                             dedupe->matchTypeParameterName(),         dedupe->ignoreSpacesParameterName(),
                             dedupe->ignorePunctuationParameterName(), dedupe->fuzzinessParameterName(),
                             dedupe->dedupeModeParameterName()};
    // The order here follows the list built above, which differs from the order in which the
    // parameters are defined.
    QCOMPARE(names,
             (QStringList {"Case_Sensitive", "Columns", "Match_Type", "Ignore_Spaces", "Ignore_Punctuation",
                           "Fuzziness", "Dedupe_Mode"}));
}

void TestTransformDedupe::parameters()
{
    FakeNode input(QStringList {"a", "b"}, 1);
    TransformDedupe dedupe;
    dedupe.defineParameters({&input}, true);
    QStringList names;
    QStringList labels;
    QStringList remembered;
    // Collects names, labels and remembered flags in one pass, so the three lists are in
    // definition order. That order matters elsewhere: enablement() finds the mode by its index.
    for (const Parameter *parameter : dedupe.parameters()) {
        names.append(parameter->name());
        labels.append(parameter->label());
        if (parameter->isRemembered())
            remembered.append(parameter->name());
    }
    QCOMPARE(names,
             (QStringList {"Columns", "Match_Type", "Fuzziness", "Case_Sensitive", "Ignore_Spaces",
                           "Ignore_Punctuation", "Dedupe_Mode", "Drilldown"}));
    QCOMPARE(labels,
             (QStringList {"Columns", "Matching", "Closeness", "case sensitive", "ignore whitespace",
                           "ignore punctuation", "Mode", "allow drilldown"}));
    // Everything after the first name is remembered. The column choice is the one parameter that
    // is not.
    QCOMPARE(remembered, names.mid(1));

    const Parameter *columns = dedupe.parameter("Columns");
    QCOMPARE(columns->type(), ParameterType::Columns);
    QCOMPARE(columns->node(), &input);
    // No column is chosen at the start; noColumnChosen() covers what a run does in that state.
    QVERIFY(columns->columnsValue(false).isEmpty());

    const Parameter *matchType = dedupe.parameter("Match_Type");
    QCOMPARE(matchType->choices().toStringList(), (QStringList {"Exact", "Fuzzy"}));
    QCOMPARE(matchType->selectionText(), QStringLiteral("Exact"));

    const Parameter *fuzziness = dedupe.parameter("Fuzziness");
    QCOMPARE(fuzziness->type(), ParameterType::Int);
    // The default closeness is 80 percent within 40 to 99. An upper limit of 99 keeps a full 100
    // out of the fuzzy range.
    QCOMPARE(fuzziness->intValue(), 80);
    QCOMPARE(fuzziness->minimumInt(), 40);
    QCOMPARE(fuzziness->maximumInt(), 99);
    QCOMPARE(fuzziness->spinBoxText(), QStringLiteral("%"));

    const Parameter *mode = dedupe.parameter("Dedupe_Mode");
    // The comparison covers order as well as text, and the first choice is also the default.
    QCOMPARE(mode->choices().toStringList(), (QStringList {RemoveDuplicates, KeepOnly, AddInfo}));
    QCOMPARE(mode->selectionText(), RemoveDuplicates);
    QCOMPARE(
        mode->toolTip(),
        QStringLiteral("Remove duplicates: Removes all duplicate rows.\nKeep only duplicates: Keeps only the "
                       "duplicate rows (the inverse of 'Remove duplicates').\nAdd duplicate information: "
                       "Adds extra columns with information about duplicates. Reorders rows, but does not "
                       "remove them."));

    QVERIFY(dedupe.parameter("Case_Sensitive")->boolValue());
    QVERIFY(!dedupe.parameter("Ignore_Spaces")->boolValue());
    QVERIFY(!dedupe.parameter("Ignore_Punctuation")->boolValue());
    QVERIFY(!dedupe.parameter("Drilldown")->boolValue());
}

void TestTransformDedupe::enablement_data()
{
    QTest::addColumn<QString>("matchType");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("fuzziness");
    QTest::addColumn<bool>("drilldown");

    // Closeness depends on the match type alone, while drilldown needs both exact matching and the
    // removal mode. Of these five combinations, just the first one enables drilldown.
    QTest::newRow("exact removal") << "Exact" << RemoveDuplicates << false << true;
    QTest::newRow("exact, keep only") << "Exact" << KeepOnly << false << false;
    QTest::newRow("exact, information") << "Exact" << AddInfo << false << false;
    QTest::newRow("fuzzy removal") << "Fuzzy" << RemoveDuplicates << true << false;
    QTest::newRow("fuzzy, information") << "Fuzzy" << AddInfo << true << false;
}

void TestTransformDedupe::enablement()
{
    QFETCH(QString, matchType);
    QFETCH(QString, mode);
    QFETCH(bool, fuzziness);
    QFETCH(bool, drilldown);

    TransformDedupe dedupe;
    dedupe.defineParameters({}, false);
    dedupe.parameter("Match_Type")->setValue(matchType);
    dedupe.parameter("Dedupe_Mode")->setValue(mode);
    // The states come back as an ordered list, so Fuzziness has to be reported before Drilldown
    // for the comparison to hold.
    const QList<QPair<QString, bool>> expected {{"Fuzziness", fuzziness}, {"Drilldown", drilldown}};
    QCOMPARE(dedupe.parameterEnabledStates(), expected);

    // Index 6 is Dedupe_Mode in the definition order: Columns is 0 and Drilldown is 7. The deleted
    // pointer stays in the list until the shortened copy is set below, so nothing in between may
    // read through it.
    delete dedupe.parameters().at(6);
    QList<Parameter *> withoutMode = dedupe.parameters();
    withoutMode.removeAt(6);
    dedupe.setParameters(withoutMode);
    // With the mode missing, no state is reported at all, not even the one for Fuzziness, which
    // could be worked out from the match type.
    QVERIFY(dedupe.parameterEnabledStates().isEmpty());
}

void TestTransformDedupe::cloneCarriesEveryParameter()
{
    FakeNode input(QStringList {"a", "b"}, 1);
    TransformDedupe dedupe;
    dedupe.defineParameters({&input}, false);
    // Each parameter is set to something other than its default, for example 55 instead of 80 and
    // false instead of true. A value that clone() failed to carry would otherwise equal the
    // default and go unnoticed. Column numbers count from 1, so this picks "b".
    dedupe.parameter("Columns")->setValue(dedupe.parameter("Columns")->columnsVariant({2}));
    dedupe.parameter("Match_Type")->setValue("Fuzzy");
    dedupe.parameter("Fuzziness")->setValue(55);
    dedupe.parameter("Case_Sensitive")->setValue(false);
    dedupe.parameter("Ignore_Spaces")->setValue(true);
    dedupe.parameter("Ignore_Punctuation")->setValue(true);
    dedupe.parameter("Dedupe_Mode")->setValue(AddInfo);
    dedupe.parameter("Drilldown")->setValue(true);

    // The caller owns what clone() returns, so the smart pointer frees it even when a check below
    // leaves the test early.
    const std::unique_ptr<Transform> copy(dedupe.clone());
    QVERIFY(qobject_cast<TransformDedupe *>(copy.get()));
    QCOMPARE(copy->parameters().size(), dedupe.parameters().size());
    compareClonedParameters(dedupe, *copy);
}

void TestTransformDedupe::modes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("matchType");
    QTest::addColumn<int>("fuzziness");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<Rows>("expected"); // "Key" and "Row", then the information columns
    QTest::addColumn<QString>("resultText");

    const QStringList abacb {"A", "B", "A", "C", "B"};
    // The first row of each group stays, in input order: A from row 1, B from row 2 and C from row
    // 4. Rows 3 and 5 are dropped.
    QTest::newRow("remove") << RemoveDuplicates << "Exact" << 80 << abacb
                            << Rows {{"A", "1"}, {"B", "2"}, {"C", "4"}} << "2 rows removed";
    // The repeats stay and the first row of each group goes. C has no repeat and goes too, so 2 of
    // 5 rows are left and 3 count as removed.
    QTest::newRow("keep only") << KeepOnly << "Exact" << 80 << abacb << Rows {{"A", "3"}, {"B", "5"}}
                               << "3 rows removed";
    // Rows are gathered by group, and groups are numbered by first appearance, so input row 3
    // moves up behind row 1. A group's first row has an empty closeness, "false" and the number of
    // its repeats, not counting itself. A repeat has its closeness, "true" and an empty count.
    QTest::newRow("information") << AddInfo << "Exact" << 80 << abacb
                                 << Rows {{"A", "1", "1", "1", "", "false", "1"},
                                          {"A", "3", "1", "3", "100", "true", ""},
                                          {"B", "2", "2", "2", "", "false", "1"},
                                          {"B", "5", "2", "5", "100", "true", ""},
                                          {"C", "4", "3", "4", "", "false", "0"}}
                                 << "Duplicate information added";
    // A group of one row shows a count of 0, not an empty cell, and the result text is the same as
    // when duplicates are found.
    QTest::newRow("information without duplicates")
        << AddInfo << "Exact" << 80 << QStringList {"A", "B"}
        << Rows {{"A", "1", "1", "1", "", "false", "0"}, {"B", "2", "2", "2", "", "false", "0"}}
        << "Duplicate information added";
    // A single removed row takes the singular form of the text.
    QTest::newRow("one row removed") << RemoveDuplicates << "Exact" << 80 << QStringList {"A", "A", "B"}
                                     << Rows {{"A", "1"}, {"B", "3"}} << "1 row removed";
    // Nothing removed reads as "No changes" rather than as a count of zero.
    QTest::newRow("nothing removed") << RemoveDuplicates << "Exact" << 80 << QStringList {"A", "B"}
                                     << Rows {{"A", "1"}, {"B", "2"}} << "No changes";
    // A closeness that only fuzzy matching would use.
    QTest::newRow("exact ignores the closeness")
        << RemoveDuplicates << "Exact" << 60 << QStringList {"Smith", "Smyth"}
        << Rows {{"Smith", "1"}, {"Smyth", "2"}} << "No changes";
    // The two names differ in one letter of five, which gives a closeness of 80. That reaches the
    // 60 asked for, so the second row joins the first one's group and is removed.
    QTest::newRow("fuzzy") << RemoveDuplicates << "Fuzzy" << 60 << QStringList {"Smith", "Smyth"}
                           << Rows {{"Smith", "1"}} << "1 row removed";
    // A stored closeness above the limit reads as 99, not as exact or as a looser match.
    QTest::newRow("closeness above the limit")
        << RemoveDuplicates << "Fuzzy" << 150 << QStringList {"Smith", "Smyth", "Smith"}
        << Rows {{"Smith", "1"}, {"Smyth", "2"}} << "1 row removed";
    // The closeness column shows the measured 80, not the threshold of 60 that was set.
    QTest::newRow("fuzzy information")
        << AddInfo << "Fuzzy" << 60 << QStringList {"Smith", "Smyth"}
        << Rows {{"Smith", "1", "1", "1", "", "false", "1"}, {"Smyth", "2", "1", "2", "80", "true", ""}}
        << "Duplicate information added";
}

void TestTransformDedupe::modes()
{
    QFETCH(QString, mode);
    QFETCH(QString, matchType);
    QFETCH(int, fuzziness);
    QFETCH(QStringList, keys);
    QFETCH(Rows, expected);
    QFETCH(QString, resultText);

    Rows inputRows;
    // The second column holds the input row number from 1, so the expected rows show which input
    // row survived even where keys are equal.
    for (int r = 0; r < keys.size(); ++r)
        inputRows.append({keys.at(r), QString::number(r + 1)});
    const Dataset input = dedupeTable({"Key", "Row"}, inputRows);
    const TransformRun run = runTransform(
        Dedupe,
        {{"Columns", "1"}, {"Match_Type", matchType}, {"Fuzziness", fuzziness}, {"Dedupe_Mode", mode}},
        {input});
    QCOMPARE(rowsOf(run.dataset), expected);
    const bool describes = mode == AddInfo;
    QCOMPARE(run.dataset.headerList(), describes ? input.headerList() + InfoNames : input.headerList());
    // The input's own columns keep their identities in all three modes.
    // describedColumnsGetIdentities() checks the ones added behind them.
    QCOMPARE(run.dataset.columnIds().mid(0, 2), input.columnIds());
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, QStringList());
    QCOMPARE(run.info, QStringList());
    QCOMPARE(run.status, NodeStatus::UpToDate);
    // Rows grouped in ranges of two on threads, in blocks of text, as row by row.
    const TransformRun ranges = runInOnePassAndInRanges(
        Dedupe, {{"Columns", "1"}, {"Match_Type", matchType}, {"Fuzziness", fuzziness}, {"Dedupe_Mode", mode}},
        TransformFixture::inTextBlocks(input), 2, 3);
    // Five rows in ranges of two split as 1-2, 3-4 and 5. Both rows with A, and both with B, then
    // lie in different ranges, so groups have to be joined across ranges and still keep the order
    // of first appearance.
    QCOMPARE(rowsOf(ranges.dataset), expected);
    QCOMPARE(ranges.resultText, resultText);
    // The same with the input's rows picked in reverse, against rows of texts in that order.
    runHeldAsInOnePassAndInRanges(
        Dedupe, {{"Columns", "1"}, {"Match_Type", matchType}, {"Fuzziness", fuzziness}, {"Dedupe_Mode", mode}},
        input, HeldAs::ReversedPicks, 2, 3);
}

void TestTransformDedupe::describedColumnsGetIdentities()
{
    const TransformRun run = runTransform(Dedupe, {{"Columns", "1"}, {"Dedupe_Mode", AddInfo}}, {letters()});
    QList<ColumnId> expected = letters().columnIds();
    // The added columns are identified by the running node and a serial from 1 to 5, one for each
    // name in InfoNames, and follow the two input identities.
    for (uint serial = 1; serial <= 5; ++serial)
        expected.append(ColumnId(run.nodeId, serial));
    QCOMPARE(run.dataset.columnIds(), expected);
}

void TestTransformDedupe::removedCountUsesDigitGroups()
{
    Rows rows;
    // Rows 0 and 1 get keys of their own and the other 1,234 rows share one. That makes 3 groups,
    // so 1,236 - 3 = 1,233 rows are removed, enough to need a digit separator.
    for (int r = 0; r < 1236; ++r)
        rows.append({r < 2 ? QStringLiteral("first %1").arg(r) : QStringLiteral("same")});
    const TransformRun run = runTransform(Dedupe, {{"Columns", "1"}}, {dedupeTable({"Key"}, rows)});
    QCOMPARE(run.dataset.rowCount(), 3);
    QCOMPARE(run.resultText, QStringLiteral("1,233 rows removed"));
}

void TestTransformDedupe::drilldown_data()
{
    QTest::addColumn<QString>("matchType");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("drilldown");
    QTest::addColumn<QList<QList<int>>>("expected");

    // Each inner list belongs to one output row and holds the input rows of its group, counted
    // from 0: A came from rows 0 and 2, B from 1 and 4, C from 3.
    QTest::newRow("exact removal") << "Exact" << RemoveDuplicates << true
                                   << QList<QList<int>> {{0, 2}, {1, 4}, {3}};
    QTest::newRow("off") << "Exact" << RemoveDuplicates << false << QList<QList<int>> {{}, {}, {}};
    // From here on the option is switched on in combinations that do not support it. The stored
    // value alone must not produce marks, so the lists stay empty. Their number still has to match
    // the output rows: 3, then 2, then 5.
    QTest::newRow("fuzzy") << "Fuzzy" << RemoveDuplicates << true << QList<QList<int>> {{}, {}, {}};
    QTest::newRow("keep only") << "Exact" << KeepOnly << true << QList<QList<int>> {{}, {}};
    QTest::newRow("information") << "Exact" << AddInfo << true << QList<QList<int>> {{}, {}, {}, {}, {}};
}

void TestTransformDedupe::drilldown()
{
    QFETCH(QString, matchType);
    QFETCH(QString, mode);
    QFETCH(bool, drilldown);
    QFETCH(QList<QList<int>>, expected);

    const TransformRun run = runTransform(
        Dedupe,
        {{"Columns", "1"}, {"Match_Type", matchType}, {"Dedupe_Mode", mode}, {"Drilldown", drilldown}},
        {letters()});
    // The size of the expected list doubles as the row count. Checking it first stops the test
    // before the loop asks for marks on rows that do not exist.
    QCOMPARE(run.dataset.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        QList<int> rows;
        for (const RowIndex row : run.dataset.marks().drilldownRows(RowIndex(r), ColumnIndex(0)))
            rows.append(row.value());
        QCOMPARE(rows, expected.at(r));
    }
}

void TestTransformDedupe::noColumnChosen_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("resultText");

    QTest::newRow("remove") << RemoveDuplicates << "No changes";
    // Without a column nothing is matched, and the rows are kept even here, where a table without
    // duplicates would otherwise lose all its rows.
    QTest::newRow("keep only") << KeepOnly << "No changes";
    QTest::newRow("information") << AddInfo << "Duplicate information added";
}

void TestTransformDedupe::noColumnChosen()
{
    QFETCH(QString, mode);
    QFETCH(QString, resultText);

    const Dataset input = letters();
    const TransformRun run = runTransform(Dedupe, {{"Dedupe_Mode", mode}}, {input});
    Rows expected = rowsOf(input);
    // The information columns are still added, but with five empty cells per row and the rows in
    // input order, since no groups were formed.
    if (mode == AddInfo) {
        for (QStringList &row : expected)
            row << ""
                << ""
                << ""
                << ""
                << "";
    }
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.headerList(), mode == AddInfo ? input.headerList() + InfoNames : input.headerList());
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, QStringList {"1 option not set ('Columns')"});
}

void TestTransformDedupe::inputWithoutRows_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("resultText");

    QTest::newRow("remove") << RemoveDuplicates << QStringList {"Key", "Row"} << "No changes";
    // The information columns belong in the header even when there are no rows to describe, so
    // later steps see the same columns whatever the row count.
    QTest::newRow("information") << AddInfo << QStringList {"Key", "Row"} + InfoNames
                                 << "Duplicate information added";
}

void TestTransformDedupe::inputWithoutRows()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, header);
    QFETCH(QString, resultText);

    const TransformRun run
        = runTransform(Dedupe, {{"Columns", "1"}, {"Dedupe_Mode", mode}}, {dedupeTable({"Key", "Row"}, {})});
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.dataset.headerList(), header);
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, QStringList());
}

void TestTransformDedupe::onlyOneInputRuns()
{
    TransformDedupe dedupe;
    dedupe.defineParameters({}, false);
    // The flag starts as false and is checked after both calls: a wrong number of inputs gives a
    // dataset without columns and no result text, but does not count as an error.
    bool error = false;
    QCOMPARE(dedupe.execute({}, &error).columnCount(), 0);
    FakeNode first(QStringList {"a"}, 2);
    FakeNode second(QStringList {"a"}, 2);
    QCOMPARE(dedupe.execute({&first, &second}, &error).columnCount(), 0);
    QVERIFY(!error);
    QCOMPARE(dedupe.resultText(), QString());
}

void TestTransformDedupe::progressGoesThroughTheTransform_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("rows");

    // The keys repeat 0, 1, 2, so removal leaves 3 rows, while the information mode keeps all
    // 2,001.
    QTest::newRow("remove") << RemoveDuplicates << 3;
    // The added columns are written after the matching reported its whole share.
    QTest::newRow("information") << AddInfo << 2001;
}

// The running item's memory check sees the matcher's progress; the matcher is given no stop flag, so
// nothing the duplicate explorer leaves behind can cut a run short.
void TestTransformDedupe::progressGoesThroughTheTransform()
{
    QFETCH(QString, mode);
    QFETCH(int, rows);

    Rows keys;
    for (int r = 0; r < 2001; ++r)
        keys.append({QString::number(r % 3)});
    FakeNode input;
    input.setDataset(dedupeTable({"Key"}, keys));
    TransformDedupe dedupe;
    dedupe.defineParameters({&input}, false);
    dedupe.parameter("Columns")->setValue(dedupe.parameter("Columns")->columnsVariant({1}));
    dedupe.parameter("Dedupe_Mode")->setValue(mode);
    QList<double> checked;
    // The callback writes to a local list by reference, so the list has to outlive the run. The
    // signal spy below must also exist before execute(), because it records only what is emitted
    // after its creation.
    dedupe.setProgressCallback([&checked](double fraction) { checked.append(fraction); });
    QSignalSpy shown(&dedupe, &Transform::processed);
    bool error = false;
    const Dataset result = dedupe.execute({&input}, &error);
    QCOMPARE(result.rowCount(), rows);
    // Progress comes at the start, after each 1,000 rows and at the end. With 2,001 rows the
    // report at 2,000 is still distinct from the final 1.0. The same list holds in both modes, so
    // writing the information columns adds no report.
    QCOMPARE(checked, (QList<double> {0.0, 1000.0 / 2001, 2000.0 / 2001, 1.0}));
    // The signal is emitted once for each call of the callback.
    QCOMPARE(shown.count(), checked.size());
}

// A row of fuzzy matching compares its key with every group's first key: the stop is heard in the
// middle of a row, not only between rows.
void TestTransformDedupe::stopIsHeardWithinARowOfFuzzyMatching()
{
    Rows rows;
    // Zero padding gives all keys nine characters, and two keys differ in at least one, so their
    // closeness is at most about 89 percent. That is below the 95 set further down, so each row
    // starts a group and row r, counted from 0, is compared with r groups.
    for (int r = 0; r < 750; ++r)
        rows.append({QStringLiteral("key%1").arg(r, 6, 10, QLatin1Char('0'))});
    FakeNode input;
    input.setDataset(dedupeTable({"Key"}, rows));
    TransformDedupe dedupe;
    dedupe.defineParameters({&input}, false);
    dedupe.parameter("Columns")->setValue(dedupe.parameter("Columns")->columnsVariant({1}));
    dedupe.parameter("Match_Type")->setValue(QStringLiteral("Fuzzy"));
    dedupe.parameter("Fuzziness")->setValue(95);
    // No progress fraction is negative, so -1 remains if the callback never stops the run.
    double stoppedAt = -1;
    dedupe.setProgressCallback([&stoppedAt](double fraction) {
        // Every row report falls on a multiple of 25 rows.
        const double rows = fraction * 750;
        // Turns the fraction back into rows and measures the distance to the nearest multiple of
        // 25. The tolerance absorbs rounding in that calculation. A report at 724.58 rows lies
        // 0.42 from 725 and so counts as one from inside a row.
        if (std::abs(rows - std::round(rows / 25) * 25) > 1e-6) {
            stoppedAt = fraction;
            throw RunStoppedException();
        }
    });
    bool error = false;
    // The exception has to travel out of execute() unchanged, not be caught there and turned into
    // the error flag.
    QVERIFY_EXCEPTION_THROWN(dedupe.execute({&input}, &error), RunStoppedException);
    // The stop falls in row 724, after 418 of its 724 comparisons. The rows before it made 0 + 1 +
    // ... + 723 = 261,726 comparisons, so this is number 262,144 in total, counted across rows.
    // Changing the row count, the keys or the closeness shifts or removes this point; 700 rows
    // would make just 244,650 comparisons.
    QCOMPARE(stoppedAt, (724 + 418.0 / 724) / 750);
}

// The test class is declared in a source file, so the moc include below is needed for its Q_OBJECT
// code to be compiled in.
MORVANE_TEST(TestTransformDedupe)
#include "test_transformdedupe.moc"
