/*
 * Holds the format transforms to literal tables of what they must expose: identity and flags,
 * parameter order, defaults, choices, tool tips and values that must come back. Qt Test drives it:
 * a slot ending in _data fills a table, and the slot of the same name without that ending runs
 * once per row and reads the columns with QFETCH. One table, prototypes_data, feeds five tests.
 * The prototypes registered in initTestCase are shared by the whole run and removed in
 * cleanupTestCase. Several tests only pass their row to TransformFamilyChecks, so the expected
 * values live here and the checking there.
 */
#include "fakenode.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transformfamilychecks.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"

#include <QtTest>

#include <memory>

namespace {

// "name:type:label" of each parameter, in definition order.
QStringList parameterOutline(const Transform &transform)
{
    QStringList outline;
    // The type goes in as the integer behind ParameterType, so the outlines pin the enum's numbers
    // as well as the names. Inserting an enumerator in the middle would change entries such as
    // "Length:8:Length" in many rows.
    for (const Parameter *parameter : transform.parameters())
        outline.append(QStringLiteral("%1:%2:%3")
                           .arg(parameter->name())
                           .arg(int(parameter->type()))
                           .arg(parameter->label()));
    return outline;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order. It
// treats initTestCase, cleanupTestCase and the _data slots specially, so those names must keep
// their exact spelling.
class TestFormatTransformsRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void prototypes_data();
    void prototypes();
    void formatTransformsInDisplayOrder();
    void parametersInOrder_data();
    void parametersInOrder();
    void defaultsAndChoices_data();
    void defaultsAndChoices();
    void toolTips_data();
    void toolTips();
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
};

// Runs once before the first test. The date formats, separated by a newline, are set before the
// prototypes are registered, so registration and the later tests see the same list whatever was
// stored earlier.
void TestFormatTransformsRegistry::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
    registerTestTransforms();
}

// Runs once after the last test, even when rows have failed, so prototypes and remembered values
// do not outlast the run.
void TestFormatTransformsRegistry::cleanupTestCase()
{
    removeTransformPrototypes();
    TransformFamilyChecks::removeRememberedValues();
}

