/*
 * Runs the row sampling transform on small generated tables and compares the rows it keeps, its
 * texts and its progress with fixed expectations. The sampling cases give runTransform a name and
 * parameter values and read the returned run; the cases on input count and progress call execute
 * directly on FakeNode inputs. The generated tables number their rows in the first column, so a
 * result can be read back as input positions. Prototypes registered in initTestCase serve all
 * tests until cleanupTestCase removes them.
 */
#include "core/datasetstorage.h"
#include "transforms/row/transformsample.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace {

// The transform's name for lookups, then the five choices of the Spread parameter. Choices are set
// by text, so the spelling has to match the transform's exactly.
const QString Sample = QStringLiteral("Sample");
const QString Evenly = QStringLiteral("Evenly");
const QString FromTop = QStringLiteral("Top");
const QString FromBottom = QStringLiteral("Bottom");
const QString ForQuality = QStringLiteral("Randomly (for quality)");
const QString ForSpeed = QStringLiteral("Randomly (for speed)");

using TransformFixture::fixtureColumn;
using TransformFixture::keptRows;

// rowCount rows whose first cell is the row's 0-based index; an empty header gives a table
// without one.
Dataset indexed(int rowCount, const QStringList &header = {"Index", "Text"})
{
    Dataset dataset;
    dataset.setColumnCount(2);
    if (!header.isEmpty())
        dataset.setHeader(header);
    // The first cell keeps the input position, so a row can still be identified after sampling:
    // row 7 is "7", "row 7".
    for (int r = 0; r < rowCount; ++r)
        dataset.appendRow({QString::number(r), QStringLiteral("row %1").arg(r)}, false);
    dataset.setColumnIds({fixtureColumn(0), fixtureColumn(1)});
    return dataset;
}

// Turns a result back into input positions, in output order. This works only for tables made by
// indexed(), since toInt() gives 0 for a cell that is not a number.
QList<int> indexesOf(const Dataset &dataset)
{
    QList<int> indexes;
    for (int r = 0; r < dataset.rowCount(); ++r)
        indexes.append(dataset.cell(RowIndex(r), ColumnIndex(0)).toInt());
    return indexes;
}

// The quality draw done the plain way: k times, move the candidate at the bounded draw out of
// the list of those left.
QList<int> drawnByListRemoval(int n, int k, quint32 seed)
{
    QRandomGenerator generator(seed);
    QList<int> candidates;
    for (int i = 0; i < n; ++i)
        candidates.append(i);
    QList<int> drawn;
    // The bound is exclusive and shrinks with the list: with n = 10 the first draw is 0 to 9, the
    // second 0 to 8. takeAt closes the gap, so a later draw counts positions among the rows left,
    // not input rows. k must not exceed n, or the list runs empty.
    for (int i = 0; i < k; ++i)
        drawn.append(candidates.takeAt(int(generator.bounded(quint32(candidates.size())))));
    // The order of the draws is dropped, because the transform returns its rows in input order.
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}

} // namespace

// Qt Test runs initTestCase first and cleanupTestCase last, and calls a slot once for each row
// that its _data partner adds. The class is declared in a .cpp file, so its moc output has to be
// included at the end.
class TestTransformSample : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void seedStartsFromTheClock();
    void enablement_data();
    void enablement();
    void cloneCarriesEveryParameter();

    void sample_data();
    void sample();
    void randomMethodsRepeatForTheSeed_data();
    void randomMethodsRepeatForTheSeed();
    void qualityDrawMatchesListRemoval();
    void disabledPassesTheInput();
    void inputWithoutHeader();
    void onlyOneInputRuns_data();
    void onlyOneInputRuns();
    void progress_data();
    void progress();
};

