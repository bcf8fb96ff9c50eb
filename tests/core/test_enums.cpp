/*
 * Checks the number-to-text, display-order and number-to-enum functions of the enumerations, using
 * plain integers so that the stored numbers themselves are fixed by the tests. Three tables of
 * lambdas, keyed by function name, let one test slot drive many functions: a data slot fills rows
 * with a key, an input and an expected result, and the matching slot looks the key up and calls
 * the lambda. A key used in a row must therefore also stand in its table. Functions with other
 * signatures, such as the delimiter order with its three flags, have slots of their own. The
 * tables are built on first use and afterwards only read.
 */
#include "core/enums.h"
#include "core/filetypes.h"

#include "testregistry.h"

#include <QHash>
#include <QSet>
#include <QtTest>

#include <functional>

namespace {

// Turns a list of enumerators into their numbers, so that lists of different enum types can share
// one QList<int> column and one comparison. Order and duplicates survive, because one number is
// appended for each element, and an empty list stays empty. The order lambdas and the
// delimiterOrder slot both rely on this when they compare positions.
template<typename E>
QList<int> toInts(const QList<E> &values)
{
    QList<int> numbers;
    // The element is copied, which costs no more than copying an integer, and the int() cast below
    // is written out because a scoped enum does not convert to a number by itself.
    for (E value : values)
        numbers.append(int(value));
    return numbers;
}

// Every text function of the vocabularies, called with a stored number.
const QHash<QString, std::function<QString(int)>> &textFunctions()
{
    // The keys are the strings that texts_data puts in its function column. A function with an
    // extra flag or argument gets one entry for each variant tested, with that argument fixed in
    // the lambda: valueOperatorName appears under its own name with false and as
    // valueOperatorSymbol with true. The casts do not limit the number, so a value such as -1
    // reaches the function under test and exercises its own fallback.
    static const QHash<QString, std::function<QString(int)>> functions {
        {"valueOperatorName", [](int v) { return valueOperatorName(ValueOperator(v), false); }},
        {"valueOperatorSymbol", [](int v) { return valueOperatorName(ValueOperator(v), true); }},
        {"aggregationName", [](int v) { return aggregationName(Aggregation(v)); }},
        {"replaceTermTypeName", [](int v) { return replaceTermTypeName(ReplaceTermType(v)); }},
        {"rankMethodName", [](int v) { return rankMethodName(RankMethod(v)); }},
        {"rankMethodDescription", [](int v) { return rankMethodDescription(RankMethod(v)); }},
        {"duplicateActionName", [](int v) { return duplicateActionName(DuplicateAction(v)); }},
        {"directionName", [](int v) { return directionName(Direction(v)); }},
        {"invalidNumberActionName", [](int v) { return invalidNumberActionName(InvalidNumberAction(v)); }},
        {"invalidNumberReplacement", [](int v) { return invalidNumberReplacement(InvalidNumberAction(v)); }},
        {"invalidDateActionName", [](int v) { return invalidDateActionName(InvalidDateAction(v)); }},
        {"charClassName", [](int v) { return charClassName(CharClass(v)); }},
        {"delimiterName", [](int v) { return delimiterName(Delimiter(v)); }},
        {"delimiterChar", [](int v) { return QString(delimiterChar(Delimiter(v), QLatin1Char(';'))); }},
        {"lineEndingName", [](int v) { return lineEndingName(LineEnding(v), false); }},
        {"lineEndingNameResolved", [](int v) { return lineEndingName(LineEnding(v), true); }},
        {"lineEndingText", [](int v) { return lineEndingText(LineEnding(v)); }},
        {"quotingName", [](int v) { return quotingName(Quoting(v)); }},
        {"outputQuotingName", [](int v) { return outputQuotingName(OutputQuoting(v)); }},
        {"writeModeName", [](int v) { return writeModeName(WriteMode(v)); }},
        {"outputFilesName", [](int v) { return outputFilesName(OutputFiles(v)); }},
        {"excelCellTypeName", [](int v) { return excelCellTypeName(ExcelCellType(v)); }},
        {"excelFormatsModeName", [](int v) { return excelFormatsModeName(ExcelFormatsMode(v)); }},
        {"jsonTypeName", [](int v) { return jsonTypeName(JsonType(v)); }},
        {"jsonTypesModeName", [](int v) { return jsonTypesModeName(JsonTypesMode(v)); }},
        {"jsonArrayLayoutName", [](int v) { return jsonArrayLayoutName(JsonArrayLayout(v)); }},
        {"columnWidthsModeName", [](int v) { return columnWidthsModeName(ColumnWidthsMode(v)); }},
        {"sourceKindName", [](int v) { return sourceKindName(SourceKind(v), true); }},
        {"sourceKindNameLower", [](int v) { return sourceKindName(SourceKind(v), false); }},
        {"metaInfoPositionName", [](int v) { return metaInfoPositionName(MetaInfoPosition(v)); }},
        {"nodeStatusName", [](int v) { return nodeStatusName(NodeStatus(v)); }},
        {"arrowDirectionName", [](int v) { return arrowDirectionName(ArrowDirection(v)); }},
        {"colourRoleKey", [](int v) { return colourRoleKey(ColourRole(v)); }},
        {"colourSchemeName", [](int v) { return colourSchemeName(ColourScheme(v)); }},
        {"clipboardFormatName", [](int v) { return clipboardFormatName(ClipboardFormat(v)); }},
        {"iconSizeName", [](int v) { return iconSizeName(IconSize(v)); }},
        {"uiThemeName", [](int v) { return uiThemeName(UiTheme(v)); }},
        {"optimizeForName", [](int v) { return optimizeForName(OptimizeFor(v)); }},
        {"settingsStorageName", [](int v) { return settingsStorageName(SettingsStorage(v)); }},
        {"startupActionName", [](int v) { return startupActionName(StartupAction(v), false); }},
        {"startupActionNameInDialog", [](int v) { return startupActionName(StartupAction(v), true); }},
        {"autoRunOnOpenName", [](int v) { return autoRunOnOpenName(AutoRunOnOpen(v)); }},
        {"recentFilterName", [](int v) { return recentFilterName(RecentFilter(v)); }},
    };
    // Returning a reference is valid after the call because the table is a function-local static
    // that lives until the program ends. Its construction happens once, on the first call, so the
    // many rows of the data slot do not rebuild it.
    return functions;
}

// Holds the order functions that take no arguments, each wrapped so that its result comes back
// through toInts as plain numbers. The delimiter order is not in this table because it needs three
// flags, which do not fit the signature; it has its own data slot and test slot instead. A new
// order function needs an entry here and a row in orders_data.
const QHash<QString, std::function<QList<int>()>> &orderFunctions()
{
    // The lambdas call the order functions anew on each lookup, so this static keeps the wrappers
    // and not the lists they return.
    static const QHash<QString, std::function<QList<int>()>> functions {
        {"aggregationOrder", [] { return toInts(aggregationOrder()); }},
        {"replaceTermTypeOrder", [] { return toInts(replaceTermTypeOrder()); }},
        {"rankMethodOrder", [] { return toInts(rankMethodOrder()); }},
        {"duplicateActionOrder", [] { return toInts(duplicateActionOrder()); }},
        {"directionOrder", [] { return toInts(directionOrder()); }},
        {"invalidNumberActionOrder", [] { return toInts(invalidNumberActionOrder()); }},
        {"invalidDateActionOrder", [] { return toInts(invalidDateActionOrder()); }},
        {"charClassOrder", [] { return toInts(charClassOrder()); }},
        {"lineEndingOrder", [] { return toInts(lineEndingOrder()); }},
        {"quotingOrder", [] { return toInts(quotingOrder()); }},
        {"outputQuotingOrder", [] { return toInts(outputQuotingOrder()); }},
        {"writeModeOrder", [] { return toInts(writeModeOrder()); }},
        {"outputFilesOrder", [] { return toInts(outputFilesOrder()); }},
        {"excelCellTypeOrder", [] { return toInts(excelCellTypeOrder()); }},
        {"excelFormatsModeOrder", [] { return toInts(excelFormatsModeOrder()); }},
        {"jsonTypeOrder", [] { return toInts(jsonTypeOrder()); }},
        {"jsonTypesModeOrder", [] { return toInts(jsonTypesModeOrder()); }},
        {"metaInfoPositionOrder", [] { return toInts(metaInfoPositionOrder()); }},
        {"connectionDirectionOrder", [] { return toInts(connectionDirectionOrder()); }},
        {"arrowDirectionOrder", [] { return toInts(arrowDirectionOrder()); }},
        {"colourSchemeOrder", [] { return toInts(colourSchemeOrder()); }},
        {"clipboardFormatOrder", [] { return toInts(clipboardFormatOrder()); }},
        {"iconSizeOrder", [] { return toInts(iconSizeOrder()); }},
        {"uiThemeOrder", [] { return toInts(uiThemeOrder()); }},
        {"optimizeForOrder", [] { return toInts(optimizeForOrder()); }},
        {"settingsStorageOrder", [] { return toInts(settingsStorageOrder()); }},
        {"startupActionOrder", [] { return toInts(startupActionOrder()); }},
        {"autoRunOnOpenOrder", [] { return toInts(autoRunOnOpenOrder()); }},
        {"recentFilterOrder", [] { return toInts(recentFilterOrder()); }},
    };
    // The reference refers to the static table above, so callers can look up a key twice, once to
    // check it and once to call it, without copying the hash.
    return functions;
}

// Wraps the instantiations of fromInt for the enum types listed. The enum type cannot be deduced
// from an int argument, so it has to be named in each lambda, and the key repeats it as text, for
// example "fromInt<Quoting>". The result is cast back to int, which lets one expected column serve
// for the different enum types.
const QHash<QString, std::function<int(int)>> &fromIntFunctions()
{
    // These lambdas sit outside the test class on purpose of name lookup: here fromInt means the
    // free template, while inside a member of TestEnums the plain name would find the slot called
    // fromInt first.
    static const QHash<QString, std::function<int(int)>> functions {
        {"fromInt<ValueOperator>", [](int v) { return int(fromInt<ValueOperator>(v)); }},
        {"fromInt<Delimiter>", [](int v) { return int(fromInt<Delimiter>(v)); }},
        {"fromInt<ExcelCellType>", [](int v) { return int(fromInt<ExcelCellType>(v)); }},
        {"fromInt<Quoting>", [](int v) { return int(fromInt<Quoting>(v)); }},
        {"fromInt<LineEnding>", [](int v) { return int(fromInt<LineEnding>(v)); }},
        {"fromInt<ReplaceTermType>", [](int v) { return int(fromInt<ReplaceTermType>(v)); }},
        {"fromInt<WriteMode>", [](int v) { return int(fromInt<WriteMode>(v)); }},
        {"fromInt<ColourScheme>", [](int v) { return int(fromInt<ColourScheme>(v)); }},
        {"fromInt<SourceKind>", [](int v) { return int(fromInt<SourceKind>(v)); }},
        {"fromInt<JsonArrayLayout>", [](int v) { return int(fromInt<JsonArrayLayout>(v)); }},
        {"fromInt<JsonTypesMode>", [](int v) { return int(fromInt<JsonTypesMode>(v)); }},
        {"fromInt<MetaInfoPosition>", [](int v) { return int(fromInt<MetaInfoPosition>(v)); }},
        {"fromInt<JsonType>", [](int v) { return int(fromInt<JsonType>(v)); }},
        {"fromInt<ArrowDirection>", [](int v) { return int(fromInt<ArrowDirection>(v)); }},
        {"fromInt<FileType>", [](int v) { return int(fromInt<FileType>(v)); }},
        {"fromInt<OutputFiles>", [](int v) { return int(fromInt<OutputFiles>(v)); }},
        {"fromInt<ColumnWidthsMode>", [](int v) { return int(fromInt<ColumnWidthsMode>(v)); }},
        {"fromInt<RankMethod>", [](int v) { return int(fromInt<RankMethod>(v)); }},
        {"fromInt<InvalidNumberAction>", [](int v) { return int(fromInt<InvalidNumberAction>(v)); }},
        {"fromInt<InvalidDateAction>", [](int v) { return int(fromInt<InvalidDateAction>(v)); }},
        {"fromInt<OutputQuoting>", [](int v) { return int(fromInt<OutputQuoting>(v)); }},
        {"fromInt<ExcelFormatsMode>", [](int v) { return int(fromInt<ExcelFormatsMode>(v)); }},
        {"fromInt<OptimizeFor>", [](int v) { return int(fromInt<OptimizeFor>(v)); }},
    };
    // The table is shared by the rows of the fromInt slot, which reads it through this const
    // reference and cannot add or change entries.
    return functions;
}

} // namespace

// Qt Test runs the private slots of this class as test functions. For a slot x it first calls
// x_data, if there is one, and then runs x once for each row that was added; a slot without a data
// partner runs once. The pairing goes by name alone, so renaming one half means renaming the
// other. Several slots share their name with the free function they test, which is why their
// bodies call it with a leading double colon.
class TestEnums : public QObject
{
    Q_OBJECT

private slots:
    // The _data slot is not counted as a test itself. It must stay a private slot, since Qt Test
    // finds it through the meta-object when it prepares the rows for texts().
    void texts_data();
    void texts();
    void orders_data();
    void orders();
    void delimiterOrder_data();
    void delimiterOrder();
    // Despite the shared name, this slot and its partner are ordinary members without a template
    // parameter; the conversions they check are reached through the lambda table.
    void fromInt_data();
    void fromInt();
    void operatorFromText_data();
    void operatorFromText();
    // Has no data partner, because it walks through the operator numbers in a loop of its own and
    // so runs as a single test.
    void operatorTextsReadBack();
    void operatorPredicates_data();
    void operatorPredicates();
    void replaceTermTypeNeedsText_data();
    void replaceTermTypeNeedsText();
    // Runs once without rows, since each step needs both the position and the number found there,
    // which a loop over one list gives directly.
    void aggregationPositions();
    void conversionsToInts();
};

