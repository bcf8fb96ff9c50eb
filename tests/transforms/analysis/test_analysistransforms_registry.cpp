/*
 * Checks what the registered analysis transforms declare: identity, parameters, limits, enabled
 * states, cloning, remembered values and reading values back. Tables in the _data slots hold the
 * expected facts, and the test slots compare them with a fresh clone from definedTransform() or
 * hand the identifier to the shared TransformFamilyChecks. All of it depends on the prototypes
 * that initTestCase() registers. cleanupTestCase() takes them away again, together with the values
 * the remembering checks stored, so that later test classes start without them.
 */
#include "fakenode.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transformfamilychecks.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"

#include <QtTest>

#include <memory>

namespace {

// Identifier and number of inputs of every analysis transform.
const QList<QPair<QString, int>> &analysisTransforms()
{
    // Built once on the first call and then shared by reference. It feeds the clone, value and
    // choice tests through addIdentifierAndInputRows(), so an entry added here gives each of those
    // three a new row. The prototypes table has its own rows and does not follow this list.
    // Difference is the one entry that needs two inputs.
    static const QList<QPair<QString, int>> transforms {
        {"Count", 1},      {"Total", 1}, {"Stats", 1},     {"Summary", 1}, {"Bin", 1},
        {"Difference", 2}, {"Ngram", 1}, {"Correlate", 1}, {"Pivot", 1},   {"Cluster", 1}};
    return transforms;
}

void addIdentifierAndInputRows()
{
    // The column names must match the variable names in the QFETCH lines of the tests that use
    // this table, because Qt Test looks the data up by that name and type.
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("inputCount");
    for (const auto &transform : analysisTransforms())
        QTest::newRow(qPrintable(transform.first)) << transform.first << transform.second;
}

} // namespace

// Qt Test runs the private slots in the order declared, and calls a slot ending in _data first to
// fill the table for the test of the same name. A test without its _data partner would find no
// columns to fetch.
class TestAnalysisTransformsRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void prototypes_data();
    void prototypes();
    void parameterTable_data();
    void parameterTable();
    void limits_data();
    void limits();
    void enablement_data();
    void enablement();
    void cloneCarriesEveryField_data();
    void cloneCarriesEveryField();
    void rememberedValues_data();
    void rememberedValues();
    void everyValueComesBack_data();
    void everyValueComesBack();
    void everyChoiceComesBack_data();
    void everyChoiceComesBack();
};