void TestTransformSample::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformSample::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformSample::identityAndParameters()
{
    // QVERIFY leaves the slot when it fails, so the null pointer of a failed lookup is not used
    // below.
    const Transform *sample = findTransformPrototype(installedTransformPrototypes(), Sample);
    QVERIFY(sample);
    QCOMPARE(sample->typeId(), 51);
    QCOMPARE(sample->displayName(), Sample);
    QCOMPARE(sample->category(), int(TransformCategory::Row));
    QVERIFY(!sample->isAdvanced());
    QVERIFY(!sample->canCompareChanges());
    QVERIFY(!sample->hasDrilldown());
    QVERIFY(!sample->hidesDisabledParameters());
    QVERIFY(!sample->usesDates());
    QCOMPARE(sample->minInputs(), 1);
    QCOMPARE(sample->maxInputs(), 1);
    QCOMPARE(sample->description(), QStringLiteral("Sample from all rows."));
    QVERIFY(sample->keywords().contains(QStringLiteral("randomly")));

    TransformSample transform;
    transform.defineParameters({}, true);
    QStringList names;
    QStringList labels;
    QStringList remembered;
    for (const Parameter *parameter : transform.parameters()) {
        names.append(parameter->name());
        labels.append(parameter->label());
        if (parameter->isRemembered())
            remembered.append(parameter->name());
    }
    // Names are the keys the tests set values by, labels are the shown texts, and the two can
    // differ: Spread is labelled Select.
    QCOMPARE(names, (QStringList {"Rows", "Spread", "Seed", "Disable"}));
    QCOMPARE(labels, (QStringList {"Rows", "Select", "Random seed", "disable sampling"}));
    QCOMPARE(remembered, (QStringList {"Rows", "Spread"}));

    QCOMPARE(transform.parameter("Rows")->value(), QVariant(100));
    QCOMPARE(transform.parameter("Spread")->choices().toStringList(),
             (QStringList {Evenly, FromTop, FromBottom, ForQuality, ForSpeed}));
    QCOMPARE(transform.parameter("Spread")->selectionText(), Evenly);
    const Parameter *seed = transform.parameter("Seed");
    QCOMPARE(seed->minimumInt(), 0);
    QCOMPARE(seed->maximumInt(), 999999);
    QCOMPARE(seed->toolTip(),
             QStringLiteral("The seed for the pseudo-random number generator. Set between 0 and "
                            "999999. Only used when sampling randomly."));
    QVERIFY(!transform.parameter("Disable")->boolValue());
    QVERIFY(transform.parameter("Disable")->highlightWhenChecked());
}

// The default seed is the time in seconds modulo 999999, so it runs from 0 to 999998 and fits the
// parameter's range; a clock of 1000000 gives 1. The second may change while the parameters are
// defined, so the clock is read before and after, and either reading will do.
void TestTransformSample::seedStartsFromTheClock()
{
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    TransformSample transform;
    transform.defineParameters({}, true);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const int seed = transform.parameter("Seed")->intValue();
    QVERIFY2(seed == int(before % 999999) || seed == int(after % 999999), qPrintable(QString::number(seed)));
}

void TestTransformSample::enablement_data()
{
    QTest::addColumn<bool>("disable");
    QTest::addColumn<QString>("spread");
    QTest::addColumn<bool>("enabled"); // "Rows" and "Spread"
    QTest::addColumn<bool>("seedEnabled");

    // Seed is enabled only with the two random choices, while Rows and Spread depend on Disable
    // alone.
    QTest::newRow("evenly") << false << Evenly << true << false;
    QTest::newRow("bottom") << false << FromBottom << true << false;
    QTest::newRow("for quality") << false << ForQuality << true << true;
    QTest::newRow("for speed") << false << ForSpeed << true << true;
    QTest::newRow("disabled") << true << ForSpeed << false << false;
}

