/*
 * Pins down what each merge transform declares about itself: identity, parameters with their texts
 * and defaults, parameter order, enabled states, cloning and remembered values. Each check is a
 * pair of slots, a _data function that fills a table and a test that runs once per row of it. The
 * transforms are registered once before the tests and removed after them, so the tests share the
 * installed prototypes and work on transforms made from them by identifier. Checks not specific to
 * merging are handed to TransformFamilyChecks.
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

// The largest 32-bit signed integer, expected from maxInputs() where a transform sets no upper
// limit on its inputs, as Stack and Cross do.
const int AnyNumber = 2147483647;

} // namespace

// Qt Test calls the private slots in the order they are declared, apart from initTestCase() and
// cleanupTestCase(), which frame the run. A slot named like a test with _data added is not a test
// itself; it is called to fill the table for that test, so the two names must be kept in step.
class TestMergeTransformsRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void prototypes_data();
    void prototypes();
    void identity_data();
    void identity();
    void mergeTransformsInDisplayOrder();
    void parameterTable_data();
    void parameterTable();
    void parameterOrder_data();
    void parameterOrder();
    void enablement_data();
    void enablement();
    void cloneCarriesEveryField_data();
    void cloneCarriesEveryField();
    void rememberedValues_data();
    void rememberedValues();
};

// Runs once before the first test. The tests look transforms up by identifier, so registration has
// to be complete before any of them starts. The date formats are one string with a format on each
// line.
void TestMergeTransformsRegistry::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

// Runs once after the last test, also when tests have failed, so nothing registered or stored here
// stays behind.
void TestMergeTransformsRegistry::cleanupTestCase()
{
    removeTransformPrototypes();
    // Later classes must not find the values stored here, in the store or its cache.
    TransformFamilyChecks::removeRememberedValues();
}

// Feeds three tests: prototypes() itself, and cloneCarriesEveryField() and rememberedValues(),
// whose data functions call this one. A row added here is therefore checked by all three. The
// remembered list holds the transform's parameters without its column parameters and without
// New_Name, which depend on the data at hand. The hidesDisabled flag is true for exactly those
// transforms that have enabled states to expect in enablement_data().
void TestMergeTransformsRegistry::prototypes_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<bool>("hidesDisabled");
    QTest::addColumn<QStringList>("remembered");

    // Five of Join's seven parameters are remembered; the missing two are the key columns Column_1
    // and Column_2.
    QTest::newRow("Join") << "Join" << 29 << true
                          << QStringList {"By", "Include_Non_Matching_1", "Include_Non_Matching_2",
                                          "Case_Sensitive", "Detailed_Report"};
    // Nine of Lookup's thirteen parameters are remembered. New_Name and the three column
    // parameters are left out, while Auto_New_Name is kept.
    QTest::newRow("Lookup") << "Lookup" << 30 << true << QStringList {"Auto_New_Name",
                                                                      "Match_Type",
                                                                      "Fuzziness",
                                                                      "Bottom_Values_Used",
                                                                      "Fuzzy_Bottom_Values_Used",
                                                                      "Delim",
                                                                      "If_No_Match",
                                                                      "Non_Matching_Value",
                                                                      "Case_Sensitive"};
    QTest::newRow("Stack") << "Stack" << 61 << true
                           << QStringList {"Align_Cols", "Only_First_Cols", "Add_Separators",
                                           "User_Defined_Row_Value"};
    QTest::newRow("Intersect") << "Intersect" << 26 << false << QStringList {"Case_Sensitive"};
    QTest::newRow("Subtract") << "Subtract" << 65 << false << QStringList {"Match", "Case_Sensitive"};
    // Cross has no parameters, so there is nothing to remember, and the empty list is itself the
    // expectation.
    QTest::newRow("Cross") << "Cross" << 12 << false << QStringList();
    QTest::newRow("Interpolate") << "Interpolate" << 27 << true
                                 << QStringList {"Auto_New_Name", "Interpolation_Type"};
}

// Fetches three of the four columns; the remembered names in the same table are read by
// rememberedValues(). The type number is written out in the table instead of being taken from the
// transform, so a changed number fails here.
void TestMergeTransformsRegistry::prototypes()
{
    QFETCH(QString, identifier);
    QFETCH(int, typeId);
    QFETCH(bool, hidesDisabled);

    TransformFamilyChecks::checkPrototype(identifier, typeId, identifier, TransformCategory::Merge,
                                          hidesDisabled, 2);
}

// One row per transform with the properties a prototype reports without any input connected. The
// values after each row name must follow the order and types of the columns declared first, since
// Qt Test matches them by position and the test fetches them by column name.
void TestMergeTransformsRegistry::identity_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<int>("minInputs");
    QTest::addColumn<int>("maxInputs");
    QTest::addColumn<QString>("iconFile");
    QTest::addColumn<QStringList>("keyParameters"); // top key, bottom key, case; empty: no key exploration
    QTest::addColumn<QStringList>("someKeywords");
    QTest::addColumn<QString>("description");

    // Join, Intersect and Subtract use the same names for their key parameters and share this
    // list. Lookup names its key columns differently and spells out its own.
    const QStringList columnKeys {"Column_1", "Column_2", "Case_Sensitive"};
    QTest::newRow("Join")
        << "Join" << false << 2 << 2 << "join.png" << columnKeys
        << QStringList {"join", "blends", "denormalise", "2", "horizontally", "enrich"}
        << "Merge 2 input datasets side by side using common (key) columns or row numbers. The "
           "bottom dataset (by vertical position) is joined to the right of the top dataset.";
    QTest::newRow("Lookup") << "Lookup" << false << 2 << 2 << ""
                            << QStringList {"Top_Lookup_Column", "Bottom_Lookup_Column", "Case_Sensitive"}
                            << QStringList {"lookup", "merges", "vlookup", "xlookup", "fuzzy"}
                            << "Create a new column in the top dataset using values looked up in the bottom "
                               "dataset.";
    // Stack is the one transform here that accepts a single input; the others need two. Stack and
    // Cross are also the two without an upper limit.
    QTest::newRow("Stack")
        << "Stack" << false << 1 << AnyNumber << "stack.png" << QStringList()
        << QStringList {"stack", "union", "vstack", "separators"}
        << "Merge input datasets one on top of another. Orders by the vertical positions of "
           "the input datasets.";
    QTest::newRow("Intersect")
        << "Intersect" << true << 2 << 2 << "" << columnKeys
        << QStringList {"intersect", "intersection", "both"}
        << "Keep only rows from the top dataset whose key values are also in the bottom "
           "dataset.";
    QTest::newRow("Subtract") << "Subtract" << true << 2 << 2 << "" << columnKeys
                              << QStringList {"subtract", "setdiff", "anti", "differences"}
                              << "Remove rows from the top dataset whose key values are also in the bottom "
                                 "dataset.";
    QTest::newRow("Cross") << "Cross" << true << 2 << AnyNumber << "cross.png" << QStringList()
                           << QStringList {"cross", "cartesian", "products"}
                           << "Create every combination of rows in each input dataset.";
    // The key list is empty although Interpolate has column parameters: its sample columns are not
    // offered as keys, so canExploreKeys() has to be false.
    QTest::newRow("Interpolate")
        << "Interpolate" << true << 2 << 2 << "" << QStringList()
        << QStringList {"interpolate", "piecewise", "linear", "numerical"}
        << "Create a new column in the top dataset by interpolating numerical values in "
           "the bottom dataset.";
}

// Works on the installed prototype directly, not on a clone, because it only reads. The lookup
// result is verified before use, so an identifier that is not registered fails the row instead of
// dereferencing null.
void TestMergeTransformsRegistry::identity()
{
    QFETCH(QString, identifier);
    QFETCH(bool, advanced);
    QFETCH(int, minInputs);
    QFETCH(int, maxInputs);
    QFETCH(QString, iconFile);
    QFETCH(QStringList, keyParameters);
    QFETCH(QStringList, someKeywords);
    QFETCH(QString, description);

    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    QVERIFY(prototype);
    QCOMPARE(prototype->isAdvanced(), advanced);
    // These four answers are the same for every merge transform, so they are written here and not
    // as table columns. A merge transform that gains one of these abilities needs a column of its
    // own.
    QVERIFY(!prototype->canCompareChanges());
    QVERIFY(!prototype->hasDrilldown());
    QVERIFY(!prototype->hasVerifyResults());
    QVERIFY(!prototype->usesDates());
    QCOMPARE(prototype->minInputs(), minInputs);
    QCOMPARE(prototype->maxInputs(), maxInputs);
    QCOMPARE(prototype->iconFile(), iconFile);
    // An empty key list stands for no key exploration. The parameter names are compared only when
    // there are keys, in the order top key, bottom key, case sensitivity.
    QCOMPARE(prototype->canExploreKeys(), !keyParameters.isEmpty());
    if (!keyParameters.isEmpty()) {
        // The extra parentheses are needed because the preprocessor does not treat braces as
        // grouping: without them the commas in the list would split it into several macro
        // arguments.
        QCOMPARE((QStringList {prototype->keyColumn1ParameterName(), prototype->keyColumn2ParameterName(),
                               prototype->caseSensitiveParameterName()}),
                 keyParameters);
    }
    // Only the listed words have to be present; the transform may have more keywords. The
    // description below is compared in full.
    const QSet<QString> keywords = prototype->keywords();
    for (const QString &word : someKeywords)
        QVERIFY2(keywords.contains(word), qPrintable(word));
    QCOMPARE(prototype->description(), description);
}

// Takes the installed prototypes in the order they are returned and keeps the merge ones, so both
// the set and its order are checked. A new merge transform must be added to the list at its
// alphabetical place, and one filed under another category drops out and fails the comparison.
void TestMergeTransformsRegistry::mergeTransformsInDisplayOrder()
{
    QStringList mergeNames;
    for (const Transform *prototype : installedTransformPrototypes()) {
        if (prototype->category() == int(TransformCategory::Merge))
            mergeNames.append(prototype->displayName());
    }
    QCOMPARE(mergeNames,
             (QStringList {"Cross", "Interpolate", "Intersect", "Join", "Lookup", "Stack", "Subtract"}));
}

// One row for each parameter of the merge transforms; Cross has none and so no row. Labels,
// choices and tool tips are compared character for character, so a text changed in a transform has
// to be changed here too. The row names join identifier and parameter name, which keeps them
// unique although names such as Column_1 occur in several transforms.
void TestMergeTransformsRegistry::parameterTable_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("toolTip");

    // The type column is a plain int, and the test casts the parameter's type to int in the same
    // way before comparing.
    const int Bool = int(ParameterType::Bool);
    const int Selection = int(ParameterType::Selection);
    const int Text = int(ParameterType::Text);
    const int Int = int(ParameterType::Int);
    const int Column = int(ParameterType::SingleColumn);
    // An invalid variant for the column parameters. It is never compared, because the test checks
    // the column index and the bound node of those instead of a value.
    const QVariant none;
    const QStringList noChoices;
    // Lookup and Interpolate describe their naming parameters with the same words, so the two
    // texts are shared by their rows.
    const QString autoNameTip = "Uncheck to manually set the new column name.";
    const QString newNameTip = "The name for the new column.";

    // Reads as identifier, name, label, type, default, choices and tool tip. The default needs the
    // explicit QVariant, since a bare literal would be streamed as a string into a column declared
    // as QVariant.
    QTest::newRow("Join By") << "Join"
                             << "By"
                             << "By" << Selection << QVariant("Key") << QStringList {"Key", "Row number"}
                             << "Choose how to join the 2 datsets.";
    // For column parameters the label does double duty: the test takes a label starting with Top
    // to mean the first input and any other to mean the second. Column_1 must therefore be
    // labelled as the top key and Column_2 as the bottom key.
    QTest::newRow("Join Column_1") << "Join"
                                   << "Column_1"
                                   << "Top key column" << Column << none << noChoices
                                   << "Select a common (key) column in top input dataset.";
    QTest::newRow("Join Include_Non_Matching_1")
        << "Join"
        << "Include_Non_Matching_1"
        << "include top non-matching rows" << Bool << QVariant(false) << noChoices
        << "Check to include rows in the top input dataset with no matching value in the bottom input "
           "dataset "
           "('left join').";
    QTest::newRow("Join Column_2") << "Join"
                                   << "Column_2"
                                   << "Bottom key column" << Column << none << noChoices
                                   << "Select a common (key) column in the bottom input data.";
    QTest::newRow("Join Include_Non_Matching_2")
        << "Join"
        << "Include_Non_Matching_2"
        << "include bottom non-matching rows" << Bool << QVariant(false) << noChoices
        << "Check to include rows in the bottom input dataset with no matching value in the top input "
           "dataset "
           "('right join').";
    QTest::newRow("Join Case_Sensitive") << "Join"
                                         << "Case_Sensitive"
                                         << "case sensitive" << Bool << QVariant(true) << noChoices
                                         << "Check for case sensitive matching of keys.";
    QTest::newRow("Join Detailed_Report") << "Join"
                                          << "Detailed_Report"
                                          << "detailed report" << Bool << QVariant(false) << noChoices
                                          << "Report on duplicate keys in each dataset, overlap of keys in "
                                             "both datasets and leading and trailing "
                                             "whitespace in keys. This slows down the join.";

    QTest::newRow("Lookup Auto_New_Name")
        << "Lookup"
        << "Auto_New_Name"
        << "automatic new column name" << Bool << QVariant(true) << noChoices << autoNameTip;
    // The default name is the transform's own identifier, here Lookup and further down
    // Interpolate. The parameter is enabled only once Auto_New_Name is unchecked, as the
    // enablement rows show.
    QTest::newRow("Lookup New_Name") << "Lookup"
                                     << "New_Name"
                                     << "New column name" << Text << QVariant("Lookup") << noChoices
                                     << newNameTip;
    QTest::newRow("Lookup Top_Lookup_Column")
        << "Lookup"
        << "Top_Lookup_Column"
        << "Top key column" << Column << none << noChoices
        << "Select the column in the top input dataset that you want to lookup in the bottom input dataset.";
    QTest::newRow("Lookup Bottom_Lookup_Column")
        << "Lookup"
        << "Bottom_Lookup_Column"
        << "Bottom key column" << Column << none << noChoices
        << "Select a column in the bottom dataset matching 'Top key column'.";
    QTest::newRow("Lookup Bottom_Value_Column")
        << "Lookup"
        << "Bottom_Value_Column"
        << "Bottom value column" << Column << none << noChoices
        << "Select a column in the bottom dataset containing the values you want to lookup.";
    // The choices are compared in order as well as in content. Their texts are also the values
    // that get set: the enablement rows here and the progress tests select Fuzzy, Not exact or Top
    // contains bottom by these very strings, so rewording a choice breaks those settings too.
    QTest::newRow("Lookup Match_Type")
        << "Lookup"
        << "Match_Type"
        << "Matching" << Selection << QVariant("Exact")
        << QStringList {"Exact",
                        "Fuzzy",
                        "Equal",
                        "Bottom contains top",
                        "Bottom starts with top",
                        "Bottom ends with top",
                        "Bottom greater than top",
                        "Bottom greater than equal to top",
                        "Bottom matches top regex",
                        "Top contains bottom",
                        "Top starts with bottom",
                        "Top ends with bottom",
                        "Top greater than bottom",
                        "Top greater than equal to bottom",
                        "Top matches bottom regex",
                        "Not exact",
                        "Not equal",
                        "Bottom doesn't contain top",
                        "Bottom doesn't start with top",
                        "Bottom doesn't end with top",
                        "Top doesn't contain bottom",
                        "Top doesn't start with bottom",
                        "Top doesn't end with bottom"}
        << "How to match keys.\nExact matches as text.\nFuzzy matching allows matching of rows that are "
           "close, but "
           "not identical.\nRegex matches values in the top dataset with regular expressions in the bottom "
           "dataset.\nEqual matches dates and numeric as dates and numeric.\nExact matching is fastest. "
           "Other "
           "matches types may be much slower.\nClick the ? button for more details.";
    // The default of 80 has to lie within the limits of 40 and 99 that parameterOrder() checks.
    QTest::newRow("Lookup Fuzziness")
        << "Lookup"
        << "Fuzziness"
        << "Closeness" << Int << QVariant(80) << noChoices
        << "How close the match has to be as a percentage to be considered a match.";
    // Shares its label with Fuzzy_Bottom_Values_Used but offers other choices. The two are never
    // enabled together: this one serves exact and comparison matching, the other fuzzy matching.
    QTest::newRow("Lookup Bottom_Values_Used")
        << "Lookup"
        << "Bottom_Values_Used"
        << "Bottom values used" << Selection << QVariant("First") << QStringList {"First", "All"}
        << "If 'Bottom key column' has duplicates, select whether to use the first lookup value or all "
           "unique "
           "lookup values.";
    // Three choices where the non-fuzzy parameter has two, because fuzzy matches differ in
    // quality: the best can be told from the rest, and several can be equally good.
    QTest::newRow("Lookup Fuzzy_Bottom_Values_Used")
        << "Lookup"
        << "Fuzzy_Bottom_Values_Used"
        << "Bottom values used" << Selection << QVariant("First best")
        << QStringList {"First best", "All best", "All"}
        << "If 'Bottom key column' has more than one fuzzy match, select whether to use:\n'First best': The "
           "best "
           "match. If there are multiple values that are an equally good match, use the first one.\n'All "
           "best': "
           "The best matches. If there are multiple values that are equally good, use all of them. Duplicate "
           "values are only shown once.\n'All': All matches. Duplicate values are only shown once.";
    // Used only where several values can end up in one cell, which is why the enablement rows
    // switch it on for All and All best and off for First and First best.
    QTest::newRow("Lookup Delim") << "Lookup"
                                  << "Delim"
                                  << "Delimiter" << Text << QVariant(",") << noChoices
                                  << "The delimiter to use between concatenated terms for 'Bottom values "
                                     "used'='All' or 'Bottom values used'='All best'.";
    QTest::newRow("Lookup If_No_Match") << "Lookup"
                                        << "If_No_Match"
                                        << "If no match" << Selection << QVariant("Use no match value")
                                        << QStringList {"Use no match value", "Leave unchanged"}
                                        << "What to do if there is of no match amongst lookup values.";
    QTest::newRow("Lookup Non_Matching_Value")
        << "Lookup"
        << "Non_Matching_Value"
        << "No match value" << Text << QVariant("") << noChoices
        << "The value to set for any value in 'Top key column' not found in 'Bottom key column' when 'If no "
           "match' set to 'Use no match value'.\nYou can use column variables. e.g. $(1) to reference the "
           "first "
           "column value in the top dataset.\nSee 'Column variables' in the help.";
    QTest::newRow("Lookup Case_Sensitive") << "Lookup"
                                           << "Case_Sensitive"
                                           << "case sensitive" << Bool << QVariant(true) << noChoices
                                           << "Check for case sensitive text matching.";

    // The choice texts are the stored values here as well, and Header name is both the first
    // choice and the default.
    QTest::newRow("Stack Align_Cols") << "Stack"
                                      << "Align_Cols"
                                      << "Align columns by" << Selection << QVariant("Header name")
                                      << QStringList {"Header name", "Column number"}
                                      << "How to align columns in different inputs.\nE.g. If you align by "
                                         "header name, any columns called 'id' "
                                         "will be aligned under the 'id' column in the first input.";
    QTest::newRow("Stack Only_First_Cols")
        << "Stack"
        << "Only_First_Cols"
        << "use only top dataset columns" << Bool << QVariant(false) << noChoices
        << "Keep only the columns in the top dataset.\nIgnore columns that appear only in other datasets.";
    QTest::newRow("Stack Add_Separators") << "Stack"
                                          << "Add_Separators"
                                          << "add separator rows" << Bool << QVariant(false) << noChoices
                                          << "Add a separator row between each stacked dataset.";
    // Takes effect through Add_Separators, which is off by default, so this parameter starts out
    // disabled in spite of its default text.
    QTest::newRow("Stack User_Defined_Row_Value")
        << "Stack"
        << "User_Defined_Row_Value"
        << "With value" << Text << QVariant("---") << noChoices
        << "The user defined value for each column of the separator row.";

    // Intersect and Subtract share names and labels for their keys, but the tool tips differ
    // slightly in wording, so each transform has its own rows.
    QTest::newRow("Intersect Column_1") << "Intersect"
                                        << "Column_1"
                                        << "Top key column" << Column << none << noChoices
                                        << "Select a common (key) column in the top input dataset.";
    QTest::newRow("Intersect Column_2") << "Intersect"
                                        << "Column_2"
                                        << "Bottom key column" << Column << none << noChoices
                                        << "Select a common (key) column in the bottom input dataset.";
    QTest::newRow("Intersect Case_Sensitive") << "Intersect"
                                              << "Case_Sensitive"
                                              << "case sensitive" << Bool << QVariant(true) << noChoices
                                              << "Check for case sensitive text matching.";

    QTest::newRow("Subtract Column_1") << "Subtract"
                                       << "Column_1"
                                       << "Top key column" << Column << none << noChoices
                                       << "Select a common (key) column in top input dataset.";
    QTest::newRow("Subtract Column_2") << "Subtract"
                                       << "Column_2"
                                       << "Bottom key column" << Column << none << noChoices
                                       << "Select a common (key) column in the bottom input data.";
    // By the tool tip, with the key x three times in the top dataset and twice in the bottom one,
    // All matches removes all three rows, First match the first two and Last match the last two.
    QTest::newRow("Subtract Match") << "Subtract"
                                    << "Match"
                                    << "Remove" << Selection << QVariant("All matches")
                                    << QStringList {"All matches", "First match", "Last match"}
                                    << "All matches: Remove every row from the top dataset where the key "
                                       "exists in the bottom dataset.\nFirst "
                                       "match: Remove 1 row in the top dataset for each matching key in the "
                                       "bottom dataset, proceeding from "
                                       "first to last row in the top dataset.\nLast match: Remove 1 row in "
                                       "the top dataset for each matching "
                                       "key in the bottom dataset, proceeding from last to first row in the "
                                       "top dataset.\nClick the ? button "
                                       "for more details.";
    QTest::newRow("Subtract Case_Sensitive") << "Subtract"
                                             << "Case_Sensitive"
                                             << "case sensitive" << Bool << QVariant(true) << noChoices
                                             << "Check for case sensitive text matching.";

    QTest::newRow("Interpolate Auto_New_Name")
        << "Interpolate"
        << "Auto_New_Name"
        << "automatic new column name" << Bool << QVariant(true) << noChoices << autoNameTip;
    QTest::newRow("Interpolate New_Name")
        << "Interpolate"
        << "New_Name"
        << "New column name" << Text << QVariant("Interpolate") << noChoices << newNameTip;
    // The sample columns follow the same label rule as the key columns: Top sample column has to
    // be bound to the first input, and both Bottom labels to the second.
    QTest::newRow("Interpolate Top_Sample_Column")
        << "Interpolate"
        << "Top_Sample_Column"
        << "Top sample column" << Column << none << noChoices
        << "Select the column in the top input dataset that you want to sample in the bottom input dataset.";
    QTest::newRow("Interpolate Bottom_Sample_Column")
        << "Interpolate"
        << "Bottom_Sample_Column"
        << "Bottom sample column" << Column << none << noChoices
        << "Select a column in the bottom dataset matching 'Top sample column'.";
    QTest::newRow("Interpolate Bottom_Value_Column")
        << "Interpolate"
        << "Bottom_Value_Column"
        << "Bottom value column" << Column << none << noChoices
        << "Select a column in the bottom dataset containing the values you want to interpolate.";
    // The one selection in this table whose default is not its first choice: Linear is listed
    // second. Default and choices are therefore checked separately, and neither can be derived
    // from the other.
    QTest::newRow("Interpolate Interpolation_Type")
        << "Interpolate"
        << "Interpolation_Type"
        << "Interpolation type" << Selection << QVariant("Linear") << QStringList {"Piecewise", "Linear"}
        << "The type of interpolation.\n\nClick the ? button for more details.";
}

// Builds the transform afresh for each row, finds the parameter by name and compares what it
// declares. No value is set beforehand, so the value seen is the default.
void TestMergeTransformsRegistry::parameterTable()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QStringList, choices);
    QFETCH(QString, toolTip);

    // The nodes are declared before the transform, so they outlive it; its column parameters point
    // to them.
    FakeNode top({"a", "b", "c"}, 2);
    FakeNode bottom({"a", "b", "c"}, 2);
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&top, &bottom}, false);
    QVERIFY(transform);
    const Parameter *parameter = transform->parameter(name);
    QVERIFY(parameter);
    QCOMPARE(parameter->label(), label);
    QCOMPARE(int(parameter->type()), type);
    QCOMPARE(parameter->choices().toStringList(), choices);
    QCOMPARE(parameter->toolTip(), toolTip);
    // A column parameter starts at index 0, the first column, and must be bound to the right
    // input. Other parameters hold an ordinary value that is compared with the table.
    if (parameter->refersToColumns()) {
        QCOMPARE(parameter->columnIndexValue(), 0);
        // Top parameters read the first input, the others the second.
        const bool boundToTop = label.startsWith(QLatin1String("Top"));
        // The casts bring both branches to the base class pointer, so that addresses of the same
        // type are compared.
        QCOMPARE(parameter->node(), boundToTop ? static_cast<Node *>(&top) : static_cast<Node *>(&bottom));
    } else {
        QCOMPARE(parameter->value(), value);
    }
}

// Lists the complete parameters of each transform in the order they are defined. Together with
// parameterTable_data() this covers additions: a new parameter makes the list here too long and
// fails, while the table alone would not notice it.
void TestMergeTransformsRegistry::parameterOrder_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QStringList>("names");

    // Each option to include non-matching rows comes directly after the key column of the dataset
    // it applies to.
    QTest::newRow("Join") << "Join"
                          << QStringList {"By",
                                          "Column_1",
                                          "Include_Non_Matching_1",
                                          "Column_2",
                                          "Include_Non_Matching_2",
                                          "Case_Sensitive",
                                          "Detailed_Report"};
    QTest::newRow("Lookup") << "Lookup"
                            << QStringList {"Auto_New_Name",
                                            "New_Name",
                                            "Top_Lookup_Column",
                                            "Bottom_Lookup_Column",
                                            "Bottom_Value_Column",
                                            "Match_Type",
                                            "Fuzziness",
                                            "Bottom_Values_Used",
                                            "Fuzzy_Bottom_Values_Used",
                                            "Delim",
                                            "If_No_Match",
                                            "Non_Matching_Value",
                                            "Case_Sensitive"};
    QTest::newRow("Stack") << "Stack"
                           << QStringList {"Align_Cols", "Only_First_Cols", "Add_Separators",
                                           "User_Defined_Row_Value"};
    QTest::newRow("Intersect") << "Intersect" << QStringList {"Column_1", "Column_2", "Case_Sensitive"};
    QTest::newRow("Subtract") << "Subtract"
                              << QStringList {"Column_1", "Column_2", "Match", "Case_Sensitive"};
    // An empty list is a real expectation: Cross must not define any parameter.
    QTest::newRow("Cross") << "Cross" << QStringList();
    QTest::newRow("Interpolate") << "Interpolate"
                                 << QStringList {"Auto_New_Name",       "New_Name",
                                                 "Top_Sample_Column",   "Bottom_Sample_Column",
                                                 "Bottom_Value_Column", "Interpolation_Type"};
}

// Collects the names in definition order and compares the whole list, so a missing, extra or moved
// parameter fails. The checks after it concern parameters that only Lookup has; for the other
// transforms the lookups give null and the blocks are skipped.
void TestMergeTransformsRegistry::parameterOrder()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, names);

    FakeNode top({"a"}, 1);
    FakeNode bottom({"a"}, 1);
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&top, &bottom}, false);
    QVERIFY(transform);
    QStringList defined;
    for (const Parameter *parameter : transform->parameters())
        defined.append(parameter->name());
    QCOMPARE(defined, names);

    // The closeness is kept within its limits whatever a document holds.
    if (const Parameter *fuzziness = transform->parameter(QStringLiteral("Fuzziness"))) {
        // The limits include both ends, so 40 and 99 are allowed and 100 is not.
        QCOMPARE(fuzziness->minimumInt(), 40);
        QCOMPARE(fuzziness->maximumInt(), 99);
        QCOMPARE(fuzziness->spinBoxText(), QStringLiteral("%"));
    }
    // Leaving this value empty is a valid choice for the user, so it must not be marked as
    // something still to be filled in.
    if (const Parameter *noMatch = transform->parameter(QStringLiteral("Non_Matching_Value")))
        QVERIFY(!noMatch->highlightIfEmpty());
}

// Each row sets some values on a fresh transform and lists the enabled states that must result.
// The states are compared as one ordered list, so they must appear in the order the transform
// gives them; for Lookup that is not the order of its parameters, as Delim comes last. Parameters
// that are never switched do not appear.
void TestMergeTransformsRegistry::enablement_data()
{
    using States = QList<QPair<QString, bool>>;
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<States>("states");

    // Both lists name the same four parameters in the same order and differ only in the flags. The
    // two options to include non-matching rows are absent, as they apply to either way of joining.
    const States joinByKey {
        {"Column_1", true}, {"Column_2", true}, {"Case_Sensitive", true}, {"Detailed_Report", true}};
    const States joinByRow {
        {"Column_1", false}, {"Column_2", false}, {"Case_Sensitive", false}, {"Detailed_Report", false}};
    QTest::newRow("Join by key") << "Join" << ParameterValues() << joinByKey;
    QTest::newRow("Join by row number") << "Join" << ParameterValues {{"By", "Row number"}} << joinByRow;
    // Column is not among the choices of By. Only Row number turns the key parameters off, so an
    // unknown text gives the same states as Key.
    QTest::newRow("Join by unknown choice") << "Join" << ParameterValues {{"By", "Column"}} << joinByKey;

    // With nothing set, matching is exact and the first bottom value is used. Hence
    // Bottom_Values_Used is on, both fuzzy parameters are off, and Delim is off because there is
    // nothing to concatenate.
    QTest::newRow("Lookup defaults") << "Lookup" << ParameterValues()
                                     << States {
                                            {"New_Name", false},          {"Bottom_Values_Used", true},
                                            {"Fuzziness", false},         {"Fuzzy_Bottom_Values_Used", false},
                                            {"Non_Matching_Value", true}, {"Delim", false}};
    // Changes three switches at once, each with its own effect: the manual name enables New_Name,
    // All enables Delim, and leaving cells unchanged disables Non_Matching_Value.
    QTest::newRow("Lookup exact, all values, named, unchanged")
        << "Lookup"
        << ParameterValues {{"Auto_New_Name", false},
                            {"Bottom_Values_Used", "All"},
                            {"If_No_Match", "Leave unchanged"}}
        << States {{"New_Name", true},
                   {"Bottom_Values_Used", true},
                   {"Fuzziness", false},
                   {"Fuzzy_Bottom_Values_Used", false},
                   {"Non_Matching_Value", false},
                   {"Delim", true}};
    // Bottom_Values_Used is set to All, yet Delim stays off. Under fuzzy matching that parameter
    // is disabled and its value must be ignored; what counts is Fuzzy_Bottom_Values_Used, still at
    // First best.
    QTest::newRow("Lookup fuzzy, first best")
        << "Lookup" << ParameterValues {{"Match_Type", "Fuzzy"}, {"Bottom_Values_Used", "All"}}
        << States {{"New_Name", false},          {"Bottom_Values_Used", false},
                   {"Fuzziness", true},          {"Fuzzy_Bottom_Values_Used", true},
                   {"Non_Matching_Value", true}, {"Delim", false}};
    // The counterpart of the row before: All best can give several values, so Delim is enabled
    // although Bottom_Values_Used is still First.
    QTest::newRow("Lookup fuzzy, all best")
        << "Lookup" << ParameterValues {{"Match_Type", "Fuzzy"}, {"Fuzzy_Bottom_Values_Used", "All best"}}
        << States {{"New_Name", false},          {"Bottom_Values_Used", false},
                   {"Fuzziness", true},          {"Fuzzy_Bottom_Values_Used", true},
                   {"Non_Matching_Value", true}, {"Delim", true}};
    // A comparison other than Exact and Fuzzy behaves like Exact here: Bottom_Values_Used applies,
    // so its All enables Delim, and the fuzzy parameters stay off.
    QTest::newRow("Lookup comparison, all values")
        << "Lookup" << ParameterValues {{"Match_Type", "Top contains bottom"}, {"Bottom_Values_Used", "All"}}
        << States {{"New_Name", false},          {"Bottom_Values_Used", true},
                   {"Fuzziness", false},         {"Fuzzy_Bottom_Values_Used", false},
                   {"Non_Matching_Value", true}, {"Delim", true}};

    // The separator text follows Add_Separators alone, so one row for each of its two states is
    // enough.
    QTest::newRow("Stack without separators")
        << "Stack" << ParameterValues() << States {{"User_Defined_Row_Value", false}};
    QTest::newRow("Stack with separators")
        << "Stack" << ParameterValues {{"Add_Separators", true}} << States {{"User_Defined_Row_Value", true}};

    // New_Name is enabled exactly when Auto_New_Name is off, the same rule as for Lookup.
    QTest::newRow("Interpolate automatic name")
        << "Interpolate" << ParameterValues() << States {{"New_Name", false}};
    QTest::newRow("Interpolate own name")
        << "Interpolate" << ParameterValues {{"Auto_New_Name", false}} << States {{"New_Name", true}};

    // No states are expected for these transforms. Intersect and Subtract get a changed value
    // first, to show that it does not bring any state about.
    QTest::newRow("Intersect") << "Intersect" << ParameterValues {{"Case_Sensitive", false}} << States();
    QTest::newRow("Subtract") << "Subtract" << ParameterValues {{"Match", "Last match"}} << States();
    QTest::newRow("Cross") << "Cross" << ParameterValues() << States();
}

// The transform is defined without inputs, since the states depend only on parameter values and
// not on data. The States alias is repeated from the data function because it is local there; both
// must name the same type, or the fetch does not match the column.
void TestMergeTransformsRegistry::enablement()
{
    using States = QList<QPair<QString, bool>>;
    QFETCH(QString, identifier);
    QFETCH(ParameterValues, values);
    QFETCH(States, states);

    const std::unique_ptr<Transform> transform = definedTransform(identifier, {}, false);
    QVERIFY(transform);
    // The parameter is used without a null check, so every name in the values of a row must exist
    // in that transform. Values not listed keep their defaults.
    for (const auto &value : values)
        transform->parameter(value.first)->setValue(value.second);
    QCOMPARE(transform->parameterEnabledStates(), states);
}

// Uses the table of prototypes() to cover every merge transform. Qt Test keeps a separate table
// for each test, so filling it again here does not collide with the first use.
void TestMergeTransformsRegistry::cloneCarriesEveryField_data()
{
    prototypes_data();
}

// Needs only the identifier; the other columns of the shared table are left unread.
void TestMergeTransformsRegistry::cloneCarriesEveryField()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkCloneCarriesEveryField(identifier, 2);
}

// Shares the same table for the sake of its last column, the remembered names.
void TestMergeTransformsRegistry::rememberedValues_data()
{
    prototypes_data();
}

// The values stored during this check outlast the test itself. They are removed in
// cleanupTestCase(), which must therefore keep that step if tests are moved or split.
void TestMergeTransformsRegistry::rememberedValues()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, remembered);

    TransformFamilyChecks::checkRememberedValues(identifier, remembered, 2);
}

// The moc output has to be included after the class, because Q_OBJECT is used in a source file and
// not in a header; without it the class's meta-object code would be missing at link time.
MORVANE_TEST(TestMergeTransformsRegistry)
#include "test_mergetransforms_registry.moc"
