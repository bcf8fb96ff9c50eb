/*
 * Runs formatting transforms, picked by identifier, over small tables and checks what they share
 * as rewriters of selected cells: which cells change, how the result text counts them, when
 * progress is reported, and how a run ends early. Rules that don't depend on the kind of rewriting
 * are tried with Case alone, through upperCase. Refusing a wrong number of inputs and unwinding
 * after an exception are tried on all fifteen identifiers, from data tables. The registration made
 * before the first test has to stay in place until the last one ends.
 */
#include "transforms/format/cellrewriteframe.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/maxmemoryexception.h"
#include "services/runstoppedexception.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transformfamilychecks.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <QtTest>

#include <memory>

namespace {

using namespace TransformFixture;

// Drives the input-count test. The table in stopUnwindsAndLeavesNoState_data spells out the same
// fifteen identifiers by hand, because some of them need parameter values there, so an added
// transform belongs in both places.
const QStringList FormatIdentifiers {"Case",       "Chop",          "Pad",        "Insert",      "Extract",
                                     "Whitespace", "Replace_Multi", "Decode",     "Fill",        "Unfill",
                                     "Slide",      "Num_Base",      "Num_Format", "Date_Format", "Scale"};

// Upper case, so that every cell of a word column changes.
TransformRun upperCase(const Dataset &input, const QList<int> &columns)
{
    // The columns are zero-based positions: {0, 2} selects Word and Number in a table of Word,
    // Other and Number.
    return runTransform(QStringLiteral("Case"),
                        {{"Columns", fixtureColumns(columns)}, {"Case", "Upper case"}}, {input});
}

} // namespace

// Qt Test runs the private slots in declared order, except that initTestCase comes first,
// cleanupTestCase comes last, and a slot ending in _data fills the table for the slot it is named
// after.
class TestCellRewriteFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void onlyOneInputRuns_data();
    void onlyOneInputRuns();
    void onlySelectedChangedCellsAreWritten();
    void headerOnlyInput();
    void emptySelection();
    void vanishedColumnIsSkipped();
    void countsInDigitGroups();
    void progressEveryThousandRows();
    void stopUnwindsAndLeavesNoState_data();
    void stopUnwindsAndLeavesNoState();
};

void TestCellRewriteFrame::initTestCase()
{
    registerTestTransforms();
}

void TestCellRewriteFrame::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestCellRewriteFrame::onlyOneInputRuns_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("inputCount");
    // Two rows for each identifier, one on either side of the single input these transforms
    // accept.
    for (const QString &identifier : FormatIdentifiers) {
        QTest::newRow(qPrintable(identifier + " without input")) << identifier << 0;
        QTest::newRow(qPrintable(identifier + " with two inputs")) << identifier << 2;
    }
}

void TestCellRewriteFrame::onlyOneInputRuns()
{
    QFETCH(QString, identifier);
    QFETCH(int, inputCount);

    FakeNode first({"a"}, 2);
    FakeNode second({"a"}, 2);
    // mid(0, 0) gives an empty list and mid(0, 2) gives both nodes.
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    // The transform is defined with one proper input, so the wrong count first shows up in
    // execute.
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&first}, false);
    QVERIFY(transform);
    bool error = false;
    const Dataset result = transform->execute(upstream, &error);
    QVERIFY(!result.hasColumns());
    QVERIFY(!result.hasRows());
    // A wrong input count gives an empty dataset but is not flagged as an error, and it leaves no
    // text or message behind.
    QVERIFY(!error);
    QVERIFY(transform->resultText().isEmpty());
    QVERIFY(!transform->hasWarningMessages());
    QVERIFY(!transform->hasInfoMessages());
}

void TestCellRewriteFrame::onlySelectedChangedCellsAreWritten()
{
    // "EF" is upper case already and digits have no case, so "ab" is the one selected cell that
    // changes. "cd" and "gh" would change too if the selection were ignored.
    const Dataset input = table({"Word", "Other", "Number"}, {{"ab", "cd", "12"}, {"EF", "gh", "34"}});
    const TransformRun run = upperCase(input, {0, 2});
    QCOMPARE(rowsOf(run.dataset), (Rows {{"AB", "cd", "12"}, {"EF", "gh", "34"}}));
    QCOMPARE(run.dataset.headerList(), input.headerList());
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    // Counts cover the selected columns alone: two columns of two rows make 4 cells, 1 changed and
    // 3 not. The cells of Other are in neither number.
    QCOMPARE(run.resultText, QStringLiteral("1 changed, 3 unchanged"));
    QVERIFY(run.warnings.isEmpty());
    QVERIFY(run.info.isEmpty());
    // An unchanged cell keeps the very text of the input: it was not written again.
    QVERIFY(
        run.dataset.cell(RowIndex(1), ColumnIndex(0)).isSharedWith(input.cell(RowIndex(1), ColumnIndex(0))));
}

