/*
 * Checks the column transforms as their prototypes are installed and as they run, with tables of
 * expected facts feeding short test bodies. Two lists of identifiers drive the checks that are
 * alike for each transform, while facts that differ, such as descriptions, parameter names and
 * progress fractions, are spelled out row by row. The installed prototypes are shared state: they
 * are registered once before the first test, looked up or cloned by the tests, and removed after
 * the last one. Tests that execute a transform build a small fake input, define the parameters on
 * it, set values, and only then run it.
 */
#include "fakenode.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transformfamilychecks.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "transformsetup.h"
#include "transformvalues.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Identifiers are the lookup keys for prototypes, so they must match the registered spelling
// exactly, underscores included. Splitting them into two lists lets a test take only one group:
// progressEveryThousandRows starts from this one, and emptyWithoutExactlyOneInput uses only the
// second.
const char *const computingIdentifiers[]
    = {"Calculate", "If", "Split", "Concat", "Split_Name", "Compare_Cols"};
// An identifier added here joins the clone, value and choice checks by itself, and also the check
// with no input or two inputs. The prototype table and the parameter name table are written by
// hand, so a new transform needs its own rows there.
const char *const reshapingIdentifiers[]
    = {"New_Col", "Copy",   "Remove",    "Rename_Cols", "Reorder", "Reshape",
       "Moving",  "Offset", "Pseudonym", "Gather",      "Spread"};

// Fills a one-column table with the six computing and eleven reshaping identifiers, seventeen rows
// in all. The data functions that need nothing but an identifier call it, and their tests must
// fetch a QString under the name "identifier".
void addColumnIdentifierRows()
{
    // Qt Test needs the column declared before the first row is added, and the streamed value must
    // have the declared type, hence the conversion to QString in both loops.
    QTest::addColumn<QString>("identifier");
    for (const char *identifier : computingIdentifiers)
        QTest::newRow(identifier) << QString::fromLatin1(identifier);
    // An identifier present in both lists would give two rows with the same name, which makes a
    // failure hard to place, so the lists should stay disjoint.
    for (const char *identifier : reshapingIdentifiers)
        QTest::newRow(identifier) << QString::fromLatin1(identifier);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot whose name ends in _data is not a test itself: it runs before the slot of the same name
// without the suffix and supplies its rows. The two halves of a pair must therefore be renamed
// together, or the test loses its data.
class TestColumnTransformsRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void prototypes_data();
    void prototypes();
    void cloneCarriesEveryField_data();
    void cloneCarriesEveryField();
    void rememberedValues_data();
    void rememberedValues();
    void everyValueComesBack_data();
    void everyValueComesBack();
    void everyChoiceComesBack_data();
    void everyChoiceComesBack();
    void boundaryValuesComeBack_data();
    void boundaryValuesComeBack();
    void progressEveryThousandRows_data();
    void progressEveryThousandRows();
    void progressReports_data();
    void progressReports();
    void parameterNamesAndLabels_data();
    void parameterNamesAndLabels();
    void parameterFlags_data();
    void parameterFlags();
    void emptyWithoutExactlyOneInput_data();
    void emptyWithoutExactlyOneInput();
};