// This table also serves cloneCarriesEveryField, rememberedValues, everyValueComesBack and
// everyChoiceComesBack. A row added here is therefore run by five tests, and renaming a column
// breaks each QFETCH that asks for it.
void TestFormatTransformsRegistry::prototypes_data()
{
    // Values in a row are matched to these columns by position, so the order of the << operands
    // must follow the order here. String literals are stored as QString, which is why they fit the
    // QString columns.
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("hidesDisabled");
    // Names of the parameters whose values are remembered, read by rememberedValues() and not by
    // prototypes(). "Columns" is in none of the lists, because the selection belongs to one input.
    QTest::addColumn<QStringList>("remembered");
    QTest::addColumn<QString>("description");

    QTest::newRow("Case") << "Case" << 2 << "Case" << false << true << QStringList {"Case", "Keep_Upper"}
                          << "Change the case in the selected column(s).";
    QTest::newRow("Chop") << "Chop" << 3 << "Chop" << false << false << QStringList {"Length", "From"}
                          << "Remove a number of characters from the start or end of the selected column(s).";
    QTest::newRow("Pad") << "Pad" << 39 << "Pad" << false << false
                         << QStringList {"Length", "Left_Right", "Pad_With"}
                         << "Pad the selected column(s) to a fixed length.";
    QTest::newRow("Insert") << "Insert" << 25 << "Insert" << false << false << QStringList {"Insert", "With"}
                            << "Append/prepend text in the selected column(s).";
    QTest::newRow("Extract") << "Extract" << 17 << "Extract" << false << true
                             << QStringList {"Using",  "Length",   "From",
                                             "Offset", "Matching", "Case_Sensitive"}
                             << "Extract text in the selected column(s).";
    QTest::newRow("Whitespace")
        << "Whitespace" << 75 << "Whitespace" << false << false << QStringList {"Trim",
                                                                                "Line_Feed",
                                                                                "Tab",
                                                                                "Non_Standard_Spaces",
                                                                                "Carriage_Return",
                                                                                "Consecutive_Spaces",
                                                                                "Non_Printable"}
        << "Tidy whitespace (Spaces, Tabs, Carriage Returns etc) in the selected column(s).";
    // The identifier differs from the displayed name here, and lookups need "Replace_Multi". The
    // term list parameter "Replace" is left out of the remembered names; "Case_Sensitive" is the
    // one that stays.
    QTest::newRow("Replace") << "Replace_Multi" << 48 << "Replace" << false << false
                             << QStringList {"Case_Sensitive"}
                             << "Replace multiple text in the selected column(s).";
    QTest::newRow("Decode") << "Decode" << 14 << "Decode" << true << false << QStringList {"Decode"}
                            << "Convert to/from Base64 encoding, URL encoding, escaped HTML or escaped XML.";
    // "Key_Column" is a parameter of Fill, Unfill and Slide but is not among their remembered
    // names; like "Columns", it refers to a column of the input.
    QTest::newRow("Fill") << "Fill" << 18 << "Fill" << false << true << QStringList {"Direction", "For"}
                          << "Fill empty cells in selected columns from adjacent cells.";
    QTest::newRow("Unfill") << "Unfill" << 70 << "Unfill" << true << true << QStringList {"Direction", "For"}
                            << "Set adjacent cells with identical values to empty in selected columns.";
    QTest::newRow("Slide") << "Slide" << 55 << "Slide" << true << true << QStringList {"Direction", "For"}
                           << "Move non-empty values in selected columns to adjacent empty cells.";
    // The transform also has a "From" parameter, as parametersInOrder_data shows, but the
    // remembered names hold just "To" and "Non_Numeric".
    QTest::newRow("Num Base") << "Num_Base" << 35 << "Num Base" << true << false
                              << QStringList {"To", "Non_Numeric"}
                              << "Change the number base of integer values, e.g. decimal to hexadecimal.";
    QTest::newRow("Num Format") << "Num_Format" << 36 << "Num Format" << false << true
                                << QStringList {"Decimal_From",  "Input_Locale",    "Format",     "Precision",
                                                "Output_Locale", "Group_Separator", "Non_Numeric"}
                                << "Change the number format in the selected column(s).";
    // Identifier and displayed name differ again: code looks up "Date_Format", while the display
    // order test expects "DateTime Format".
    QTest::newRow("DateTime Format") << "Date_Format" << 13 << "DateTime Format" << false << true
                                     << QStringList {"Input_Locale", "Input",    "Output_Locale",
                                                     "Output",       "Non_Date", "User_Defined"}
                                     << "Change the date and/or time format in the selected column(s).";
    QTest::newRow("Scale") << "Scale" << 52 << "Scale" << true << true
                           << QStringList {"From", "To", "By", "Of"}
                           << "Scale numeric values, e.g. to a percentage or 0 to 1.";
}

// Compares one registered prototype with its row. The helper takes the identity, category and
// hidesDisabled; the remaining properties are read straight from the prototype below.
void TestFormatTransformsRegistry::prototypes()
{
    QFETCH(QString, identifier);
    QFETCH(int, typeId);
    QFETCH(QString, displayName);
    QFETCH(bool, advanced);
    QFETCH(bool, hidesDisabled);
    QFETCH(QString, description);

    TransformFamilyChecks::checkPrototype(identifier, typeId, displayName, TransformCategory::Format,
                                          hidesDisabled);
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    // QVERIFY returns from the slot on failure, so an identifier that is not found ends this row
    // before the pointer is used. The pointer is borrowed from the registry and must not be
    // deleted.
    QVERIFY(prototype);
    QCOMPARE(prototype->isAdvanced(), advanced);
    // From here to the input counts the expectations are the same for every row: a format
    // transform takes exactly one input, can compare changes, and has neither drilldown nor dates.
    // A new transform that differs needs a column of its own.
    QVERIFY(prototype->canCompareChanges());
    QVERIFY(!prototype->hasDrilldown());
    QVERIFY(!prototype->usesDates());
    QCOMPARE(prototype->minInputs(), 1);
    QCOMPARE(prototype->maxInputs(), 1);
    QCOMPARE(prototype->description(), description);
    // Checks membership only, so a transform may carry further keywords beside "formatting".
    QVERIFY(prototype->keywords().contains(QStringLiteral("formatting")));
}