// Every number's text, and the text of a number on either side of the enumeration.
void TestEnums::texts_data()
{
    // Columns must be added before the first row, and each row must stream its values in this
    // column order with exactly these types, because Qt Test checks the type of each value against
    // its column. The column names are also the variable names that texts() fetches.
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");

    // The spacing between symbol and words is part of the expected text, since the comparison is
    // exact. Number 0 has three spaces after its one-character symbol, number 6 has two after
    // ">=", and number 13 has one after "!rx". The same spacing matters in operatorFromText, which
    // recognises the full text only when it matches these strings.
    QTest::newRow("valueOperatorName(0)")
        << QStringLiteral("valueOperatorName") << 0 << QStringLiteral("c   Contains");
    QTest::newRow("valueOperatorName(1)")
        << QStringLiteral("valueOperatorName") << 1 << QStringLiteral("=   Equal to");
    QTest::newRow("valueOperatorName(2)")
        << QStringLiteral("valueOperatorName") << 2 << QStringLiteral("^   Starts with");
    QTest::newRow("valueOperatorName(3)")
        << QStringLiteral("valueOperatorName") << 3 << QStringLiteral("$   Ends with");
    QTest::newRow("valueOperatorName(4)")
        << QStringLiteral("valueOperatorName") << 4 << QStringLiteral(">   Greater than");
    QTest::newRow("valueOperatorName(5)")
        << QStringLiteral("valueOperatorName") << 5 << QStringLiteral("<   Less than");
    QTest::newRow("valueOperatorName(6)")
        << QStringLiteral("valueOperatorName") << 6 << QStringLiteral(">=  Greater than equal");
    QTest::newRow("valueOperatorName(7)")
        << QStringLiteral("valueOperatorName") << 7 << QStringLiteral("<=  Less than equal");
    QTest::newRow("valueOperatorName(8)")
        << QStringLiteral("valueOperatorName") << 8 << QStringLiteral("rx  Matches regex");
    QTest::newRow("valueOperatorName(9)")
        << QStringLiteral("valueOperatorName") << 9 << QStringLiteral("!c   Doesn't contain");
    QTest::newRow("valueOperatorName(10)")
        << QStringLiteral("valueOperatorName") << 10 << QStringLiteral("!=  Not equal to");
    QTest::newRow("valueOperatorName(11)")
        << QStringLiteral("valueOperatorName") << 11 << QStringLiteral("!^  Doesn't start with");
    QTest::newRow("valueOperatorName(12)")
        << QStringLiteral("valueOperatorName") << 12 << QStringLiteral("!$  Doesn't end with");
    QTest::newRow("valueOperatorName(13)")
        << QStringLiteral("valueOperatorName") << 13 << QStringLiteral("!rx Doesn't match regex");
    QTest::newRow("valueOperatorName(14)")
        << QStringLiteral("valueOperatorName") << 14 << QStringLiteral("\u22489  90% fuzzy match");
    QTest::newRow("valueOperatorName(15)")
        << QStringLiteral("valueOperatorName") << 15 << QStringLiteral("\u22488  80% fuzzy match");
    QTest::newRow("valueOperatorName(16)")
        << QStringLiteral("valueOperatorName") << 16 << QStringLiteral("\u22487  70% fuzzy match");
    QTest::newRow("valueOperatorName(17)")
        << QStringLiteral("valueOperatorName") << 17 << QStringLiteral("\u22486  60% fuzzy match");
    QTest::newRow("valueOperatorName(18)")
        << QStringLiteral("valueOperatorName") << 18 << QStringLiteral("\u22485  50% fuzzy match");
    // U+2205 is the empty-set sign. It has no digit after it, unlike the fuzzy operators, and
    // number 20 puts an exclamation mark in front of the same sign to negate it.
    QTest::newRow("valueOperatorName(19)")
        << QStringLiteral("valueOperatorName") << 19 << QStringLiteral("\u2205   Is empty");
    QTest::newRow("valueOperatorName(20)")
        << QStringLiteral("valueOperatorName") << 20 << QStringLiteral("!\u2205  Is not empty");
    // Numbers outside 0 to 20 get the text of number 0. The rows take the nearest number on either
    // side, -1 and 21, so that adding an operator as number 21 makes the next row fail until it is
    // updated.
    QTest::newRow("valueOperatorName(-1)")
        << QStringLiteral("valueOperatorName") << -1 << QStringLiteral("c   Contains");
    // 21 is also what operatorFromText returns for a text it does not recognise. Passing that
    // result straight to valueOperatorName therefore shows "Contains", as this row demonstrates,
    // so an unrecognised text has to be noticed by its number and not by its name.
    QTest::newRow("valueOperatorName(21)")
        << QStringLiteral("valueOperatorName") << 21 << QStringLiteral("c   Contains");
    // The numbers of the aggregations are not the sequence in which they are offered: "Keep first
    // non-empty" is number 9 but comes third in aggregationOrder. A row that fails here means that
    // a number changed its meaning, which would alter the reading of numbers stored earlier.
    QTest::newRow("aggregationName(0)")
        << QStringLiteral("aggregationName") << 0 << QStringLiteral("Keep unique");
    QTest::newRow("aggregationName(1)")
        << QStringLiteral("aggregationName") << 1 << QStringLiteral("Keep first");
    QTest::newRow("aggregationName(2)")
        << QStringLiteral("aggregationName") << 2 << QStringLiteral("Keep last");
    QTest::newRow("aggregationName(3)") << QStringLiteral("aggregationName") << 3 << QStringLiteral("Sum");
    QTest::newRow("aggregationName(4)")
        << QStringLiteral("aggregationName") << 4 << QStringLiteral("Maximum");
    QTest::newRow("aggregationName(5)")
        << QStringLiteral("aggregationName") << 5 << QStringLiteral("Minimum");
    QTest::newRow("aggregationName(6)")
        << QStringLiteral("aggregationName") << 6 << QStringLiteral("Average");
    QTest::newRow("aggregationName(7)") << QStringLiteral("aggregationName") << 7 << QStringLiteral("Concat");
    QTest::newRow("aggregationName(8)")
        << QStringLiteral("aggregationName") << 8 << QStringLiteral("Concat distinct");
    QTest::newRow("aggregationName(9)")
        << QStringLiteral("aggregationName") << 9 << QStringLiteral("Keep first non-empty");
    QTest::newRow("aggregationName(10)")
        << QStringLiteral("aggregationName") << 10 << QStringLiteral("Keep last non-empty");
    QTest::newRow("aggregationName(11)")
        << QStringLiteral("aggregationName") << 11 << QStringLiteral("Count distinct");
    QTest::newRow("aggregationName(12)")
        << QStringLiteral("aggregationName") << 12 << QStringLiteral("Count unique");
    QTest::newRow("aggregationName(13)")
        << QStringLiteral("aggregationName") << 13 << QStringLiteral("Count duplicate");
    QTest::newRow("aggregationName(14)")
        << QStringLiteral("aggregationName") << 14 << QStringLiteral("Count empty");
    QTest::newRow("aggregationName(15)")
        << QStringLiteral("aggregationName") << 15 << QStringLiteral("Count non-empty");
    QTest::newRow("aggregationName(16)")
        << QStringLiteral("aggregationName") << 16 << QStringLiteral("Set empty");
    // Unknown aggregation numbers are named like number 0. Only the name falls back in this way;
    // aggregationIndex answers -1 for a number it does not find, so the two functions treat the
    // same unknown value differently.
    QTest::newRow("aggregationName(-1)")
        << QStringLiteral("aggregationName") << -1 << QStringLiteral("Keep unique");
    QTest::newRow("aggregationName(17)")
        << QStringLiteral("aggregationName") << 17 << QStringLiteral("Keep unique");
    // The first three types are the ones that need a text to search for, as
    // replaceTermTypeNeedsText_data expects, while numbers 3 to 10 describe a kind of content by
    // themselves.
    QTest::newRow("replaceTermTypeName(0)")
        << QStringLiteral("replaceTermTypeName") << 0 << QStringLiteral("Text");
    QTest::newRow("replaceTermTypeName(1)")
        << QStringLiteral("replaceTermTypeName") << 1 << QStringLiteral("Exact text");
    QTest::newRow("replaceTermTypeName(2)")
        << QStringLiteral("replaceTermTypeName") << 2 << QStringLiteral("Regex");
    QTest::newRow("replaceTermTypeName(3)")
        << QStringLiteral("replaceTermTypeName") << 3 << QStringLiteral("Empty");
    QTest::newRow("replaceTermTypeName(4)")
        << QStringLiteral("replaceTermTypeName") << 4 << QStringLiteral("Letters");
    QTest::newRow("replaceTermTypeName(5)")
        << QStringLiteral("replaceTermTypeName") << 5 << QStringLiteral("Digits");
    QTest::newRow("replaceTermTypeName(6)")
        << QStringLiteral("replaceTermTypeName") << 6 << QStringLiteral("Punctuation");
    QTest::newRow("replaceTermTypeName(7)")
        << QStringLiteral("replaceTermTypeName") << 7 << QStringLiteral("Symbols");
    QTest::newRow("replaceTermTypeName(8)")
        << QStringLiteral("replaceTermTypeName") << 8 << QStringLiteral("Whitespace");
    QTest::newRow("replaceTermTypeName(9)")
        << QStringLiteral("replaceTermTypeName") << 9 << QStringLiteral("Currency");
    QTest::newRow("replaceTermTypeName(10)")
        << QStringLiteral("replaceTermTypeName") << 10 << QStringLiteral("Non-ASCII");
    // The fallback to "Text" matches the result of replaceTermTypeNeedsText, which is true for -1
    // and 11 as it is for 0, so an unknown type behaves like a plain text term in both functions.
    QTest::newRow("replaceTermTypeName(-1)")
        << QStringLiteral("replaceTermTypeName") << -1 << QStringLiteral("Text");
    QTest::newRow("replaceTermTypeName(11)")
        << QStringLiteral("replaceTermTypeName") << 11 << QStringLiteral("Text");
    // Minimum, Average and Maximum are 0, 1 and 2 here, whereas the aggregations of the same names
    // are 5, 6 and 4. The numbers of the two enumerations cannot be exchanged even where the words
    // agree.
    QTest::newRow("rankMethodName(0)") << QStringLiteral("rankMethodName") << 0 << QStringLiteral("Minimum");
    QTest::newRow("rankMethodName(1)") << QStringLiteral("rankMethodName") << 1 << QStringLiteral("Average");
    QTest::newRow("rankMethodName(2)") << QStringLiteral("rankMethodName") << 2 << QStringLiteral("Maximum");
    QTest::newRow("rankMethodName(3)") << QStringLiteral("rankMethodName") << 3 << QStringLiteral("Dense");
    QTest::newRow("rankMethodName(4)")
        << QStringLiteral("rankMethodName") << 4 << QStringLiteral("Cumulative");
    // The name and the description of a rank method fall back together: for -1 and 5 both
    // functions give the text of number 0, so a label and its explanation stay in agreement.
    QTest::newRow("rankMethodName(-1)")
        << QStringLiteral("rankMethodName") << -1 << QStringLiteral("Minimum");
    QTest::newRow("rankMethodName(5)") << QStringLiteral("rankMethodName") << 5 << QStringLiteral("Minimum");
    QTest::newRow("charClassName(0)") << QStringLiteral("charClassName") << 0 << QStringLiteral("Null");
    QTest::newRow("charClassName(1)") << QStringLiteral("charClassName") << 1 << QStringLiteral("Uppercase");
    QTest::newRow("charClassName(2)") << QStringLiteral("charClassName") << 2 << QStringLiteral("Lowercase");
    QTest::newRow("charClassName(3)") << QStringLiteral("charClassName") << 3 << QStringLiteral("Digit");
    QTest::newRow("charClassName(4)") << QStringLiteral("charClassName") << 4 << QStringLiteral("Dot");
    QTest::newRow("charClassName(5)") << QStringLiteral("charClassName") << 5 << QStringLiteral("Comma");
    QTest::newRow("charClassName(6)") << QStringLiteral("charClassName") << 6 << QStringLiteral("Semicolon");
    QTest::newRow("charClassName(7)") << QStringLiteral("charClassName") << 7 << QStringLiteral("Colon");
    QTest::newRow("charClassName(8)") << QStringLiteral("charClassName") << 8 << QStringLiteral("Quote");
    QTest::newRow("charClassName(9)") << QStringLiteral("charClassName") << 9 << QStringLiteral("Apostrophe");
    QTest::newRow("charClassName(10)") << QStringLiteral("charClassName") << 10 << QStringLiteral("Dash");
    QTest::newRow("charClassName(11)")
        << QStringLiteral("charClassName") << 11 << QStringLiteral("Back Slash");
    QTest::newRow("charClassName(12)")
        << QStringLiteral("charClassName") << 12 << QStringLiteral("Forward Slash");
    QTest::newRow("charClassName(13)") << QStringLiteral("charClassName") << 13 << QStringLiteral("Currency");
    QTest::newRow("charClassName(14)") << QStringLiteral("charClassName") << 14 << QStringLiteral("Symbol");
    QTest::newRow("charClassName(15)") << QStringLiteral("charClassName") << 15 << QStringLiteral("Other");
    QTest::newRow("charClassName(16)")
        << QStringLiteral("charClassName") << 16 << QStringLiteral("Non-ASCII");
    QTest::newRow("charClassName(17)")
        << QStringLiteral("charClassName") << 17 << QStringLiteral("Whitespace");
    QTest::newRow("charClassName(18)") << QStringLiteral("charClassName") << 18 << QStringLiteral("Space");
    QTest::newRow("charClassName(19)")
        << QStringLiteral("charClassName") << 19 << QStringLiteral("Leading Space");
    QTest::newRow("charClassName(20)")
        << QStringLiteral("charClassName") << 20 << QStringLiteral("Trailing Space");
    QTest::newRow("charClassName(21)")
        << QStringLiteral("charClassName") << 21 << QStringLiteral("Double Space");
    QTest::newRow("charClassName(22)") << QStringLiteral("charClassName") << 22 << QStringLiteral("Tab");
    QTest::newRow("charClassName(23)")
        << QStringLiteral("charClassName") << 23 << QStringLiteral("Carriage Return");
    QTest::newRow("charClassName(24)")
        << QStringLiteral("charClassName") << 24 << QStringLiteral("Line Feed");
    // Punctuation has the highest number, 25, yet it is listed directly after Digit in
    // charClassOrder. Its place in the display does not follow from its number, so the two are
    // checked in separate tables.
    QTest::newRow("charClassName(25)")
        << QStringLiteral("charClassName") << 25 << QStringLiteral("Punctuation");
    QTest::newRow("charClassName(-1)") << QStringLiteral("charClassName") << -1 << QStringLiteral("");
    QTest::newRow("charClassName(26)") << QStringLiteral("charClassName") << 26 << QStringLiteral("");
    // Number 0 is the custom scheme and not the default one: defaultColourScheme gives 1 or 7, and
    // the display order puts 0 at the end.
    QTest::newRow("colourSchemeName(0)")
        << QStringLiteral("colourSchemeName") << 0 << QStringLiteral("Custom");
    QTest::newRow("colourSchemeName(1)")
        << QStringLiteral("colourSchemeName") << 1 << QStringLiteral("Modern");
    QTest::newRow("colourSchemeName(2)")
        << QStringLiteral("colourSchemeName") << 2 << QStringLiteral("Original");
    QTest::newRow("colourSchemeName(3)")
        << QStringLiteral("colourSchemeName") << 3 << QStringLiteral("Candy");
    QTest::newRow("colourSchemeName(4)")
        << QStringLiteral("colourSchemeName") << 4 << QStringLiteral("The Blues");
    QTest::newRow("colourSchemeName(5)")
        << QStringLiteral("colourSchemeName") << 5 << QStringLiteral("Vivid");
    QTest::newRow("colourSchemeName(6)")
        << QStringLiteral("colourSchemeName") << 6 << QStringLiteral("Hotblack");
    QTest::newRow("colourSchemeName(7)") << QStringLiteral("colourSchemeName") << 7 << QStringLiteral("Dark");
    QTest::newRow("colourSchemeName(8)")
        << QStringLiteral("colourSchemeName") << 8 << QStringLiteral("Quartzite");
    QTest::newRow("colourSchemeName(9)")
        << QStringLiteral("colourSchemeName") << 9 << QStringLiteral("Obsidian");
    QTest::newRow("colourSchemeName(10)")
        << QStringLiteral("colourSchemeName") << 10 << QStringLiteral("Sapphire");
    // The name of an unknown scheme is that of number 0, while fromInt<ColourScheme> turns the
    // same numbers into 1. So -1 is called "Custom" when it is cast directly, but "Modern" when it
    // is converted first; whoever calls the name function decides which result appears.
    QTest::newRow("colourSchemeName(-1)")
        << QStringLiteral("colourSchemeName") << -1 << QStringLiteral("Custom");
    QTest::newRow("colourSchemeName(11)")
        << QStringLiteral("colourSchemeName") << 11 << QStringLiteral("Custom");
    // These are lower-case keys with underscores, not display texts. The roles run in groups of
    // box, border and text: input has 3 to 5, transform 6 to 8 and output 9 to 11, while the note
    // has only a border and a text, 12 and 13. A change of spelling changes the key under which a
    // colour is known.
    QTest::newRow("colourRoleKey(0)") << QStringLiteral("colourRoleKey") << 0 << QStringLiteral("selection");
    QTest::newRow("colourRoleKey(1)") << QStringLiteral("colourRoleKey") << 1 << QStringLiteral("background");
    QTest::newRow("colourRoleKey(2)") << QStringLiteral("colourRoleKey") << 2 << QStringLiteral("arrow");
    QTest::newRow("colourRoleKey(3)") << QStringLiteral("colourRoleKey") << 3 << QStringLiteral("input_box");
    QTest::newRow("colourRoleKey(4)")
        << QStringLiteral("colourRoleKey") << 4 << QStringLiteral("input_border");
    QTest::newRow("colourRoleKey(5)") << QStringLiteral("colourRoleKey") << 5 << QStringLiteral("input_text");
    QTest::newRow("colourRoleKey(6)")
        << QStringLiteral("colourRoleKey") << 6 << QStringLiteral("transform_box");
    QTest::newRow("colourRoleKey(7)")
        << QStringLiteral("colourRoleKey") << 7 << QStringLiteral("transform_border");
    QTest::newRow("colourRoleKey(8)")
        << QStringLiteral("colourRoleKey") << 8 << QStringLiteral("transform_text");
    QTest::newRow("colourRoleKey(9)") << QStringLiteral("colourRoleKey") << 9 << QStringLiteral("output_box");
    QTest::newRow("colourRoleKey(10)")
        << QStringLiteral("colourRoleKey") << 10 << QStringLiteral("output_border");
    QTest::newRow("colourRoleKey(11)")
        << QStringLiteral("colourRoleKey") << 11 << QStringLiteral("output_text");
    QTest::newRow("colourRoleKey(12)")
        << QStringLiteral("colourRoleKey") << 12 << QStringLiteral("note_border");
    QTest::newRow("colourRoleKey(13)")
        << QStringLiteral("colourRoleKey") << 13 << QStringLiteral("note_text");
    QTest::newRow("colourRoleKey(14)") << QStringLiteral("colourRoleKey") << 14 << QStringLiteral("shadow");
    QTest::newRow("colourRoleKey(-1)") << QStringLiteral("colourRoleKey") << -1 << QStringLiteral("");
    QTest::newRow("colourRoleKey(15)") << QStringLiteral("colourRoleKey") << 15 << QStringLiteral("");
    // The lineEndingName entry passes false as its flag, so that number 0 keeps the name
    // "Automatic". The lineEndingNameResolved rows further down call the same function with true
    // and expect the concrete ending there.
    QTest::newRow("lineEndingName(0)")
        << QStringLiteral("lineEndingName") << 0 << QStringLiteral("Automatic");
    QTest::newRow("lineEndingName(1)")
        << QStringLiteral("lineEndingName") << 1 << QStringLiteral("Windows (CRLF)");
    // The doubled backslash is a C++ escape, so the expected text contains a single one between
    // the two system names.
    QTest::newRow("lineEndingName(2)")
        << QStringLiteral("lineEndingName") << 2 << QStringLiteral("Mac\\Unix (LF)");
    QTest::newRow("lineEndingName(3)")
        << QStringLiteral("lineEndingName") << 3 << QStringLiteral("Old Mac (CR)");
    QTest::newRow("lineEndingName(4)")
        << QStringLiteral("lineEndingName") << 4 << QStringLiteral("Record separator (0x1E)");
    QTest::newRow("lineEndingName(-1)") << QStringLiteral("lineEndingName") << -1 << QStringLiteral("");
    QTest::newRow("lineEndingName(5)") << QStringLiteral("lineEndingName") << 5 << QStringLiteral("");
    QTest::newRow("delimiterName(0)") << QStringLiteral("delimiterName") << 0 << QStringLiteral("Automatic");
    QTest::newRow("delimiterName(1)") << QStringLiteral("delimiterName") << 1 << QStringLiteral("Comma (,)");
    QTest::newRow("delimiterName(2)")
        << QStringLiteral("delimiterName") << 2 << QStringLiteral("Semi-colon (;)");
    QTest::newRow("delimiterName(3)") << QStringLiteral("delimiterName") << 3 << QStringLiteral("Colon (:)");
    // The expected text shows a backslash and the letter t, because the escape is doubled. The
    // real tab character is expected from delimiterChar(4), where the literal has one backslash.
    QTest::newRow("delimiterName(4)") << QStringLiteral("delimiterName") << 4 << QStringLiteral("Tab (\\t)");
    QTest::newRow("delimiterName(5)") << QStringLiteral("delimiterName") << 5 << QStringLiteral("Pipe (|)");
    QTest::newRow("delimiterName(6)") << QStringLiteral("delimiterName") << 6 << QStringLiteral("Caret (^)");
    QTest::newRow("delimiterName(7)") << QStringLiteral("delimiterName") << 7 << QStringLiteral("Space ( )");
    QTest::newRow("delimiterName(8)") << QStringLiteral("delimiterName") << 8 << QStringLiteral("Custom");
    QTest::newRow("delimiterName(9)")
        << QStringLiteral("delimiterName") << 9 << QStringLiteral("Unit separator (0x1F)");
    // An unknown delimiter is named as number 1, the comma, and delimiterChar agrees by giving
    // ",". The conversion fromInt<Delimiter> behaves differently and gives 0 for the same numbers,
    // so a converted value is named "Automatic" and not "Comma (,)".
    QTest::newRow("delimiterName(-1)")
        << QStringLiteral("delimiterName") << -1 << QStringLiteral("Comma (,)");
    QTest::newRow("delimiterName(10)")
        << QStringLiteral("delimiterName") << 10 << QStringLiteral("Comma (,)");
    QTest::newRow("duplicateActionName(0)")
        << QStringLiteral("duplicateActionName") << 0 << QStringLiteral("Remove duplicates");
    QTest::newRow("duplicateActionName(1)")
        << QStringLiteral("duplicateActionName") << 1 << QStringLiteral("Keep only duplicates");
    QTest::newRow("duplicateActionName(2)")
        << QStringLiteral("duplicateActionName") << 2 << QStringLiteral("Add duplicate information");
    QTest::newRow("duplicateActionName(-1)")
        << QStringLiteral("duplicateActionName") << -1 << QStringLiteral("");
    QTest::newRow("duplicateActionName(3)")
        << QStringLiteral("duplicateActionName") << 3 << QStringLiteral("");
    // Direction numbers its values Down, Right, Up, Left from 0. ArrowDirection, tested further
    // down, starts with None and goes on with Up, Right, Down, Left, so Right is 1 here and 2
    // there. A number of one cannot be cast to the other without a mapping.
    QTest::newRow("directionName(0)") << QStringLiteral("directionName") << 0 << QStringLiteral("Down");
    QTest::newRow("directionName(1)") << QStringLiteral("directionName") << 1 << QStringLiteral("Right");
    QTest::newRow("directionName(2)") << QStringLiteral("directionName") << 2 << QStringLiteral("Up");
    QTest::newRow("directionName(3)") << QStringLiteral("directionName") << 3 << QStringLiteral("Left");
    QTest::newRow("directionName(-1)") << QStringLiteral("directionName") << -1 << QStringLiteral("Down");
    QTest::newRow("directionName(4)") << QStringLiteral("directionName") << 4 << QStringLiteral("Down");
    // The names describe what happens to an invalid number, and invalidNumberReplacement supplies
    // the text for the same action. Numbers 1 and 3 show the link: "Change to 0" goes with the
    // replacement "0" and "Change to NaN" with "NaN".
    QTest::newRow("invalidNumberActionName(0)")
        << QStringLiteral("invalidNumberActionName") << 0 << QStringLiteral("Leave");
    QTest::newRow("invalidNumberActionName(1)")
        << QStringLiteral("invalidNumberActionName") << 1 << QStringLiteral("Change to 0");
    QTest::newRow("invalidNumberActionName(2)")
        << QStringLiteral("invalidNumberActionName") << 2 << QStringLiteral("Change to empty");
    QTest::newRow("invalidNumberActionName(3)")
        << QStringLiteral("invalidNumberActionName") << 3 << QStringLiteral("Change to NaN");
    QTest::newRow("invalidNumberActionName(-1)")
        << QStringLiteral("invalidNumberActionName") << -1 << QStringLiteral("Leave");
    QTest::newRow("invalidNumberActionName(4)")
        << QStringLiteral("invalidNumberActionName") << 4 << QStringLiteral("Leave");
    QTest::newRow("invalidDateActionName(0)")
        << QStringLiteral("invalidDateActionName") << 0 << QStringLiteral("Leave");
    QTest::newRow("invalidDateActionName(1)")
        << QStringLiteral("invalidDateActionName") << 1 << QStringLiteral("Change to empty");
    // Number 2 has a different meaning here than among the actions for invalid numbers, where 2 is
    // "Change to empty". For dates that action is number 1, so the two enumerations need separate
    // conversions.
    QTest::newRow("invalidDateActionName(2)")
        << QStringLiteral("invalidDateActionName") << 2 << QStringLiteral("Change to user defined");
    QTest::newRow("invalidDateActionName(-1)")
        << QStringLiteral("invalidDateActionName") << -1 << QStringLiteral("Leave");
    QTest::newRow("invalidDateActionName(3)")
        << QStringLiteral("invalidDateActionName") << 3 << QStringLiteral("Leave");
    QTest::newRow("quotingName(0)") << QStringLiteral("quotingName") << 0 << QStringLiteral("Automatic");
    QTest::newRow("quotingName(1)") << QStringLiteral("quotingName") << 1 << QStringLiteral("Quoted");
    QTest::newRow("quotingName(2)") << QStringLiteral("quotingName") << 2 << QStringLiteral("Unquoted");
    QTest::newRow("quotingName(-1)") << QStringLiteral("quotingName") << -1 << QStringLiteral("");
    QTest::newRow("quotingName(3)") << QStringLiteral("quotingName") << 3 << QStringLiteral("");
    QTest::newRow("outputQuotingName(0)")
        << QStringLiteral("outputQuotingName") << 0 << QStringLiteral("As needed");
    QTest::newRow("outputQuotingName(1)")
        << QStringLiteral("outputQuotingName") << 1 << QStringLiteral("Always");
    QTest::newRow("outputQuotingName(2)")
        << QStringLiteral("outputQuotingName") << 2 << QStringLiteral("Never");
    QTest::newRow("outputQuotingName(-1)") << QStringLiteral("outputQuotingName") << -1 << QStringLiteral("");
    QTest::newRow("outputQuotingName(3)") << QStringLiteral("outputQuotingName") << 3 << QStringLiteral("");
    QTest::newRow("writeModeName(0)") << QStringLiteral("writeModeName") << 0 << QStringLiteral("Disabled");
    QTest::newRow("writeModeName(1)") << QStringLiteral("writeModeName") << 1 << QStringLiteral("Overwrite");
    QTest::newRow("writeModeName(2)") << QStringLiteral("writeModeName") << 2 << QStringLiteral("Append");
    QTest::newRow("writeModeName(3)") << QStringLiteral("writeModeName") << 3 << QStringLiteral("New");
    // The fallback is number 1 and not number 0. An unknown write mode is therefore named
    // "Overwrite" instead of "Disabled", and fromInt<WriteMode> makes the same choice, so name and
    // converted value agree for -1 and 4.
    QTest::newRow("writeModeName(-1)")
        << QStringLiteral("writeModeName") << -1 << QStringLiteral("Overwrite");
    QTest::newRow("writeModeName(4)") << QStringLiteral("writeModeName") << 4 << QStringLiteral("Overwrite");
    QTest::newRow("outputFilesName(0)")
        << QStringLiteral("outputFilesName") << 0 << QStringLiteral("Single file");
    QTest::newRow("outputFilesName(1)")
        << QStringLiteral("outputFilesName") << 1 << QStringLiteral("Multiple files");
    QTest::newRow("outputFilesName(-1)")
        << QStringLiteral("outputFilesName") << -1 << QStringLiteral("Single file");
    QTest::newRow("outputFilesName(2)")
        << QStringLiteral("outputFilesName") << 2 << QStringLiteral("Single file");
    // Excel cell types and JSON types share some names but not their numbers: Number is 4 here and
    // 2 in the JSON rows, while Automatic is 0 and Boolean is 1 in both. Lists of each are turned
    // into numbers by separate functions, which conversionsToInts checks.
    QTest::newRow("excelCellTypeName(0)")
        << QStringLiteral("excelCellTypeName") << 0 << QStringLiteral("Automatic");
    QTest::newRow("excelCellTypeName(1)")
        << QStringLiteral("excelCellTypeName") << 1 << QStringLiteral("Boolean");
    QTest::newRow("excelCellTypeName(2)")
        << QStringLiteral("excelCellTypeName") << 2 << QStringLiteral("Date");
    QTest::newRow("excelCellTypeName(3)")
        << QStringLiteral("excelCellTypeName") << 3 << QStringLiteral("General");
    QTest::newRow("excelCellTypeName(4)")
        << QStringLiteral("excelCellTypeName") << 4 << QStringLiteral("Number");
    QTest::newRow("excelCellTypeName(5)")
        << QStringLiteral("excelCellTypeName") << 5 << QStringLiteral("Text");
    QTest::newRow("excelCellTypeName(6)")
        << QStringLiteral("excelCellTypeName") << 6 << QStringLiteral("Formula");
    QTest::newRow("excelCellTypeName(7)")
        << QStringLiteral("excelCellTypeName") << 7 << QStringLiteral("Time");
    QTest::newRow("excelCellTypeName(8)")
        << QStringLiteral("excelCellTypeName") << 8 << QStringLiteral("Hyperlink");
    // An unknown cell type counts as "Automatic", the same value that fromInt<ExcelCellType> gives
    // for -1 and 9, so it does not matter here whether the number was converted before it was
    // named.
    QTest::newRow("excelCellTypeName(-1)")
        << QStringLiteral("excelCellTypeName") << -1 << QStringLiteral("Automatic");
    QTest::newRow("excelCellTypeName(9)")
        << QStringLiteral("excelCellTypeName") << 9 << QStringLiteral("Automatic");
    QTest::newRow("excelFormatsModeName(0)")
        << QStringLiteral("excelFormatsModeName") << 0 << QStringLiteral("Automatic");
    QTest::newRow("excelFormatsModeName(1)")
        << QStringLiteral("excelFormatsModeName") << 1 << QStringLiteral("General");
    QTest::newRow("excelFormatsModeName(2)")
        << QStringLiteral("excelFormatsModeName") << 2 << QStringLiteral("Manual");
    QTest::newRow("excelFormatsModeName(-1)")
        << QStringLiteral("excelFormatsModeName") << -1 << QStringLiteral("Automatic");
    QTest::newRow("excelFormatsModeName(3)")
        << QStringLiteral("excelFormatsModeName") << 3 << QStringLiteral("Automatic");
    QTest::newRow("jsonTypeName(0)") << QStringLiteral("jsonTypeName") << 0 << QStringLiteral("Automatic");
    QTest::newRow("jsonTypeName(1)") << QStringLiteral("jsonTypeName") << 1 << QStringLiteral("Boolean");
    QTest::newRow("jsonTypeName(2)") << QStringLiteral("jsonTypeName") << 2 << QStringLiteral("Number");
    QTest::newRow("jsonTypeName(3)") << QStringLiteral("jsonTypeName") << 3 << QStringLiteral("String");
    QTest::newRow("jsonTypeName(4)") << QStringLiteral("jsonTypeName") << 4 << QStringLiteral("Raw data");
    QTest::newRow("jsonTypeName(-1)") << QStringLiteral("jsonTypeName") << -1 << QStringLiteral("Automatic");
    QTest::newRow("jsonTypeName(5)") << QStringLiteral("jsonTypeName") << 5 << QStringLiteral("Automatic");
    QTest::newRow("jsonTypesModeName(0)")
        << QStringLiteral("jsonTypesModeName") << 0 << QStringLiteral("Automatic");
    QTest::newRow("jsonTypesModeName(1)")
        << QStringLiteral("jsonTypesModeName") << 1 << QStringLiteral("String");
    QTest::newRow("jsonTypesModeName(2)")
        << QStringLiteral("jsonTypesModeName") << 2 << QStringLiteral("Manual");
    QTest::newRow("jsonTypesModeName(-1)")
        << QStringLiteral("jsonTypesModeName") << -1 << QStringLiteral("Automatic");
    QTest::newRow("jsonTypesModeName(3)")
        << QStringLiteral("jsonTypesModeName") << 3 << QStringLiteral("Automatic");
    QTest::newRow("jsonArrayLayoutName(0)")
        << QStringLiteral("jsonArrayLayoutName") << 0 << QStringLiteral("Wide (more columns)");
    QTest::newRow("jsonArrayLayoutName(1)")
        << QStringLiteral("jsonArrayLayoutName") << 1 << QStringLiteral("Long (more rows)");
    QTest::newRow("jsonArrayLayoutName(-1)")
        << QStringLiteral("jsonArrayLayoutName") << -1 << QStringLiteral("");
    QTest::newRow("jsonArrayLayoutName(2)")
        << QStringLiteral("jsonArrayLayoutName") << 2 << QStringLiteral("");
    // Manual is 0 and Automatic is 1, the reverse of the format and type modes above, which have
    // Automatic at 0 and Manual at 2. This is why fromInt<ColumnWidthsMode> has 1 as its fallback:
    // it selects the automatic mode as the others do, but under a different number.
    QTest::newRow("columnWidthsModeName(0)")
        << QStringLiteral("columnWidthsModeName") << 0 << QStringLiteral("Manual");
    QTest::newRow("columnWidthsModeName(1)")
        << QStringLiteral("columnWidthsModeName") << 1 << QStringLiteral("Automatic");
    QTest::newRow("columnWidthsModeName(-1)")
        << QStringLiteral("columnWidthsModeName") << -1 << QStringLiteral("");
    QTest::newRow("columnWidthsModeName(2)")
        << QStringLiteral("columnWidthsModeName") << 2 << QStringLiteral("");
    // The sourceKindName entry passes true, which gives the capitalised form. The
    // sourceKindNameLower rows pass false and expect the same words in lower case, with the same
    // fallback to number 0 on both sides.
    QTest::newRow("sourceKindName(0)") << QStringLiteral("sourceKindName") << 0 << QStringLiteral("File");
    QTest::newRow("sourceKindName(1)")
        << QStringLiteral("sourceKindName") << 1 << QStringLiteral("Clipboard");
    QTest::newRow("sourceKindName(-1)") << QStringLiteral("sourceKindName") << -1 << QStringLiteral("File");
    QTest::newRow("sourceKindName(2)") << QStringLiteral("sourceKindName") << 2 << QStringLiteral("File");
    QTest::newRow("metaInfoPositionName(0)")
        << QStringLiteral("metaInfoPositionName") << 0 << QStringLiteral("Not added");
    QTest::newRow("metaInfoPositionName(1)")
        << QStringLiteral("metaInfoPositionName") << 1 << QStringLiteral("At start");
    QTest::newRow("metaInfoPositionName(2)")
        << QStringLiteral("metaInfoPositionName") << 2 << QStringLiteral("At end");
    QTest::newRow("metaInfoPositionName(3)")
        << QStringLiteral("metaInfoPositionName") << 3 << QStringLiteral("Every row");
    QTest::newRow("metaInfoPositionName(-1)")
        << QStringLiteral("metaInfoPositionName") << -1 << QStringLiteral("Not added");
    QTest::newRow("metaInfoPositionName(4)")
        << QStringLiteral("metaInfoPositionName") << 4 << QStringLiteral("Not added");
    QTest::newRow("nodeStatusName(0)")
        << QStringLiteral("nodeStatusName") << 0 << QStringLiteral("Needs updating");
    QTest::newRow("nodeStatusName(1)") << QStringLiteral("nodeStatusName") << 1 << QStringLiteral("Updating");
    QTest::newRow("nodeStatusName(2)")
        << QStringLiteral("nodeStatusName") << 2 << QStringLiteral("Up to date");
    QTest::newRow("nodeStatusName(3)") << QStringLiteral("nodeStatusName") << 3 << QStringLiteral("Error");
    QTest::newRow("nodeStatusName(-1)") << QStringLiteral("nodeStatusName") << -1 << QStringLiteral("");
    QTest::newRow("nodeStatusName(4)") << QStringLiteral("nodeStatusName") << 4 << QStringLiteral("");
    // An arrow can have no direction, which takes number 0 and moves the four real directions to 1
    // to 4. Unknown numbers are also named "None", so they do not pick one of the real directions.
    QTest::newRow("arrowDirectionName(0)")
        << QStringLiteral("arrowDirectionName") << 0 << QStringLiteral("None");
    QTest::newRow("arrowDirectionName(1)")
        << QStringLiteral("arrowDirectionName") << 1 << QStringLiteral("Up");
    QTest::newRow("arrowDirectionName(2)")
        << QStringLiteral("arrowDirectionName") << 2 << QStringLiteral("Right");
    QTest::newRow("arrowDirectionName(3)")
        << QStringLiteral("arrowDirectionName") << 3 << QStringLiteral("Down");
    QTest::newRow("arrowDirectionName(4)")
        << QStringLiteral("arrowDirectionName") << 4 << QStringLiteral("Left");
    QTest::newRow("arrowDirectionName(-1)")
        << QStringLiteral("arrowDirectionName") << -1 << QStringLiteral("None");
    QTest::newRow("arrowDirectionName(5)")
        << QStringLiteral("arrowDirectionName") << 5 << QStringLiteral("None");
    QTest::newRow("clipboardFormatName(0)")
        << QStringLiteral("clipboardFormatName") << 0 << QStringLiteral("Comma Separated Value");
    QTest::newRow("clipboardFormatName(1)")
        << QStringLiteral("clipboardFormatName") << 1 << QStringLiteral("Tab Separated Value");
    QTest::newRow("clipboardFormatName(2)")
        << QStringLiteral("clipboardFormatName") << 2 << QStringLiteral("Plain text");
    QTest::newRow("clipboardFormatName(-1)")
        << QStringLiteral("clipboardFormatName") << -1 << QStringLiteral("Comma Separated Value");
    QTest::newRow("clipboardFormatName(3)")
        << QStringLiteral("clipboardFormatName") << 3 << QStringLiteral("Comma Separated Value");
    QTest::newRow("iconSizeName(0)") << QStringLiteral("iconSizeName") << 0 << QStringLiteral("Small");
    QTest::newRow("iconSizeName(1)") << QStringLiteral("iconSizeName") << 1 << QStringLiteral("Medium");
    QTest::newRow("iconSizeName(2)") << QStringLiteral("iconSizeName") << 2 << QStringLiteral("Large");
    QTest::newRow("iconSizeName(-1)") << QStringLiteral("iconSizeName") << -1 << QStringLiteral("");
    QTest::newRow("iconSizeName(3)") << QStringLiteral("iconSizeName") << 3 << QStringLiteral("");
    QTest::newRow("uiThemeName(0)") << QStringLiteral("uiThemeName") << 0 << QStringLiteral("Automatic");
    QTest::newRow("uiThemeName(1)") << QStringLiteral("uiThemeName") << 1 << QStringLiteral("Light");
    QTest::newRow("uiThemeName(2)") << QStringLiteral("uiThemeName") << 2 << QStringLiteral("Dark");
    QTest::newRow("uiThemeName(-1)") << QStringLiteral("uiThemeName") << -1 << QStringLiteral("Automatic");
    QTest::newRow("uiThemeName(3)") << QStringLiteral("uiThemeName") << 3 << QStringLiteral("Automatic");
    QTest::newRow("optimizeForName(0)")
        << QStringLiteral("optimizeForName") << 0 << QStringLiteral("Minimum memory use");
    QTest::newRow("optimizeForName(1)")
        << QStringLiteral("optimizeForName") << 1 << QStringLiteral("Maximum speed");
    QTest::newRow("optimizeForName(-1)")
        << QStringLiteral("optimizeForName") << -1 << QStringLiteral("Minimum memory use");
    QTest::newRow("optimizeForName(2)")
        << QStringLiteral("optimizeForName") << 2 << QStringLiteral("Minimum memory use");
    QTest::newRow("settingsStorageName(0)")
        << QStringLiteral("settingsStorageName") << 0 << QStringLiteral("User settings file");
    QTest::newRow("settingsStorageName(1)")
        << QStringLiteral("settingsStorageName") << 1 << QStringLiteral("portable .ini file");
    QTest::newRow("settingsStorageName(-1)")
        << QStringLiteral("settingsStorageName") << -1 << QStringLiteral("User settings file");
    QTest::newRow("settingsStorageName(2)")
        << QStringLiteral("settingsStorageName") << 2 << QStringLiteral("User settings file");
    QTest::newRow("startupActionName(0)")
        << QStringLiteral("startupActionName") << 0 << QStringLiteral("Don't open anything");
    QTest::newRow("startupActionName(1)")
        << QStringLiteral("startupActionName") << 1 << QStringLiteral("Open previous");
    // This is the wording with the flag set to false. With true, as in the
    // startupActionNameInDialog rows, number 2 reads "Show this window" instead, while the row for
    // number 1 has the same text in both forms.
    QTest::newRow("startupActionName(2)")
        << QStringLiteral("startupActionName") << 2 << QStringLiteral("Show 'Open Recent' window");
    QTest::newRow("startupActionName(-1)") << QStringLiteral("startupActionName") << -1 << QStringLiteral("");
    QTest::newRow("startupActionName(3)") << QStringLiteral("startupActionName") << 3 << QStringLiteral("");
    QTest::newRow("autoRunOnOpenName(0)")
        << QStringLiteral("autoRunOnOpenName") << 0 << QStringLiteral("Leave auto run enabled");
    QTest::newRow("autoRunOnOpenName(1)")
        << QStringLiteral("autoRunOnOpenName") << 1 << QStringLiteral("Prompt to disable auto run");
    QTest::newRow("autoRunOnOpenName(2)")
        << QStringLiteral("autoRunOnOpenName") << 2 << QStringLiteral("Prompt to disable outputs");
    QTest::newRow("autoRunOnOpenName(3)")
        << QStringLiteral("autoRunOnOpenName") << 3 << QStringLiteral("Disable outputs");
    QTest::newRow("autoRunOnOpenName(4)")
        << QStringLiteral("autoRunOnOpenName") << 4 << QStringLiteral("Disable auto run");
    // Unknown numbers are named like number 1, a prompt, and not like number 0, which would leave
    // auto run enabled. The position of 1 in the list does not matter for this; it is the fallback
    // for the number below the range and for the one above it.
    QTest::newRow("autoRunOnOpenName(-1)")
        << QStringLiteral("autoRunOnOpenName") << -1 << QStringLiteral("Prompt to disable auto run");
    QTest::newRow("autoRunOnOpenName(5)")
        << QStringLiteral("autoRunOnOpenName") << 5 << QStringLiteral("Prompt to disable auto run");
    QTest::newRow("recentFilterName(0)") << QStringLiteral("recentFilterName") << 0 << QStringLiteral("All");
    QTest::newRow("recentFilterName(1)")
        << QStringLiteral("recentFilterName") << 1 << QStringLiteral("Modified in last 30 days");
    QTest::newRow("recentFilterName(2)")
        << QStringLiteral("recentFilterName") << 2 << QStringLiteral("Modified in last 7days");
    QTest::newRow("recentFilterName(-1)") << QStringLiteral("recentFilterName") << -1 << QStringLiteral("");
    QTest::newRow("recentFilterName(3)") << QStringLiteral("recentFilterName") << 3 << QStringLiteral("");
    // These rows call valueOperatorName with true, which leaves out the words and the padding. The
    // symbol is the short form that operatorFromText reads back, so it has to differ for each
    // operator: ">" and ">=" are numbers 4 and 6 and must not be confused.
    QTest::newRow("valueOperatorSymbol(0)")
        << QStringLiteral("valueOperatorSymbol") << 0 << QStringLiteral("c");
    QTest::newRow("valueOperatorSymbol(1)")
        << QStringLiteral("valueOperatorSymbol") << 1 << QStringLiteral("=");
    QTest::newRow("valueOperatorSymbol(2)")
        << QStringLiteral("valueOperatorSymbol") << 2 << QStringLiteral("^");
    QTest::newRow("valueOperatorSymbol(3)")
        << QStringLiteral("valueOperatorSymbol") << 3 << QStringLiteral("$");
    QTest::newRow("valueOperatorSymbol(4)")
        << QStringLiteral("valueOperatorSymbol") << 4 << QStringLiteral(">");
    QTest::newRow("valueOperatorSymbol(5)")
        << QStringLiteral("valueOperatorSymbol") << 5 << QStringLiteral("<");
    QTest::newRow("valueOperatorSymbol(6)")
        << QStringLiteral("valueOperatorSymbol") << 6 << QStringLiteral(">=");
    QTest::newRow("valueOperatorSymbol(7)")
        << QStringLiteral("valueOperatorSymbol") << 7 << QStringLiteral("<=");
    QTest::newRow("valueOperatorSymbol(8)")
        << QStringLiteral("valueOperatorSymbol") << 8 << QStringLiteral("rx");
    QTest::newRow("valueOperatorSymbol(9)")
        << QStringLiteral("valueOperatorSymbol") << 9 << QStringLiteral("!c");
    QTest::newRow("valueOperatorSymbol(10)")
        << QStringLiteral("valueOperatorSymbol") << 10 << QStringLiteral("!=");
    QTest::newRow("valueOperatorSymbol(11)")
        << QStringLiteral("valueOperatorSymbol") << 11 << QStringLiteral("!^");
    QTest::newRow("valueOperatorSymbol(12)")
        << QStringLiteral("valueOperatorSymbol") << 12 << QStringLiteral("!$");
    QTest::newRow("valueOperatorSymbol(13)")
        << QStringLiteral("valueOperatorSymbol") << 13 << QStringLiteral("!rx");
    QTest::newRow("valueOperatorSymbol(14)")
        << QStringLiteral("valueOperatorSymbol") << 14 << QStringLiteral("\u22489");
    QTest::newRow("valueOperatorSymbol(15)")
        << QStringLiteral("valueOperatorSymbol") << 15 << QStringLiteral("\u22488");
    QTest::newRow("valueOperatorSymbol(16)")
        << QStringLiteral("valueOperatorSymbol") << 16 << QStringLiteral("\u22487");
    QTest::newRow("valueOperatorSymbol(17)")
        << QStringLiteral("valueOperatorSymbol") << 17 << QStringLiteral("\u22486");
    QTest::newRow("valueOperatorSymbol(18)")
        << QStringLiteral("valueOperatorSymbol") << 18 << QStringLiteral("\u22485");
    // The short form has the same fallback as the long one: -1 and 21 both give "c". Reading that
    // back yields 0, so an unknown number does not survive being written as a symbol and read
    // again.
    QTest::newRow("valueOperatorSymbol(-1)")
        << QStringLiteral("valueOperatorSymbol") << -1 << QStringLiteral("c");
    QTest::newRow("valueOperatorSymbol(21)")
        << QStringLiteral("valueOperatorSymbol") << 21 << QStringLiteral("c");
    QTest::newRow("rankMethodDescription(0)")
        << QStringLiteral("rankMethodDescription") << 0 << QStringLiteral("Minimum rank of each group.");
    QTest::newRow("rankMethodDescription(1)")
        << QStringLiteral("rankMethodDescription") << 1 << QStringLiteral("Average rank of each group.");
    QTest::newRow("rankMethodDescription(2)")
        << QStringLiteral("rankMethodDescription") << 2 << QStringLiteral("Maximum rank of each group");
    QTest::newRow("rankMethodDescription(3)")
        << QStringLiteral("rankMethodDescription") << 3 << QStringLiteral("No gaps between groups.");
    // Number 4 is the method named "Cumulative", and its description speaks of a proportion of
    // rows, whereas the descriptions of 0 to 2 speak of a rank of each group.
    QTest::newRow("rankMethodDescription(4)")
        << QStringLiteral("rankMethodDescription") << 4
        << QStringLiteral("Proportion of rows with the same or lower numbered rank.");
    QTest::newRow("rankMethodDescription(-1)")
        << QStringLiteral("rankMethodDescription") << -1 << QStringLiteral("Minimum rank of each group.");
    QTest::newRow("rankMethodDescription(5)")
        << QStringLiteral("rankMethodDescription") << 5 << QStringLiteral("Minimum rank of each group.");
    // Automatic has a concrete text: number 0 gives the same CR LF pair as number 1, and so do
    // numbers outside the range. The resolved name of number 0, "Windows (CRLF)", describes
    // exactly this result, so the two functions have to change together.
    QTest::newRow("lineEndingText(0)") << QStringLiteral("lineEndingText") << 0 << QStringLiteral("\r\n");
    QTest::newRow("lineEndingText(1)") << QStringLiteral("lineEndingText") << 1 << QStringLiteral("\r\n");
    QTest::newRow("lineEndingText(2)") << QStringLiteral("lineEndingText") << 2 << QStringLiteral("\n");
    QTest::newRow("lineEndingText(3)") << QStringLiteral("lineEndingText") << 3 << QStringLiteral("\r");
    // A hexadecimal escape takes in as many hexadecimal digits as follow it, so "\x1e" is one
    // character only because the literal ends there. It is the 0x1E that the name of number 4
    // mentions.
    QTest::newRow("lineEndingText(4)") << QStringLiteral("lineEndingText") << 4 << QStringLiteral("\x1e");
    QTest::newRow("lineEndingText(-1)") << QStringLiteral("lineEndingText") << -1 << QStringLiteral("\r\n");
    QTest::newRow("lineEndingText(5)") << QStringLiteral("lineEndingText") << 5 << QStringLiteral("\r\n");
    // Automatic yields a comma, as do number 1 and the numbers outside the range. The semicolon
    // that the lambda passes as second argument does not appear in any of these results.
    QTest::newRow("delimiterChar(0)") << QStringLiteral("delimiterChar") << 0 << QStringLiteral(",");
    QTest::newRow("delimiterChar(1)") << QStringLiteral("delimiterChar") << 1 << QStringLiteral(",");
    QTest::newRow("delimiterChar(2)") << QStringLiteral("delimiterChar") << 2 << QStringLiteral(";");
    QTest::newRow("delimiterChar(3)") << QStringLiteral("delimiterChar") << 3 << QStringLiteral(":");
    QTest::newRow("delimiterChar(5)") << QStringLiteral("delimiterChar") << 5 << QStringLiteral("|");
    QTest::newRow("delimiterChar(6)") << QStringLiteral("delimiterChar") << 6 << QStringLiteral("^");
    QTest::newRow("delimiterChar(7)") << QStringLiteral("delimiterChar") << 7 << QStringLiteral(" ");
    // Number 8 is the custom delimiter, and the semicolon expected here is the character passed in
    // by the delimiterChar lambda. Number 2 gives the same character for its own reason, so
    // changing the argument in the lambda would change this row but not that one.
    QTest::newRow("delimiterChar(8)") << QStringLiteral("delimiterChar") << 8 << QStringLiteral(";");
    QTest::newRow("delimiterChar(9)") << QStringLiteral("delimiterChar") << 9 << QStringLiteral("\x1f");
    QTest::newRow("delimiterChar(4)") << QStringLiteral("delimiterChar") << 4 << QStringLiteral("\t");
    QTest::newRow("delimiterChar(-1)") << QStringLiteral("delimiterChar") << -1 << QStringLiteral(",");
    QTest::newRow("delimiterChar(10)") << QStringLiteral("delimiterChar") << 10 << QStringLiteral(",");
    // With the flag set to true, number 0 is named by the ending it stands for instead of
    // "Automatic". The other four numbers keep the names they have in the lineEndingName rows,
    // since they already denote a concrete ending.
    QTest::newRow("lineEndingNameResolved(0)")
        << QStringLiteral("lineEndingNameResolved") << 0 << QStringLiteral("Windows (CRLF)");
    QTest::newRow("lineEndingNameResolved(1)")
        << QStringLiteral("lineEndingNameResolved") << 1 << QStringLiteral("Windows (CRLF)");
    QTest::newRow("lineEndingNameResolved(2)")
        << QStringLiteral("lineEndingNameResolved") << 2 << QStringLiteral("Mac\\Unix (LF)");
    QTest::newRow("lineEndingNameResolved(3)")
        << QStringLiteral("lineEndingNameResolved") << 3 << QStringLiteral("Old Mac (CR)");
    QTest::newRow("lineEndingNameResolved(4)")
        << QStringLiteral("lineEndingNameResolved") << 4 << QStringLiteral("Record separator (0x1E)");
    QTest::newRow("sourceKindNameLower(0)")
        << QStringLiteral("sourceKindNameLower") << 0 << QStringLiteral("file");
    QTest::newRow("sourceKindNameLower(1)")
        << QStringLiteral("sourceKindNameLower") << 1 << QStringLiteral("clipboard");
    QTest::newRow("sourceKindNameLower(-1)")
        << QStringLiteral("sourceKindNameLower") << -1 << QStringLiteral("file");
    QTest::newRow("sourceKindNameLower(2)")
        << QStringLiteral("sourceKindNameLower") << 2 << QStringLiteral("file");
    // Only number 2 has a special wording for the dialog, where the window it speaks of is the one
    // on screen. The row for number 1 shows that the flag leaves that text alone.
    QTest::newRow("startupActionNameInDialog(2)")
        << QStringLiteral("startupActionNameInDialog") << 2 << QStringLiteral("Show this window");
    QTest::newRow("startupActionNameInDialog(1)")
        << QStringLiteral("startupActionNameInDialog") << 1 << QStringLiteral("Open previous");
    QTest::newRow("invalidNumberReplacement(0)")
        << QStringLiteral("invalidNumberReplacement") << 0 << QStringLiteral("");
    QTest::newRow("invalidNumberReplacement(1)")
        << QStringLiteral("invalidNumberReplacement") << 1 << QStringLiteral("0");
    QTest::newRow("invalidNumberReplacement(2)")
        << QStringLiteral("invalidNumberReplacement") << 2 << QStringLiteral("");
    QTest::newRow("invalidNumberReplacement(3)")
        << QStringLiteral("invalidNumberReplacement") << 3 << QStringLiteral("NaN");
    QTest::newRow("invalidNumberReplacement(-1)")
        << QStringLiteral("invalidNumberReplacement") << -1 << QStringLiteral("");
    QTest::newRow("invalidNumberReplacement(4)")
        << QStringLiteral("invalidNumberReplacement") << 4 << QStringLiteral("");
}