// Runs once before the first test, so the settings and prototypes made here are in place for every
// row that follows.
void TestColumnTransformsRegistry::initTestCase()
{
    // The formats are one string with a line break between them, three in this case. Fixing them
    // here keeps the tests independent of whatever formats the settings held before.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

// Runs once after the last test and undoes what outlives a single test: the installed prototypes
// and the remembered values, so that neither carries over into later tests.
void TestColumnTransformsRegistry::cleanupTestCase()
{
    removeTransformPrototypes();
    TransformFamilyChecks::removeRememberedValues();
}

// One row holds the expected facts for one transform. The table serves two tests: prototypes()
// reads everything but the last column, and rememberedValues() reads only the identifier and that
// last column. Removing or renaming a column here can therefore break a test further down.
void TestColumnTransformsRegistry::prototypes_data()
{
    // Values are streamed in the order in which the columns are declared. Four neighbouring
    // columns are bool, so two swapped flags still have the right type and show up only as a
    // failed comparison, not as a type error.
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("compareChanges");
    QTest::addColumn<bool>("hidesDisabled");
    QTest::addColumn<bool>("usesDates");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QStringList>("remembered");

    // The four flags read, in order: not advanced, cannot compare changes, hides disabled, uses
    // dates. Only this row, If and Compare Cols expect the use of dates.
    QTest::newRow("Calculate") << "Calculate" << 1 << "Calculate" << false << false << true << true
                               << "Perform calculations on 1 or 2 columns to create a new column."
                               << QStringList {"1970",      "levenshtein", "years",   "add",
                                               "dayofweek", "msecstotime", "modulus", "xorbitwise"}
                               << QStringList {"Auto_New_Name", "Operation", "Type1", "Type2"};
    QTest::newRow("If") << "If" << 23 << "If" << true << false << false << true
                        << "Create a new column with values conditional on other columns."
                        << QStringList {"then", "else", "regex"} << QStringList {"Case_Sensitive"};
    // Three names appear in a row and need not agree: the row name shown in test output, the
    // identifier "Split" used for the lookup, and the display name "Split Col". Only the latter
    // two are checked against the prototype.
    QTest::newRow("Split Col") << "Split" << 57 << "Split Col" << false << false << true << false
                               << "Split a column into multiple new columns."
                               << QStringList {"explode", "unflatten", "textsplit"}
                               << QStringList {"Delimiter_Type", "Delimiter",   "Lengths",
                                               "Into",           "Order",       "Keep_Empty",
                                               "Min_New_Cols",   "Max_New_Cols"};
    QTest::newRow("Concat Cols") << "Concat" << 7 << "Concat Cols" << false << false << true << false
                                 << "Concatenate selected columns into a single new column."
                                 << QStringList {"unite", "combine"}
                                 << QStringList {"Auto_New_Name", "Delimiter", "Keep_Empty"};
    QTest::newRow("Split Name") << "Split_Name" << 58 << "Split Name" << true << false << true << false
                                << "Split a column containing people's names into separate columns for first "
                                   "name, last name etc."
                                << QStringList {"surname", "honorifics", "family"}
                                << QStringList {"Title", "Custom_Title", "First",  "Middle",
                                                "Last",  "Num_Last",     "Suffix", "Custom_Suffix"};
    QTest::newRow("Compare Cols") << "Compare_Cols" << 6 << "Compare Cols" << true << false << true << true
                                  << "Compare the values of two columns."
                                  << QStringList {"compares", "2", "comparisons"}
                                  << QStringList {"Auto_New_Name", "Comparison", "Case_Sensitive"};
    QTest::newRow("New Col") << "New_Col" << 32 << "New Col" << false << false << false << false
                             << "Add a new column filled with a specified value."
                             << QStringList {"new", "inserts", "creates", "mutate", "adds", "expand"}
                             << QStringList {"New_Value"};
    // An empty remembered list is an expectation too: rememberedValues() passes it on like any
    // other list instead of skipping the row.
    QTest::newRow("Copy Cols") << "Copy" << 9 << "Copy Cols" << false << false << false << false
                               << "Copy selected columns."
                               << QStringList {"clones", "duplicates", "copies", "copy"} << QStringList {};
    QTest::newRow("Remove Cols") << "Remove" << 43 << "Remove Cols" << false << false << false << false
                                 << "Uncheck the column(s) you wish to remove."
                                 << QStringList {"cut",    "drop", "choosecols", "deletes",
                                                 "select", "pull", "remove"}
                                 << QStringList {};
    QTest::newRow("Rename Cols") << "Rename_Cols" << 45 << "Rename Cols" << false << false << false << false
                                 << "Rename column headers." << QStringList {"headers", "renames"}
                                 << QStringList {};
    QTest::newRow("Reorder Cols") << "Reorder" << 46 << "Reorder Cols" << false << false << false << false
                                  << "Drag columns to reorder."
                                  << QStringList {"relocate", "orders",     "moves",
                                                  "swaps",    "rearranges", "reorders"}
                                  << QStringList {};
    QTest::newRow("Reshape") << "Reshape" << 49 << "Reshape" << true << false << false << false
                             << "Change the number of columns and rows."
                             << QStringList {"rows", "columns", "size", "resize", "shape", "reshape"}
                             << QStringList {};
    QTest::newRow("Moving")
        << "Moving" << 31 << "Moving" << true << false << true << false
        << "Add a new column with a moving average/median/sum/min/max/range of the selected "
           "column."
        << QStringList {"sma",      "simple",  "range",   "maximum",    "minimum", "sum",
                        "median",   "mean",    "average", "cumulative", "window",  "offset",
                        "interval", "running", "rolling", "moving"}
        << QStringList {"Auto_New_Name", "Calculation", "Interval", "Offset", "Incomplete"};
    // The second flag is true in this row alone: Offset is the one transform in the table expected
    // to be able to compare changes.
    QTest::newRow("Offset") << "Offset" << 37 << "Offset" << true << true << true << false
                            << "Offset values up or down in the selected column(s)."
                            << QStringList {"shuffle", "stagger", "offset"}
                            << QStringList {"Offset_Direction", "Wraparound", "New_Value"};
    // The keywords include several spellings of the same word because the test looks for whole
    // entries in a set. Finding "anonymize" says nothing about "anonymise", so both have to be
    // listed to be checked.
    QTest::newRow("Pseudonym") << "Pseudonym" << 41 << "Pseudonym" << true << false << true << false
                               << "Add a new column with pseudonymised values for the selected column."
                               << QStringList {"psuedonym",        "labelling",        "encoding",
                                               "hashing",          "masking",          "privacy",
                                               "private",          "anonymization",    "anonymisation",
                                               "anonymize",        "anonymise",        "anonymous",
                                               "pseudonymization", "pseudonymisation", "pseudonymize",
                                               "pseudonymise"}
                               << QStringList {"Auto_New_Name", "Prefix", "Start_At"};
    QTest::newRow("Gather") << "Gather" << 20 << "Gather" << true << false << false << false
                            << "Gather selected columns into key and value columns."
                            << QStringList {"pivot_longer", "melts",    "molten", "normalise", "normalize",
                                            "values",       "keys",     "groups", "pivots",    "tall",
                                            "longer",       "unpivots", "gathers"}
                            << QStringList {};
    QTest::newRow("Spread") << "Spread" << 60 << "Spread" << true << false << false << false
                            << "Spread the selected key and value columns into multiple columns."
                            << QStringList {"denormalise", "denormalize", "pivot_wider", "unmelts",
                                            "pairs",       "values",      "keys",        "unstack",
                                            "cast",        "crosstabs",   "pivots",      "wider",
                                            "multiple",    "spread"}
                            << QStringList {"Missing_Value", "Min_New_Cols", "Max_New_Cols"};
}

// Compares one installed prototype with its row. The shared helper checks the identifier, type
// number, display name, category and hiding of disabled parameters; the remaining facts are
// compared here. Drill-down, verify results, the input counts and the icon have no column, because
// the same answer is expected of all the transforms in the table.
void TestColumnTransformsRegistry::prototypes()
{
    QFETCH(QString, identifier);
    QFETCH(int, typeId);
    QFETCH(QString, displayName);
    QFETCH(bool, advanced);
    QFETCH(bool, compareChanges);
    QFETCH(bool, hidesDisabled);
    QFETCH(bool, usesDates);
    QFETCH(QString, description);
    QFETCH(QStringList, keywords);

    TransformFamilyChecks::checkPrototype(identifier, typeId, displayName, TransformCategory::Column,
                                          hidesDisabled);
    // A failed check inside the helper returns only from the helper, not from this function.
    // Without this test the code would go on after a failure and could use a prototype that was
    // not found.
    if (QTest::currentTestFailed())
        return;
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    QCOMPARE(prototype->isAdvanced(), advanced);
    QCOMPARE(prototype->canCompareChanges(), compareChanges);
    QVERIFY(!prototype->hasDrilldown());
    QVERIFY(!prototype->hasVerifyResults());
    QCOMPARE(prototype->usesDates(), usesDates);
    // Together with maximum 1 this says that a column transform takes exactly one input.
    // emptyWithoutExactlyOneInput() covers what the reshaping transforms do when executed with
    // none or two.
    QCOMPARE(prototype->minInputs(), 1);
    QCOMPARE(prototype->maxInputs(), 1);
    QCOMPARE(prototype->description(), description);
    QVERIFY(prototype->iconFile().isEmpty());
    // The listed keywords need only be a subset: additional words in the prototype pass, a missing
    // one fails. The missing keyword is used as the failure message, since a bare "false" would
    // not tell which of the list it was.
    const QSet<QString> words = prototype->keywords();
    for (const QString &keyword : keywords)
        QVERIFY2(words.contains(keyword), qPrintable(keyword));
}

void TestColumnTransformsRegistry::cloneCarriesEveryField_data()
{
    addColumnIdentifierRows();
}

// The comparison itself is in the shared helper, which needs no more than the identifier, so this
// function only supplies the row. The same holds for everyValueComesBack() and
// everyChoiceComesBack().
void TestColumnTransformsRegistry::cloneCarriesEveryField()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkCloneCarriesEveryField(identifier);
}

