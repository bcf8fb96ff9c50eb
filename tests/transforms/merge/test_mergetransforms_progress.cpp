/*
 * Runs each merge transform on two generated inputs and compares the progress fractions it reports
 * with an expected list, value by value and in order. The data function pairs options and row
 * counts with those fractions; the test then clones the registered prototype, defines and binds
 * its parameters, applies the options and executes it. Progress is collected twice, through the
 * callback and through the processed signal, and both lists must agree.
 */
#include "fakenode.h"
#include "progressfractions.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/paircomparisons.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"

#include <QtTest>

#include <memory>

namespace {

// Two columns holding the row number.
Dataset numberPairs(int rowCount)
{
    Dataset dataset;
    dataset.setColumnCount(2);
    // Keys run from 0 to rowCount - 1 without duplicates, so two datasets share exactly the keys
    // of the shorter one: 2500 and 10 rows have 0 to 9 in common.
    for (int r = 0; r < rowCount; ++r)
        dataset.appendRow({QString::number(r), QString::number(r)}, false);
    return dataset;
}

} // namespace

class TestMergeTransformsProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void reportsRiseBelowOne_data();
    void reportsRiseBelowOne();
};

void TestMergeTransformsProgress::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestMergeTransformsProgress::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestMergeTransformsProgress::reportsRiseBelowOne_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<NumberedOptions>("options");
    QTest::addColumn<int>("topRows");
    QTest::addColumn<int>("bottomRows");
    QTest::addColumn<Fractions>("fractions");

    const NumberedOptions keys {{"Column_1", 1}, {"Column_2", 1}};
    const NumberedOptions lookupColumns {
        {"Top_Lookup_Column", 1}, {"Bottom_Lookup_Column", 1}, {"Bottom_Value_Column", 2}};
    QTest::newRow("Join by key: top keys, then top rows half")
        << "Join" << keys << 2500 << 10 << steps(0, 0.5, 2500, 1000) + steps(0.5, 0.5, 2500, 1000);
    // Without non-matching rows the result is as long as the shorter input, so the fractions are
    // based on 10 rows and not on 2500.
    QTest::newRow("Join by row number: every 1000 result rows")
        << "Join" << NumberedOptions {{"By", "Row number"}} << 10 << 2500 << steps(0, 1, 10, 1000);
    QTest::newRow("Intersect: bottom, then top half")
        << "Intersect" << keys << 2500 << 1500 << steps(0, 0.5, 1500, 1000) + steps(0.5, 0.5, 2500, 1000);
    QTest::newRow("Subtract: bottom, then top half")
        << "Subtract" << keys << 1200 << 3000 << steps(0, 0.5, 3000, 1000) + steps(0.5, 0.5, 1200, 1000);
    // Indexing the bottom rows takes the first quarter. The 3000 top rows share the other 0.75, so
    // rows 0, 1000 and 2000 report 0.25, 0.5 and 0.75.
    QTest::newRow("Lookup exact: the indexing share first")
        << "Lookup" << lookupColumns << 3000 << 1000 << Fractions {0, 0.25, 0.25 + 0.75 / 3, 0.25 + 1.5 / 3};
    // Matching that compares every top key with every bottom key reports by comparisons.
    const int perReport = int(PairComparisons::PerReport);
    // 1100 top keys times 500 bottom keys make the 550000 comparisons used as the total.
    QTest::newRow("Lookup fuzzy: by comparisons")
        << "Lookup" << lookupColumns + NumberedOptions {{"Match_Type", "Fuzzy"}} << 1100 << 500
        << steps(0, 1, 550000, perReport);
    QTest::newRow("Lookup comparison: by comparisons")
        << "Lookup"
        << lookupColumns + NumberedOptions {{"Match_Type", "Not exact"}, {"Bottom_Values_Used", "All"}}
        << 1100 << 500 << steps(0, 1, 550000, perReport);
    // Only top key 0 needs both bottom keys, since it equals the first one; the other 2099 differ
    // from bottom key 0 at once. That is 2101 comparisons instead of 4200, and just the report at
    // 0 is expected.
    QTest::newRow("Lookup comparison: the first match ends a row")
        << "Lookup" << lookupColumns + NumberedOptions {{"Match_Type", "Not exact"}} << 2100 << 2
        << Fractions {0};
    QTest::newRow("Stack: once per input")
        << "Stack" << NumberedOptions() << 3000 << 3000 << Fractions {0, 0.5};
    QTest::newRow("Cross: every 1000 result rows")
        << "Cross" << NumberedOptions() << 50 << 50 << steps(0, 1, 2500, 1000);
    QTest::newRow("Interpolate: bottom, then top half")
        << "Interpolate"
        << NumberedOptions {{"Top_Sample_Column", 1}, {"Bottom_Sample_Column", 1}, {"Bottom_Value_Column", 2}}
        << 2000 << 1001 << steps(0, 0.5, 1001, 1000) + steps(0.5, 0.5, 2000, 1000);
}

void TestMergeTransformsProgress::reportsRiseBelowOne()
{
    QFETCH(QString, identifier);
    QFETCH(NumberedOptions, options);
    QFETCH(int, topRows);
    QFETCH(int, bottomRows);
    QFETCH(Fractions, fractions);

    FakeNode top;
    top.setDataset(numberPairs(topRows));
    top.setPos(0, 0);
    FakeNode bottom;
    bottom.setDataset(numberPairs(bottomRows));
    bottom.setPos(0, 200);
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    QVERIFY(prototype);
    // A clone takes the options, so the shared prototype stays unchanged for the next row.
    // Declared after the nodes, it is destroyed before them.
    const std::unique_ptr<Transform> transform(prototype->clone());
    transform->defineParameters({&top, &bottom}, false);
    transform->bindParameters({&top, &bottom}, false);
    for (const auto &option : options) {
        Parameter *parameter = transform->parameter(option.first);
        QVERIFY(parameter);
        // Column options are plain numbers in the table and must be converted to the form a column
        // parameter stores; other values go in as they are.
        parameter->setValue(parameter->refersToColumns() ? parameter->columnVariant(option.second.toInt())
                                                         : option.second);
    }

    Fractions reported;
    Fractions checked;
    transform->setProgressCallback([&checked](double fraction) { checked.append(fraction); });
    connect(transform.get(), &Transform::processed, this,
            [&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    transform->execute({&top, &bottom}, &error);
    QVERIFY(!error);
    // Equal sizes must be established first, because the loop reads both lists by the same index.
    QCOMPARE(reported.size(), fractions.size());
    // qFuzzyCompare() is unreliable when a value is 0, as the first fraction is, so both sides are
    // shifted by 1.
    for (int i = 0; i < fractions.size(); ++i)
        QVERIFY2(qFuzzyCompare(1 + reported.at(i), 1 + fractions.at(i)),
                 qPrintable(QStringLiteral("%1: %2 for %3").arg(i).arg(reported.at(i)).arg(fractions.at(i))));
    // Every report passes the item's check first.
    QCOMPARE(checked, reported);
}

MORVANE_TEST(TestMergeTransformsProgress)
#include "test_mergetransforms_progress.moc"
