/*
 * Checks Cluster from the scoring of a single value against a list of terms up to the timed search
 * for the terms themselves. Cases with given terms go through runTransform, while the Automatic
 * and Guided searches drive TransformCluster directly, so that the test decides what time the
 * search sees. Results are read from the last two columns, the cluster and its closeness. The
 * tests with many repeated values recompute the score of each row with the plain scoring
 * functions, then run again on text blocks, where the outcome must be the same.
 */
#include "transforms/analysis/transformcluster.h"

#include "core/columnanalysis.h"
#include "core/numbers.h"
#include "core/similarity.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/analysis/clustermatch.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <algorithm>

namespace {

const QString Cluster = QStringLiteral("Cluster");

using namespace TransformFixture;

Dataset names(const QStringList &cells)
{
    Rows rows;
    for (const QString &cell : cells)
        rows.append({cell, "-"});
    return table({"Name", "Other"}, rows);
}

QStringList columnOf(const Dataset &dataset, int fromEnd)
{
    // Counted from the right because the transform appends its columns after those of the input: 1
    // is Closeness and 2 is Cluster, however wide the input is.
    return valuesOfColumn(dataset, ColumnIndex(dataset.columnCount() - fromEnd));
}

// Runs the transform directly so that the term search can be given a clock.
struct DirectRun
{
    Dataset result;
    QStringList warnings;
    QStringList info;
    QString resultText;
};

DirectRun runWithClock(const Dataset &input, const ParameterValues &values, ClusterTermSearch::Clock clock)
{
    // The node is declared before the transform and so outlives it. The parameters have to be
    // defined against the node before they can be looked up and set, and the clock has to be in
    // place before execute.
    FakeNode node;
    node.setDataset(input);
    TransformCluster transform;
    transform.defineParameters({&node}, false);
    Parameter *column = transform.parameter("Column");
    column->setValue(column->columnVariant(1));
    // Settings are applied in their listed order, after the column. Each name must be one that the
    // transform defines, as the parameter is used at once.
    for (const auto &value : values)
        transform.parameter(value.first)->setValue(value.second);
    transform.setClock(std::move(clock));
    bool error = false;
    DirectRun run;
    run.result = transform.execute({&node}, &error);
    run.warnings = transform.warningMessages();
    run.info = transform.infoMessages();
    run.resultText = transform.resultText();
    return run;
}

// Each city comes with a longer form of its name, so the two clusters that Automatic allows can
// cover all four rows.
const QStringList Cities {"New York", "New York City", "Boston", "Boston MA"};
const ParameterValues Automatic {{"Clustering", "Automatic"}, {"Max_Auto_Clusters", 2}};

} // namespace

class TestTransformCluster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void bestTerm_data();
    void bestTerm();
    void manual_data();
    void manual();
    void summaryLines();
    void manualScoresEachRowAsAlone();
    void termSearch_data();
    void termSearch();
    void termSearchIsRepeatable();
    void timeLimitDuringLocalSearch();
    void timeLimitInsideAnAssignmentPass();
    void timeLimitInsideTheDiscovery();
    void repeatedValuesShareTheirCluster();
};

void TestTransformCluster::initTestCase()
{
    registerTestTransforms();
}

void TestTransformCluster::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformCluster::bestTerm_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("terms");
    QTest::addColumn<int>("fuzziness");
    QTest::addColumn<int>("term");
    QTest::addColumn<int>("similarity");

    // 5 of the 9 characters of "maple inc" match, 55.6 percent, which is cut to 55 and not rounded
    // up.
    QTest::newRow("closest") << "maple inc" << QStringList {"maple", "banana"} << 50 << 0 << 55;
    // No term reaches 50, so the match is invalid and its term is -1. The similarity given in this
    // row is not compared.
    QTest::newRow("none close enough") << "cherry" << QStringList {"maple", "banana"} << 50 << -1 << 0;
    // Both terms share one of two characters with "ab". The 50 percent also shows that a score
    // equal to the fuzziness is enough.
    QTest::newRow("tie goes to the first") << "ab" << QStringList {"ax", "xb"} << 50 << 0 << 50;
    // With a limit of 0 the first term would already qualify, but the best one is wanted: "zza"
    // matches 2 of 3 characters, 66 percent, against 0 for "a".
    QTest::newRow("fuzziness 0 takes the nearest") << "zzz" << QStringList {"a", "zza"} << 0 << 1 << 66;
}