void TestColumnTransformsRegistry::rememberedValues_data()
{
    // Reuses the prototype table instead of keeping a second list of transforms. The columns that
    // rememberedValues() does not fetch are simply left unread, which Qt Test allows.
    prototypes_data();
}

// Hands the helper the parameter names that the row expects to be remembered for this transform. A
// parameter that starts or stops being remembered needs its row in prototypes_data() changed to
// match.
void TestColumnTransformsRegistry::rememberedValues()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, remembered);

    TransformFamilyChecks::checkRememberedValues(identifier, remembered);
}

void TestColumnTransformsRegistry::everyValueComesBack_data()
{
    // Covers all seventeen identifiers, so a transform in either list is checked without a row of
    // its own.
    addColumnIdentifierRows();
}

void TestColumnTransformsRegistry::everyValueComesBack()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkEveryValueComesBack(identifier);
}

void TestColumnTransformsRegistry::everyChoiceComesBack_data()
{
    addColumnIdentifierRows();
}

void TestColumnTransformsRegistry::everyChoiceComesBack()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkEveryChoiceComesBack(identifier);
}

// Picks single values at the edges of what a parameter may hold, such as empty lists, text with
// significant spaces and extreme numbers. Each row names the transform, the parameter and the
// value that must come back.
void TestColumnTransformsRegistry::boundaryValuesComeBack_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    // The column type is QVariant, so values of different kinds fit in one table. Each one has to
    // be wrapped or converted to a QVariant, as streaming a plain int or QString would not match
    // the declared type.
    QTest::addColumn<QVariant>("value");

    // QVariant(QString()) is a valid variant holding a string, unlike the bare QVariant() used
    // below for "no second column". The two rows therefore test different things and should not be
    // made alike.
    QTest::newRow("empty delimiter over a default") << "Concat"
                                                    << "Delimiter" << QVariant(QString());
    QTest::newRow("constant with spaces") << "Calculate"
                                          << "Constant1" << QVariant(QStringLiteral(" 3 "));
    // Percent signs are worth a row because they are special in many encodings and in QString's
    // arg() placeholders. The text has to come back as the plain characters "% Modulus".
    QTest::newRow("operation with a percent sign") << "Calculate"
                                                   << "Operation" << QVariant(QStringLiteral("% Modulus"));
    QTest::newRow("no second column") << "Compare_Cols"
                                      << "Column2" << QVariant();
    // The value mixes a character outside ASCII, two spaces in a row and a percent sign. The
    // double space is part of the value, so tidying it up would change which choice is tested.
    QTest::newRow("comparison with a non-ASCII symbol")
        << "Compare_Cols"
        << "Comparison" << QVariant(QStringLiteral("≈5  50% fuzzy match"));
    QTest::newRow("default conditions") << "If"
                                        << "If" << ifConditionsToVariant(IfConditions::defaultValue());
    // The next three rows hold numbers at a limit, as their names say: 2 for the last name count,
    // 999999 for the seed and -999999 for the window offset. The last also shows that a minus sign
    // has to survive.
    QTest::newRow("highest last name count") << "Split_Name"
                                             << "Num_Last" << QVariant(2);
    QTest::newRow("highest seed") << "Pseudonym"
                                  << "Seed" << QVariant(999999);
    QTest::newRow("lowest window offset") << "Moving"
                                          << "Offset" << QVariant(-999999);
    // An empty list of renames is converted with the same function as a filled one, so the row
    // tests the encoded form of "nothing renamed" and not an invalid variant. The row for no
    // columns kept does the same for a list of columns.
    QTest::newRow("no renames") << "Rename_Cols"
                                << "RenameColumns" << renameColumnsToVariant({});
    QTest::newRow("no columns kept") << "Remove"
                                     << "Columns" << ColumnId::listToVariant({});
    // After the C++ escapes the value is \s*[,;]\s*, so the backslashes, the comma and the
    // semicolon all have to come back unchanged.
    QTest::newRow("regular expression") << "Split"
                                        << "Delimiter" << QVariant(QStringLiteral("\\s*[,;]\\s*"));
}