void TestAnalysisTransformsRegistry::initTestCase()
{
    // One string holds all the formats, separated by line breaks.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestAnalysisTransformsRegistry::cleanupTestCase()
{
    removeTransformPrototypes();
    // The rememberedValues test leaves stored values under "defaults/transforms"; without this
    // they would turn up as defaults in test classes that run afterwards.
    TransformFamilyChecks::removeRememberedValues();
}

// Serves two tests: prototypes() reads the identity columns and the "parameters" list, and
// rememberedValues() reads just the identifier, the input count and the "remembered" list. A row
// must fill all eleven columns in the order they are added, so the four flags read as advanced,
// drilldown, hidesDisabled, usesDates.
void TestAnalysisTransformsRegistry::prototypes_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("drilldown");
    QTest::addColumn<bool>("hidesDisabled");
    QTest::addColumn<bool>("usesDates");
    QTest::addColumn<int>("inputCount");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QStringList>("remembered");

    // Five of the seven parameters are remembered; New_Name and Column are not. The remembered
    // list keeps the order of the parameters, which checkRememberedValues() requires.
    QTest::newRow("Count") << "Count" << 11 << false << true << true << false << 1
                           << "Count the occurrences of text in the selected column."
                           << QStringList {"counts",      "occurrences", "sums",    "totals",  "frequency",
                                           "frequencies", "countif",     "analyse", "analysis"}
                           << QStringList {"Auto_New_Name", "New_Name",       "Column",   "Sort",
                                           "Order",         "Case_Sensitive", "Drilldown"}
                           << QStringList {"Auto_New_Name", "Sort", "Order", "Case_Sensitive", "Drilldown"};
    // Of four parameters just the automatic name switch is remembered: the name itself and the two
    // column selections, Column and By, are not.
    QTest::newRow("Total") << "Total" << 67 << true << false << true << false << 1
                           << "Add a new column with a running (cumulative) total of the selected column."
                           << QStringList {"sumif",      "columns", "rows",  "by",
                                           "cumulative", "running", "totals"}
                           << QStringList {"Auto_New_Name", "New_Name", "Column", "By"}
                           << QStringList {"Auto_New_Name"};
    QTest::newRow("Stats") << "Stats" << 63 << true << false << true << false << 1
                           << "Calculate statistics from the selected column(s)."
                           << QStringList {"exclusive", "pearson", "iqr", "q1", "stats", "calculate"}
                           << QStringList {"Columns", "Calculation", "Percentile", "On"}
                           << QStringList {"Calculation", "Percentile", "On"};
    // The one row with usesDates set. It also has hidesDisabled false, as Ngram and Correlate do,
    // and these are the same three transforms for which enablement_data() expects an empty list of
    // states.
    QTest::newRow("Summary") << "Summary" << 66 << false << false << false << true << 1
                             << "Summarise the values of the selected columns."
                             << QStringList {"disinct", "distinct", "summarizes", "skewness", "frequent"}
                             << QStringList {"Columns", "Check_For_Dates", "Check_Stats"}
                             << QStringList {"Check_For_Dates", "Check_Stats"};
    const QStringList binParameters {"Auto_New_Name",
                                     "New_Name",
                                     "Column",
                                     "Type",
                                     "Bin_Size_Real",
                                     "Bin_Size_Int",
                                     "Use_Lower_Threshold",
                                     "Lower_Threshold_Real",
                                     "Lower_Threshold_Int",
                                     "Use_Upper_Threshold",
                                     "Upper_Threshold_Real",
                                     "Upper_Threshold_Int",
                                     "Range_Delimiter",
                                     "Drilldown"};
    // Derived from the full list so that the order stays the same: 14 names less New_Name and
    // Column leave 12. A parameter added to binParameters is therefore expected to be remembered
    // unless it is removed here as well.
    QStringList binRemembered = binParameters;
    binRemembered.removeAll("New_Name");
    binRemembered.removeAll("Column");
    QTest::newRow("Bin") << "Bin" << 0 << true << true << true << false << 1
                         << "Count the occurrences of numeric values in discrete ranges."
                         << QStringList {"binning", "buckets", "discretizes", "histograms"} << binParameters
                         << binRemembered;
    // The input count of 2 makes prototypes() build two nodes and expect both the minimum and the
    // maximum number of inputs to be 2. The two key columns are left out of the remembered list.
    QTest::newRow("Difference") << "Difference" << 16 << true << false << true << false << 2
                                << "Show the differences between 2 datasets."
                                << QStringList {"updates",  "changes",     "comparisons",
                                                "compares", "differences", "deltas"}
                                << QStringList {"By",          "Top_Key_Column", "Bottom_Key_Column",
                                                "Sort_by_Key", "Case_Sensitive", "Max_Diffs"}
                                << QStringList {"By", "Sort_by_Key", "Case_Sensitive", "Max_Diffs"};
    // Column and Sum both select a column of the input, and neither is remembered; the four plain
    // options are.
    QTest::newRow("Ngram") << "Ngram" << 34 << true << true << false << false << 1
                           << "Count sequences of N consecutive words in the selected column."
                           << QStringList {"sequences", "bigrams", "trigrams", "grams"}
                           << QStringList {"Column", "Min_N", "Max_N", "Sum", "Case_Sensitive", "Drilldown"}
                           << QStringList {"Min_N", "Max_N", "Case_Sensitive", "Drilldown"};
    // The empty last list is an expectation too: the single parameter, Columns, must not be
    // remembered.
    QTest::newRow("Correlate") << "Correlate" << 10 << true << false << false << false << 1
                               << "Calculate the correlation of 2 or more pairs of columns."
                               << QStringList {"correlates", "pearson", "rsquared", "covariances"}
                               << QStringList {"Columns"} << QStringList();
    // The three column selections, Rows, Columns and Sum, are the ones left out of the remembered
    // list.
    QTest::newRow("Pivot") << "Pivot" << 40 << true << true << true << false << 1
                           << "Create a pivot table to summarize the selected columns."
                           << QStringList {"pivots", "crosstabs", "sumif", "distinct"}
                           << QStringList {"Rows",   "Columns",    "Sum",       "Summarize_As", "Non_Calc",
                                           "Totals", "Total_Type", "Delimiter", "Drilldown"}
                           << QStringList {"Summarize_As", "Non_Calc",  "Totals",
                                           "Total_Type",   "Delimiter", "Drilldown"};
}

void TestAnalysisTransformsRegistry::prototypes()
{
    QFETCH(QString, identifier);
    QFETCH(int, typeId);
    QFETCH(bool, advanced);
    QFETCH(bool, drilldown);
    QFETCH(bool, hidesDisabled);
    QFETCH(bool, usesDates);
    QFETCH(int, inputCount);
    QFETCH(QString, description);
    QFETCH(QStringList, keywords);
    QFETCH(QStringList, parameters);

    // The identifier is passed a second time as the display name, so each row also states that the
    // two are equal. A transform with a different display name would need a column of its own.
    TransformFamilyChecks::checkPrototype(identifier, typeId, identifier, TransformCategory::Analysis,
                                          hidesDisabled, inputCount);
    // A failed check inside the helper returns from the helper only, and this function would carry
    // on. Stopping here matters because the prototype looked up next is dereferenced, and it would
    // be null for an identifier that is not registered.
    if (QTest::currentTestFailed())
        return;
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    QCOMPARE(prototype->isAdvanced(), advanced);
    QVERIFY(!prototype->canCompareChanges());
    QCOMPARE(prototype->hasDrilldown(), drilldown);
    QVERIFY(!prototype->hasVerifyResults());
    QCOMPARE(prototype->usesDates(), usesDates);
    // Equal minimum and maximum mean that the transform takes exactly this many inputs.
    QCOMPARE(prototype->minInputs(), inputCount);
    QCOMPARE(prototype->maxInputs(), inputCount);
    QCOMPARE(prototype->description(), description);
    // Only the listed words are looked up, so a transform may have further keywords without
    // failing. The match is on the exact string, and the failure message names the missing word.
    const QSet<QString> words = prototype->keywords();
    for (const QString &keyword : keywords)
        QVERIFY2(words.contains(keyword), qPrintable(keyword));

    QList<UpstreamNode *> inputs;
    // Owns the nodes that inputs points to. Each node has its own allocation, so the pointers stay
    // valid when the vector grows. Being declared before the transform, the nodes are also
    // destroyed after it.
    std::vector<std::unique_ptr<FakeNode>> nodes;
    for (int i = 0; i < inputCount; ++i) {
        nodes.push_back(std::make_unique<FakeNode>(QStringList {"a", "b"}, 2));
        inputs.append(nodes.back().get());
    }
    const std::unique_ptr<Transform> transform = definedTransform(identifier, inputs, false);
    QStringList names;
    for (const Parameter *parameter : transform->parameters())
        names.append(parameter->name());
    // Compares the whole list, so a missing, additional or moved parameter fails, not just a
    // renamed one.
    QCOMPARE(names, parameters);
}