// Runs once for each row of texts_data, finds the lambda under the row's key and compares its
// result with the expected text, including spaces and upper or lower case. The row names carry the
// key and the number, for example "quotingName(1)", so a failure report already says which call
// went wrong.
void TestEnums::texts()
{
    // QFETCH declares a local variable with the name and type given and fills it from the column
    // of that name, so both must agree with the addColumn calls in the data slot.
    QFETCH(QString, function);
    QFETCH(int, number);
    QFETCH(QString, expected);
    // The key is checked first because QHash::value gives an empty std::function for a key it does
    // not hold, and calling that throws std::bad_function_call. QVERIFY2 ends the slot when the
    // check fails, so the call below is not reached, and the report shows the misspelt or
    // unregistered key.
    QVERIFY2(textFunctions().contains(function), qPrintable(function));
    QCOMPARE(textFunctions().value(function)(number), expected);
}

// Each row gives the complete list expected from an order function, so a missing, added or moved
// entry makes it fail. The numbers are those used in the text rows, which lets a list be read by
// looking up the names there.
void TestEnums::orders_data()
{
    QTest::addColumn<QString>("function");
    // A column type must be known to Qt's meta-type system. QList<int> qualifies without a
    // declaration here, since Qt covers QList for element types it already knows.
    QTest::addColumn<QList<int>>("expected");

    // Related aggregations stand together although their numbers are apart: 9, "Keep first
    // non-empty", follows 1, "Keep first", and 10 follows 2 in the same way. Among the counts,
    // unique and duplicate (12 and 13) come before distinct (11). The same list is written out
    // again in aggregationPositions, so a change of order has to be made in both.
    QTest::newRow("aggregationOrder")
        << QStringLiteral("aggregationOrder")
        << QList<int> {0, 1, 9, 2, 10, 3, 4, 5, 6, 7, 8, 12, 13, 11, 14, 15, 16};
    QTest::newRow("replaceTermTypeOrder")
        << QStringLiteral("replaceTermTypeOrder") << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("rankMethodOrder") << QStringLiteral("rankMethodOrder") << QList<int> {0, 1, 2, 3, 4};
    // The list ascends except for 25, Punctuation, which is placed between 3, Digit, and 4, Dot.
    // It has 26 entries, the numbers 0 to 25 once each, so a class that is left out would be
    // noticed by the length alone.
    QTest::newRow("charClassOrder") << QStringLiteral("charClassOrder")
                                    << QList<int> {0,  1,  2,  3,  25, 4,  5,  6,  7,  8,  9,  10, 11,
                                                   12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    // Read with the names, the sequence is Modern, Original, Candy, Dark, Vivid, The Blues,
    // Hotblack, Quartzite, Sapphire, Obsidian and Custom. The custom scheme closes the list
    // although its number is 0, so neither the first position nor the last can be taken for a
    // number.
    QTest::newRow("colourSchemeOrder")
        << QStringLiteral("colourSchemeOrder") << QList<int> {1, 2, 3, 7, 5, 4, 6, 8, 10, 9, 0};
    QTest::newRow("lineEndingOrder") << QStringLiteral("lineEndingOrder") << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("duplicateActionOrder") << QStringLiteral("duplicateActionOrder") << QList<int> {0, 1, 2};
    QTest::newRow("directionOrder") << QStringLiteral("directionOrder") << QList<int> {0, 1, 2, 3};
    QTest::newRow("invalidNumberActionOrder")
        << QStringLiteral("invalidNumberActionOrder") << QList<int> {0, 1, 2, 3};
    QTest::newRow("invalidDateActionOrder")
        << QStringLiteral("invalidDateActionOrder") << QList<int> {0, 1, 2};
    QTest::newRow("quotingOrder") << QStringLiteral("quotingOrder") << QList<int> {0, 1, 2};
    QTest::newRow("outputQuotingOrder") << QStringLiteral("outputQuotingOrder") << QList<int> {0, 1, 2};
    QTest::newRow("writeModeOrder") << QStringLiteral("writeModeOrder") << QList<int> {0, 1, 2, 3};
    QTest::newRow("outputFilesOrder") << QStringLiteral("outputFilesOrder") << QList<int> {0, 1};
    QTest::newRow("excelCellTypeOrder")
        << QStringLiteral("excelCellTypeOrder") << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("excelFormatsModeOrder") << QStringLiteral("excelFormatsModeOrder") << QList<int> {0, 1, 2};
    QTest::newRow("jsonTypeOrder") << QStringLiteral("jsonTypeOrder") << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("jsonTypesModeOrder") << QStringLiteral("jsonTypesModeOrder") << QList<int> {0, 1, 2};
    QTest::newRow("metaInfoPositionOrder")
        << QStringLiteral("metaInfoPositionOrder") << QList<int> {0, 1, 2, 3};
    QTest::newRow("arrowDirectionOrder")
        << QStringLiteral("arrowDirectionOrder") << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("clipboardFormatOrder") << QStringLiteral("clipboardFormatOrder") << QList<int> {0, 1, 2};
    QTest::newRow("iconSizeOrder") << QStringLiteral("iconSizeOrder") << QList<int> {0, 1, 2};
    QTest::newRow("uiThemeOrder") << QStringLiteral("uiThemeOrder") << QList<int> {0, 1, 2};
    QTest::newRow("optimizeForOrder") << QStringLiteral("optimizeForOrder") << QList<int> {0, 1};
    QTest::newRow("settingsStorageOrder") << QStringLiteral("settingsStorageOrder") << QList<int> {0, 1};
    QTest::newRow("startupActionOrder") << QStringLiteral("startupActionOrder") << QList<int> {0, 1, 2};
    // Number 4, "Disable auto run", is placed after 1, the prompt about auto run, so the choices
    // concerning auto run come before 2 and 3, which concern outputs. Position 2 therefore holds
    // number 4, and a position must not be stored in place of the number.
    QTest::newRow("autoRunOnOpenOrder") << QStringLiteral("autoRunOnOpenOrder") << QList<int> {0, 1, 4, 2, 3};
    QTest::newRow("recentFilterOrder") << QStringLiteral("recentFilterOrder") << QList<int> {0, 1, 2};
    // This enumeration has no rows among the texts or the conversions; its two numbers and their
    // sequence are checked here alone.
    QTest::newRow("connectionDirectionOrder")
        << QStringLiteral("connectionDirectionOrder") << QList<int> {0, 1};
}

// Runs once per row, calls the function found under the key and compares the whole list. When two
// lists differ, Qt Test reports either the different sizes or the first index at which the values
// part, which is usually enough to spot the entry that moved.
void TestEnums::orders()
{
    QFETCH(QString, function);
    QFETCH(QList<int>, expected);
    // As in texts(), an unknown key must end the slot before the lookup below, which would
    // otherwise call an empty std::function.
    QVERIFY2(orderFunctions().contains(function), qPrintable(function));
    // The first pair of parentheses looks up the wrapper and the second, empty pair calls it;
    // without the second a function object would be compared with a list.
    QCOMPARE(orderFunctions().value(function)(), expected);
}

// Covers the eight combinations of the three flags, so that each flag is seen to act independently
// of the other two. The row names list the flags in the order of the columns, which is also the
// order of the arguments.
void TestEnums::delimiterOrder_data()
{
    QTest::addColumn<bool>("withAutomatic");
    QTest::addColumn<bool>("withColonAndSpace");
    QTest::addColumn<bool>("withCustom");
    QTest::addColumn<QList<int>>("expected");

    // With no flag set the list is Comma, Semi-colon, Pipe, Caret, Tab and Unit separator, that is
    // 1, 2, 5, 6, 4, 9. The tab comes after the caret although its number is lower. The other rows
    // add to this base without moving its entries relative to each other.
    QTest::newRow("false,false,false") << false << false << false << QList<int> {1, 2, 5, 6, 4, 9};
    QTest::newRow("false,false,true") << false << false << true << QList<int> {1, 2, 5, 6, 4, 9, 8};
    // One flag adds two entries at different places: Colon, 3, goes in after the semi-colon, and
    // Space, 7, goes after the unit separator. Inserting both next to each other would not match
    // this row.
    QTest::newRow("false,true,false") << false << true << false << QList<int> {1, 2, 3, 5, 6, 4, 9, 7};
    QTest::newRow("false,true,true") << false << true << true << QList<int> {1, 2, 3, 5, 6, 4, 9, 7, 8};
    QTest::newRow("true,false,false") << true << false << false << QList<int> {0, 1, 2, 5, 6, 4, 9};
    QTest::newRow("true,false,true") << true << false << true << QList<int> {0, 1, 2, 5, 6, 4, 9, 8};
    QTest::newRow("true,true,false") << true << true << false << QList<int> {0, 1, 2, 3, 5, 6, 4, 9, 7};
    // With the three flags set, the ten numbers 0 to 9 each appear once. Automatic leads, Colon
    // follows the semi-colon, and Space and Custom close the list in that order, so Custom stays
    // last even when Space is added.
    QTest::newRow("true,true,true") << true << true << true << QList<int> {0, 1, 2, 3, 5, 6, 4, 9, 7, 8};
}

// Runs once per combination. It calls the function directly and not through a table, because its
// three flags would need a lambda type of their own for just one entry.
void TestEnums::delimiterOrder()
{
    QFETCH(bool, withAutomatic);
    QFETCH(bool, withColonAndSpace);
    QFETCH(bool, withCustom);
    QFETCH(QList<int>, expected);
    // The leading double colon is required: inside this member the plain name would find the slot
    // delimiterOrder, which takes no arguments, and the call would not compile.
    QCOMPARE(toInts(::delimiterOrder(withAutomatic, withColonAndSpace, withCustom)), expected);
}

// Each conversion keeps its range and maps -1 and the first number past it to the fallback.
void TestEnums::fromInt_data()
{
    // The expected column is an int here, unlike in texts_data, because the results are numbers.
    // Most rows repeat the input as the expected value; the interesting ones are those in which
    // the two differ, since they show the fallback of the type.
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("expected");

    QTest::newRow("fromInt<ValueOperator>(0)") << QStringLiteral("fromInt<ValueOperator>") << 0 << 0;
    QTest::newRow("fromInt<ValueOperator>(1)") << QStringLiteral("fromInt<ValueOperator>") << 1 << 1;
    QTest::newRow("fromInt<ValueOperator>(2)") << QStringLiteral("fromInt<ValueOperator>") << 2 << 2;
    QTest::newRow("fromInt<ValueOperator>(3)") << QStringLiteral("fromInt<ValueOperator>") << 3 << 3;
    QTest::newRow("fromInt<ValueOperator>(4)") << QStringLiteral("fromInt<ValueOperator>") << 4 << 4;
    QTest::newRow("fromInt<ValueOperator>(5)") << QStringLiteral("fromInt<ValueOperator>") << 5 << 5;
    QTest::newRow("fromInt<ValueOperator>(6)") << QStringLiteral("fromInt<ValueOperator>") << 6 << 6;
    QTest::newRow("fromInt<ValueOperator>(7)") << QStringLiteral("fromInt<ValueOperator>") << 7 << 7;
    QTest::newRow("fromInt<ValueOperator>(8)") << QStringLiteral("fromInt<ValueOperator>") << 8 << 8;
    QTest::newRow("fromInt<ValueOperator>(9)") << QStringLiteral("fromInt<ValueOperator>") << 9 << 9;
    QTest::newRow("fromInt<ValueOperator>(10)") << QStringLiteral("fromInt<ValueOperator>") << 10 << 10;
    QTest::newRow("fromInt<ValueOperator>(11)") << QStringLiteral("fromInt<ValueOperator>") << 11 << 11;
    QTest::newRow("fromInt<ValueOperator>(12)") << QStringLiteral("fromInt<ValueOperator>") << 12 << 12;
    QTest::newRow("fromInt<ValueOperator>(13)") << QStringLiteral("fromInt<ValueOperator>") << 13 << 13;
    QTest::newRow("fromInt<ValueOperator>(14)") << QStringLiteral("fromInt<ValueOperator>") << 14 << 14;
    QTest::newRow("fromInt<ValueOperator>(15)") << QStringLiteral("fromInt<ValueOperator>") << 15 << 15;
    QTest::newRow("fromInt<ValueOperator>(16)") << QStringLiteral("fromInt<ValueOperator>") << 16 << 16;
    QTest::newRow("fromInt<ValueOperator>(17)") << QStringLiteral("fromInt<ValueOperator>") << 17 << 17;
    QTest::newRow("fromInt<ValueOperator>(18)") << QStringLiteral("fromInt<ValueOperator>") << 18 << 18;
    QTest::newRow("fromInt<ValueOperator>(19)") << QStringLiteral("fromInt<ValueOperator>") << 19 << 19;
    QTest::newRow("fromInt<ValueOperator>(20)") << QStringLiteral("fromInt<ValueOperator>") << 20 << 20;
    // The first operator is the fallback for both sides of the range. 21, which operatorFromText
    // uses for an unknown text, thus becomes 0 when it is converted, so the check for an unknown
    // text has to come before the conversion.
    QTest::newRow("fromInt<ValueOperator>(-1)") << QStringLiteral("fromInt<ValueOperator>") << -1 << 0;
    QTest::newRow("fromInt<ValueOperator>(21)") << QStringLiteral("fromInt<ValueOperator>") << 21 << 0;
    QTest::newRow("fromInt<Delimiter>(0)") << QStringLiteral("fromInt<Delimiter>") << 0 << 0;
    QTest::newRow("fromInt<Delimiter>(1)") << QStringLiteral("fromInt<Delimiter>") << 1 << 1;
    QTest::newRow("fromInt<Delimiter>(2)") << QStringLiteral("fromInt<Delimiter>") << 2 << 2;
    QTest::newRow("fromInt<Delimiter>(3)") << QStringLiteral("fromInt<Delimiter>") << 3 << 3;
    QTest::newRow("fromInt<Delimiter>(4)") << QStringLiteral("fromInt<Delimiter>") << 4 << 4;
    QTest::newRow("fromInt<Delimiter>(5)") << QStringLiteral("fromInt<Delimiter>") << 5 << 5;
    QTest::newRow("fromInt<Delimiter>(6)") << QStringLiteral("fromInt<Delimiter>") << 6 << 6;
    QTest::newRow("fromInt<Delimiter>(7)") << QStringLiteral("fromInt<Delimiter>") << 7 << 7;
    QTest::newRow("fromInt<Delimiter>(8)") << QStringLiteral("fromInt<Delimiter>") << 8 << 8;
    QTest::newRow("fromInt<Delimiter>(9)") << QStringLiteral("fromInt<Delimiter>") << 9 << 9;
    // Unknown delimiter numbers become 0, Automatic. That differs from delimiterName and
    // delimiterChar, which treat the same numbers as the comma, so the outcome depends on whether
    // the number was converted or merely cast.
    QTest::newRow("fromInt<Delimiter>(-1)") << QStringLiteral("fromInt<Delimiter>") << -1 << 0;
    QTest::newRow("fromInt<Delimiter>(10)") << QStringLiteral("fromInt<Delimiter>") << 10 << 0;
    QTest::newRow("fromInt<ExcelCellType>(0)") << QStringLiteral("fromInt<ExcelCellType>") << 0 << 0;
    QTest::newRow("fromInt<ExcelCellType>(1)") << QStringLiteral("fromInt<ExcelCellType>") << 1 << 1;
    QTest::newRow("fromInt<ExcelCellType>(2)") << QStringLiteral("fromInt<ExcelCellType>") << 2 << 2;
    QTest::newRow("fromInt<ExcelCellType>(3)") << QStringLiteral("fromInt<ExcelCellType>") << 3 << 3;
    QTest::newRow("fromInt<ExcelCellType>(4)") << QStringLiteral("fromInt<ExcelCellType>") << 4 << 4;
    QTest::newRow("fromInt<ExcelCellType>(5)") << QStringLiteral("fromInt<ExcelCellType>") << 5 << 5;
    QTest::newRow("fromInt<ExcelCellType>(6)") << QStringLiteral("fromInt<ExcelCellType>") << 6 << 6;
    QTest::newRow("fromInt<ExcelCellType>(7)") << QStringLiteral("fromInt<ExcelCellType>") << 7 << 7;
    QTest::newRow("fromInt<ExcelCellType>(8)") << QStringLiteral("fromInt<ExcelCellType>") << 8 << 8;
    QTest::newRow("fromInt<ExcelCellType>(-1)") << QStringLiteral("fromInt<ExcelCellType>") << -1 << 0;
    QTest::newRow("fromInt<ExcelCellType>(9)") << QStringLiteral("fromInt<ExcelCellType>") << 9 << 0;
    QTest::newRow("fromInt<Quoting>(0)") << QStringLiteral("fromInt<Quoting>") << 0 << 0;
    QTest::newRow("fromInt<Quoting>(1)") << QStringLiteral("fromInt<Quoting>") << 1 << 1;
    QTest::newRow("fromInt<Quoting>(2)") << QStringLiteral("fromInt<Quoting>") << 2 << 2;
    QTest::newRow("fromInt<Quoting>(-1)") << QStringLiteral("fromInt<Quoting>") << -1 << 0;
    QTest::newRow("fromInt<Quoting>(3)") << QStringLiteral("fromInt<Quoting>") << 3 << 0;
    QTest::newRow("fromInt<LineEnding>(0)") << QStringLiteral("fromInt<LineEnding>") << 0 << 0;
    QTest::newRow("fromInt<LineEnding>(1)") << QStringLiteral("fromInt<LineEnding>") << 1 << 1;
    QTest::newRow("fromInt<LineEnding>(2)") << QStringLiteral("fromInt<LineEnding>") << 2 << 2;
    QTest::newRow("fromInt<LineEnding>(3)") << QStringLiteral("fromInt<LineEnding>") << 3 << 3;
    QTest::newRow("fromInt<LineEnding>(4)") << QStringLiteral("fromInt<LineEnding>") << 4 << 4;
    QTest::newRow("fromInt<LineEnding>(-1)") << QStringLiteral("fromInt<LineEnding>") << -1 << 0;
    QTest::newRow("fromInt<LineEnding>(5)") << QStringLiteral("fromInt<LineEnding>") << 5 << 0;
    QTest::newRow("fromInt<ReplaceTermType>(0)") << QStringLiteral("fromInt<ReplaceTermType>") << 0 << 0;
    QTest::newRow("fromInt<ReplaceTermType>(1)") << QStringLiteral("fromInt<ReplaceTermType>") << 1 << 1;
    QTest::newRow("fromInt<ReplaceTermType>(2)") << QStringLiteral("fromInt<ReplaceTermType>") << 2 << 2;
    QTest::newRow("fromInt<ReplaceTermType>(3)") << QStringLiteral("fromInt<ReplaceTermType>") << 3 << 3;
    QTest::newRow("fromInt<ReplaceTermType>(4)") << QStringLiteral("fromInt<ReplaceTermType>") << 4 << 4;
    QTest::newRow("fromInt<ReplaceTermType>(5)") << QStringLiteral("fromInt<ReplaceTermType>") << 5 << 5;
    QTest::newRow("fromInt<ReplaceTermType>(6)") << QStringLiteral("fromInt<ReplaceTermType>") << 6 << 6;
    QTest::newRow("fromInt<ReplaceTermType>(7)") << QStringLiteral("fromInt<ReplaceTermType>") << 7 << 7;
    QTest::newRow("fromInt<ReplaceTermType>(8)") << QStringLiteral("fromInt<ReplaceTermType>") << 8 << 8;
    QTest::newRow("fromInt<ReplaceTermType>(9)") << QStringLiteral("fromInt<ReplaceTermType>") << 9 << 9;
    QTest::newRow("fromInt<ReplaceTermType>(10)") << QStringLiteral("fromInt<ReplaceTermType>") << 10 << 10;
    QTest::newRow("fromInt<ReplaceTermType>(-1)") << QStringLiteral("fromInt<ReplaceTermType>") << -1 << 0;
    QTest::newRow("fromInt<ReplaceTermType>(11)") << QStringLiteral("fromInt<ReplaceTermType>") << 11 << 0;
    QTest::newRow("fromInt<WriteMode>(0)") << QStringLiteral("fromInt<WriteMode>") << 0 << 0;
    QTest::newRow("fromInt<WriteMode>(1)") << QStringLiteral("fromInt<WriteMode>") << 1 << 1;
    QTest::newRow("fromInt<WriteMode>(2)") << QStringLiteral("fromInt<WriteMode>") << 2 << 2;
    QTest::newRow("fromInt<WriteMode>(3)") << QStringLiteral("fromInt<WriteMode>") << 3 << 3;
    // Zero would mean "Disabled", but the fallback is 1, "Overwrite". The fallback is chosen per
    // type and is not always the first value, so a new type needs rows that state its own.
    QTest::newRow("fromInt<WriteMode>(-1)") << QStringLiteral("fromInt<WriteMode>") << -1 << 1;
    QTest::newRow("fromInt<WriteMode>(4)") << QStringLiteral("fromInt<WriteMode>") << 4 << 1;
    QTest::newRow("fromInt<ColourScheme>(0)") << QStringLiteral("fromInt<ColourScheme>") << 0 << 0;
    QTest::newRow("fromInt<ColourScheme>(1)") << QStringLiteral("fromInt<ColourScheme>") << 1 << 1;
    QTest::newRow("fromInt<ColourScheme>(2)") << QStringLiteral("fromInt<ColourScheme>") << 2 << 2;
    QTest::newRow("fromInt<ColourScheme>(3)") << QStringLiteral("fromInt<ColourScheme>") << 3 << 3;
    QTest::newRow("fromInt<ColourScheme>(4)") << QStringLiteral("fromInt<ColourScheme>") << 4 << 4;
    QTest::newRow("fromInt<ColourScheme>(5)") << QStringLiteral("fromInt<ColourScheme>") << 5 << 5;
    QTest::newRow("fromInt<ColourScheme>(6)") << QStringLiteral("fromInt<ColourScheme>") << 6 << 6;
    QTest::newRow("fromInt<ColourScheme>(7)") << QStringLiteral("fromInt<ColourScheme>") << 7 << 7;
    QTest::newRow("fromInt<ColourScheme>(8)") << QStringLiteral("fromInt<ColourScheme>") << 8 << 8;
    QTest::newRow("fromInt<ColourScheme>(9)") << QStringLiteral("fromInt<ColourScheme>") << 9 << 9;
    QTest::newRow("fromInt<ColourScheme>(10)") << QStringLiteral("fromInt<ColourScheme>") << 10 << 10;
    // The fallback is 1, the scheme that defaultColourScheme(false) also gives, and not 0, which
    // is the custom scheme. It does not depend on a light or dark setting, since fromInt receives
    // nothing but the number.
    QTest::newRow("fromInt<ColourScheme>(-1)") << QStringLiteral("fromInt<ColourScheme>") << -1 << 1;
    QTest::newRow("fromInt<ColourScheme>(11)") << QStringLiteral("fromInt<ColourScheme>") << 11 << 1;
    QTest::newRow("fromInt<SourceKind>(0)") << QStringLiteral("fromInt<SourceKind>") << 0 << 0;
    QTest::newRow("fromInt<SourceKind>(1)") << QStringLiteral("fromInt<SourceKind>") << 1 << 1;
    QTest::newRow("fromInt<SourceKind>(-1)") << QStringLiteral("fromInt<SourceKind>") << -1 << 0;
    QTest::newRow("fromInt<SourceKind>(2)") << QStringLiteral("fromInt<SourceKind>") << 2 << 0;
    QTest::newRow("fromInt<JsonArrayLayout>(0)") << QStringLiteral("fromInt<JsonArrayLayout>") << 0 << 0;
    QTest::newRow("fromInt<JsonArrayLayout>(1)") << QStringLiteral("fromInt<JsonArrayLayout>") << 1 << 1;
    // The fallback is 1, "Long (more rows)". With only two values, 0 and 1, the number just past
    // the range is 2, so both -1 and 2 end up with the long layout.
    QTest::newRow("fromInt<JsonArrayLayout>(-1)") << QStringLiteral("fromInt<JsonArrayLayout>") << -1 << 1;
    QTest::newRow("fromInt<JsonArrayLayout>(2)") << QStringLiteral("fromInt<JsonArrayLayout>") << 2 << 1;
    QTest::newRow("fromInt<JsonTypesMode>(0)") << QStringLiteral("fromInt<JsonTypesMode>") << 0 << 0;
    QTest::newRow("fromInt<JsonTypesMode>(1)") << QStringLiteral("fromInt<JsonTypesMode>") << 1 << 1;
    QTest::newRow("fromInt<JsonTypesMode>(2)") << QStringLiteral("fromInt<JsonTypesMode>") << 2 << 2;
    QTest::newRow("fromInt<JsonTypesMode>(-1)") << QStringLiteral("fromInt<JsonTypesMode>") << -1 << 0;
    QTest::newRow("fromInt<JsonTypesMode>(3)") << QStringLiteral("fromInt<JsonTypesMode>") << 3 << 0;
    QTest::newRow("fromInt<MetaInfoPosition>(0)") << QStringLiteral("fromInt<MetaInfoPosition>") << 0 << 0;
    QTest::newRow("fromInt<MetaInfoPosition>(1)") << QStringLiteral("fromInt<MetaInfoPosition>") << 1 << 1;
    QTest::newRow("fromInt<MetaInfoPosition>(2)") << QStringLiteral("fromInt<MetaInfoPosition>") << 2 << 2;
    QTest::newRow("fromInt<MetaInfoPosition>(3)") << QStringLiteral("fromInt<MetaInfoPosition>") << 3 << 3;
    QTest::newRow("fromInt<MetaInfoPosition>(-1)") << QStringLiteral("fromInt<MetaInfoPosition>") << -1 << 0;
    QTest::newRow("fromInt<MetaInfoPosition>(4)") << QStringLiteral("fromInt<MetaInfoPosition>") << 4 << 0;
    QTest::newRow("fromInt<JsonType>(0)") << QStringLiteral("fromInt<JsonType>") << 0 << 0;
    QTest::newRow("fromInt<JsonType>(1)") << QStringLiteral("fromInt<JsonType>") << 1 << 1;
    QTest::newRow("fromInt<JsonType>(2)") << QStringLiteral("fromInt<JsonType>") << 2 << 2;
    QTest::newRow("fromInt<JsonType>(3)") << QStringLiteral("fromInt<JsonType>") << 3 << 3;
    QTest::newRow("fromInt<JsonType>(4)") << QStringLiteral("fromInt<JsonType>") << 4 << 4;
    QTest::newRow("fromInt<JsonType>(-1)") << QStringLiteral("fromInt<JsonType>") << -1 << 0;
    QTest::newRow("fromInt<JsonType>(5)") << QStringLiteral("fromInt<JsonType>") << 5 << 0;
    // From this type on, the rows check the edges of a range and skip the numbers between them: 0
    // and 4 must be kept, while -1 and 5 must fall back. When a value is added at the end, the
    // upper edge and the first number beyond it both have to move up.
    QTest::newRow("fromInt<ArrowDirection>(0)") << QStringLiteral("fromInt<ArrowDirection>") << 0 << 0;
    QTest::newRow("fromInt<ArrowDirection>(4)") << QStringLiteral("fromInt<ArrowDirection>") << 4 << 4;
    QTest::newRow("fromInt<ArrowDirection>(5)") << QStringLiteral("fromInt<ArrowDirection>") << 5 << 0;
    QTest::newRow("fromInt<ArrowDirection>(-1)") << QStringLiteral("fromInt<ArrowDirection>") << -1 << 0;
    QTest::newRow("fromInt<FileType>(0)") << QStringLiteral("fromInt<FileType>") << 0 << 0;
    // 10 is the highest file type accepted and 11 is the first that falls back to 0. Adding a file
    // type as number 11 changes both of these expectations.
    QTest::newRow("fromInt<FileType>(10)") << QStringLiteral("fromInt<FileType>") << 10 << 10;
    QTest::newRow("fromInt<FileType>(11)") << QStringLiteral("fromInt<FileType>") << 11 << 0;
    QTest::newRow("fromInt<FileType>(-1)") << QStringLiteral("fromInt<FileType>") << -1 << 0;
    QTest::newRow("fromInt<OutputFiles>(0)") << QStringLiteral("fromInt<OutputFiles>") << 0 << 0;
    QTest::newRow("fromInt<OutputFiles>(1)") << QStringLiteral("fromInt<OutputFiles>") << 1 << 1;
    QTest::newRow("fromInt<OutputFiles>(2)") << QStringLiteral("fromInt<OutputFiles>") << 2 << 0;
    QTest::newRow("fromInt<OutputFiles>(-1)") << QStringLiteral("fromInt<OutputFiles>") << -1 << 0;
    QTest::newRow("fromInt<ColumnWidthsMode>(0)") << QStringLiteral("fromInt<ColumnWidthsMode>") << 0 << 0;
    QTest::newRow("fromInt<ColumnWidthsMode>(1)") << QStringLiteral("fromInt<ColumnWidthsMode>") << 1 << 1;
    // The fallback is 1, Automatic, because Manual has the number 0 in this enumeration. Both 2
    // and -1 show it, so the rule is the same above and below the range.
    QTest::newRow("fromInt<ColumnWidthsMode>(2)") << QStringLiteral("fromInt<ColumnWidthsMode>") << 2 << 1;
    QTest::newRow("fromInt<ColumnWidthsMode>(-1)") << QStringLiteral("fromInt<ColumnWidthsMode>") << -1 << 1;
    QTest::newRow("fromInt<RankMethod>(0)") << QStringLiteral("fromInt<RankMethod>") << 0 << 0;
    QTest::newRow("fromInt<RankMethod>(4)") << QStringLiteral("fromInt<RankMethod>") << 4 << 4;
    QTest::newRow("fromInt<RankMethod>(5)") << QStringLiteral("fromInt<RankMethod>") << 5 << 0;
    QTest::newRow("fromInt<RankMethod>(-1)") << QStringLiteral("fromInt<RankMethod>") << -1 << 0;
    QTest::newRow("fromInt<InvalidNumberAction>(0)")
        << QStringLiteral("fromInt<InvalidNumberAction>") << 0 << 0;
    QTest::newRow("fromInt<InvalidNumberAction>(3)")
        << QStringLiteral("fromInt<InvalidNumberAction>") << 3 << 3;
    QTest::newRow("fromInt<InvalidNumberAction>(4)")
        << QStringLiteral("fromInt<InvalidNumberAction>") << 4 << 0;
    QTest::newRow("fromInt<InvalidNumberAction>(-1)")
        << QStringLiteral("fromInt<InvalidNumberAction>") << -1 << 0;
    QTest::newRow("fromInt<InvalidDateAction>(0)") << QStringLiteral("fromInt<InvalidDateAction>") << 0 << 0;
    QTest::newRow("fromInt<InvalidDateAction>(2)") << QStringLiteral("fromInt<InvalidDateAction>") << 2 << 2;
    QTest::newRow("fromInt<InvalidDateAction>(3)") << QStringLiteral("fromInt<InvalidDateAction>") << 3 << 0;
    QTest::newRow("fromInt<InvalidDateAction>(-1)")
        << QStringLiteral("fromInt<InvalidDateAction>") << -1 << 0;
    QTest::newRow("fromInt<OutputQuoting>(0)") << QStringLiteral("fromInt<OutputQuoting>") << 0 << 0;
    QTest::newRow("fromInt<OutputQuoting>(2)") << QStringLiteral("fromInt<OutputQuoting>") << 2 << 2;
    QTest::newRow("fromInt<OutputQuoting>(3)") << QStringLiteral("fromInt<OutputQuoting>") << 3 << 0;
    QTest::newRow("fromInt<OutputQuoting>(-1)") << QStringLiteral("fromInt<OutputQuoting>") << -1 << 0;
    QTest::newRow("fromInt<ExcelFormatsMode>(0)") << QStringLiteral("fromInt<ExcelFormatsMode>") << 0 << 0;
    QTest::newRow("fromInt<ExcelFormatsMode>(2)") << QStringLiteral("fromInt<ExcelFormatsMode>") << 2 << 2;
    QTest::newRow("fromInt<ExcelFormatsMode>(3)") << QStringLiteral("fromInt<ExcelFormatsMode>") << 3 << 0;
    QTest::newRow("fromInt<ExcelFormatsMode>(-1)") << QStringLiteral("fromInt<ExcelFormatsMode>") << -1 << 0;
    // Speed, 1, is kept when it is stored as such, while unknown numbers become 0, "Minimum memory
    // use", the same value whose text optimizeForName gives for them.
    QTest::newRow("fromInt<OptimizeFor>(1)") << QStringLiteral("fromInt<OptimizeFor>") << 1 << 1;
    QTest::newRow("fromInt<OptimizeFor>(2)") << QStringLiteral("fromInt<OptimizeFor>") << 2 << 0;
    QTest::newRow("fromInt<OptimizeFor>(-1)") << QStringLiteral("fromInt<OptimizeFor>") << -1 << 0;
    // The extremes of int check that the range test holds far from the edges too, where adding to
    // or subtracting from the number before comparing it could overflow. The two rows use types
    // with different fallbacks, so INT_MIN must give 0 and INT_MAX must give 1.
    QTest::newRow("fromInt<ValueOperator>(INT_MIN)")
        << QStringLiteral("fromInt<ValueOperator>") << INT_MIN << 0;
    QTest::newRow("fromInt<WriteMode>(INT_MAX)") << QStringLiteral("fromInt<WriteMode>") << INT_MAX << 1;
}

// Runs once per row and compares plain integers, so a failure prints the number received and the
// number expected. The template itself is called inside the lambda, which leaves this slot free of
// any particular enum type.
void TestEnums::fromInt()
{
    QFETCH(QString, function);
    QFETCH(int, number);
    QFETCH(int, expected);
    // Keys contain the type in angle brackets and must match the table to the character, for
    // example without spaces inside the brackets. A mismatch stops here with the key in the
    // report.
    QVERIFY2(fromIntFunctions().contains(function), qPrintable(function));
    QCOMPARE(fromIntFunctions().value(function)(number), expected);
}

// Fixes how strictly a text is recognised. Either the symbol or the full text is accepted, and the
// whole string has to match. The result is an int and not an enumerator, because it also has to
// express that nothing matched, which the rows expect as 21, one past the last operator.
void TestEnums::operatorFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("symbol") << QStringLiteral(">=") << 6;
    QTest::newRow("full text") << QStringLiteral(">=  Greater than equal") << 6;
    // Nothing is trimmed: ">=" is number 6, but the same symbol with a space after it matches
    // neither the short form nor the full text and gives 21.
    QTest::newRow("trailing space") << QStringLiteral(">= ") << 21;
    QTest::newRow("word in lower case") << QStringLiteral("contains") << 21;
    // An empty text is not taken for the operator "Is empty", number 19, nor for the first
    // operator. It counts as unrecognised like any other text that matches no form.
    QTest::newRow("empty") << QString() << 21;
    // The full text of number 6 has two spaces after the symbol, so this version with one space is
    // refused. Changing the padding of a name would in the same way make texts written earlier
    // unreadable.
    QTest::newRow("single spaces") << QStringLiteral(">= Greater than equal") << 21;
    // Zero is a genuine result, "Contains", and so cannot serve as the sign of failure. A caller
    // must compare with 21 and must not treat 0 as false.
    QTest::newRow("first symbol") << QStringLiteral("c") << 0;
    QTest::newRow("negated symbol") << QStringLiteral("!c") << 9;
    QTest::newRow("fuzzy symbol") << QStringLiteral("\u22487") << 16;
    QTest::newRow("empty-set symbol") << QStringLiteral("\u2205") << 19;
    QTest::newRow("negated empty-set symbol") << QStringLiteral("!\u2205") << 20;
    QTest::newRow("empty-set full text") << QStringLiteral("!\u2205  Is not empty") << 20;
    // One space is right here because the symbol "!rx" is three characters long and the name has
    // just one space after it. Together with the row for ">=" this shows that the number of spaces
    // is compared as written, not reduced.
    QTest::newRow("one space after !rx") << QStringLiteral("!rx Doesn't match regex") << 13;
}