void TestColumnTransformsRegistry::boundaryValuesComeBack()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QVariant, value);

    TransformFamilyChecks::checkValueComesBack(identifier, name, value);
}

// Lists the transforms expected to report once per thousand rows over a single pass. From the six
// computing identifiers two are left out, and New_Col is added from the reshaping list, which
// gives five rows.
void TestColumnTransformsRegistry::progressEveryThousandRows_data()
{
    QTest::addColumn<QString>("identifier");
    for (const char *identifier : computingIdentifiers) {
        // These write a column a pass: progressReports has their bands.
        if (qstrcmp(identifier, "Split") != 0 && qstrcmp(identifier, "Split_Name") != 0)
            QTest::newRow(identifier) << QString::fromLatin1(identifier);
    }
    QTest::newRow("New_Col") << "New_Col";
}

// Runs a transform on 2500 rows and records the fractions it reports. Values are set by parameter
// type and not by name, so one loop can prepare transforms with different parameters.
void TestColumnTransformsRegistry::progressEveryThousandRows()
{
    QFETCH(QString, identifier);

    // Every column option on the first columns, so that each transform loops over the rows.
    FakeNode input({"a", "b", "c"}, 2500);
    // The installed prototype is const and shared by all tests, so the run works on a clone. The
    // unique_ptr takes ownership of that clone and deletes it even when a check returns early.
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    QVERIFY(prototype);
    std::unique_ptr<Transform> transform(prototype->clone());
    // Has to come before the loop, which goes through the defined parameters and asks each column
    // parameter to build its value for columns of the input.
    transform->defineParameters({&input}, false);
    // The branches are tried in order, and the Delimiter branch is the only one that goes by name,
    // as its type does not set it apart from other text. Parameters that match no branch keep the
    // value they were defined with.
    for (Parameter *parameter : transform->parameters()) {
        if (parameter->type() == ParameterType::SingleColumn)
            parameter->setValue(parameter->columnVariant(1));
        else if (parameter->type() == ParameterType::Columns)
            parameter->setValue(parameter->columnsVariant({1, 2}));
        else if (parameter->type() == ParameterType::IfConditions)
            parameter->setValue(changedParameterValue(*parameter));
        else if (parameter->name() == QLatin1String("Delimiter"))
            parameter->setValue(QStringLiteral("c"));
    }
    QList<double> fractions;
    // Connected before execute(), since the first expected report is 0.0 and comes from the run
    // itself. The lambda holds a reference to the list, so the list must stay alive until the run
    // is over.
    connect(transform.get(), &Transform::processed, this,
            [&fractions](double fraction) { fractions.append(fraction); });
    bool error = false;
    const Dataset result = transform->execute({&input}, &error);
    QVERIFY(!error);
    QCOMPARE(result.rowCount(), 2500);
    // Reports fall on rows 0, 1000 and 2000 of 2500: 0/2500 is 0.0, 1000/2500 is 0.4 and 2000/2500
    // is 0.8. No closing 1.0 is expected. The outer parentheses are needed because QCOMPARE is a
    // macro and would take the commas inside the braces as separators between its arguments.
    QCOMPARE(fractions, (QList<double> {0.0, 0.4, 0.8}));
}