void TestTransformCluster::bestTerm()
{
    QFETCH(QString, value);
    QFETCH(QStringList, terms);
    QFETCH(int, fuzziness);
    QFETCH(int, term);
    QFETCH(int, similarity);

    const ClusterMatch match = bestMatchingTerm(value, terms, fuzziness);
    QCOMPARE(match.term, term);
    if (match.isValid())
        QCOMPARE(match.similarity, similarity);
    // Spaces at the ends are trimmed in both modes; the flag only decides whether the case is
    // kept. These two checks do not depend on the data row.
    QCOMPARE(normalizeTerm("  Ab C ", false), QStringLiteral("ab c"));
    QCOMPARE(normalizeTerm("  Ab C ", true), QStringLiteral("Ab C"));
}

void TestTransformCluster::manual_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("clusters");
    QTest::addColumn<QStringList>("closeness");
    QTest::addColumn<QString>("resultText");

    const QString terms = "Maple\nBanana";
    // Values are compared without regard to case, but the cell shows the term as typed. A blank
    // cell gets <None>, just like a value that no term is close to.
    QTest::newRow("display term keeps its case")
        << QStringList {"maple inc", "Cherry", ""} << ParameterValues {{"Terms", terms}}
        << QStringList {"Maple", "<None>", "<None>"} << QStringList {"55", "", ""}
        << "1 clustered from 3 row(s)";
    // "M" and "m" count as different here, so 4 of 5 characters match and the closeness is 80, not
    // 100.
    QTest::newRow("case sensitive") << QStringList {"maple"}
                                    << ParameterValues {{"Terms", terms}, {"Case_Sensitive", true}}
                                    << QStringList {"Maple"} << QStringList {"80"}
                                    << "1 clustered from 1 row(s)";
    // "zzz" has nothing in common with either term, so both score 0, the first one is taken and a
    // closeness of 0 is written. A blank cell gets no cluster even at this limit.
    QTest::newRow("fuzziness 0 assigns every text")
        << QStringList {"zzz", " "} << ParameterValues {{"Terms", terms}, {"Fuzziness", 0}}
        << QStringList {"Maple", "<None>"} << QStringList {"0", ""} << "1 clustered from 2 row(s)";
    // Without any term the cluster cells stay empty and do not read <None>.
    QTest::newRow("no terms") << QStringList {"a"} << ParameterValues {{"Terms", "\n\n"}} << QStringList {""}
                              << QStringList {""} << "0 clustered from 1 row(s)";
}

void TestTransformCluster::manual()
{
    QFETCH(QStringList, cells);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, clusters);
    QFETCH(QStringList, closeness);
    QFETCH(QString, resultText);

    const TransformRun run
        = runTransform(Cluster, ParameterValues {{"Column", "1"}} + values, {names(cells)});
    QCOMPARE(run.dataset.headers(), (QStringList {"Name", "Other", "Cluster", "Closeness"}));
    QCOMPARE(columnOf(run.dataset, 2), clusters);
    QCOMPARE(columnOf(run.dataset, 1), closeness);
    QCOMPARE(run.resultText, resultText);
    // Recognises the row without terms by its first setting, so Terms has to stay first in that
    // row's list.
    if (values.first().second == QVariant("\n\n"))
        QCOMPARE(run.warnings, (QStringList {"1 row(s) not assigned a cluster", "No terms to cluster on"}));
}

void TestTransformCluster::summaryLines()
{
    QStringList cells {"maple", "Maple ", "banana", "zz", "zz"};
    // These 22 values and the two "zz" match no term, which leaves 3 clustered rows out of 27.
    for (int i = 0; i < 22; ++i)
        cells.append(QStringLiteral("q%1").arg(i, 2, 10, QLatin1Char('0')));
    const TransformRun run
        = runTransform(Cluster, {{"Column", "1"}, {"Terms", "Maple\nBanana"}}, {table({}, [&] {
                           Rows rows;
                           for (const QString &cell : cells)
                               rows.append({cell});
                           return rows;
                       }())});
    // The table was built without headers, so the input column goes by its number.
    QCOMPARE(run.dataset.headers(), (QStringList {"1", "Cluster", "Closeness"}));
    QCOMPARE(run.info,
             (QStringList {"2 clustering term(s)", "\nClustering term(s) alphabetically:", "Banana\nMaple",
                           "\nClustering term(s) by count:", "2  - Maple\n1  - Banana"}));
    // The 24 rows are q00 to q21 and "zz" twice. The list below names distinct values, so "zz"
    // counts once: of 23 values 20 are shown, and q20, q21 and "zz" make up the "3 more".
    QStringList warnings {"24 row(s) not assigned a cluster", "\nValues not clustered:"};
    for (int i = 0; i < 20; ++i)
        warnings.append(QStringLiteral("'q%1'").arg(i, 2, 10, QLatin1Char('0')));
    warnings.append("+ 3 more");
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.resultText, QStringLiteral("3 clustered from 27 row(s)"));
}