// One row per parameter, looked up by transform and name. The table need not cover each parameter,
// since the complete set of names is compared in prototypes(). What a row gives is the label,
// type, default value, choices and tool tip of a freshly defined clone.
void TestAnalysisTransformsRegistry::parameterTable_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("toolTip");

    // The types are held as int so that the column needs no metatype of its own; parameterTable()
    // casts the parameter's type the same way before comparing.
    const int Bool = int(ParameterType::Bool);
    const int Selection = int(ParameterType::Selection);
    const int Text = int(ParameterType::Text);
    const int Column = int(ParameterType::SingleColumn);
    const int Int = int(ParameterType::Int);
    // Stands in the value column for parameters that refer to columns. It is not compared:
    // parameterTable() checks instead that no column is selected.
    const QVariant none;
    const QStringList noChoices;
    // The tool tips shared by several transforms are written once. A new wording for one transform
    // alone needs its own text in that row, because editing the constant changes the expectation
    // for the others as well.
    const QString autoNameTip = "Uncheck to manually set the new column name.";
    const QString newNameTip = "The name for the new column.";
    const QString drilldownTip = "Allow double click to drilldown in the data table.";

    QTest::newRow("Count Auto_New_Name")
        << "Count"
        << "Auto_New_Name"
        << "automatic new column name" << Bool << QVariant(true) << noChoices << autoNameTip;
    QTest::newRow("Count New_Name") << "Count"
                                    << "New_Name"
                                    << "New column name" << Text << QVariant("Count") << noChoices
                                    << newNameTip;
    QTest::newRow("Count Column") << "Count"
                                  << "Column"
                                  << "Column" << Column << none << noChoices
                                  << "The column in the input dataset to count occurrences in.";
    // Read together with the next row: sorting by Count in Descending order is the default, so the
    // largest counts come first until the user changes either option.
    QTest::newRow("Count Sort") << "Count"
                                << "Sort"
                                << "Sort by" << Selection << QVariant("Count")
                                << QStringList {"Count", "Text"}
                                << "How to sort results.\nText=sort by the alphabetic value of the left "
                                   "column.\nCount=sort by the numeric value of the right column.";
    QTest::newRow("Count Order") << "Count"
                                 << "Order"
                                 << "Order" << Selection << QVariant("Descending")
                                 << QStringList {"Ascending", "Descending"} << "The order to sort results.";
    QTest::newRow("Count Case_Sensitive") << "Count"
                                          << "Case_Sensitive"
                                          << "case sensitive" << Bool << QVariant(true) << noChoices
                                          << "Converts all to lower case if unchecked.";
    QTest::newRow("Count Drilldown") << "Count"
                                     << "Drilldown"
                                     << "allow drilldown" << Bool << QVariant(false) << noChoices
                                     << drilldownTip;

    QTest::newRow("Total Auto_New_Name")
        << "Total"
        << "Auto_New_Name"
        << "automatic new column name" << Bool << QVariant(true) << noChoices << autoNameTip;
    QTest::newRow("Total New_Name") << "Total"
                                    << "New_Name"
                                    << "New column name" << Text << QVariant("Total") << noChoices
                                    << newNameTip;
    QTest::newRow("Total Column") << "Total"
                                  << "Column"
                                  << "Column" << Column << none << noChoices
                                  << "Create a running total for this column.";
    // The default, no column, is a meaningful setting here: it asks for one running total over all
    // rows. Selecting a column keeps a separate total for each of its values.
    QTest::newRow("Total By") << "Total"
                              << "By"
                              << "By" << Column << none << noChoices
                              << "Maintain a separate running total for each value in this column.\nLeave as "
                                 "<None selected> if you only want a single running total.";

    QTest::newRow("Stats Columns") << "Stats"
                                   << "Columns"
                                   << "Columns" << int(ParameterType::Columns) << none << noChoices << "";
    // The order of the choices is checked along with their texts. The last two are the ones for
    // which enablement_data() expects Percentile to be enabled, and it names them by these exact
    // texts, so a rename has to be made in both tables.
    QTest::newRow("Stats Calculation") << "Stats"
                                       << "Calculation"
                                       << "Calculation" << Selection << QVariant("Sum")
                                       << QStringList {"Sum",
                                                       "Minimum",
                                                       "Maximum",
                                                       "Average",
                                                       "Median",
                                                       "Mode",
                                                       "Standard deviation",
                                                       "Variance",
                                                       "Q1",
                                                       "Q3",
                                                       "IQR",
                                                       "Skew",
                                                       "Percentile (inclusive)",
                                                       "Percentile (exclusive)"}
                                       << "Choose the statistic to be calculated.";
    // The default of 90 lies inside the range of 1 to 99 that limits_data() expects for this
    // parameter.
    QTest::newRow("Stats Percentile") << "Stats"
                                      << "Percentile"
                                      << "Percentile" << Int << QVariant(90) << noChoices
                                      << "Interpolated percentile value. E.g. if the 'Percentile' value is "
                                         "90% then:\nPercentile (inclusive): "
                                         "show the interpolated value that 90% of values are less than or "
                                         "equal to.\nPercentile (exclusive): "
                                         "show the interpolated value that 90% of values are less than.";
    QTest::newRow("Stats On") << "Stats"
                              << "On"
                              << "On" << Selection << QVariant("Columns")
                              << QStringList {"Columns", "Rows", "Columns and rows"}
                              << "Choose to calculate for columns, rows or both.";

    const int Real = int(ParameterType::Real);
    // The default name is Count, not Bin, unlike Count and Total, whose default names equal their
    // identifiers.
    QTest::newRow("Bin New_Name") << "Bin"
                                  << "New_Name"
                                  << "New column name" << Text << QVariant("Count") << noChoices
                                  << newNameTip;
    QTest::newRow("Bin Type") << "Bin"
                              << "Type"
                              << "Type" << Selection << QVariant("Real") << QStringList {"Real", "Integer"}
                              << "The type of values to bin.";
    // Two parameters share the label and the tool tip, one for each choice of Type. Since the
    // label cannot tell them apart, they are looked up by name, and the enabled states decide
    // which of them the user can edit. The expected values differ in kind as well: 10.0 is a
    // double and 10 an int.
    QTest::newRow("Bin Bin_Size_Real")
        << "Bin"
        << "Bin_Size_Real"
        << "Bin size" << Real << QVariant(10.0) << noChoices << "The size of each bin.";
    QTest::newRow("Bin Bin_Size_Int")
        << "Bin"
        << "Bin_Size_Int"
        << "Bin size" << Int << QVariant(10) << noChoices << "The size of each bin.";
    // Off by default, so the threshold values further down have defaults but start out disabled;
    // enablement_data() covers the combinations.
    QTest::newRow("Bin Use_Lower_Threshold") << "Bin"
                                             << "Use_Lower_Threshold"
                                             << "set lower threshold" << Bool << QVariant(false) << noChoices
                                             << "Check to set a lower threshold bin.";
    // The two borders are treated differently. By this text a value of exactly 100 goes to the
    // upper threshold bin, while by the text of the next row a value equal to the lower threshold
    // stays out of the lower one.
    QTest::newRow("Bin Upper_Threshold_Real")
        << "Bin"
        << "Upper_Threshold_Real"
        << "Upper threshold" << Real << QVariant(100.0) << noChoices
        << "Values equal to or above this are put in the upper threshold bin.";
    QTest::newRow("Bin Lower_Threshold_Int") << "Bin"
                                             << "Lower_Threshold_Int"
                                             << "Lower threshold" << Int << QVariant(0) << noChoices
                                             << "Values below this are put in the lower threshold bin.";
    QTest::newRow("Bin Range_Delimiter")
        << "Bin"
        << "Range_Delimiter"
        << "Range delimiter" << Text << QVariant("-") << noChoices << "Delimiter to use in the range text.";
    QTest::newRow("Bin Drilldown") << "Bin"
                                   << "Drilldown"
                                   << "allow drilldown" << Bool << QVariant(false) << noChoices
                                   << drilldownTip;
    // The default compares by row numbers, which leaves the key parameters of the following rows
    // disabled until Key columns is chosen.
    QTest::newRow("Difference By") << "Difference"
                                   << "By"
                                   << "Compare rows by" << Selection << QVariant("Row numbers")
                                   << QStringList {"Row numbers", "Key columns"}
                                   << "Choose how to compare rows.";
    // Each key column belongs to one of the two inputs, top or bottom. This is why
    // parameterTable() gives Difference two nodes and the other transforms one.
    QTest::newRow("Difference Top_Key_Column")
        << "Difference"
        << "Top_Key_Column"
        << "Top key column" << Column << none << noChoices << "Select the key column for the top dataset.";
    QTest::newRow("Difference Bottom_Key_Column") << "Difference"
                                                  << "Bottom_Key_Column"
                                                  << "Bottom key column" << Column << none << noChoices
                                                  << "Select the key column for the bottom dataset.";
    QTest::newRow("Difference Sort_by_Key") << "Difference"
                                            << "Sort_by_Key"
                                            << "sort by key" << Bool << QVariant(false) << noChoices
                                            << "Check to sort rows in ascending order of key "
                                               "column.\nOtherwise sort by first occurrence of key in top "
                                               "dataset and then first occurrence of key in bottom dataset.";
    QTest::newRow("Difference Case_Sensitive") << "Difference"
                                               << "Case_Sensitive"
                                               << "case sensitive" << Bool << QVariant(true) << noChoices
                                               << "Check for case sensitive matching of keys.";
    // The default is well below the upper limit of 999999999 given in limits_data(), so the user
    // can raise it.
    QTest::newRow("Difference Max_Diffs") << "Difference"
                                          << "Max_Diffs"
                                          << "Max differences" << Int << QVariant(9999999) << noChoices
                                          << "The maximum number of differences to report.";
    QTest::newRow("Ngram Column") << "Ngram"
                                  << "Column"
                                  << "Column" << Column << none << noChoices
                                  << "The column in the input dataset to count ngrams in.";
    // With this default and the 5 of Max_N, sequences of one to five words are counted. Both
    // parameters have the same limits, 1 to 9, so the limits by themselves do not keep the minimum
    // below the maximum.
    QTest::newRow("Ngram Min_N")
        << "Ngram"
        << "Min_N"
        << "Minimum N" << Int << QVariant(1) << noChoices
        << "The minimum number of words in the ngram.\nE.g. set to 2 if you want to count "
           "sequences of 2 words or longer.";
    QTest::newRow("Ngram Max_N")
        << "Ngram"
        << "Max_N"
        << "Maximum N" << Int << QVariant(5) << noChoices
        << "The maximum number of words in the ngram.\nE.g. set to 5 if you want to count "
           "sequences of 5 words or less.";
    QTest::newRow("Ngram Sum")
        << "Ngram"
        << "Sum"
        << "Sum" << Column << none << noChoices
        << "Select 'Rows' to count the number of rows that contain each ngram.\nSelect a "
           "column to sum numeric values in that column for all rows containing the ngram.";
    QTest::newRow("Ngram Case_Sensitive") << "Ngram"
                                          << "Case_Sensitive"
                                          << "case sensitive" << Bool << QVariant(true) << noChoices
                                          << "Converts all to lower case if unchecked.";
    QTest::newRow("Ngram Drilldown") << "Ngram"
                                     << "Drilldown"
                                     << "allow drilldown" << Bool << QVariant(false) << noChoices
                                     << drilldownTip;
    const int Pivot = int(ParameterType::PivotColumns);
    // Name and label are crossed in this pair: the parameter named Rows is labelled Pivot columns,
    // and the one named Columns is labelled Pivot rows. Tests and stored values go by the name, so
    // setting Columns chooses what becomes the rows of the table.
    QTest::newRow("Pivot Rows")
        << "Pivot"
        << "Rows"
        << "Pivot columns" << Pivot << none << noChoices
        << "Column(s) in the input dataset that will be used to create columns in the pivot "
           "table.";
    QTest::newRow("Pivot Columns")
        << "Pivot"
        << "Columns"
        << "Pivot rows" << Pivot << none << noChoices
        << "Column(s) in the input dataset that will be used to create rows in the pivot "
           "table.";
    QTest::newRow("Pivot Sum")
        << "Pivot"
        << "Sum"
        << "Values" << Column << none << noChoices
        << "The column in the input dataset that will be used for values in the pivot table.";
    // Not the same list as the Calculation of Stats: Count and Count distinct are offered here,
    // while Variance, the quartiles, Skew and the percentiles are not.
    QTest::newRow("Pivot Summarize_As")
        << "Pivot"
        << "Summarize_As"
        << "Summarize by" << Selection << QVariant("Sum") << QStringList {"Sum",
                                                                          "Minimum",
                                                                          "Maximum",
                                                                          "Average",
                                                                          "Median",
                                                                          "Mode",
                                                                          "Standard deviation",
                                                                          "Count",
                                                                          "Count distinct"}
        << "How to summarize values.\nClick the ? button for more details.";
    QTest::newRow("Pivot Non_Calc") << "Pivot"
                                    << "Non_Calc"
                                    << "Set non-calculated" << Selection << QVariant("Zero")
                                    << QStringList {"Zero", "Empty"}
                                    << "How to set values not calculated by the pivot.";
    // On by default, yet Total_Type below starts out disabled, because enablement_data() expects
    // it only when both Rows and Columns have entries.
    QTest::newRow("Pivot Totals") << "Pivot"
                                  << "Totals"
                                  << "add totals" << Bool << QVariant(true) << noChoices
                                  << "Check to add row and/or column totals.";
    QTest::newRow("Pivot Total_Type") << "Pivot"
                                      << "Total_Type"
                                      << "Total by" << Selection << QVariant("Rows and columns")
                                      << QStringList {"Rows and columns", "Rows", "Columns"}
                                      << "Whether to total by rows, columns or both.";
    QTest::newRow("Pivot Delimiter") << "Pivot"
                                     << "Delimiter"
                                     << "Delimiter" << Text << QVariant("/") << noChoices
                                     << "Delimiter to separate column names.";
    QTest::newRow("Pivot Drilldown") << "Pivot"
                                     << "Drilldown"
                                     << "allow drilldown" << Bool << QVariant(false) << noChoices
                                     << drilldownTip;
    QTest::newRow("Cluster Column") << "Cluster"
                                    << "Column"
                                    << "Column" << Column << none << noChoices
                                    << "The column with text to cluster.";
    // The default, Manual, works from the list of terms. Automatic does without the list, and
    // Guided uses both the list and the search limits, as the Cluster rows of enablement_data()
    // show.
    QTest::newRow("Cluster Clustering")
        << "Cluster"
        << "Clustering"
        << "Clustering" << Selection << QVariant("Manual") << QStringList {"Manual", "Guided", "Automatic"}
        << "How to cluster. Automatic and Guided can be slow.\nClick the ? button for details.";
    QTest::newRow("Cluster Terms")
        << "Cluster"
        << "Terms"
        << "Terms" << int(ParameterType::LongText) << QVariant(QString()) << noChoices
        << "A list of terms to cluster by, one per line.\nClick the ? button for details.";
    // The label says Closeness although the name is Fuzziness, and the value follows the label: a
    // higher percentage admits less to a cluster, and 0 puts everything into the nearest one.
    QTest::newRow("Cluster Fuzziness")
        << "Cluster"
        << "Fuzziness"
        << "Closeness" << Int << QVariant(50) << noChoices
        << "How minimum closeness to be considered part of a cluster.\nSet to 0% to "
           "assign everything to the nearest cluster.\nClick the ? button for details.";
    QTest::newRow("Cluster Max_Auto_Clusters")
        << "Cluster"
        << "Max_Auto_Clusters"
        << "Max clusters" << Int << QVariant(10) << noChoices << "The maximum number of clusters to create.";
    // Counted in seconds; limits_data() expects a range from 10 to 10000 with the unit shown in
    // the spin box.
    QTest::newRow("Cluster Max_Auto_Time") << "Cluster"
                                           << "Max_Auto_Time"
                                           << "Max time" << Int << QVariant(60) << noChoices
                                           << "The maximum time to calculate clustering, in seconds.";
    // Off by default, whereas the parameter of the same name is on by default in Count, Difference
    // and Ngram.
    QTest::newRow("Cluster Case_Sensitive")
        << "Cluster"
        << "Case_Sensitive"
        << "case sensitive" << Bool << QVariant(false) << noChoices << "Ignore case if unchecked.";
    // Both options of Summary are off by default, so the date check, described as slow, runs only
    // on request.
    QTest::newRow("Summary Check_For_Dates")
        << "Summary"
        << "Check_For_Dates"
        << "include dates" << Bool << QVariant(false) << noChoices
        << "Check for date values against all the allowed date formats in 'Preferences' (slow for large "
           "datasets).";
    QTest::newRow("Summary Check_Stats")
        << "Summary"
        << "Check_Stats"
        << "include statistics" << Bool << QVariant(false) << noChoices
        << "Include sum, average, median, mode, standard deviation, variance, "
           "Q1, Q2, IQR and skew for numerical values.";
}