// Gives the exact series of fractions for transforms that differ in passes, in what they count, or
// that report nothing. A row also carries a function that sets the parameters, because the values
// depend on a transform that does not exist until the test runs.
void TestColumnTransformsRegistry::progressReports_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QList<double>>("expected");

    // Returns a function that selects several columns in the named parameter. The returned
    // function captures by value, since it is called in progressReports() after this function has
    // ended; the name is a pointer, which stays valid because string literals are passed.
    const auto columns = [](const char *name, const QList<int> &numbers) {
        return [name, numbers](Transform &transform) {
            Parameter *parameter = transform.parameter(QString::fromLatin1(name));
            parameter->setValue(parameter->columnsVariant(numbers));
        };
    };
    // The counterpart for a parameter that takes one column. Numbers count from 1, so with the
    // three columns a, b and c, number 3 is the last.
    const auto column = [](const char *name, int number) {
        return [name, number](Transform &transform) {
            Parameter *parameter = transform.parameter(QString::fromLatin1(name));
            parameter->setValue(parameter->columnVariant(number));
        };
    };
    // Two columns are gathered, yet the series is that of 2500 steps and not 5000: progress
    // follows the input rows, giving 0, 0.4 and 0.8.
    QTest::newRow("Gather by input row")
        << "Gather" << 2500 << Setup(columns("Columns", {2, 3})) << QList<double> {0, 0.4, 0.8};
    // The lambda copies the column helper, as it runs after this function has returned. Columns 2
    // and 3 supply key and value, leaving column 1 to identify the rows.
    QTest::newRow("Spread by identifier row") << "Spread" << 2500 << Setup([column](Transform &transform) {
        column("Key_Column", 2)(transform);
        column("Value_Column", 3)(transform);
    }) << QList<double> {0, 0.4, 0.8};
    // The values are cut in the first pass, which writes the first new column; each other column
    // is a pass of its own.
    QTest::newRow("Split into columns, a pass a column")
        << "Split" << 2500 << Setup([column](Transform &transform) {
               column("Columns", 1)(transform);
               // The expected series has two passes of half the range each. The first gives 0.5
               // times 0, 0.4 and 0.8, which is 0, 0.2 and 0.4; the second adds 0.5 to these,
               // giving 0.5, 0.7 and 0.9.
               transform.parameter("Delimiter")->setValue(QStringLiteral("c"));
           })
        << QList<double> {0, 0.2, 0.4, 0.5, 0.7, 0.9};
    // Fifteen reports are five passes of three, each pass taking 0.2 of the range. The second, for
    // example, starts at 0.2 and goes on with 0.2 + 0.2 * 0.4 = 0.28 and 0.2 + 0.2 * 0.8 = 0.36.
    QTest::newRow("Split Name, a pass a part")
        << "Split_Name" << 2500 << Setup(column("Column", 1))
        << QList<double> {0, 0.08, 0.16, 0.2, 0.28, 0.36, 0.4, 0.48, 0.56, 0.6, 0.68, 0.76, 0.8, 0.88, 0.96};
    // Here the count is of new rows. Putting 1000 rows of three columns into one column makes 3000
    // rows, so reports at 0, 1000 and 2000 give 0, 1/3 and 2/3. By input rows there would be just
    // one report.
    QTest::newRow("Reshape by new row") << "Reshape" << 1000 << Setup([](Transform &transform) {
        transform.parameter("New_Size")->setValue(1);
    }) << QList<double> {0, 1.0 / 3, 2.0 / 3};
    // The parts are not equal: they take 0.4, 0.4 and 0.2 of the range. The middle one runs 0.4,
    // 0.4 + 0.4 * 0.4 = 0.56 and 0.4 + 0.4 * 0.8 = 0.72, and the last starts at 0.8 with steps of
    // 0.08.
    QTest::newRow("Moving in three parts") << "Moving" << 2500 << Setup(column("Column", 1))
                                           << QList<double> {0, 0.16, 0.32, 0.4, 0.56, 0.72, 0.8, 0.88, 0.96};
    // The bands take 0.3, 0.2 and 0.5 of the range and so start at 0, 0.3 and 0.5. In the last,
    // 0.5 + 0.5 * 0.4 is 0.7 and 0.5 + 0.5 * 0.8 is 0.9.
    QTest::newRow("Pseudonym in three bands")
        << "Pseudonym" << 2500 << Setup(column("Column", 1))
        << QList<double> {0, 0.12, 0.24, 0.3, 0.38, 0.46, 0.5, 0.7, 0.9};
    // Removing, reordering and copying columns change the column layout in one step.
    QTest::newRow("Remove Cols reports none")
        << "Remove" << 10 << Setup(columns("Columns", {2})) << QList<double> {};
    QTest::newRow("Reorder Cols reports none")
        << "Reorder" << 10 << Setup(columns("Columns", {3, 1})) << QList<double> {};
    QTest::newRow("Copy Cols reports none") << "Copy" << 10 << Setup([columns](Transform &transform) {
        columns("Columns", {1, 3})(transform);
        transform.parameter("Copies")->setValue(2);
    }) << QList<double> {};
    // Uses 2500 rows, unlike the ten of the three rows above, so the empty list shows that
    // renaming reports nothing even where a transform that loops over rows would report three
    // times.
    QTest::newRow("Rename Cols reports none") << "Rename_Cols" << 2500 << Setup([](Transform &transform) {
        Parameter *renames = transform.parameter("RenameColumns");
        // A rename pairs a column id with the new header. The id is asked from the parameter
        // itself, so it belongs to the input the transform was defined with.
        renames->setValue(renameColumnsToVariant({{renames->columnIdForIndex(1), QStringLiteral("x")}}));
    }) << QList<double> {};
    QTest::newRow("Offset by row") << "Offset" << 2500 << Setup([columns](Transform &transform) {
        columns("Columns", {1})(transform);
        transform.parameter("Offset_Amount")->setValue(1);
    }) << QList<double> {0, 0.4, 0.8};
}

