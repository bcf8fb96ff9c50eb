/*
 * Checks eleven transforms through the common Transform and Parameter interfaces: how they
 * describe themselves, which parameters they offer, how they copy and remember those parameters,
 * and how a run reports progress or stops. The figures that a normal run computes are not compared
 * here. Many tests come as a pair, where a data function lists one row per case and the function
 * of the same name without "_data" builds a FakeNode input, gets a transform from
 * definedTransform() and compares it with the row. The two run tests share prepared() and
 * valuesColumn(). All of it depends on the prototypes that initTestCase() registers and
 * cleanupTestCase() removes.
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
#include "transforms/unitindex.h"
#include "transformvalues.h"

#include <QtTest>

#include "services/runstoppedexception.h"

#include <memory>

namespace {

// Looks an identifier up in the registered prototypes. The pointer is borrowed, so callers must
// not delete it, and identity() checks it for null before using it.
const Transform *prototype(const QString &identifier)
{
    return findTransformPrototype(installedTransformPrototypes(), identifier);
}

// A column of 2500 values: numbers, with every other one empty when sparse.
Dataset valuesColumn(bool sparse)
{
    // The row count decides how many progress reports a run makes. With a report at rows 0, 1000
    // and 2000, 2500 rows give three reports, and the fractions in progress_data() are worked out
    // from this number, so changing it means recalculating them.
    Dataset dataset;
    dataset.setColumnCount(2);
    dataset.setHeader({"V", "K"});
    // V cycles through 0 to 6, so row 6 holds "6" and row 7 starts again at "0". When sparse, the
    // odd rows are empty, which leaves 1250 values and 1250 gaps. K is "k" in every row, so a
    // match on the second column puts all rows into a single group.
    for (int r = 0; r < 2500; ++r)
        dataset.appendRow({sparse && r % 2 == 1 ? QString() : QString::number(r % 7), QStringLiteral("k")},
                          false);
    return dataset;
}

// The transform defined on the input with the first column chosen wherever a column is asked for
// ("Matching_Columns" the second), then the values.
std::unique_ptr<Transform> prepared(const QString &identifier, UpstreamNode *input,
                                    const ParameterValues &values)
{
    // The input node has to outlive the returned transform, because a parameter can hold on to the
    // node's address, as the Script check in limitsAndHighlights() shows. The callers get this by
    // declaring the node before the transform, since locals are destroyed in reverse order.
    std::unique_ptr<Transform> transform = definedTransform(identifier, {input}, false);
    for (Parameter *parameter : transform->parameters()) {
        // Column numbers count from 1, so 1 is V and 2 is K. Matching on K while working on V
        // keeps the column that groups the rows apart from the column being filled.
        const int column = parameter->name() == QLatin1String("Matching_Columns") ? 2 : 1;
        // Only the two column types are filled in here. A parameter of another type keeps its
        // default unless the values passed in name it.
        if (parameter->type() == ParameterType::SingleColumn)
            parameter->setValue(parameter->columnVariant(column));
        else if (parameter->type() == ParameterType::Columns)
            parameter->setValue(parameter->columnsVariant({column}));
    }
    // The given values are applied last and in list order, so they win over both the defaults and
    // the column choices made above. Each name must belong to the transform, as the parameter
    // found is used without a null check.
    for (const auto &value : values)
        transform->parameter(value.first)->setValue(value.second);
    return transform;
}

// The names of all parameters of Units in their display order: 2 general ones followed by 11
// pairs, 24 in total. The order matters, since parameters() compares the whole list and
// rememberedValues_data() cuts off the first entry by position.
QStringList unitsParameterNames()
{
    // "Columns" has to stay first, because rememberedValues_data() drops it with mid(1).
    QStringList names {"Columns", "Dimension"};
    // The number in a name is the position of the dimension among the choices of "Dimension",
    // counted from 0. Angle is 0, Length 3, Temperature 7, Time 8 and Volume 10, so a dimension
    // inserted in the middle would shift the pairs after it and the numbers used in the other
    // tests.
    for (int dimension = 0; dimension <= 10; ++dimension)
        names << QStringLiteral("UnitsFrom%1").arg(dimension) << QStringLiteral("UnitsTo%1").arg(dimension);
    return names;
}

} // namespace

// QtTest runs the private slots in the order they are declared, with initTestCase() before the
// first and cleanupTestCase() after the last. A slot ending in "_data" is not a test of its own:
// it is called to fill the table for the slot with the matching name, which then runs once per
// row. A renamed test therefore needs its data function renamed with it. The class is declared in
// a .cpp, so the moc file is included at the very end, after the full class definition.
class TestOtherTransformsFamily : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identity_data();
    void identity();
    void otherTransformsInDisplayOrder();
    void parameters_data();
    void parameters();
    void defaults_data();
    void defaults();
    void limitsAndHighlights();
    void enabledStates_data();
    void enabledStates();
    void cloneCarriesEveryField_data();
    void cloneCarriesEveryField();
    void cloneWithoutParameters();
    void rememberedValues_data();
    void rememberedValues();
    void everyValueComesBack_data();
    void everyValueComesBack();
    void everyChoiceComesBack_data();
    void everyChoiceComesBack();
    void withoutOneInputNothingRuns_data();
    void withoutOneInputNothingRuns();
    void progress_data();
    void progress();
    void stopAtAProgressReport_data();
    void stopAtAProgressReport();
};

void TestOtherTransformsFamily::initTestCase()
{
    // This setup happens once for the whole class, not once per row, so the tests share the
    // registered prototypes and must leave them unchanged.
    buildUnitIndex();
    registerTestTransforms();
}

void TestOtherTransformsFamily::cleanupTestCase()
{
    // Remembered values are cleared as well as the prototypes, so that what rememberedValues()
    // leaves behind does not carry over to whatever runs next.
    removeTransformPrototypes();
    TransformFamilyChecks::removeRememberedValues();
}

void TestOtherTransformsFamily::identity_data()
{
    // The values of a row are streamed in the order of these columns, and QtTest checks each one
    // against its column's type. That check cannot notice two swapped booleans, so the order
    // hidesDisabled, advanced, comparesChanges needs care when a row is added. A plain string
    // literal is stored as a QString and so fits the QString columns.
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<bool>("hidesDisabled");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("comparesChanges");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("someKeywords");

    // The number is the type id expected for this transform. It is written out as a literal, so
    // giving a transform a different id makes its row fail rather than passing silently.
    QTest::newRow("Impute") << "Impute" << 24 << true << true << true << "Infer values of missing data."
                            << QStringList {"impute",  "imputation", "guess",    "fill",
                                            "missing", "empty",      "completes"};
    QTest::newRow("Outliers") << "Outliers" << 38 << true << true << true << "Find outlier numerical values."
                              << QStringList {"deviation", "iqr", "zscore", "z", "winsorize", "outliers"};
    QTest::newRow("Random") << "Random" << 42 << true << true << false
                            << "Add a new column filled with pseudo-random values."
                            << QStringList {"random", "seed", "synthetic", "generator", "psuedo", "pseudo"};
    QTest::newRow("Stamp") << "Stamp" << 62 << true << true << false
                           << "Add a stamp with processing date, time and other information."
                           << QStringList {"stamp", "stamps", "timestamp", "datestamp", "created"};
    QTest::newRow("Javascript") << "Javascript" << 28 << false << true << false
                                << "Script your own custom transform in Javascript."
                                << QStringList {"javascript", "ecma", "numberic", "maths", "scripting"};
    QTest::newRow("Units") << "Units" << 72 << true << true << true
                           << "Change units of time, length, temperature etc."
                           << QStringList {"units", "si", "imperial", "weights",
                                           "speed", "to", "from",     "dimensions"};
    QTest::newRow("Hash") << "Hash" << 21 << true << true << true << "Perform a one-way hashing."
                          << QStringList {"hashing", "sha3", "keccak", "hmac", "anonimise", "masking"};
    QTest::newRow("Substitute") << "Substitute" << 64 << false << true << false
                                << "Substitute column values into text."
                                << QStringList {"replaces", "templates", "into", "concatenates"};
    QTest::newRow("UUID") << "UUID" << 73 << true << true << false
                          << "Add a new column, filled with Universally Unique Identifiers."
                          << QStringList {"uuid", "unique", "guid", "globally"};
    // Transpose is the one row where all three flags are false, and the only transform here that
    // is not advanced.
    QTest::newRow("Transpose") << "Transpose" << 68 << false << false << false << "Swap rows and columns."
                               << QStringList {"transpose", "transposes", "rotates", "into"};
    QTest::newRow("Clone") << "Clone" << 4 << false << true << false
                           << "Make an identical copy. Can be useful to improve the Center pane layout."
                           << QStringList {"clone", "clones", "copy", "copies", "exact", "duplicates"};
}

void TestOtherTransformsFamily::identity()
{
    QFETCH(QString, identifier);
    QFETCH(int, typeId);
    QFETCH(bool, hidesDisabled);
    QFETCH(bool, advanced);
    QFETCH(bool, comparesChanges);
    QFETCH(QString, description);
    QFETCH(QStringList, someKeywords);

    // The identifier is passed twice because these transforms use the same text in both places.
    // otherTransformsInDisplayOrder() relies on the same match when it compares display names with
    // these words.
    TransformFamilyChecks::checkPrototype(identifier, typeId, identifier, TransformCategory::Other,
                                          hidesDisabled);
    const Transform *found = prototype(identifier);
    // QVERIFY leaves the function when it fails, so the lines below never use a null prototype.
    QVERIFY(found);
    QCOMPARE(found->isAdvanced(), advanced);
    QCOMPARE(found->canCompareChanges(), comparesChanges);
    QVERIFY(!found->hasDrilldown());
    QVERIFY(!found->usesDates());
    // One input is both the minimum and the maximum, which is the rule that
    // withoutOneInputNothingRuns() tries out with none and with two.
    QCOMPARE(found->minInputs(), 1);
    QCOMPARE(found->maxInputs(), 1);
    QCOMPARE(found->description(), description);
    // The check goes one way: each listed word must be among the keywords, while further keywords
    // do not fail the row. Words are looked up exactly as written, so spellings such as "numberic"
    // and "psuedo" must agree on both sides.
    for (const QString &word : someKeywords)
        QVERIFY2(found->keywords().contains(word), qPrintable(word));
}

void TestOtherTransformsFamily::otherTransformsInDisplayOrder()
{
    // The order ignores upper and lower case. "Units" comes before "UUID" because n sorts before
    // u, whereas a plain comparison by character code would put the capital U of "UUID" before the
    // small n and swap the two.
    const QStringList expected {"Clone", "Hash",       "Impute",    "Javascript", "Outliers", "Random",
                                "Stamp", "Substitute", "Transpose", "Units",      "UUID"};
    QStringList names;
    // The names are collected in the order of the prototype list and are not sorted here, so the
    // comparison tests that list's own order. Transforms outside the expected names are skipped,
    // which lets others join the category without breaking the test, but a missing or repeated
    // name still shows up as a different list.
    for (const Transform *transform : installedTransformPrototypes()) {
        if (transform->category() == int(TransformCategory::Other)
            && expected.contains(transform->displayName()))
            names.append(transform->displayName());
    }
    QCOMPARE(names, expected);
}

void TestOtherTransformsFamily::parameters_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("Impute") << "Impute" << QStringList {"Columns",          "Using",      "Of",
                                                        "Matching_Columns", "Match_Type", "Case_Sensitive"}
                            << QStringList {"Columns",          "Using",    "Of",
                                            "Matching columns", "Matching", "case sensitive"};
    QTest::newRow("Outliers") << "Outliers" << QStringList {"Column",    "Score_By",    "Threshold", "Action",
                                                            "New_Value", "Non_Numeric", "Add_Scores"}
                              << QStringList {"Column", "Score by",    "Threshold",       "Action",
                                              "Value",  "Non-numeric", "add score column"};
    // Labels can repeat while names cannot: Random has three parameters labelled "Minimum", one
    // each for reals, integers and dates. That is why the tests look parameters up by name and
    // compare the labels only as a list, position by position.
    QTest::newRow("Random") << "Random"
                            << QStringList {"New_Name",     "Type",        "Seed",        "Minimum_Real",
                                            "Maximum_Real", "Minimum_Int", "Maximum_Int", "Minimum_Date",
                                            "Maximum_Date", "Date_Format", "Text_Values"}
                            << QStringList {"New column name", "Type",    "Seed",    "Minimum",
                                            "Maximum",         "Minimum", "Maximum", "Minimum",
                                            "Maximum",         "Format",  "Values"};
    QTest::newRow("Stamp") << "Stamp" << QStringList {"Format", "Position", "New_Name"}
                           << QStringList {"Format", "Position", "New column name"};
    QTest::newRow("Javascript") << "Javascript" << QStringList {"New_Name", "Type_As", "Script"}
                                << QStringList {"New column name", "Type columns as", "Javascript"};
    // Builds the labels to go with unitsParameterNames(): two general labels, then "From" and "To"
    // eleven times, 24 in all. Both loops must cover the same range, or the two lists no longer
    // line up.
    QStringList unitsLabels {"Columns", "Dimension"};
    for (int dimension = 0; dimension <= 10; ++dimension)
        unitsLabels << "From"
                    << "To";
    QTest::newRow("Units") << "Units" << unitsParameterNames() << unitsLabels;
    QTest::newRow("Hash") << "Hash" << QStringList {"Columns", "Hashing", "Secret"}
                          << QStringList {"Columns", "Algorithm", "Secret"};
    QTest::newRow("Substitute") << "Substitute" << QStringList {"New_Name", "Script"}
                                << QStringList {"New column name", "Substitution script"};
    QTest::newRow("UUID") << "UUID" << QStringList {"New_Name", "Format"}
                          << QStringList {"New column name", "Format"};
    QTest::newRow("Transpose") << "Transpose" << QStringList {"Header"} << QStringList {"has header"};
    QTest::newRow("Clone") << "Clone" << QStringList() << QStringList();
}

void TestOtherTransformsFamily::parameters()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, names);
    QFETCH(QStringList, labels);

    FakeNode input({"a", "b", "c"}, 2);
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&input}, false);
    // Whole lists are compared, so an added, missing or moved parameter fails the row, not just a
    // renamed one. Clone has no parameters and is expected to give two empty lists.
    QCOMPARE(parameterNames(*transform), names);
    QCOMPARE(parameterLabels(*transform), labels);
}

void TestOtherTransformsFamily::defaults_data()
{
    // Each row covers one parameter: its value straight after the transform is defined, and the
    // complete list of choices in order. An empty list of choices stands for a parameter that
    // offers none, such as a number, a date or free text.
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("choices");

    const QDate today = QDate::currentDate();
    QTest::newRow("Impute Using") << "Impute"
                                  << "Using" << QVariant("Mode") << QStringList {"Average", "Median", "Mode"};
    QTest::newRow("Impute Of") << "Impute"
                               << "Of" << QVariant("All rows")
                               << QStringList {"All rows", "Rows with matching values for:"};
    QTest::newRow("Impute Match_Type")
        << "Impute"
        << "Match_Type" << QVariant("Exact match") << QStringList {"Exact match", "Best match"};
    QTest::newRow("Impute Case_Sensitive") << "Impute"
                                           << "Case_Sensitive" << QVariant(true) << QStringList();
    QTest::newRow("Outliers Score_By") << "Outliers"
                                       << "Score_By" << QVariant("Inter Quartile Range")
                                       << QStringList {"Inter Quartile Range", "Standard Deviation"};
    QTest::newRow("Outliers Threshold") << "Outliers"
                                        << "Threshold" << QVariant(1.5) << QStringList();
    QTest::newRow("Outliers Action") << "Outliers"
                                     << "Action" << QVariant("Change to threshold")
                                     << QStringList {"Change to threshold", "Remove outlier rows",
                                                     "Keep outlier rows", "Set value"};
    QTest::newRow("Outliers New_Value") << "Outliers"
                                        << "New_Value" << QVariant(QString()) << QStringList();
    QTest::newRow("Outliers Non_Numeric") << "Outliers"
                                          << "Non_Numeric" << QVariant("Treat as not outlier")
                                          << QStringList {"Treat as not outlier", "Treat as outlier"};
    QTest::newRow("Outliers Add_Scores") << "Outliers"
                                         << "Add_Scores" << QVariant(false) << QStringList();
    QTest::newRow("Random New_Name") << "Random"
                                     << "New_Name" << QVariant("Random") << QStringList();
    QTest::newRow("Random Type") << "Random"
                                 << "Type" << QVariant("Real")
                                 << QStringList {"Real", "Integer", "Date", "Text"};
    QTest::newRow("Random Maximum_Real") << "Random"
                                         << "Maximum_Real" << QVariant(1.0) << QStringList();
    QTest::newRow("Random Maximum_Int") << "Random"
                                        << "Maximum_Int" << QVariant(100) << QStringList();
    QTest::newRow("Random Minimum_Date") << "Random"
                                         << "Minimum_Date" << QVariant(today) << QStringList();
    QTest::newRow("Random Maximum_Date") << "Random"
                                         << "Maximum_Date" << QVariant(today) << QStringList();
    QTest::newRow("Random Date_Format") << "Random"
                                        << "Date_Format" << QVariant("yyyy-MM-dd") << QStringList();
    QTest::newRow("Random Text_Values") << "Random"
                                        << "Text_Values" << QVariant("Value1,Value2") << QStringList();
    QTest::newRow("Stamp Format") << "Stamp"
                                  << "Format" << QVariant("-- d/M/yyyy HH:mm:ss --") << QStringList();
    QTest::newRow("Stamp Position") << "Stamp"
                                    << "Position" << QVariant("At start")
                                    << QStringList {"At start", "At end", "Every row"};
    QTest::newRow("Stamp New_Name") << "Stamp"
                                    << "New_Name" << QVariant("Stamp") << QStringList();
    QTest::newRow("Javascript Type_As")
        << "Javascript"
        << "Type_As" << QVariant("Number/Boolean/String") << QStringList {"Number/Boolean/String", "String"};
    QTest::newRow("Javascript Script")
        << "Javascript"
        << "Script" << QVariant("// see help (? button top right) for details\nreturn \"Hello world!\";")
        << QStringList();
    QTest::newRow("Units Dimension") << "Units"
                                     << "Dimension" << QVariant("Time")
                                     << QStringList {"Angle", "Area",     "Energy",   "Length",
                                                     "Mass",  "Power",    "Pressure", "Temperature",
                                                     "Time",  "Velocity", "Volume"};
    // The 7 is the position of Temperature in the list of dimensions in the row above, counting
    // from 0. The default dimension is Time, so this also shows that the pair of a dimension that
    // is not selected already has its choices and default.
    QTest::newRow("Units From of temperature") << "Units"
                                               << "UnitsFrom7" << QVariant("Celsius/Centigrade")
                                               << QStringList {"Celsius/Centigrade", "Fahrenheit", "Kelvin"};
    // The default is the first entry, "<select>", which names no algorithm. limitsAndHighlights()
    // checks that this first choice is highlighted, and the progress row for Hash picks "MD5"
    // explicitly.
    QTest::newRow("Hash Hashing") << "Hash"
                                  << "Hashing" << QVariant("<select>")
                                  << QStringList {"<select>", "SHA1",     "SHA-256",    "SHA-512",
                                                  "SHA3-256", "SHA3-512", "Keccak-256", "Keccak-512",
                                                  "MD5",      "HMAC-MD5"};
    QTest::newRow("Substitute Script") << "Substitute"
                                       << "Script" << QVariant("First column value is $(1)") << QStringList();
    QTest::newRow("UUID Format") << "UUID"
                                 << "Format" << QVariant("Standard")
                                 << QStringList {"Standard", "Without braces", "Without braces or dashes"};
    QTest::newRow("Transpose Header") << "Transpose"
                                      << "Header" << QVariant(false) << QStringList();
}

void TestOtherTransformsFamily::defaults()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QStringList, choices);

    FakeNode input({"a", "b"}, 2);
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&input}, false);
    const Parameter *parameter = transform->parameter(name);
    // A misspelled name in a row is reported here as a failure instead of a null pointer being
    // used in the next line.
    QVERIFY(parameter);
    QCOMPARE(parameter->value(), value);
    // A parameter without choices yields an empty list here, so this one comparison serves both
    // kinds of row.
    QCOMPARE(parameter->choices().toStringList(), choices);
}

void TestOtherTransformsFamily::limitsAndHighlights()
{
    FakeNode one({"a"}, 2);
    // Transforms that are examined more than once are kept in a named pointer. The others are
    // temporaries that live only to the end of their statement, so nothing obtained from them may
    // be stored for later.
    const std::unique_ptr<Transform> outliers = definedTransform(QStringLiteral("Outliers"), {&one}, false);
    QCOMPARE(outliers->parameter("Threshold")->minimumReal(), 1.0);
    QCOMPARE(outliers->parameter("Threshold")->maximumReal(), 100.0);
    QVERIFY(!outliers->parameter("New_Value")->highlightIfEmpty());
    // The only column of the input is chosen; with more columns none is.
    QCOMPARE(outliers->parameter("Column")->columnIndexValue(), 1);
    QCOMPARE(
        definedTransform(QStringLiteral("Impute"), {&one}, false)->parameter("Columns")->columnsValue(false),
        QList<int> {1});
    // The same kind of column parameter stays empty when the input has two columns, since there is
    // no single obvious choice. prepared() therefore has to choose a column itself for its
    // two-column data.
    FakeNode two({"a", "b"}, 2);
    QVERIFY(definedTransform(QStringLiteral("Hash"), {&two}, false)
                ->parameter("Columns")
                ->columnsValue(false)
                .isEmpty());

    const std::unique_ptr<Transform> random = definedTransform(QStringLiteral("Random"), {&one}, false);
    // The seed may be any non-negative 32-bit int. Its default has no fixed value in
    // defaults_data(); further down only an upper bound on it is checked.
    QCOMPARE(random->parameter("Seed")->minimumInt(), 0);
    QCOMPARE(random->parameter("Seed")->maximumInt(), 2147483647);
    QCOMPARE(random->parameter("Minimum_Int")->minimumInt(), std::numeric_limits<int>::min());
    QCOMPARE(random->parameter("Maximum_Real")->maximumReal(), 999999999999999.0);
    QCOMPARE(random->parameter("Minimum_Real")->minimumReal(), -999999999999999.0);
    QVERIFY(random->parameter("Seed")->intValue() < 86400000);

    QVERIFY(definedTransform(QStringLiteral("Hash"), {&one}, false)
                ->parameter("Hashing")
                ->highlightFirstChoice());

    // The tool tips that are put together from the choices.
    QCOMPARE(
        outliers->parameter("Score_By")->toolTip(),
        QStringLiteral("How to score outliers.\nInter Quartile Range: Number of IQRs above Q3 or below Q1.\n"
                       "Standard Deviation: Number of Standard Deviations from average (mean)."));
    const std::unique_ptr<Transform> impute = definedTransform(QStringLiteral("Impute"), {&one}, false);
    // The quoted parts of the text are the choices of "Of" themselves. Renaming a choice changes
    // this tool tip and also the rows for "Of" in defaults_data(), enabledStates_data() and
    // progress_data().
    QCOMPARE(impute->parameter("Of")->toolTip(),
             QStringLiteral(
                 "What rows to use when imputing values.\n'All rows' uses all non-empty values in the same "
                 "column.\n'Rows with matching values for:' uses values in the same column which have "
                 "matching values for the columns selected below. It can be slow for large datasets.\n"
                 "Click the ? button for more details."));
    QCOMPARE(impute->parameter("Match_Type")->toolTip(),
             QStringLiteral(
                 "What matches to accept.\n'Exact match' only uses matches where all values in the columns "
                 "above match.\n'Best match' uses the best matches. If there are no matches then it uses "
                 "all non-empty values in the same column.\nClick the ? button for more details."));
    // Compares addresses: the Script parameter must point to the very node the transform was
    // defined on, not to a copy. This is also why a node has to outlive the transforms defined on
    // it.
    QCOMPARE(definedTransform(QStringLiteral("Javascript"), {&one}, false)->parameter("Script")->node(),
             &one);
}

void TestOtherTransformsFamily::enabledStates_data()
{
    // Each row sets one choice and lists parameters that must then be enabled or disabled. The
    // lists need not be complete: "Random real" names Minimum_Int but not Maximum_Int, and a
    // parameter in neither list is not checked.
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("choiceName");
    QTest::addColumn<QVariant>("choice");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");

    QTest::newRow("Impute all rows") << "Impute"
                                     << "Of" << QVariant("All rows") << QStringList()
                                     << QStringList {"Matching_Columns", "Match_Type", "Case_Sensitive"};
    QTest::newRow("Impute matching") << "Impute"
                                     << "Of" << QVariant("Rows with matching values for:")
                                     << QStringList {"Matching_Columns", "Match_Type", "Case_Sensitive"}
                                     << QStringList();
    QTest::newRow("Outliers to threshold") << "Outliers"
                                           << "Action" << QVariant("Change to threshold") << QStringList()
                                           << QStringList {"New_Value", "Non_Numeric"};
    QTest::newRow("Outliers set value")
        << "Outliers"
        << "Action" << QVariant("Set value") << QStringList {"New_Value", "Non_Numeric"} << QStringList();
    QTest::newRow("Outliers remove") << "Outliers"
                                     << "Action" << QVariant("Remove outlier rows")
                                     << QStringList {"Non_Numeric"} << QStringList {"New_Value"};
    QTest::newRow("Random real") << "Random"
                                 << "Type" << QVariant("Real") << QStringList {"Minimum_Real", "Maximum_Real"}
                                 << QStringList {"Minimum_Int", "Maximum_Date", "Date_Format", "Text_Values"};
    QTest::newRow("Random date") << "Random"
                                 << "Type" << QVariant("Date")
                                 << QStringList {"Minimum_Date", "Maximum_Date", "Date_Format"}
                                 << QStringList {"Minimum_Real", "Maximum_Int", "Text_Values"};
    QTest::newRow("Random text") << "Random"
                                 << "Type" << QVariant("Text") << QStringList {"Text_Values"}
                                 << QStringList {"Minimum_Real", "Minimum_Int", "Minimum_Date",
                                                 "Date_Format"};
    QTest::newRow("Stamp at start") << "Stamp"
                                    << "Position" << QVariant("At start") << QStringList()
                                    << QStringList {"New_Name"};
    QTest::newRow("Stamp every row") << "Stamp"
                                     << "Position" << QVariant("Every row") << QStringList {"New_Name"}
                                     << QStringList();
    QTest::newRow("Hash MD5") << "Hash"
                              << "Hashing" << QVariant("MD5") << QStringList() << QStringList {"Secret"};
    QTest::newRow("Hash HMAC") << "Hash"
                               << "Hashing" << QVariant("HMAC-MD5") << QStringList {"Secret"}
                               << QStringList();
    // Length is dimension 3, so only pair 3 should be usable. Pair 8 belongs to Time, the default,
    // and shows that the old selection is switched off again; 0 and 10 are the two ends of the
    // range.
    QTest::newRow("Units length") << "Units"
                                  << "Dimension" << QVariant("Length")
                                  << QStringList {"UnitsFrom3", "UnitsTo3"}
                                  << QStringList {"UnitsFrom8", "UnitsTo8", "UnitsFrom0", "UnitsTo10"};
}

void TestOtherTransformsFamily::enabledStates()
{
    QFETCH(QString, identifier);
    QFETCH(QString, choiceName);
    QFETCH(QVariant, choice);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);

    FakeNode input({"a", "b", "c"}, 2);
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&input}, false);
    transform->parameter(choiceName)->setValue(choice);
    // The states arrive as pairs of name and flag. Putting them in a hash allows lookup by name,
    // and if a name came twice the later flag would count.
    QHash<QString, bool> states;
    for (const auto &state : transform->parameterEnabledStates())
        states.insert(state.first, state.second);
    // A parameter that the transform does not mention counts as enabled, hence the default of
    // true. For the disabled list below that default would hide a missing entry, so there the name
    // must be present and its flag false.
    for (const QString &name : enabled)
        QVERIFY2(states.value(name, true), qPrintable(name));
    for (const QString &name : disabled)
        QVERIFY2(states.contains(name) && !states.value(name), qPrintable(name));
}

// One row for each transform that has parameters. Clone is left out because it has none, and
// cloneWithoutParameters() handles it. everyValueComesBack_data() and everyChoiceComesBack_data()
// call this function too, so an identifier added here enters three tests.
void TestOtherTransformsFamily::cloneCarriesEveryField_data()
{
    QTest::addColumn<QString>("identifier");
    for (const char *identifier : {"Impute", "Outliers", "Random", "Stamp", "Javascript", "Units", "Hash",
                                   "Substitute", "UUID", "Transpose"})
        QTest::newRow(identifier) << QString::fromLatin1(identifier);
}

void TestOtherTransformsFamily::cloneCarriesEveryField()
{
    QFETCH(QString, identifier);
    TransformFamilyChecks::checkCloneCarriesEveryField(identifier);
}

void TestOtherTransformsFamily::cloneWithoutParameters()
{
    FakeNode input({"a"}, 1);
    const std::unique_ptr<Transform> transform = definedTransform(QStringLiteral("Clone"), {&input}, false);
    QVERIFY(transform->parameters().isEmpty());
    // clone() hands over a new object that the caller must delete, so it goes straight into a
    // unique_ptr.
    const std::unique_ptr<Transform> copy(transform->clone());
    // Equal meta objects mean that the copy has the same concrete class, which is the one thing
    // left to compare when there are no parameters.
    QCOMPARE(copy->metaObject(), transform->metaObject());
    QVERIFY(copy->parameters().isEmpty());
}

void TestOtherTransformsFamily::rememberedValues_data()
{
    QTest::addColumn<QString>("identifier");
    // Names the parameters whose values are expected to be remembered. Column choices are absent
    // throughout, as are the Seed of Random, the Secret of Hash and the Script of Javascript.
    // New_Name is listed for Stamp but not for Random, Javascript or UUID, so the lists cannot be
    // derived from the parameter names alone.
    QTest::addColumn<QStringList>("remembered");

    QTest::newRow("Impute") << "Impute" << QStringList {"Using", "Of", "Match_Type", "Case_Sensitive"};
    QTest::newRow("Outliers") << "Outliers" << QStringList {"Score_By",  "Threshold",   "Action",
                                                            "New_Value", "Non_Numeric", "Add_Scores"};
    QTest::newRow("Random") << "Random" << QStringList {"Type",         "Minimum_Real", "Maximum_Real",
                                                        "Minimum_Int",  "Maximum_Int",  "Minimum_Date",
                                                        "Maximum_Date", "Date_Format",  "Text_Values"};
    QTest::newRow("Stamp") << "Stamp" << QStringList {"Format", "Position", "New_Name"};
    QTest::newRow("Javascript") << "Javascript" << QStringList {"Type_As"};
    // mid(1) drops "Columns" and keeps "Dimension" with all 22 unit parameters.
    QTest::newRow("Units") << "Units" << QStringList(unitsParameterNames().mid(1));
    QTest::newRow("Hash") << "Hash" << QStringList {"Hashing"};
    QTest::newRow("UUID") << "UUID" << QStringList {"Format"};
    QTest::newRow("Transpose") << "Transpose" << QStringList {"Header"};
}

void TestOtherTransformsFamily::rememberedValues()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, remembered);
    TransformFamilyChecks::checkRememberedValues(identifier, remembered);
}

void TestOtherTransformsFamily::everyValueComesBack_data()
{
    // QtTest finds the data function by the name of the test, so this one has to exist even though
    // it only borrows the rows of another test.
    cloneCarriesEveryField_data();
}

void TestOtherTransformsFamily::everyValueComesBack()
{
    QFETCH(QString, identifier);
    TransformFamilyChecks::checkEveryValueComesBack(identifier);
}

void TestOtherTransformsFamily::everyChoiceComesBack_data()
{
    cloneCarriesEveryField_data();
}

void TestOtherTransformsFamily::everyChoiceComesBack()
{
    QFETCH(QString, identifier);
    TransformFamilyChecks::checkEveryChoiceComesBack(identifier);
}

void TestOtherTransformsFamily::withoutOneInputNothingRuns_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("inputCount");
    for (const char *identifier : {"Impute", "Outliers", "Random", "Stamp", "Javascript", "Units", "Hash",
                                   "Substitute", "UUID", "Transpose", "Clone"}) {
        // Two rows per transform, with none and with two inputs, lie on either side of the one
        // input required. addRow() formats the row's name like printf, which keeps names such as
        // "Hash none" and "Hash two" distinct.
        QTest::addRow("%s none", identifier) << QString::fromLatin1(identifier) << 0;
        QTest::addRow("%s two", identifier) << QString::fromLatin1(identifier) << 2;
    }
}

void TestOtherTransformsFamily::withoutOneInputNothingRuns()
{
    QFETCH(QString, identifier);
    QFETCH(int, inputCount);

    FakeNode first({"a"}, 2);
    FakeNode second({"a"}, 2);
    // The transform is defined properly on one input, and only the list given to execute() is
    // wrong. The empty result thus comes from the number of inputs at run time and not from a
    // transform that was never set up.
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&first}, false);
    // mid(0, 0) gives an empty list and mid(0, 2) gives both nodes.
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    bool error = false;
    const Dataset result = transform->execute(upstream, &error);
    // A wrong number of inputs is not treated as an error: the result is an empty dataset, with no
    // error flag, warning or message.
    QVERIFY(!error);
    QCOMPARE(result.columnCount(), 0);
    QCOMPARE(result.rowCount(), 0);
    QVERIFY(transform->warningMessages().isEmpty());
    QVERIFY(transform->infoMessages().isEmpty());
}

void TestOtherTransformsFamily::progress_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<bool>("sparse");
    QTest::addColumn<QList<double>>("fractions");

    // Reports at rows 0, 1000 and 2000 of 2500 give 0, 0.4 and 0.8. There is no closing report of
    // 1.0, so a caller cannot take the last fraction as a sign that the run has finished.
    const QList<double> everyThousand {0.0, 0.4, 0.8};
    // The numbers drawn in the first half, their texts made in the second.
    QTest::newRow("Random, drawn then written")
        << "Random" << ParameterValues() << false << QList<double> {0.0, 0.2, 0.4, 0.5, 0.7, 0.9};
    QTest::newRow("Stamp") << "Stamp" << ParameterValues {{"Position", "Every row"}} << false
                           << everyThousand;
    QTest::newRow("Javascript") << "Javascript" << ParameterValues() << false << everyThousand;
    // Time is the default dimension and has position 8, so setting UnitsTo8 is enough to choose
    // the target unit without touching "Dimension".
    QTest::newRow("Units") << "Units" << ParameterValues {{"UnitsTo8", "Minutes"}} << false << everyThousand;
    QTest::newRow("Hash") << "Hash" << ParameterValues {{"Hashing", "MD5"}} << false << everyThousand;
    QTest::newRow("Substitute") << "Substitute" << ParameterValues() << false << everyThousand;
    QTest::newRow("UUID") << "UUID" << ParameterValues() << false << everyThousand;
    // The divisor is 2501, one more than the number of data rows, so the fractions are about
    // 0.39984 and 0.79968. The tolerance in progress() is tight enough to tell these from 0.4 and
    // 0.8.
    QTest::newRow("Transpose") << "Transpose" << ParameterValues() << false
                               << QList<double> {0.0, 1000.0 / 2501, 2000.0 / 2501};
    // The count runs over all 2500 rows, empty or not, so row 1000 reports 0.4. The matching case
    // below differs in its second half, which counts only the 1250 empty cells: the report at cell
    // 1000 is 0.5 + 0.5 * 1000 / 1250 = 0.9.
    QTest::newRow("Impute, all rows, by row")
        << "Impute" << ParameterValues() << true << QList<double> {0.0, 0.4, 0.8};
    // The rows grouped by key in the first half, the 1,250 empty cells filled in the second.
    QTest::newRow("Impute, matching, rows then empty cells")
        << "Impute" << ParameterValues {{"Of", "Rows with matching values for:"}} << true
        << QList<double> {0.0, 0.2, 0.4, 0.5, 0.9};
    // The phases start at 0, 0.33 and 0.66 and are 0.33, 0.33 and 0.34 wide, which adds up to 1.
    // Each one goes through all the rows, so row 2000 of the last phase reports 0.66 + 0.34 * 0.8
    // = 0.932.
    QTest::newRow("Outliers, three phases") << "Outliers" << ParameterValues() << false
                                            << QList<double> {0.0,  0.33 * 0.4,        0.33 * 0.8,
                                                              0.33, 0.33 + 0.33 * 0.4, 0.33 + 0.33 * 0.8,
                                                              0.66, 0.66 + 0.34 * 0.4, 0.66 + 0.34 * 0.8};
}

void TestOtherTransformsFamily::progress()
{
    QFETCH(QString, identifier);
    QFETCH(ParameterValues, values);
    QFETCH(bool, sparse);
    QFETCH(QList<double>, fractions);

    FakeNode input;
    input.setDataset(valuesColumn(sparse));
    const std::unique_ptr<Transform> transform = prepared(identifier, &input, values);
    QList<double> reported;
    // The callback writes to a local by reference, so it is only valid while this function runs.
    // Fractions are just collected here and compared after the run, as a failed check inside the
    // callback would merely leave the callback.
    transform->setProgressCallback([&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    transform->execute({&input}, &error);
    QVERIFY(!error);
    // The sizes are compared first because the loop reads both lists by the same index. An extra
    // or missing report ends the test here.
    QCOMPARE(reported.size(), fractions.size());
    // An absolute tolerance is used because sums such as 0.33 + 0.33 * 0.4 are rounded, and
    // because the expected 0.0 does not suit the relative comparison that QCOMPARE applies to
    // doubles.
    for (int i = 0; i < fractions.size(); ++i)
        QVERIFY2(qAbs(reported.at(i) - fractions.at(i)) < 1e-9, qPrintable(QString::number(reported.at(i))));
}

void TestOtherTransformsFamily::stopAtAProgressReport_data()
{
    // Uses the same rows as progress(). Each of them expects at least three reports, so there is
    // always a second one to stop at and a further one that must not come.
    progress_data();
}

void TestOtherTransformsFamily::stopAtAProgressReport()
{
    QFETCH(QString, identifier);
    QFETCH(ParameterValues, values);
    QFETCH(bool, sparse);
    QFETCH(QList<double>, fractions);

    FakeNode input;
    input.setDataset(valuesColumn(sparse));
    const std::unique_ptr<Transform> transform = prepared(identifier, &input, values);
    // The stop arrives at the second report, in the middle of the rows.
    int reports = 0;
    transform->setProgressCallback([&reports](double) {
        // The first report comes at row 0, before any work is done, so throwing there would prove
        // little. The second falls at row 1000 in the first pass over the rows, for example at 0.2
        // for Random and 0.4 for Stamp.
        if (++reports == 2)
            throw RunStoppedException();
    });
    bool error = false;
    // The exception must leave execute() with its type intact. If a transform caught it and
    // returned normally, or turned it into the error flag, this check would fail.
    QVERIFY_EXCEPTION_THROWN(transform->execute({&input}, &error), RunStoppedException);
    // A count of exactly 2 shows that the transform made no further report after the exception,
    // such as one from a later phase or during clean-up.
    QCOMPARE(reports, 2);
    // The expected fractions come along with the shared rows and play no part in this test.
    Q_UNUSED(fractions)
}

MORVANE_TEST(TestOtherTransformsFamily)
#include "test_othertransforms_family.moc"