void TestTransformCluster::manualScoresEachRowAsAlone()
{
    // Repeated values differing in case and spaces, read from rows and from blocks, in one pass
    // and in ranges: every row gets what scoring its own value gives.
    const QStringList values {"Oslo",  " oslo ", "OSLO",     "Osl", "Bergen", "Bergn",   "Stockholm", "",
                              "Paris", "Pariss", "Helsinki", "Hel", "zzz",    "Bergen ", "ÖSLO"};
    QStringList cells;
    // 7 shares no factor with the 15 values, so the steps reach all of them, and i / 11 shifts the
    // order so that it does not repeat every 15 rows.
    for (int i = 0; i < 3000; ++i)
        cells.append(values.at((i * 7 + i / 11) % values.size()));
    // The terms as the cells show them: the leading space is trimmed and the blank line skipped,
    // so "Stockholm" has index 2.
    const QStringList shown {"Oslo", "Bergen", "Stockholm"};
    const ParameterValues options {
        {"Column", "1"}, {"Terms", " Oslo\nBergen\n\nStockholm"}, {"Fuzziness", 60}};
    const TransformRun run = runInOnePassAndInRanges(Cluster, options, names(cells), 256, 3);
    const QStringList clusters = columnOf(run.dataset, 2);
    const QStringList closeness = columnOf(run.dataset, 1);
    QStringList terms;
    for (const QString &term : shown)
        terms.append(normalizeTerm(term, false));
    int assigned = 0;
    for (int r = 0; r < cells.size(); ++r) {
        const QString value = normalizeTerm(cells.at(r), false);
        // The expected result comes from scoring this one value alone. terms and shown run in
        // parallel, so match.term is an index into both. A blank value is not scored and counts as
        // having no match.
        const ClusterMatch match = value.isEmpty() ? ClusterMatch() : bestMatchingTerm(value, terms, 60);
        QCOMPARE(clusters.at(r), match.isValid() ? shown.at(match.term) : QStringLiteral("<None>"));
        QCOMPARE(closeness.at(r), match.isValid() ? QString::number(match.similarity) : QString());
        assigned += match.isValid() ? 1 : 0;
    }
    // Makes sure that the loop has met both outcomes; otherwise one side of the comparisons above
    // would have proved nothing.
    QVERIFY(assigned > 0 && assigned < cells.size());
    QCOMPARE(run.resultText,
             QStringLiteral("%1 clustered from %2 row(s)")
                 .arg(formatInteger(assigned, true), formatInteger(3000, true)));
    const TransformRun blocks = runInOnePassAndInRanges(Cluster, options, inTextBlocks(names(cells)), 256, 3);
    QCOMPARE(rowsOf(blocks.dataset), rowsOf(run.dataset));
    QCOMPARE(blocks.info, run.info);
    QCOMPARE(blocks.warnings, run.warnings);
    QCOMPARE(blocks.resultText, run.resultText);
}

void TestTransformCluster::termSearch_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("clusters");
    QTest::addColumn<QStringList>("closeness");
    QTest::addColumn<QString>("resultText");

    // Terms from the search appear in normalised form, so these clusters are lower-case, unlike
    // the manual ones. "new york" covers 8 of the 13 characters of "new york city", 61 percent,
    // and "boston" 6 of the 9 of "boston ma", 66 percent.
    QTest::newRow("automatic") << Cities << Automatic
                               << QStringList {"new york", "new york", "boston", "boston"}
                               << QStringList {"100", "61", "100", "66"} << "4 clustered from 4 row(s)";
    QTest::newRow("guided uses normalised terms")
        << Cities
        << ParameterValues {{"Clustering", "Guided"}, {"Terms", "Boston\nNew York"}, {"Max_Auto_Clusters", 2}}
        << QStringList {"new york", "new york", "boston", "boston"} << QStringList {"100", "61", "100", "66"}
        << "4 clustered from 4 row(s)";
    // With Max_Auto_Clusters 1 only "Boston" is used. The second line is dropped and not replaced
    // by a term found in the data, so the New York rows stay unassigned.
    QTest::newRow("guided keeps only the first K lines")
        << Cities
        << ParameterValues {{"Clustering", "Guided"}, {"Terms", "Boston\nNew York"}, {"Max_Auto_Clusters", 1}}
        << QStringList {"<None>", "<None>", "boston", "boston"} << QStringList {"", "", "100", "66"}
        << "2 clustered from 4 row(s)";
    // Blank cells give the search nothing to work on. termSearch knows this row by its empty first
    // cell and expects the warnings for it, so that cell has to stay empty.
    QTest::newRow("blank column") << QStringList {"", "  "} << Automatic << QStringList {"", ""}
                                  << QStringList {"", ""} << "0 clustered from 2 row(s)";
}