// Runs the transform of one row and compares the recorded fractions one by one. The dataset is
// ignored, as only the reports matter here.
void TestColumnTransformsRegistry::progressReports()
{
    QFETCH(QString, identifier);
    QFETCH(int, rowCount);
    QFETCH(Setup, setup);
    QFETCH(QList<double>, expected);

    FakeNode input({"a", "b", "c"}, rowCount);
    std::unique_ptr<Transform> transform = definedTransform(identifier, {&input}, false);
    QVERIFY(transform);
    // The row's function looks up parameters by name and sets them, so it can run only after
    // definedTransform() has defined them on the input, and it must run before execute().
    setup(*transform);
    QList<double> fractions;
    connect(transform.get(), &Transform::processed, this,
            [&fractions](double fraction) { fractions.append(fraction); });
    bool error = false;
    transform->execute({&input}, &error);
    QVERIFY(!error);
    // The sizes are compared first so that the loop cannot read past the end of the recorded list.
    // This is also the whole check for rows that expect no reports.
    QCOMPARE(fractions.size(), expected.size());
    // A small tolerance is used because the expected values are thirds or sums of a band's start
    // and a scaled fraction, which may differ in the last bits from the same value worked out
    // another way. On failure the reported fraction is shown.
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(qAbs(fractions.at(i) - expected.at(i)) < 1e-9, qPrintable(QString::number(fractions.at(i))));
}

// Lists the parameter names and the labels users see for the eleven reshaping transforms. Both
// lists are in the order in which the parameters are defined, so position n in one belongs to
// position n in the other.
void TestColumnTransformsRegistry::parameterNamesAndLabels_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("labels");

    // Moving and Pseudonym both begin with this pair, so it is written once and their own names
    // are appended. The labels below must keep the same order as the names.
    const QStringList newName {"Auto_New_Name", "New_Name"};
    const QStringList newNameLabels {"automatic new column name", "New column name"};
    QTest::newRow("New Col") << "New_Col" << QStringList {"New_Name", "New_Value"}
                             << QStringList {"New column name", "New column value"};
    QTest::newRow("Copy Cols") << "Copy" << QStringList {"Columns", "Copies"}
                               << QStringList {"Columns", "Copies"};
    QTest::newRow("Remove Cols") << "Remove" << QStringList {"Columns"} << QStringList {"Columns"};
    QTest::newRow("Rename Cols") << "Rename_Cols" << QStringList {"RenameColumns"} << QStringList {"Columns"};
    QTest::newRow("Reorder Cols") << "Reorder" << QStringList {"Columns"}
                                  << QStringList {"Drag columns to reorder"};
    QTest::newRow("Reshape") << "Reshape" << QStringList {"New_Size"} << QStringList {"Number of columns"};
    QTest::newRow("Moving") << "Moving"
                            << newName
            + QStringList {"Column", "Calculation", "Interval", "Offset", "Incomplete"}
                            << newNameLabels
            + QStringList {"Column", "Calculation", "Interval", "Offset", "Incomplete values"};
    QTest::newRow("Offset") << "Offset"
                            << QStringList {"Columns", "Offset_Amount", "Offset_Direction", "Wraparound",
                                            "New_Value"}
                            << QStringList {"Columns", "Offset", "Direction", "wraparound", "New value"};
    QTest::newRow("Pseudonym") << "Pseudonym"
                               << newName + QStringList {"Column", "Prefix", "Start_At", "Seed"}
                               << newNameLabels + QStringList {"Column", "Prefix", "Start at", "Random seed"};
    QTest::newRow("Gather") << "Gather" << QStringList {"Columns", "Key_Column", "Value_Column"}
                            << QStringList {"Columns", "Key column name", "Value column name"};
    QTest::newRow("Spread") << "Spread"
                            << QStringList {"Key_Column", "Value_Column", "Missing_Value", "Min_New_Cols",
                                            "Max_New_Cols"}
                            << QStringList {"Key column", "Value column", "Missing value", "Min. new cols",
                                            "Max. new cols"};
}