// Passes the row's text to the free function and compares the number it returns. Texts that are
// not recognised go the same way as the others, since the failure value is an ordinary result and
// not an error.
void TestEnums::operatorFromText()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    // The double colon selects the free function; without it the name would mean this very slot,
    // which accepts no argument.
    QCOMPARE(::operatorFromText(text), expected);
}

// The condition tables store the short form or the full text; both must read back.
void TestEnums::operatorTextsReadBack()
{
    // The loop stops at 20, the last operator. Number 21 could not pass: its short form is "c" by
    // fallback, and that reads back as 0.
    for (int op = 0; op <= 20; ++op) {
        // Short form first: for op 6 the name function gives ">=", which must read back as 6. This
        // works only while no two operators share a symbol. A failing QCOMPARE returns from the
        // slot, so the numbers after the first failure are not checked in that run.
        QCOMPARE(::operatorFromText(valueOperatorName(ValueOperator(op), true)), op);
        // Then the full text of the same operator, with its padding. Because the text comes from
        // the name function itself, a change of wording passes here as long as both directions
        // follow it; the fixed wording is held by texts_data.
        QCOMPARE(::operatorFromText(valueOperatorName(ValueOperator(op), false)), op);
    }
}

// Builds its rows in a loop from three small sets of numbers instead of writing them out, so the
// expectations for an operator can be read from the sets in which it occurs. The values are copied
// into the rows, and the local sets need not outlive this slot.
void TestEnums::operatorPredicates_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<bool>("takesNoValue");
    QTest::addColumn<bool>("comparesWhole");
    QTest::addColumn<int>("threshold");

    // 19 and 20 are "Is empty" and "Is not empty", which need nothing to compare with. They are
    // also in the next set, since a test for emptiness looks at the whole value.
    const QSet<int> noValue {19, 20};
    // Equality, regex and fuzzy matching are in this set together with their negated forms where
    // they have one, and the two tests for emptiness. Contains, starts with, ends with and the
    // greater and less comparisons are not, so the functions must answer false for them.
    const QSet<int> whole {1, 8, 10, 13, 14, 15, 16, 17, 18, 19, 20};
    // The thresholds repeat the percentages in the operator names: number 14 is the 90% match and
    // number 18 the 50% match. A change of one has to be carried over to the other, as no check
    // compares the two.
    const QHash<int, int> thresholds {{14, 90}, {15, 80}, {16, 70}, {17, 60}, {18, 50}};
    // The range takes in -1 and 21, which are in none of the sets and so expect false, false and
    // 90. The 90 is the default for numbers without a threshold of their own: operator 0 expects
    // it just as 14 does, so the threshold alone does not tell whether an operator is fuzzy.
    for (int op = -1; op <= 21; ++op)
        QTest::addRow("%d", op) << op << noValue.contains(op) << whole.contains(op)
                                << thresholds.value(op, 90);
}