void TestTransformCluster::termSearch()
{
    QFETCH(QStringList, cells);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, clusters);
    QFETCH(QStringList, closeness);
    QFETCH(QString, resultText);

    // A clock that stands still never reaches the time limit, so the search runs to its own end
    // and the outcome does not depend on the speed of the machine.
    const DirectRun run = runWithClock(names(cells), values, [] { return qint64(0); });
    QCOMPARE(columnOf(run.result, 2), clusters);
    QCOMPARE(columnOf(run.result, 1), closeness);
    QCOMPARE(run.resultText, resultText);
    if (cells.first().isEmpty())
        QCOMPARE(run.warnings,
                 (QStringList {"2 row(s) not assigned a cluster", "Insufficient data for clustering"}));
}

void TestTransformCluster::termSearchIsRepeatable()
{
    QStringList cells;
    // i % 7 and i % 3 together give 14 distinct texts, such as "item 0 red" and "item 1 blue",
    // each of them repeated.
    for (int i = 0; i < 60; ++i)
        cells.append(QStringLiteral("item %1 %2").arg(i % 7).arg(i % 3 == 0 ? "red" : "blue"));
    const ParameterValues values {{"Clustering", "Automatic"}, {"Max_Auto_Clusters", 4}, {"Fuzziness", 60}};
    const DirectRun first = runWithClock(names(cells), values, [] { return qint64(0); });
    const DirectRun second = runWithClock(names(cells), values, [] { return qint64(0); });
    // Same input and same clock have to give the same table and the same number of tried
    // combinations, so any random choice in the search must be repeatable.
    QCOMPARE(first.result, second.result);
    QCOMPARE(first.info, second.info);
    QVERIFY(first.info.first().startsWith("Tried "));
    QVERIFY(first.info.first().endsWith(" different combinations of clustering terms\n"));
}

void TestTransformCluster::timeLimitDuringLocalSearch()
{
    // Discovery sees no time pass; the first look at the clock in the local search is past the limit.
    int calls = 0;
    // The first two looks at the clock return 0 and the third returns 60000. The 2 is tied to how
    // often the clock is read before the local search, so an added or removed read there shifts
    // the moment at which time runs out.
    const DirectRun run = runWithClock(names(Cities), Automatic, [&calls] {
        ++calls;
        return calls > 2 ? qint64(60000) : qint64(0);
    });
    QCOMPARE(run.info.mid(0, 2),
             (QStringList {"Exited when max time reached",
                           "Tried 1 different combinations of clustering terms\n"}));
    QCOMPARE(run.warnings.last(), QStringLiteral("Set 'Max_Auto_Time' longer for better results"));
    // The one combination that was completed is kept, and its closeness equals that of the
    // unhurried search in termSearch_data.
    QCOMPARE(columnOf(run.result, 1), (QStringList {"100", "61", "100", "66"}));
}