// One row of data is enough because nothing is executed; the parameters only need an input with
// columns to be defined on. Comparing whole lists catches a missing, additional or reordered
// parameter, not just a changed word.
void TestColumnTransformsRegistry::parameterNamesAndLabels()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, names);
    QFETCH(QStringList, labels);

    FakeNode input({"a", "b", "c"}, 1);
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&input}, false);
    QVERIFY(transform);
    QCOMPARE(parameterNames(*transform), names);
    QCOMPARE(parameterLabels(*transform), labels);
}

// Each row describes one parameter as it is right after being defined: default value, the two
// highlight flags, integer limits and tool tip. An invalid QVariant in the value column means that
// the default is not compared.
void TestColumnTransformsRegistry::parameterFlags_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("highlightIfEmpty");
    QTest::addColumn<bool>("highlightIfZero");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("toolTip");

    // The upper limit expected of nearly all rows, also of those for text, columns and check
    // boxes, since the limits are read from every parameter whatever its type. Only the moving
    // interval has a lower one, 999999.
    const int most = 999999999;
    QTest::newRow("New Col name") << "New_Col"
                                  << "New_Name" << QVariant(QString()) << false << false << 0 << most
                                  << "The name for the new column.";
    QTest::newRow("New Col value") << "New_Col"
                                   << "New_Value" << QVariant(QString()) << false << false << 0 << most
                                   << "Value to populate the new column.";
    // Here both flags are set: the number of copies is to be highlighted when empty and also when
    // zero. Offset_Amount is the only other row that expects the second flag.
    QTest::newRow("Copies") << "Copy"
                            << "Copies" << QVariant(1) << true << true << 0 << most
                            << "The number of copies to make of each selected column.";
    QTest::newRow("Rename Cols") << "Rename_Cols"
                                 << "RenameColumns" << QVariant() << true << false << 0 << most
                                 << "Columns to be renamed.";
    // The minimum is 1 and not the usual 0, as a table cannot be reshaped to no columns. The
    // moving interval starts at 1 too, since an average needs at least one row.
    QTest::newRow("Reshape size")
        << "Reshape"
        << "New_Size" << QVariant(3) << true << false << 1 << most
        << "Change the data to have this many columns.\nThe new number of rows will be "
           "calculated automatically.";
    QTest::newRow("Moving column") << "Moving"
                                   << "Column" << QVariant() << true << false << 0 << most
                                   << "Calculate a moving average/median/sum/min/max for this column.";
    QTest::newRow("Moving calculation") << "Moving"
                                        << "Calculation" << QVariant("Average") << true << false << 0 << most
                                        << "Choose the statistic to be calculated.";
    QTest::newRow("Moving interval")
        << "Moving"
        << "Interval" << QVariant(7) << true << false << 1 << 999999
        << "The number of rows to calculate the moving average/median/sum/min/max/"
           "range over.\nClick the ? button for more details.";
    QTest::newRow("Moving incomplete")
        << "Moving"
        << "Incomplete" << QVariant("Set empty") << true << false << 0 << most
        << "Choose what to do for rows that do not have a full interval of data.";
    QTest::newRow("Offset amount") << "Offset"
                                   << "Offset_Amount" << QVariant(0) << true << true << 0 << most
                                   << "How many rows up or down to offset the selected column(s).";
    QTest::newRow("Offset direction")
        << "Offset"
        << "Offset_Direction" << QVariant("Down") << true << false << 0 << most << "The offset direction.";
    QTest::newRow("Offset wraparound") << "Offset"
                                       << "Wraparound" << QVariant(false) << true << false << 0 << most
                                       << "Check to wraparound values pushed off the top or bottom.";
    QTest::newRow("Offset new value") << "Offset"
                                      << "New_Value" << QVariant(QString()) << false << false << 0 << most
                                      << "The value to be set for any newly empty cells.";
    QTest::newRow("Pseudonym prefix") << "Pseudonym"
                                      << "Prefix" << QVariant("ID-") << true << false << 0 << most
                                      << "Prefix for the pseudonym. Can be empty.";
    QTest::newRow("Pseudonym start") << "Pseudonym"
                                     << "Start_At" << QVariant(1) << true << false << 0 << most
                                     << "Start pseudonym numbering at this value.";
    QTest::newRow("Pseudonym column") << "Pseudonym"
                                      << "Column" << QVariant() << true << false << 0 << most
                                      << "The column in the input dataset to pseudonymize.";
    QTest::newRow("Gather key") << "Gather"
                                << "Key_Column" << QVariant(QString()) << true << false << 0 << most
                                << "The name for the new key column.";
    QTest::newRow("Gather value") << "Gather"
                                  << "Value_Column" << QVariant(QString()) << true << false << 0 << most
                                  << "The name for the new value column.";
    // The tool tip's wording is the program's own, as users know it.
    QTest::newRow("Spread key") << "Spread"
                                << "Key_Column" << QVariant() << true << false << 0 << most
                                << "The column whose values are to be come new column headers.";
    QTest::newRow("Spread value") << "Spread"
                                  << "Value_Column" << QVariant() << true << false << 0 << most
                                  << "The column whose values will be spread.";
    QTest::newRow("Spread missing") << "Spread"
                                    << "Missing_Value" << QVariant(QString()) << false << false << 0 << most
                                    << "The value to set if no value found in the original dataset.";
    QTest::newRow("Spread minimum") << "Spread"
                                    << "Min_New_Cols" << QVariant(0) << true << false << 0 << most
                                    << "The minimum number of new columns to create.";
    QTest::newRow("Spread maximum")
        << "Spread"
        << "Max_New_Cols" << QVariant(100) << true << false << 0 << most
        << "The maximum number of new columns to create. Ignored if less than minimum.";
}

