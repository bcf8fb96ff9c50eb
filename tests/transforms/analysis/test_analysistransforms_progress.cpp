/*
 * Checks how often the analysis transforms report progress while they run, and that an exception
 * thrown from a report ends the run. Each row names a transform, its options and the fractions
 * expected; configured() clones the prototype, binds it to a FakeNode and sets the options. One
 * test compares the reported fractions, the other throws at the second report, and both take their
 * rows from the same table. The prototypes must be registered first, which initTestCase() does.
 */
#include "fakenode.h"
#include "progressfractions.h"
#include "services/maxmemoryexception.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"

#include <QtTest>

#include <memory>

namespace {

// Three columns: a row number, a word and a number.
Dataset wordsAndNumbers(int rowCount)
{
    Dataset dataset;
    dataset.setColumnCount(3);
    dataset.setHeader({"N", "Word", "Value"});
    // Words repeat every 7 rows and values every 5, so grouping transforms get repeated keys. Row
    // 8 is "8", "w1 x", "3".
    for (int r = 0; r < rowCount; ++r)
        dataset.appendRow({QString::number(r), QStringLiteral("w%1 x").arg(r % 7), QString::number(r % 5)},
                          false);
    return dataset;
}

std::unique_ptr<Transform> configured(const QString &identifier, FakeNode &input,
                                      const NumberedOptions &options)
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    if (!prototype)
        return nullptr;
    std::unique_ptr<Transform> transform(prototype->clone());
    // Has to come before the options are set, since column numbers are looked up in the input.
    transform->defineParameters({&input}, false);
    for (const auto &option : options) {
        Parameter *parameter = transform->parameter(option.first);
        // A multi-column option ignores the number in the row and takes columns 1 and 3, the two
        // numeric ones. A pivot option gets one level with the given column; other column options
        // take the number as a column, and the rest take the value unchanged.
        if (parameter->type() == ParameterType::Columns)
            parameter->setValue(parameter->columnsVariant({1, 3}));
        else if (parameter->type() == ParameterType::PivotColumns)
            parameter->setValue(
                sortColumnsToVariant({{parameter->columnIdForIndex(option.second.toInt()), true}}));
        else
            parameter->setValue(parameter->refersToColumns() ? parameter->columnVariant(option.second.toInt())
                                                             : option.second);
    }
    return transform;
}

} // namespace

class TestAnalysisTransformsProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void reportsFollowTheCadence_data();
    void reportsFollowTheCadence();
    void stopAtAReportEndsTheRun_data();
    void stopAtAReportEndsTheRun();
};

void TestAnalysisTransformsProgress::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
    registerTestTransforms();
}

void TestAnalysisTransformsProgress::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestAnalysisTransformsProgress::reportsFollowTheCadence_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<NumberedOptions>("options");
    QTest::addColumn<Fractions>("fractions");

    // Must equal the row count that reportsFollowTheCadence() gives its input. Being no multiple
    // of 1000, it also leaves a part block at the end.
    const int rows = 2500;
    QTest::newRow("Count: every 1000 rows")
        << "Count" << NumberedOptions {{"Column", 2}} << steps(0, 1, rows, 1000);
    QTest::newRow("Total: every 1000 rows")
        << "Total" << NumberedOptions {{"Column", 3}} << steps(0, 1, rows, 1000);
    QTest::newRow("Bin: every 1000 rows")
        << "Bin" << NumberedOptions {{"Column", 3}} << steps(0, 1, rows, 1000);
    QTest::newRow("Stats: once per column")
        << "Stats" << NumberedOptions {{"Columns", 0}} << steps(0, 1, 3, 1);
    QTest::newRow("Summary: once per column")
        << "Summary" << NumberedOptions {{"Columns", 0}} << steps(0, 1, 2, 1);
    // The two selected columns make 2 x 2 cells, hence four reports.
    QTest::newRow("Correlate: once per cell")
        << "Correlate" << NumberedOptions {{"Columns", 0}} << Fractions {0, 0, 1, 1};
    // Reading fills the range from 0 to 0.4, and one more report at 0.4 follows it. Pivot below
    // does the same around 0.5.
    QTest::newRow("Ngram: reading, then writing")
        << "Ngram" << NumberedOptions {{"Column", 2}} << steps(0, 0.4, rows, 1000) + Fractions {0.4};
    QTest::newRow("Pivot: gathering, then writing") << "Pivot" << NumberedOptions {{"Columns", 2}, {"Sum", 3}}
                                                    << steps(0, 0.5, rows, 1000) + Fractions {0.5};
    QTest::newRow("Cluster manual: every 1000 rows")
        << "Cluster" << NumberedOptions {{"Column", 2}, {"Terms", "w1"}} << steps(0, 1, rows, 1000);
}

void TestAnalysisTransformsProgress::reportsFollowTheCadence()
{
    QFETCH(QString, identifier);
    QFETCH(NumberedOptions, options);
    QFETCH(Fractions, fractions);

    FakeNode input;
    input.setDataset(wordsAndNumbers(2500));
    const std::unique_ptr<Transform> transform = configured(identifier, input, options);
    QVERIFY(transform);
    Fractions reported;
    Fractions checked;
    // Progress leaves the transform in two ways, through this callback and through the processed
    // signal. Both are recorded so that the last comparison can require the same fractions in the
    // same order.
    transform->setProgressCallback([&checked](double fraction) { checked.append(fraction); });
    connect(transform.get(), &Transform::processed, this,
            [&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    transform->execute({&input}, &error);
    QVERIFY(!error);
    // The sizes are compared first so that the loop cannot index past the shorter list.
    QCOMPARE(reported.size(), fractions.size());
    // qFuzzyCompare() is relative and does not work against zero, so both sides are shifted by 1:
    // an expected 0 becomes a comparison with 1.
    for (int i = 0; i < fractions.size(); ++i)
        QVERIFY2(qFuzzyCompare(1 + reported.at(i), 1 + fractions.at(i)),
                 qPrintable(QStringLiteral("%1: %2 for %3").arg(i).arg(reported.at(i)).arg(fractions.at(i))));
    QCOMPARE(checked, reported);
}

void TestAnalysisTransformsProgress::stopAtAReportEndsTheRun_data()
{
    // Takes over the whole table. The expected fractions are not read by this test, so the extra
    // row passes an empty list just to fill the column.
    reportsFollowTheCadence_data();
    QTest::newRow("Cluster term search")
        << "Cluster" << NumberedOptions {{"Column", 2}, {"Clustering", "Automatic"}} << Fractions();
}

void TestAnalysisTransformsProgress::stopAtAReportEndsTheRun()
{
    QFETCH(QString, identifier);
    QFETCH(NumberedOptions, options);

    FakeNode input;
    const Dataset data = wordsAndNumbers(2500);
    input.setDataset(data);
    const std::unique_ptr<Transform> transform = configured(identifier, input, options);
    QVERIFY(transform);
    int reports = 0;
    // Lets the first report pass and throws at the second, so the run is stopped after it has
    // started rather than at its first step.
    transform->setProgressCallback([&reports](double) {
        if (++reports == 2)
            throw MaxMemoryException();
    });
    bool error = false;
    QVERIFY_EXCEPTION_THROWN(transform->execute({&input}, &error), MaxMemoryException);
    // Still 2 after the exception, so no report came after the one that threw. The input must also
    // be as it was, and no result text may be left from the broken run.
    QCOMPARE(reports, 2);
    QCOMPARE(input.dataset(), data);
    QVERIFY(transform->resultText().isEmpty());
}

MORVANE_TEST(TestAnalysisTransformsProgress)
#include "test_analysistransforms_progress.moc"