void TestCellRewriteFrame::headerOnlyInput()
{
    Dataset input = table({"Word"}, {{"x"}});
    // Dropping the single row keeps the column, so the selection is still valid but there is no
    // cell to visit.
    input.setRowCount(0);
    const TransformRun run = upperCase(input, {0});
    QCOMPARE(run.dataset.headerList(), QStringList {"Word"});
    QCOMPARE(run.dataset.rowCount(), 0);
    // When nothing changed, the text is this phrase instead of a pair of counts.
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestCellRewriteFrame::emptySelection()
{
    const Dataset input = table({"Word", "Other"}, {{"ab", "cd"}});
    const TransformRun run = upperCase(input, {});
    QCOMPARE(rowsOf(run.dataset), rowsOf(input));
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    // An empty selection still passes the data through; the warning is what tells the user that
    // nothing was chosen.
    QCOMPARE(run.warnings, QStringList {"1 option not set ('Columns')"});
}

void TestCellRewriteFrame::vanishedColumnIsSkipped()
{
    const Dataset input = table({"Word"}, {{"ab"}});
    // Position 5 lies beyond the single column, as when a saved selection outlives its column. It
    // must neither fail nor touch the column that is there.
    const TransformRun run = upperCase(input, {5});
    QCOMPARE(rowsOf(run.dataset), rowsOf(input));
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestCellRewriteFrame::countsInDigitGroups()
{
    Rows rows;
    for (int r = 0; r < 1500; ++r)
        rows.append({QStringLiteral("w")});
    const TransformRun run = upperCase(table({"Word"}, rows), {0});
    // The thousands get a separator, and the zero is still written out because other cells did
    // change.
    QCOMPARE(run.resultText, QStringLiteral("1,500 changed, 0 unchanged"));
}

void TestCellRewriteFrame::progressEveryThousandRows()
{
    FakeNode input(QStringList {"a"}, 2500);
    const std::unique_ptr<Transform> transform = definedTransform(QStringLiteral("Case"), {&input}, false);
    QList<double> reported;
    transform->setProgressCallback([&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    transform->execute({&input}, &error);
    // Reports fall at rows 0, 1000 and 2000 of 2500, hence 0, 0.4 and 0.8. No closing 1.0 is sent.
    QCOMPARE(reported, (QList<double> {0.0, 0.4, 0.8}));
}

void TestCellRewriteFrame::stopUnwindsAndLeavesNoState_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QVariantList>("values"); // name, value pairs that make the run change cells
    QTest::addColumn<bool>("userStop"); // a Stop Run request, else the memory ceiling
    QTest::newRow("memory, Case") << "Case" << QVariantList {"Case", "Upper case"} << false;
    QTest::newRow("stop, Case") << "Case" << QVariantList {"Case", "Upper case"} << true;
    QTest::newRow("memory, Chop") << "Chop" << QVariantList() << false;
    QTest::newRow("stop, Chop") << "Chop" << QVariantList() << true;
    QTest::newRow("memory, Pad") << "Pad" << QVariantList() << false;
    QTest::newRow("stop, Pad") << "Pad" << QVariantList() << true;
    QTest::newRow("memory, Insert") << "Insert" << QVariantList {"Insert", "-"} << false;
    QTest::newRow("stop, Insert") << "Insert" << QVariantList {"Insert", "-"} << true;
    QTest::newRow("memory, Extract") << "Extract" << QVariantList {"Length", 1} << false;
    QTest::newRow("stop, Extract") << "Extract" << QVariantList {"Length", 1} << true;
    QTest::newRow("memory, Whitespace") << "Whitespace" << QVariantList() << false;
    QTest::newRow("stop, Whitespace") << "Whitespace" << QVariantList() << true;
    QTest::newRow("memory, Replace") << "Replace_Multi"
                                     << QVariantList {"Replace",
                                                      QVariantList {QVariantList {4, QString(), "L"}}}
                                     << false;
    QTest::newRow("stop, Replace") << "Replace_Multi"
                                   << QVariantList {"Replace",
                                                    QVariantList {QVariantList {4, QString(), "L"}}}
                                   << true;
    QTest::newRow("memory, Decode") << "Decode" << QVariantList {"Decode", "To Base64 encoding"} << false;
    QTest::newRow("stop, Decode") << "Decode" << QVariantList {"Decode", "To Base64 encoding"} << true;
    QTest::newRow("memory, Fill") << "Fill" << QVariantList() << false;
    QTest::newRow("stop, Fill") << "Fill" << QVariantList() << true;
    QTest::newRow("memory, Unfill") << "Unfill" << QVariantList() << false;
    QTest::newRow("stop, Unfill") << "Unfill" << QVariantList() << true;
    QTest::newRow("memory, Slide") << "Slide" << QVariantList() << false;
    QTest::newRow("stop, Slide") << "Slide" << QVariantList() << true;
    // " x1" is neither a decimal number nor a date, so for this transform and the next two it is
    // the option to empty such cells that gives the run something to change.
    QTest::newRow("memory, Num Base")
        << "Num_Base" << QVariantList {"Non_Numeric", "Change to empty"} << false;
    QTest::newRow("stop, Num Base") << "Num_Base" << QVariantList {"Non_Numeric", "Change to empty"} << true;
    QTest::newRow("memory, Num Format")
        << "Num_Format" << QVariantList {"Non_Numeric", "Change to empty"} << false;
    QTest::newRow("stop, Num Format")
        << "Num_Format" << QVariantList {"Non_Numeric", "Change to empty"} << true;
    QTest::newRow("memory, DateTime Format")
        << "Date_Format" << QVariantList {"Non_Date", "Change to empty"} << false;
    QTest::newRow("stop, DateTime Format")
        << "Date_Format" << QVariantList {"Non_Date", "Change to empty"} << true;
    QTest::newRow("memory, Scale") << "Scale" << QVariantList() << false;
    QTest::newRow("stop, Scale") << "Scale" << QVariantList() << true;
}

void TestCellRewriteFrame::stopUnwindsAndLeavesNoState()
{
    QFETCH(QString, identifier);
    QFETCH(QVariantList, values);
    QFETCH(bool, userStop);

    // Empty cells, repeats, blanks and letters, so that every transform changes something.
    Rows rows;
    // 2500 rows are enough for a second report from a transform that reports every thousand rows,
    // and two columns are enough for one that reports per column.
    for (int r = 0; r < 2500; ++r)
        rows.append({r % 2 ? QString() : QStringLiteral(" x1"), QStringLiteral(" x1")});
    FakeNode input;
    input.setDataset(table({"a", "b"}, rows));
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&input}, false);
    QVERIFY(transform);
    transform->parameter(QStringLiteral("Columns"))
        ->setValue(transform->parameter("Columns")->columnsVariant({1, 2}));
    // Takes name and value two at a time; an empty list leaves the defaults as they are.
    for (int i = 0; i + 1 < values.size(); i += 2)
        transform->parameter(values.at(i).toString())->setValue(values.at(i + 1));

    bool error = false;
    const Dataset clean = transform->execute({&input}, &error);
    const QString cleanText = transform->resultText();
    QVERIFY(!error);
    // The uninterrupted run is the reference for the last step. If it changed nothing, the
    // comparison there would prove little.
    QVERIFY(clean != input.dataset());

    // Stopped at the second report, when some transforms have written lines about the first
    // column already.
    transform->clearMessages();
    int reports = 0;
    // The exception starts inside the callback, so it has to travel out through the running
    // execute. The first report returns normally, the second throws.
    transform->setProgressCallback([&reports, userStop](double) {
        if (++reports < 2)
            return;
        if (userStop)
            throw RunStoppedException();
        throw MaxMemoryException();
    });
    // Both exception types are caught here through their common base, std::exception.
    QVERIFY_EXCEPTION_THROWN(transform->execute({&input}, &error), std::exception);
    // A third report would mean that the transform went on working after the throw.
    QCOMPARE(reports, 2);
    // Lines gathered before the stop must be gone, and the result text must not describe a
    // half-finished run.
    QVERIFY(!transform->hasWarningMessages());
    QVERIFY(!transform->hasInfoMessages());
    QVERIFY(transform->resultText().isEmpty());

    transform->clearMessages();
    // The counter already stands at 2, so with the callback left in place the next report would
    // throw again.
    transform->setProgressCallback(nullptr);
    // The same object runs once more. Counts or cells left over from the stopped run would show up
    // as a different dataset or text.
    QCOMPARE(transform->execute({&input}, &error), clean);
    QCOMPARE(transform->resultText(), cleanText);
    QVERIFY(!error);
}

MORVANE_TEST(TestCellRewriteFrame)
#include "test_cellrewriteframe.moc"