// Looks up one parameter of a newly defined transform and compares its attributes with the row.
// Nothing has been set on it, so value() still gives the default.
void TestColumnTransformsRegistry::parameterFlags()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, highlightIfEmpty);
    QFETCH(bool, highlightIfZero);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, toolTip);

    FakeNode input({"a", "b", "c"}, 1);
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&input}, false);
    QVERIFY(transform);
    const Parameter *parameter = transform->parameter(name);
    QVERIFY(parameter);
    // QVariant(QString()) counts as valid, so rows with an empty text default are compared; only
    // rows with a bare QVariant(), such as those for column choices, are skipped. The flags,
    // limits and tool tip are checked in either case.
    if (value.isValid())
        QCOMPARE(parameter->value(), value);
    QCOMPARE(parameter->highlightIfEmpty(), highlightIfEmpty);
    QCOMPARE(parameter->highlightIfZero(), highlightIfZero);
    QCOMPARE(parameter->minimumInt(), minimum);
    QCOMPARE(parameter->maximumInt(), maximum);
    QCOMPARE(parameter->toolTip(), toolTip);
}

// Takes only the reshaping identifiers, so the computing transforms are not held to this rule
// here.
void TestColumnTransformsRegistry::emptyWithoutExactlyOneInput_data()
{
    QTest::addColumn<QString>("identifier");
    for (const char *identifier : reshapingIdentifiers)
        QTest::newRow(identifier) << QString::fromLatin1(identifier);
}

// Checks that a transform executed with no input or with two gives a dataset without columns, and
// does so quietly: no error, no result text, no warnings and no information messages.
void TestColumnTransformsRegistry::emptyWithoutExactlyOneInput()
{
    QFETCH(QString, identifier);

    FakeNode first({"a", "b", "c"}, 2);
    FakeNode second({"a", "b", "c"}, 2);
    const QList<QList<UpstreamNode *>> inputLists {{}, {&first, &second}};
    for (const QList<UpstreamNode *> &inputs : inputLists) {
        // The transform is defined with one input, so its parameters are complete and only the
        // number of inputs given to execute() is wrong. A new one is made for each list, so that
        // messages from the first run cannot affect the second.
        std::unique_ptr<Transform> transform = definedTransform(identifier, {&first}, false);
        QVERIFY(transform);
        bool error = false;
        const Dataset result = transform->execute(inputs, &error);
        QVERIFY(!error);
        QVERIFY(result.hasNoColumns());
        QCOMPARE(transform->resultText(), QString());
        QCOMPARE(transform->warningMessages(), QStringList());
        QCOMPARE(transform->infoMessages(), QStringList());
    }
}

// The include that follows is needed because a class with Q_OBJECT is declared in a .cpp file:
// moc's code for it has to be compiled here, where the class definition is visible. It must be
// renamed along with the source file.
MORVANE_TEST(TestColumnTransformsRegistry)
#include "test_columntransforms_registry.moc"