void TestFormatTransformsRegistry::formatTransformsInDisplayOrder()
{
    QStringList names;
    // The names are collected in the order the registry returns them and are not sorted here, so
    // the comparison also tests the registry's own order.
    for (const Transform *prototype : installedTransformPrototypes()) {
        if (prototype->category() == int(TransformCategory::Format))
            names.append(prototype->displayName());
    }
    // A missing, extra or misplaced transform fails the comparison. The order follows the
    // displayed name, so "DateTime Format" comes before "Decode". The parentheses around the list
    // keep the preprocessor from splitting it at its commas into extra macro arguments.
    QCOMPARE(
        names,
        (QStringList {"Case", "Chop", "DateTime Format", "Decode", "Extract", "Fill", "Insert", "Num Base",
                      "Num Format", "Pad", "Replace", "Scale", "Slide", "Unfill", "Whitespace"}));
}

// Outlines in the "name:type:label" form that parameterOutline builds. Name and label may differ:
// "Case:6:Change case to" is the parameter named Case, with type number 6, shown as "Change case
// to".
void TestFormatTransformsRegistry::parametersInOrder_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QStringList>("outline");

    // Every row starts with this entry. defaultsAndChoices depends on that position, since it
    // skips the first parameter without looking at its name.
    const QString columns = QStringLiteral("Columns:1:Columns");
    QTest::newRow("Case") << "Case"
                          << QStringList {columns, "Case:6:Change case to", "Keep_Upper:5:keep upper case"};
    QTest::newRow("Chop") << "Chop" << QStringList {columns, "Length:8:Length", "From:6:From"};
    QTest::newRow("Pad") << "Pad"
                         << QStringList {columns, "Length:8:Minimum length", "Left_Right:6:Pad",
                                         "Pad_With:9:Pad with"};
    QTest::newRow("Insert") << "Insert" << QStringList {columns, "Insert:7:Insert", "With:6:At"};
    QTest::newRow("Extract") << "Extract"
                             << QStringList {columns,
                                             "Using:6:Using",
                                             "Length:8:Length",
                                             "From:6:From",
                                             "Offset:8:Offset",
                                             "Matching:7:Matching",
                                             "Case_Sensitive:5:case sensitive"};
    QTest::newRow("Whitespace") << "Whitespace"
                                << QStringList {
                                       columns,
                                       "Trim:5:trim leading and trailing whitespace",
                                       "Line_Feed:5:replace Line Feeds with Spaces",
                                       "Tab:5:replace Tabs with Spaces",
                                       "Non_Standard_Spaces:5:replace non-standard Spaces with Spaces",
                                       "Carriage_Return:5:remove Carriage Returns",
                                       "Consecutive_Spaces:5:convert consecutive Spaces to one Space",
                                       "Non_Printable:5:remove non-printable characters"};
    QTest::newRow("Replace") << "Replace_Multi"
                             << QStringList {columns, "Replace:16:Replace",
                                             "Case_Sensitive:5:case sensitive"};
    QTest::newRow("Decode") << "Decode" << QStringList {columns, "Decode:6:Change"};
    // Fill, Unfill and Slide share one outline. If one of them gains a parameter, it needs its own
    // list here, and its defaults in defaultsAndChoices_data must grow too.
    const QStringList fill {columns, "Direction:6:Direction", "For:6:For", "Key_Column:0:Key column"};
    QTest::newRow("Fill") << "Fill" << fill;
    QTest::newRow("Unfill") << "Unfill" << fill;
    QTest::newRow("Slide") << "Slide" << fill;
    QTest::newRow("Num Base") << "Num_Base"
                              << QStringList {columns, "From:8:Base from", "To:8:Base to",
                                              "Non_Numeric:6:Non-integer"};
    QTest::newRow("Num Format") << "Num_Format"
                                << QStringList {columns,
                                                "Decimal_From:6:From",
                                                "Input_Locale:23:Locale from",
                                                "Format:6:Format to",
                                                "Precision:8:Precision to",
                                                "Output_Locale:23:Locale to",
                                                "Group_Separator:5:use group separator",
                                                "Non_Numeric:6:Non-numeric"};
    QTest::newRow("DateTime Format") << "Date_Format"
                                     << QStringList {columns,
                                                     "Input_Locale:23:Locale from",
                                                     "Input:7:Format from",
                                                     "Output_Locale:23:Locale to",
                                                     "Output:7:Format to",
                                                     "Non_Date:6:Non-date",
                                                     "User_Defined:7:With value"};
    // The trailing spaces in "Scale from " and "Scale to " are part of the labels. The comparison
    // is exact, so trimming them here fails the row.
    QTest::newRow("Scale") << "Scale"
                           << QStringList {columns, "From:8:Scale from ", "To:8:Scale to ", "By:6:Using",
                                           "Of:6:Of"};
}