void TestAnalysisTransformsRegistry::parameterTable()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QStringList, choices);
    QFETCH(QString, toolTip);

    // Both nodes are created for each row, but bottom is used for Difference alone. They are
    // declared before the transform and so outlive it.
    FakeNode top({"a", "b", "c"}, 2);
    FakeNode bottom({"a", "b", "c"}, 2);
    // The table has no column for the number of inputs, so it is derived from the identifier.
    // Another transform with two inputs would have to be added to this condition.
    const int inputCount = identifier == QLatin1String("Difference") ? 2 : 1;
    const std::unique_ptr<Transform> transform = definedTransform(
        identifier, inputCount == 2 ? QList<UpstreamNode *> {&top, &bottom} : QList<UpstreamNode *> {&top},
        false);
    QVERIFY(transform);
    const Parameter *parameter = transform->parameter(name);
    QVERIFY(parameter);
    QCOMPARE(parameter->label(), label);
    QCOMPARE(int(parameter->type()), type);
    // A parameter without choices gives an empty list here, which matches noChoices in the table.
    QCOMPARE(parameter->choices().toStringList(), choices);
    QCOMPARE(parameter->toolTip(), toolTip);
    // What a column parameter holds depends on the node it is bound to, so its raw value is not
    // compared. Columns are counted from 1, and index 0 therefore means that none is selected by
    // default.
    if (parameter->refersToColumns())
        QCOMPARE(parameter->columnIndexValue(), 0);
    else
        QCOMPARE(parameter->value(), value);
}