// Checks three functions for the same operator in one row. The first comparison to fail ends the
// row, so the later ones are reported only after it has been put right.
void TestEnums::operatorPredicates()
{
    QFETCH(int, op);
    QFETCH(bool, takesNoValue);
    QFETCH(bool, comparesWhole);
    QFETCH(int, threshold);
    // No double colon is needed in these calls, because no member of the class has the name of any
    // of the three functions.
    QCOMPARE(operatorTakesNoValue(ValueOperator(op)), takesNoValue);
    QCOMPARE(operatorComparesWhole(ValueOperator(op)), comparesWhole);
    QCOMPARE(fuzzyThreshold(ValueOperator(op)), threshold);
}

// Each row pairs a type number with a formula and not with a listed value: types 0 to 2 need a
// text, types 3 to 10 do not.
void TestEnums::replaceTermTypeNeedsText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("expected");

    // The second half of the condition covers the fallback. For type 11 it gives true, and -1 is
    // true through the first half because it is below 3, so unknown types need a text just like
    // type 0. Type 3 gives false, as it is neither below 3 nor above 10. Adding a type 11 means
    // raising the 10 and the end of the loop.
    for (int type = -1; type <= 11; ++type)
        QTest::addRow("%d", type) << type << (type < 3 || type > 10);
}