// Builds the transform twice, first with a one-column input and then with none, to cover both the
// parameter outline and the way "Columns" behaves in each case.
void TestFormatTransformsRegistry::parametersInOrder()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, outline);

    // Declared before the transform because "Columns" keeps a pointer to this node. Locals are
    // destroyed in reverse order, so the node outlives the transform that refers to it.
    FakeNode input({"only"}, 1);
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&input}, false);
    QVERIFY(transform);
    QCOMPARE(parameterOutline(*transform), outline);
    // A one-column input is selected at once; the selection is never remembered.
    const Parameter *columns = transform->parameter(QStringLiteral("Columns"));
    QCOMPARE(columns->node(), &input);
    // The single column is reported as 1, so column numbers in this list start at 1 and not at 0.
    QCOMPARE(columns->columnsValue(true), QList<int> {1});
    QVERIFY(columns->toolTip().isEmpty());
    // "Columns" is the one parameter allowed to have no tool tip. The parameter's name is passed
    // as the failure message, since the same assertion runs for many parameters and its line alone
    // would not tell which one failed.
    for (const Parameter *parameter : transform->parameters()) {
        if (parameter->name() != QLatin1String("Columns"))
            QVERIFY2(!parameter->toolTip().isEmpty(), qPrintable(parameter->name()));
    }

    // Without an input nothing is chosen, and the framework reports the empty selection.
    const std::unique_ptr<Transform> unbound = definedTransform(identifier, {}, false);
    QVERIFY(unbound->parameter(QStringLiteral("Columns"))->columnsValue(true).isEmpty());
    // The warning read below comes from this call, so it has to run first.
    unbound->checkRequiredParameters();
    // value(0) gives an empty string when there is no warning, so a missing message fails the
    // check instead of reading past the end of the list.
    QVERIFY(unbound->warningMessages().value(0).contains(QStringLiteral("('Columns'")));
}