void TestAnalysisTransformsRegistry::limits_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    // Limits are doubles in the table so that Int and Real parameters can share it. A double
    // represents each 32-bit integer exactly, so the expected values of Int parameters lose
    // nothing.
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("spinBoxText");

    QTest::newRow("Stats Percentile") << "Stats"
                                      << "Percentile" << 1.0 << 99.0 << "%";
    QTest::newRow("Difference Max_Diffs") << "Difference"
                                          << "Max_Diffs" << 1.0 << 999999999.0 << "";
    QTest::newRow("Ngram Min_N") << "Ngram"
                                 << "Min_N" << 1.0 << 9.0 << "";
    QTest::newRow("Ngram Max_N") << "Ngram"
                                 << "Max_N" << 1.0 << 9.0 << "";
    QTest::newRow("Cluster Fuzziness") << "Cluster"
                                       << "Fuzziness" << 0.0 << 100.0 << "%";
    QTest::newRow("Cluster Max_Auto_Clusters") << "Cluster"
                                               << "Max_Auto_Clusters" << 1.0 << 1000.0 << "";
    // The text includes its leading blank, since it is compared as it stands: 60 shows as "60
    // seconds". The percent sign of the other rows has no blank.
    QTest::newRow("Cluster Max_Auto_Time") << "Cluster"
                                           << "Max_Auto_Time" << 10.0 << 10000.0 << " seconds";
    // The minimum of 1, like the 0.01 of the real size in the next row, keeps a bin from having a
    // size of zero or less.
    QTest::newRow("Bin Bin_Size_Int") << "Bin"
                                      << "Bin_Size_Int" << 1.0 << 214748364.0 << "";
    QTest::newRow("Bin Bin_Size_Real") << "Bin"
                                       << "Bin_Size_Real" << 0.01 << 99999999999999.9 << "";
    // Negative thresholds are allowed, in contrast to the bin size. For such a parameter
    // changedInt() picks -7, so a minus sign is part of the text as well.
    QTest::newRow("Bin Lower_Threshold_Int") << "Bin"
                                             << "Lower_Threshold_Int" << -2147483648.0 << 2147483647.0 << "";
    QTest::newRow("Bin Upper_Threshold_Real")
        << "Bin"
        << "Upper_Threshold_Real" << -999999999999999.0 << 999999999999999.0 << "";
}