void TestTransformSample::enablement()
{
    QFETCH(bool, disable);
    QFETCH(QString, spread);
    QFETCH(bool, enabled);
    QFETCH(bool, seedEnabled);

    TransformSample transform;
    transform.defineParameters({}, false);
    transform.parameter("Disable")->setValue(disable);
    transform.parameter("Spread")->setValue(spread);
    // Disable has no entry among the states, and the comparison also fixes the order of the other
    // three.
    const QList<QPair<QString, bool>> expected {
        {"Rows", enabled}, {"Spread", enabled}, {"Seed", seedEnabled}};
    QCOMPARE(transform.parameterEnabledStates(), expected);
}

void TestTransformSample::cloneCarriesEveryParameter()
{
    TransformSample sample;
    sample.defineParameters({}, false);
    // These differ from defaults such as 100 for Rows and Evenly for Spread, so a clone that only
    // defined its parameters afresh would fail.
    const QList<QPair<QString, QVariant>> changed {
        {"Rows", 7}, {"Spread", ForSpeed}, {"Seed", 4242}, {"Disable", true}};
    for (const auto &value : changed)
        sample.parameter(value.first)->setValue(value.second);

    const std::unique_ptr<Transform> copy(sample.clone());
    QVERIFY(qobject_cast<TransformSample *>(copy.get()));
    QCOMPARE(copy->parameters().size(), changed.size());
    for (const auto &value : changed) {
        const Parameter *copied = copy->parameter(value.first);
        // The clone needs Parameter objects of its own; with a shared one, a change in the copy
        // would reach the original.
        QVERIFY(copied && copied != sample.parameter(value.first));
        QCOMPARE(copied->value(), value.second);
    }
}

void TestTransformSample::sample_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("spread");
    QTest::addColumn<int>("seed");
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QString>("resultText");

    // The kept indexes are the multiples of rowCount / (rows + 1): 10 / 5 = 2 gives 2, 4, 6 and 8.
    QTest::newRow("evenly spread, never the first row")
        << 10 << 4 << Evenly << 1 << QList<int> {2, 4, 6, 8} << "4 sampled, 6 unsampled";
    QTest::newRow("evenly with one row less than the input")
        << 5 << 4 << Evenly << 1 << QList<int> {1, 2, 3, 4} << "4 sampled, 1 unsampled";
    QTest::newRow("top") << 5 << 3 << FromTop << 1 << QList<int> {0, 1, 2} << "3 sampled, 2 unsampled";
    QTest::newRow("bottom") << 5 << 3 << FromBottom << 1 << QList<int> {2, 3, 4} << "3 sampled, 2 unsampled";
    QTest::newRow("no rows asked for") << 10 << 0 << Evenly << 1 << QList<int>() << "0 sampled, 10 unsampled";
    // The same rows on every run and machine for a seed.
    QTest::newRow("for quality, seed 42")
        << 10 << 3 << ForQuality << 42 << QList<int> {5, 6, 7} << "3 sampled, 7 unsampled";
    // The expected rows depend on the generator's sequence and on how many values are taken from
    // it, so one extra draw in the transform changes them.
    QTest::newRow("for quality, seed 123456")
        << 20 << 5 << ForQuality << 123456 << QList<int> {3, 7, 9, 12, 15} << "5 sampled, 15 unsampled";
    // The same seed and sizes keep 5, 6 and 7 in the quality draw, so the two methods use the
    // generator differently.
    QTest::newRow("for speed, seed 42")
        << 10 << 3 << ForSpeed << 42 << QList<int> {6, 8, 9} << "3 sampled, 7 unsampled";
    QTest::newRow("for speed, seed 123456")
        << 20 << 5 << ForSpeed << 123456 << QList<int> {1, 9, 12, 18, 19} << "5 sampled, 15 unsampled";
    QList<int> firstThousand;
    for (int r = 0; r < 1000; ++r)
        firstThousand.append(r);
    QTest::newRow("digit groups") << 2500 << 1000 << FromTop << 1 << firstThousand
                                  << "1,000 sampled, 1,500 unsampled";

    // Asking for all the rows or more gives the same under each spread: the whole input in order,
    // without a warning.
    const QList<int> all {0, 1, 2, 3, 4};
    for (const QString &spread : {Evenly, FromTop, FromBottom, ForQuality, ForSpeed}) {
        QTest::addRow("%s, as many as the input", qPrintable(spread))
            << 5 << 5 << spread << 3 << all << "No changes";
        QTest::addRow("%s, more than the input", qPrintable(spread))
            << 5 << 9 << spread << 3 << all << "No changes";
    }
}