void TestFormatTransformsRegistry::defaultsAndChoices_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QVariantList>("defaults"); // every parameter after "Columns", in order
    QTest::addColumn<QStringList>("choices"); // "name: choice|choice" for each Selection parameter

    // Shared by Num Base and Num Format, whose "Non_Numeric" parameters offer the same four
    // choices in the same order.
    const QString invalidNumber
        = QStringLiteral("Non_Numeric: Leave|Change to 0|Change to empty|Change to NaN");
    const QStringList fill {"Direction: Down|Right|Up|Left", "For: All rows|Rows with same key value"};
    QTest::newRow("Case") << "Case" << QVariantList {"Lower case", false}
                          << QStringList {
                                 "Case: Lower case|Upper case|Title case|Sentence case|Lower camel case|"
                                 "Upper camel case|Kebab case|Snake case|Inverted case"};
    QTest::newRow("Chop") << "Chop" << QVariantList {1, "Start"} << QStringList {"From: Start|End"};
    // The padding character is a QChar, not a one-letter string, matching the type in which the
    // parameter holds it.
    QTest::newRow("Pad") << "Pad" << QVariantList {10, "Left", QChar('0')}
                         << QStringList {"Left_Right: Left|Right"};
    QTest::newRow("Insert") << "Insert" << QVariantList {QString(), "Start"}
                            << QStringList {"With: Start|End"};
    QTest::newRow("Extract") << "Extract" << QVariantList {"Text", 10, "Start", 0, "^.*$", true}
                             << QStringList {"Using: Text|Regex", "From: Start|End"};
    QTest::newRow("Whitespace") << "Whitespace" << QVariantList {true, true, true, true, true, true, true}
                                << QStringList();
    // The default is a list with one default-constructed term, not an empty list. The empty list
    // is tried separately in boundaryValuesComeBack_data.
    QTest::newRow("Replace") << "Replace_Multi" << QVariantList {replaceTermsToVariant({ReplaceTerm()}), true}
                             << QStringList();
    QTest::newRow("Decode") << "Decode" << QVariantList {"<select>"}
                            << QStringList {
                                   "Decode: <select>|From Base64 encoding|To Base64 encoding|From URL "
                                   "encoding|To URL encoding|From escaped HTML|To escaped HTML|From "
                                   "escaped XML|To escaped XML"};
    // The last default is an invalid QVariant: with no input attached there is no key column to
    // name. The same holds for the Unfill and Slide rows.
    QTest::newRow("Fill") << "Fill" << QVariantList {"Down", "All rows", QVariant()} << fill;
    QTest::newRow("Unfill") << "Unfill" << QVariantList {"Down", "All rows", QVariant()} << fill;
    QTest::newRow("Slide") << "Slide" << QVariantList {"Down", "All rows", QVariant()} << fill;
    QTest::newRow("Num Base") << "Num_Base" << QVariantList {1, 16, "Leave"} << QStringList {invalidNumber};
    // QLocale() is the default locale of the running program, so these two expected values follow
    // the environment instead of naming a fixed locale.
    QTest::newRow("Num Format") << "Num_Format"
                                << QVariantList {"Automatic", QLocale(), "f", 3, QLocale(), false, "Leave"}
                                << QStringList {"Decimal_From: Automatic|US/UK . (dot)|European , "
                                                "(comma)|Locale in Preferences|Selected locale",
                                                "Format: e|E|f|g|G|s", invalidNumber};
    // Both locales default to an invalid QVariant, unlike those of Num Format, which default to
    // QLocale(). Neither default format is in the list that initTestCase puts in the settings.
    QTest::newRow("DateTime Format") << "Date_Format" << QVariantList {QVariant(), "d/MM/yyyy", QVariant(),
                                                                       "yy/MM/dd", "Leave",     QString()}
                                     << QStringList {
                                            "Non_Date: Leave|Change to empty|Change to user defined"};
    QTest::newRow("Scale") << "Scale" << QVariantList {0, 100, "Sum", "All values"}
                           << QStringList {"By: Sum|Maximum|Minimum & Maximum",
                                           "Of: All values|Each column|Each row"};
}