void TestAnalysisTransformsRegistry::limits()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, spinBoxText);

    // The limits are expected to be there without any input, for Difference too, so no nodes are
    // built.
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {}, false);
    QVERIFY(transform);
    const Parameter *parameter = transform->parameter(name);
    QVERIFY(parameter);
    // The two kinds of limit are kept in separate fields, and only the pair for the parameter's
    // own type is compared.
    if (parameter->type() == ParameterType::Real) {
        QCOMPARE(parameter->minimumReal(), minimum);
        QCOMPARE(parameter->maximumReal(), maximum);
    } else {
        QCOMPARE(double(parameter->minimumInt()), minimum);
        QCOMPARE(double(parameter->maximumInt()), maximum);
    }
    QCOMPARE(parameter->spinBoxText(), spinBoxText);
}

// Each row gives the values to set on a clone with default values, then the complete list of
// enabled states expected afterwards. Values not named keep their defaults, so an empty
// ParameterValues tests the state in which a new transform starts. The order of the pairs counts,
// because the lists are compared as a whole.
void TestAnalysisTransformsRegistry::enablement_data()
{
    using States = QList<QPair<QString, bool>>;
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<States>("states");

    QTest::newRow("Count automatic name") << "Count" << ParameterValues() << States {{"New_Name", false}};
    QTest::newRow("Count own name") << "Count" << ParameterValues {{"Auto_New_Name", false}}
                                    << States {{"New_Name", true}};
    QTest::newRow("Total automatic name") << "Total" << ParameterValues() << States {{"New_Name", false}};
    QTest::newRow("Stats sum") << "Stats" << ParameterValues() << States {{"Percentile", false}};
    QTest::newRow("Stats inclusive percentile")
        << "Stats" << ParameterValues {{"Calculation", "Percentile (inclusive)"}}
        << States {{"Percentile", true}};
    QTest::newRow("Stats exclusive percentile")
        << "Stats" << ParameterValues {{"Calculation", "Percentile (exclusive)"}}
        << States {{"Percentile", true}};
    // Summary reports no states even after an option was changed: an empty list says that none of
    // its parameters depends on another.
    QTest::newRow("Summary") << "Summary" << ParameterValues {{"Check_Stats", true}} << States();
    // Spells out the seven dependent parameters of Bin from four facts. A threshold is enabled
    // only when its check box is set and its number type is the chosen one. For example,
    // binStates(false, true, true, false) enables Bin_Size_Int and Lower_Threshold_Int and
    // disables the other five.
    const auto binStates = [](bool newName, bool integers, bool lower, bool upper) {
        return States {{"New_Name", newName},
                       {"Bin_Size_Int", integers},
                       {"Bin_Size_Real", !integers},
                       {"Lower_Threshold_Int", lower && integers},
                       {"Upper_Threshold_Int", upper && integers},
                       {"Lower_Threshold_Real", lower && !integers},
                       {"Upper_Threshold_Real", upper && !integers}};
    };
    // With the defaults, automatic name, type Real and no thresholds, Bin_Size_Real is the only
    // one of the seven that is enabled.
    QTest::newRow("Bin defaults") << "Bin" << ParameterValues() << binStates(false, false, false, false);
    QTest::newRow("Bin integers with lower threshold")
        << "Bin" << ParameterValues {{"Type", "Integer"}, {"Use_Lower_Threshold", true}}
        << binStates(false, true, true, false);
    QTest::newRow("Bin reals with upper threshold, own name")
        << "Bin" << ParameterValues {{"Auto_New_Name", false}, {"Use_Upper_Threshold", true}}
        << binStates(true, false, false, true);
    // Whole is not among the choices of Type. The parameter must accept it all the same, and the
    // transform then treats it as Real, so both real thresholds are enabled and both integer ones
    // are not.
    QTest::newRow("Bin unknown type is real")
        << "Bin"
        << ParameterValues {{"Type", "Whole"}, {"Use_Lower_Threshold", true}, {"Use_Upper_Threshold", true}}
        << binStates(false, false, true, true);
    // The four key parameters are enabled and disabled together. Max_Diffs has no entry because it
    // applies to both ways of comparing.
    const auto diffStates = [](bool keyMode) {
        return States {{"Top_Key_Column", keyMode},
                       {"Bottom_Key_Column", keyMode},
                       {"Sort_by_Key", keyMode},
                       {"Case_Sensitive", keyMode}};
    };
    QTest::newRow("Difference by row") << "Difference" << ParameterValues() << diffStates(false);
    QTest::newRow("Difference by key")
        << "Difference" << ParameterValues {{"By", "Key columns"}} << diffStates(true);
    // A text that is not among the choices counts as comparing by row numbers, so the key
    // parameters stay disabled.
    QTest::newRow("Difference unknown choice")
        << "Difference" << ParameterValues {{"By", "Keys"}} << diffStates(false);
    QTest::newRow("Ngram") << "Ngram" << ParameterValues {{"Case_Sensitive", false}} << States();
    QTest::newRow("Correlate") << "Correlate" << ParameterValues() << States();
    // Builds a list value with count entries, each of which is itself a list of a text and a flag:
    // levels(2) gives {{"0*1", true}, {"1*1", true}}. The inner list is wrapped in a QVariant
    // before it is appended; QVariantList would otherwise append its elements one by one and the
    // result would be flat.
    const auto levels = [](int count) {
        QVariantList list;
        for (int i = 0; i < count; ++i)
            list.append(QVariant(QVariantList {QStringLiteral("%1*1").arg(i), true}));
        return QVariant(list);
    };
    QTest::newRow("Pivot no lists") << "Pivot" << ParameterValues()
                                    << States {{"Total_Type", false}, {"Delimiter", false}};
    // One level on each side enables the choice of totals, while the delimiter stays disabled
    // because no side has several levels to join.
    QTest::newRow("Pivot both lists")
        << "Pivot" << ParameterValues {{"Rows", levels(1)}, {"Columns", levels(1)}}
        << States {{"Total_Type", true}, {"Delimiter", false}};
    // The same lists with totals switched off: having both sides is not enough, Totals must be on
    // as well.
    QTest::newRow("Pivot both lists, no totals")
        << "Pivot" << ParameterValues {{"Rows", levels(1)}, {"Columns", levels(1)}, {"Totals", false}}
        << States {{"Total_Type", false}, {"Delimiter", false}};
    // Separates the two conditions. Two levels on a single side are enough for the delimiter, but
    // the total type still needs entries on the other side too, although Totals is on by default.
    QTest::newRow("Pivot two levels on one side") << "Pivot" << ParameterValues {{"Columns", levels(2)}}
                                                  << States {{"Total_Type", false}, {"Delimiter", true}};
    // Search stands for the limits on automatic clustering, terms for the list the user types.
    // Manual gives (false, true), Guided (true, true) and Automatic (true, false), so Guided is
    // the mode in which all three parameters are enabled.
    const auto clusterStates = [](bool search, bool terms) {
        return States {{"Max_Auto_Clusters", search}, {"Max_Auto_Time", search}, {"Terms", terms}};
    };
    QTest::newRow("Cluster manual") << "Cluster" << ParameterValues() << clusterStates(false, true);
    QTest::newRow("Cluster guided") << "Cluster" << ParameterValues {{"Clustering", "Guided"}}
                                    << clusterStates(true, true);
    QTest::newRow("Cluster automatic")
        << "Cluster" << ParameterValues {{"Clustering", "Automatic"}} << clusterStates(true, false);
    QTest::newRow("Total own name") << "Total" << ParameterValues {{"Auto_New_Name", false}}
                                    << States {{"New_Name", true}};
}