// Casts the number without converting it through fromInt, so that -1 and 11 arrive at the function
// unchanged and its own treatment of unknown types is tested.
void TestEnums::replaceTermTypeNeedsText()
{
    QFETCH(int, type);
    QFETCH(bool, expected);
    // Here too the double colon is needed to reach the free function past the slot of the same
    // name.
    QCOMPARE(::replaceTermTypeNeedsText(ReplaceTermType(type)), expected);
}

// The editor maps combo positions to values and back through these two.
void TestEnums::aggregationPositions()
{
    // The same sequence as the aggregationOrder row in orders_data. It is written out and not
    // taken from aggregationOrder(), so the positions are checked against fixed numbers and not
    // against the function they may be built on.
    const QList<int> order {0, 1, 9, 2, 10, 3, 4, 5, 6, 7, 8, 12, 13, 11, 14, 15, 16};
    for (int position = 0; position < order.size(); ++position) {
        // Position to value: position 2 must give 9, "Keep first non-empty", and not 2.
        QCOMPARE(int(aggregationAt(position)), order.at(position));
        // Value to position, the inverse of the line above: 9 must give 2. Checking both for each
        // position makes sure that a value read from the list is shown again at the place where it
        // was chosen.
        QCOMPARE(aggregationIndex(Aggregation(order.at(position))), position);
    }
    // A number that is not in the list gives -1, the index that a Qt combo box uses for no
    // selection. There is no fallback to the first entry as there is in aggregationName, so a
    // caller has to expect a negative position.
    QCOMPARE(aggregationIndex(Aggregation(99)), -1);
    // The input -1 is treated as any other unknown value; that the answer is the same number is a
    // coincidence of the two meanings, an unknown aggregation and a missing position.
    QCOMPARE(aggregationIndex(Aggregation(-1)), -1);
}