void TestTransformSample::sample()
{
    QFETCH(int, rowCount);
    QFETCH(int, rows);
    QFETCH(QString, spread);
    QFETCH(int, seed);
    QFETCH(QList<int>, kept);
    QFETCH(QString, resultText);

    const Dataset input = indexed(rowCount);
    const TransformRun run
        = runTransform(Sample, {{"Rows", rows}, {"Spread", spread}, {"Seed", seed}}, {input});
    QCOMPARE(run.dataset, keptRows(input, kept));
    QCOMPARE(run.dataset.headerList(), input.headerList());
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, QStringList());
    QCOMPARE(run.info, QStringList());
    // Rows read from a file stay in their blocks, picked alike.
    const TransformRun blocks
        = runTransform(Sample, {{"Rows", rows}, {"Spread", spread}, {"Seed", seed}}, {inTextBlocks(input)});
    QCOMPARE(rowsOf(blocks.dataset), rowsOf(run.dataset));
    QCOMPARE(blocks.dataset.headerList(), run.dataset.headerList());
    QCOMPARE(blocks.resultText, run.resultText);
    // An empty sample need not hold blocks, which allows for the case that asks for no rows.
    QVERIFY(DatasetStorage::holdsTextBlocks(blocks.dataset) || blocks.dataset.isEmpty());
}

void TestTransformSample::randomMethodsRepeatForTheSeed_data()
{
    QTest::addColumn<QString>("spread");
    QTest::addColumn<int>("rows");

    for (const QString &spread : {ForQuality, ForSpeed}) {
        // The sizes are one row, a small share and all but one row. 500 is left out because a
        // request for the whole input gives the same rows for any seed.
        for (const int rows : {1, 37, 499}) {
            QTest::addRow("%s, %d of 500", qPrintable(spread), rows) << spread << rows;
        }
    }
}

void TestTransformSample::randomMethodsRepeatForTheSeed()
{
    QFETCH(QString, spread);
    QFETCH(int, rows);

    const Dataset input = indexed(500);
    const auto draw = [&](int seed) {
        return indexesOf(
            runTransform(Sample, {{"Rows", rows}, {"Spread", spread}, {"Seed", seed}}, {input}).dataset);
    };
    const QList<int> first = draw(2024);
    QCOMPARE(first.size(), rows);
    QVERIFY(std::is_sorted(first.cbegin(), first.cend()));
    // In a sorted list a repeat can only show as equal neighbours, so this proves that no row was
    // drawn twice.
    QVERIFY(std::adjacent_find(first.cbegin(), first.cend()) == first.cend());
    QCOMPARE(draw(2024), first);
    // With a single row two seeds may pick the same one, so a difference is asked for only from
    // larger draws.
    if (rows > 1)
        QVERIFY(draw(2025) != first);
}

// The quality draw has to equal the plain list removal for the same seed, however the transform
// does it. That fixes the number, order and bounds of its random draws.
void TestTransformSample::qualityDrawMatchesListRemoval()
{
    const Dataset input = indexed(3000);
    // 2999 draws take the bound from 3000 down to 2 and leave a single row out.
    for (const int rows : {1, 1000, 2999}) {
        const TransformRun run
            = runTransform(Sample, {{"Rows", rows}, {"Spread", ForQuality}, {"Seed", 999999}}, {input});
        QCOMPARE(indexesOf(run.dataset), drawnByListRemoval(3000, rows, 999999));
    }
}