void TestAnalysisTransformsRegistry::enablement()
{
    using States = QList<QPair<QString, bool>>;
    QFETCH(QString, identifier);
    QFETCH(ParameterValues, values);
    QFETCH(States, states);

    // Enabled states depend on the values alone, so the clone gets no inputs. This is also why the
    // Pivot rows can use made-up levels that match no real column.
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {}, false);
    QVERIFY(transform);
    for (const auto &value : values)
        transform->parameter(value.first)->setValue(value.second);
    // Compares names, states and order at once; an additional dependent parameter in the transform
    // fails here until it is added to the rows.
    QCOMPARE(transform->parameterEnabledStates(), states);
}

void TestAnalysisTransformsRegistry::cloneCarriesEveryField_data()
{
    addIdentifierAndInputRows();
}

void TestAnalysisTransformsRegistry::cloneCarriesEveryField()
{
    QFETCH(QString, identifier);
    QFETCH(int, inputCount);

    // The helper reports a difference as a failure of the current row. As it is the last
    // statement, no check of currentTestFailed() is needed after it.
    TransformFamilyChecks::checkCloneCarriesEveryField(identifier, inputCount);
}

void TestAnalysisTransformsRegistry::rememberedValues_data()
{
    // Reuses the prototypes table because the expected list is its "remembered" column. A row
    // added there is tested here as well, so that column must be filled in correctly even when
    // only the identity is of interest.
    prototypes_data();
}