// Reads the defaults from a freshly defined transform without an input. For Chop, values becomes
// {1, "Start"} and selections becomes {"From: Start|End"}; "Length" adds no choices because it is
// not a Selection.
void TestFormatTransformsRegistry::defaultsAndChoices()
{
    QFETCH(QString, identifier);
    QFETCH(QVariantList, defaults);
    QFETCH(QStringList, choices);

    const std::unique_ptr<Transform> transform = definedTransform(identifier, {}, false);
    QVariantList values;
    QStringList selections;
    // mid(1) drops "Columns", whose value depends on the input and is covered by
    // parametersInOrder.
    for (const Parameter *parameter : transform->parameters().mid(1)) {
        values.append(parameter->value());
        if (parameter->type() == ParameterType::Selection)
            selections.append(parameter->name() + QStringLiteral(": ")
                              + parameter->choices().toStringList().join(QLatin1Char('|')));
    }
    QCOMPARE(values, defaults);
    QCOMPARE(selections, choices);
}

// Holds the full wording of selected tool tips. Other parameters are covered only by the check in
// parametersInOrder that their tip is not empty. Line breaks are part of the text and must match.
void TestFormatTransformsRegistry::toolTips_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("Pad length")
        << "Pad"
        << "Length"
        << "Pad values shorter than this length. NB/ Use the 'Extract' transform to shorten long values.";
    QTest::newRow("Insert text")
        << "Insert"
        << "Insert"
        << "Text to insert.\nYou can use column variables. e.g. $(1) to reference the first "
           "column value.\nSee 'Column variables' in the help.";
    QTest::newRow("Extract offset")
        << "Extract"
        << "Offset"
        << "If From=Start, the offset index of the first character from the start.\nIf "
           "From=End, the offset of the last character from the end.";
    QTest::newRow("Whitespace non-printable")
        << "Whitespace"
        << "Non_Printable"
        << "Remove non-printable characters such as Tab, Line Feed, Carriage Return, Bell and Backspace.\n"
           "Non-printable characters are of Unicode type Other_* and include ASCII codes 0 to 31.";
    QTest::newRow("Num Base non-integer") << "Num_Base"
                                          << "Non_Numeric"
                                          << "What to do with non-integer values.\n(NaN=not a number).";
    // The tip repeats the five "Decimal_From" choices, which are also listed in
    // defaultsAndChoices_data. Renaming a choice means changing both places.
    QTest::newRow("Num Format decimal")
        << "Num_Format"
        << "Decimal_From"
        << "Whether . (Dot) or , (Comma) characters should be interpreted as the "
           "decimal separator in the input dataset:\n\nAutomatic: Make an "
           "intelligent guess for each column, based on the input data.\nUS/UK . "
           "(dot): Use . (Dot) as the decimal separator.\nEuropean , (comma): Use , "
           "(Comma) as the decimal separator.\nLocale in Preferences: Use the locale "
           "in the 'Preferences' window.\nSelected locale: Use the selected "
           "locale.\n\nClick the ? button for more details.";
    QTest::newRow("DateTime locale from") << "Date_Format"
                                          << "Input_Locale"
                                          << "Choose the locale to convert from. The locale affects the "
                                             "format expected.\nE.g. the names of days of "
                                             "the week (for 'ddd' and 'dddd' formats)\nand the months of the "
                                             "year (for 'MMM' and 'MMMM' formats).";
    // Nearly the same text as the row above: it says "convert to" instead of "convert from" and
    // has a different second sentence, so the two cannot share one string.
    QTest::newRow("DateTime locale to") << "Date_Format"
                                        << "Output_Locale"
                                        << "Choose the locale to convert to. The locale affects how dates "
                                           "are displayed.\nE.g. the names of days of "
                                           "the week (for 'ddd' and 'dddd' formats)\nand the months of the "
                                           "year (for 'MMM' and 'MMMM' formats).";
    QTest::newRow("DateTime user defined") << "Date_Format"
                                           << "User_Defined"
                                           << "The value to set for values that don't match 'Format from'.";
}