// Checks the conversions of whole lists from enumerators to numbers and, in the same slot, the two
// default colour schemes.
void TestEnums::conversionsToInts()
{
    // The input is deliberately out of numerical order and gives 8, 0, 5, which shows that the
    // conversion keeps the sequence and does not sort. The expected list is wrapped in parentheses
    // because the preprocessor would otherwise split it at the commas inside its braces and pass
    // too many arguments to QCOMPARE.
    QCOMPARE(excelCellTypesToInts({ExcelCellType::Hyperlink, ExcelCellType::Automatic, ExcelCellType::Text}),
             (QList<int> {8, 0, 5}));
    // RawData is 4 and Boolean is 1, so the result has to be 4, 1 in the order given, as with the
    // cell types above.
    QCOMPARE(jsonTypesToInts({JsonType::RawData, JsonType::Boolean}), (QList<int> {4, 1}));
    // With true the default is 7, the scheme named "Dark", and with false it is 1, "Modern". The
    // cast to int makes the comparison one of stored numbers, so it also fails if a scheme keeps
    // its name but receives a different number.
    QCOMPARE(int(defaultColourScheme(true)), 7);
    QCOMPARE(int(defaultColourScheme(false)), 1);
}

// The class is defined in this source file and not in a header, so the code that moc generates for
// Q_OBJECT is included below, after the class definition it needs. Removing that include leaves
// the meta-object undefined, and with it the means by which Qt Test finds the slots.
MORVANE_TEST(TestEnums)
#include "test_enums.moc"