void TestAnalysisTransformsRegistry::rememberedValues()
{
    QFETCH(QString, identifier);
    QFETCH(int, inputCount);
    QFETCH(QStringList, remembered);

    // The list is exact in both directions: a named parameter that is not stored fails, and so
    // does a stored one that is not named.
    TransformFamilyChecks::checkRememberedValues(identifier, remembered, inputCount);
}

void TestAnalysisTransformsRegistry::everyValueComesBack_data()
{
    addIdentifierAndInputRows();
}

void TestAnalysisTransformsRegistry::everyValueComesBack()
{
    QFETCH(QString, identifier);
    QFETCH(int, inputCount);

    // Goes over each parameter that holds a value, with the input count from the row so that
    // Difference gets both of its nodes.
    TransformFamilyChecks::checkEveryValueComesBack(identifier, inputCount);
}

void TestAnalysisTransformsRegistry::everyChoiceComesBack_data()
{
    addIdentifierAndInputRows();
}

void TestAnalysisTransformsRegistry::everyChoiceComesBack()
{
    QFETCH(QString, identifier);
    QFETCH(int, inputCount);

    // Complements the previous test, which sets a single changed value per parameter: here a
    // selection is tried with each of its choices, for instance all 14 calculations of Stats.
    TransformFamilyChecks::checkEveryChoiceComesBack(identifier, inputCount);
}

// The include after this line brings in the code that moc generates for the class. It has to come
// after the class definition, because a class with Q_OBJECT in a source file has no header through
// which that code could see it.
MORVANE_TEST(TestAnalysisTransformsRegistry)
#include "test_analysistransforms_registry.moc"