// Looks the parameter up by its name, not its label: the Num Format row uses "Decimal_From",
// though the label shown is "From".
void TestFormatTransformsRegistry::toolTips()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QString, toolTip);

    const std::unique_ptr<Transform> transform = definedTransform(identifier, {}, false);
    QCOMPARE(transform->parameter(name)->toolTip(), toolTip);
}

// Borrows the prototypes table so that a newly listed transform is covered without a second list.
// Columns that the test does not fetch do no harm.
void TestFormatTransformsRegistry::cloneCarriesEveryField_data()
{
    prototypes_data();
}

void TestFormatTransformsRegistry::cloneCarriesEveryField()
{
    QFETCH(QString, identifier);
    TransformFamilyChecks::checkCloneCarriesEveryField(identifier);
}

void TestFormatTransformsRegistry::rememberedValues_data()
{
    prototypes_data();
}

// Passes the expected names along with the identifier, so a parameter that starts or stops being
// remembered needs a change in the prototypes table.
void TestFormatTransformsRegistry::rememberedValues()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, remembered);
    TransformFamilyChecks::checkRememberedValues(identifier, remembered);
}

void TestFormatTransformsRegistry::everyValueComesBack_data()
{
    prototypes_data();
}

// Needs no expected values from the table: the identifier is all the helper is given.
void TestFormatTransformsRegistry::everyValueComesBack()
{
    QFETCH(QString, identifier);
    TransformFamilyChecks::checkEveryValueComesBack(identifier);
}

void TestFormatTransformsRegistry::everyChoiceComesBack_data()
{
    prototypes_data();
}

// Differs from everyValueComesBack in the helper it calls; both run over the same rows.
void TestFormatTransformsRegistry::everyChoiceComesBack()
{
    QFETCH(QString, identifier);
    TransformFamilyChecks::checkEveryChoiceComesBack(identifier);
}

// Single values at the edges of what a parameter can hold, each given as transform, parameter and
// value.
void TestFormatTransformsRegistry::boundaryValuesComeBack_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    // QVariant lets one column carry an int, a QChar, a QString, a QLocale and a term list.
    QTest::addColumn<QVariant>("value");

    // One above the smallest 32-bit int, which is -2147483648.
    QTest::newRow("lowest scale from") << "Scale"
                                       << "From" << QVariant(-2147483647);
    QTest::newRow("empty term list") << "Replace_Multi"
                                     << "Replace" << replaceTermsToVariant({});
    // The caret and the "%20" must return as plain characters: the first must not split a term and
    // the second must not become a space. The second term has empty texts, so its type and its
    // place in the list must survive without them.
    QTest::newRow("term list separators")
        << "Replace_Multi"
        << "Replace"
        << replaceTermsToVariant({{ReplaceTermType::Text, QStringLiteral("a^b"), QStringLiteral("%20")},
                                  {ReplaceTermType::Whitespace, QString(), QString()}});
    // A value made of whitespace alone, which would be lost if the text were trimmed on the way.
    QTest::newRow("space to pad with") << "Pad"
                                       << "Pad_With" << QVariant(QChar(' '));
    // The default here is "yy/MM/dd", so an empty string has to be kept as a value and not taken
    // as a sign to use the default.
    QTest::newRow("empty date format") << "Date_Format"
                                       << "Output" << QVariant(QString());
    // Names a fixed locale, in contrast to the QLocale() default, so falling back to the default
    // shows up wherever that is not French.
    QTest::newRow("other locale") << "Num_Format"
                                  << "Output_Locale" << QVariant(QLocale(QLocale::French, QLocale::France));
}

void TestFormatTransformsRegistry::boundaryValuesComeBack()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    TransformFamilyChecks::checkValueComesBack(identifier, name, value);
}

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without
// it the meta-object code is not compiled in and linking fails.
MORVANE_TEST(TestFormatTransformsRegistry)
#include "test_formattransforms_registry.moc"