void TestTransformSample::disabledPassesTheInput()
{
    const Dataset input = indexed(10);
    const TransformRun run = runTransform(Sample, {{"Rows", 2}, {"Disable", true}}, {input});
    QCOMPARE(run.dataset, input);
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.warnings, QStringList {"Sampling is disabled"});
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestTransformSample::inputWithoutHeader()
{
    // No seed is given, so the number of rows is checked but not which ones.
    const TransformRun run = runTransform(Sample, {{"Rows", 2}, {"Spread", ForQuality}}, {indexed(10, {})});
    QCOMPARE(run.dataset.rowCount(), 2);
    QVERIFY(!run.dataset.hasHeader());
}

void TestTransformSample::onlyOneInputRuns_data()
{
    QTest::addColumn<int>("inputCount");
    QTest::newRow("no input") << 0;
    QTest::newRow("two inputs") << 2;
}

void TestTransformSample::onlyOneInputRuns()
{
    QFETCH(int, inputCount);
    FakeNode first(QStringList {"a"}, 2);
    FakeNode second(QStringList {"a"}, 2);
    // mid() cuts the pair down to none or both, the two counts the transform does not accept. It
    // then returns a table without columns, but sets no error, text or warning.
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    TransformSample sample;
    sample.defineParameters(upstream, false);
    bool error = false;
    const Dataset result = sample.execute(upstream, &error);
    QVERIFY(!result.hasColumns());
    QVERIFY(!error);
    QVERIFY(sample.resultText().isEmpty());
    QVERIFY(!sample.hasWarningMessages());
}

// The fractions for quality are the steps 0.4 and 0.8 scaled by 0.9, which gives 0.36 and 0.72.
void TestTransformSample::progress_data()
{
    QTest::addColumn<QString>("spread");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<double>>("reported");

    // The fractions fit a report per 1000 rows picked: 1000 / 2500 = 0.4 and 2000 / 2500 = 0.8,
    // where 2500 is rows + 1. Unlike the other cases, this one has no report at 0.0.
    QTest::newRow("evenly") << Evenly << 5000 << 2499 << QList<double> {0.4, 0.8};
    QTest::newRow("top") << FromTop << 5000 << 2500 << QList<double> {0.0, 0.4, 0.8};
    QTest::newRow("bottom") << FromBottom << 5000 << 2500 << QList<double> {0.0, 0.4, 0.8};
    // The drawn rows are then picked at once.
    QTest::newRow("for quality: drawing")
        << ForQuality << 5000 << 2500 << QList<double> {0.0, 0.36, 0.72};
    // Here the steps go by input rows: 10000 / 25000 = 0.4 and 20000 / 25000 = 0.8.
    QTest::newRow("for speed: every 10000 rows")
        << ForSpeed << 25000 << 24999 << QList<double> {0.0, 0.4, 0.8};
}

void TestTransformSample::progress()
{
    QFETCH(QString, spread);
    QFETCH(int, rowCount);
    QFETCH(int, rows);
    QFETCH(QList<double>, reported);

    FakeNode input(QStringList {"a"}, rowCount);
    TransformSample sample;
    sample.defineParameters({&input}, false);
    sample.parameter("Rows")->setValue(rows);
    sample.parameter("Spread")->setValue(spread);
    QList<double> fractions;
    sample.setProgressCallback([&fractions](double fraction) { fractions.append(fraction); });
    bool error = false;
    sample.execute({&input}, &error);
    // QCOMPARE leaves the slot on a mismatch, which keeps at(i) in range in the loop.
    QCOMPARE(fractions.size(), reported.size());
    // An absolute tolerance covers the rounding of products such as 0.9 x 0.4 and also works at
    // 0.0.
    for (int i = 0; i < reported.size(); ++i)
        QVERIFY2(qAbs(fractions.at(i) - reported.at(i)) < 1e-12,
                 qPrintable(QString::number(fractions.at(i))));
}

MORVANE_TEST(TestTransformSample)
#include "test_transformsample.moc"