void TestTransformCluster::timeLimitInsideAnAssignmentPass()
{
    QStringList cells;
    for (int i = 0; i < 2500; ++i)
        cells.append(i % 2 ? "alpha" : "beta");
    // Shared by reference between the two lambdas below: the progress callback sets it and the
    // clock reads it. Time therefore jumps at a known point of the work and not after a certain
    // number of looks.
    bool late = false;
    QList<double> progress;
    FakeNode node;
    node.setDataset(names(cells));
    TransformCluster transform;
    // Set up step by step here, because runWithClock has no way to pass a progress callback.
    transform.defineParameters({&node}, false);
    Parameter *column = transform.parameter("Column");
    column->setValue(column->columnVariant(1));
    transform.parameter("Clustering")->setValue("Guided");
    transform.parameter("Terms")->setValue("alpha\nbeta");
    transform.parameter("Max_Auto_Clusters")->setValue(2);
    transform.setProgressCallback([&](double fraction) {
        progress.append(fraction);
        // Time runs out once the first assignment pass is under way.
        if (fraction >= 0.5)
            late = true;
    });
    transform.setClock([&late] { return late ? qint64(60000) : qint64(0); });
    bool error = false;
    const Dataset result = transform.execute({&node}, &error);
    // The cut pass is discarded: no row keeps a half-written cluster.
    const QStringList clusters = columnOf(result, 2);
    QVERIFY(
        std::all_of(clusters.begin(), clusters.end(), [](const QString &cell) { return cell.isEmpty(); }));
    // No assignment pass was completed, so 0 combinations count as tried, and the summary further
    // down reports 0 clustered rows.
    QCOMPARE(transform.infoMessages(),
             (QStringList {"Exited when max time reached",
                           "Tried 0 different combinations of clustering terms\n"}));
    QVERIFY(transform.warningMessages().contains("Set 'Max_Auto_Time' longer for better results"));
    QCOMPARE(transform.resultText(), QStringLiteral("0 clustered from 2,500 row(s)"));
}

void TestTransformCluster::timeLimitInsideTheDiscovery()
{
    QStringList cells;
    for (int i = 0; i < 3000; ++i)
        cells.append(QStringLiteral("W%1").arg(i));
    // Every word sequence is lower-case and so matches no row: the discovery scans all rows per
    // candidate and must look at the clock while it does.
    qint64 now = 0;
    // Time moves only when it is read, by 100 per look, so 600 looks reach the 60000 that stands
    // for late in the other tests. A discovery that did not look at the clock would see no time
    // pass.
    const DirectRun run = runWithClock(
        names(cells),
        {{"Clustering", "Automatic"}, {"Max_Auto_Clusters", 3}, {"Fuzziness", 100}, {"Case_Sensitive", true}},
        [&now] { return now += 100; });
    QVERIFY(run.warnings.contains("Set 'Max_Auto_Time' longer for better results"));
    // Running out of time must not cost any rows of the result.
    QCOMPARE(run.result.rowCount(), 3000);
}

void TestTransformCluster::repeatedValuesShareTheirCluster()
{
    // Many rows of a few values, differing in case and spaces: each distinct value is scored once.
    const QStringList values {"New York", " new york", "New York City", "Boston", "BOSTON MA", "Bostn",
                              "Chicago",  "",          "Chicago IL",    "Yes",    "No"};
    QStringList cells;
    for (int i = 0; i < 4000; ++i)
        cells.append(values.at((i * 7 + i / 13) % values.size()));
    const ParameterValues automatic {
        {"Clustering", "Automatic"}, {"Max_Auto_Clusters", 4}, {"Fuzziness", 40}};
    const DirectRun run = runWithClock(names(cells), automatic, [] { return qint64(0); });
    const QStringList clusters = columnOf(run.result, 2);
    const QStringList closeness = columnOf(run.result, 1);
    // The key is the normalised value, so "New York" and " new york" have to end up with the same
    // cluster and closeness.
    QHash<QString, QPair<QString, QString>> byValue;
    for (int r = 0; r < cells.size(); ++r) {
        const QString value = normalizeTerm(cells.at(r), false);
        const QPair<QString, QString> assigned(clusters.at(r), closeness.at(r));
        // At the first meeting value() falls back to the pair itself and the check passes; from
        // the second on it compares with the pair stored before.
        QCOMPARE(byValue.value(value, assigned), assigned);
        byValue.insert(value, assigned);
        // The cluster cell holds the normalised term, so the closeness can be recomputed from the
        // two texts. Rows without a cluster must leave it empty.
        if (clusters.at(r) == QLatin1String("<None>"))
            QCOMPARE(closeness.at(r), QString());
        else
            QCOMPARE(closeness.at(r), QString::number(similarityPercent(value, clusters.at(r), 40)));
    }
    // With no clustered row at all, the closeness comparison above would never have run.
    QVERIFY(clusters.count(QStringLiteral("<None>")) < clusters.size());
    // The same from a table read from a file.
    const DirectRun blocks = runWithClock(inTextBlocks(names(cells)), automatic, [] { return qint64(0); });
    QCOMPARE(rowsOf(blocks.result), rowsOf(run.result));
    QCOMPARE(blocks.info, run.info);
    QCOMPARE(blocks.warnings, run.warnings);
}

MORVANE_TEST(TestTransformCluster)
#include "test_transformcluster.moc"
