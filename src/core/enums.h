/*
 * Gives each option of the program a scoped enumeration with fixed int values, and turns plain
 * numbers back into those types. A stored number goes into fromInt, which asks isEnumValue to
 * compare it with the count in the type's EnumRange, then yields either the matching enumerator or
 * the declared fallback. The test is a single comparison with no list of valid numbers, so it
 * relies on the values being dense from 0. Enumerations without an EnumRange can't take that path.
 * The name, order and other lookup functions are only declared here.
 */
#pragma once

#include <QChar>
#include <QList>
#include <QString>

// The program's fixed vocabularies. The numbers are stored in documents and in the
// settings store, so they never change. Every enumeration has free companions: a name
// function (display text), an order function (combo-box order; a combo index is the
// position in that list) and, where stored, its EnumRange, which fromInt reads.

// The range of a stored enumeration, beside it: its numbers run from 0 below count, and a stored
// number outside them reads as fallback. fromInt and isEnumValue below read it.
template<typename E>
struct EnumRange;

// Value tests, aggregations and the other choices of transforms

enum class ValueOperator : int {
    // The numbers give no rule for finding an operator's opposite. Contains (0) and DoesNotContain
    // (9) lie nine apart, as do EndsWith (3) and DoesNotEndWith (12), but MatchesRegex (8) and
    // DoesNotMatchRegex (13) lie five apart. Name the pairs explicitly instead of adding an
    // offset.
    Contains = 0,
    EqualTo = 1,
    StartsWith = 2,
    EndsWith = 3,
    GreaterThan = 4,
    LessThan = 5,
    GreaterThanEqual = 6,
    LessThanEqual = 7,
    MatchesRegex = 8,
    DoesNotContain = 9,
    NotEqualTo = 10,
    DoesNotStartWith = 11,
    DoesNotEndWith = 12,
    DoesNotMatchRegex = 13,
    // Within the fuzzy operators the number rises as the figure in the name falls, from Fuzzy90 at
    // 14 to Fuzzy50 at 18, so comparing the numbers puts them in reverse order.
    Fuzzy90 = 14,
    Fuzzy80 = 15,
    Fuzzy70 = 16,
    Fuzzy60 = 17,
    Fuzzy50 = 18,
    IsEmpty = 19,
    IsNotEmpty = 20
};
template<>
struct EnumRange<ValueOperator>
{
    // One more than the last enumerator, IsNotEmpty (20). The same 21 is what operatorFromText
    // returns for no match, so isEnumValue is false for that result, while fromInt would silently
    // turn it into Contains. Test the result before converting it. A new operator would take 21
    // itself, so this count and the no-match result have to move together.
    static constexpr int count = 21;
    static constexpr ValueOperator fallback = ValueOperator::Contains;
};

// No EnumRange is specialised for this type, and the general template is declared without a body,
// so fromInt<Aggregation> does not compile. A plain cast from int would accept numbers outside 0
// to 16 without any check.
enum class Aggregation : int {
    KeepUnique = 0,
    KeepFirst = 1,
    KeepLast = 2,
    Sum = 3,
    Maximum = 4,
    Minimum = 5,
    Average = 6,
    Concat = 7,
    ConcatDistinct = 8,
    KeepFirstNonEmpty = 9,
    KeepLastNonEmpty = 10,
    CountDistinct = 11,
    CountUnique = 12,
    CountDuplicate = 13,
    CountEmpty = 14,
    CountNonEmpty = 15,
    SetEmpty = 16
};

enum class ReplaceTermType : int {
    Text = 0,
    ExactText = 1,
    Regex = 2,
    Empty = 3,
    Letters = 4,
    Digits = 5,
    Punctuation = 6,
    Symbols = 7,
    Whitespace = 8,
    Currency = 9,
    NonAscii = 10
};
template<>
struct EnumRange<ReplaceTermType>
{
    // Must grow with the enumeration. If an enumerator 11 were added and this stayed at 11,
    // isEnumValue would reject the new number and fromInt would read it back as Text.
    static constexpr int count = 11;
    static constexpr ReplaceTermType fallback = ReplaceTermType::Text;
};

enum class RankMethod : int { Minimum = 0, Average = 1, Maximum = 2, Dense = 3, Cumulative = 4 };
template<>
struct EnumRange<RankMethod>
{
    static constexpr int count = 5;
    static constexpr RankMethod fallback = RankMethod::Minimum;
};

enum class DuplicateAction : int {
    RemoveDuplicates = 0,
    KeepOnlyDuplicates = 1,
    AddDuplicateInformation = 2
};

// Not interchangeable with ArrowDirection, which starts with None and runs in another order. Down
// is 0 here and 3 there, and casting Up (2) across through int would give Right.
enum class Direction : int { Down = 0, Right = 1, Up = 2, Left = 3 };

enum class InvalidNumberAction : int { Leave = 0, ChangeToZero = 1, ChangeToEmpty = 2, ChangeToNaN = 3 };
template<>
struct EnumRange<InvalidNumberAction>
{
    static constexpr int count = 4;
    static constexpr InvalidNumberAction fallback = InvalidNumberAction::Leave;
};

// The numbers do not line up with InvalidNumberAction: 1 is ChangeToEmpty here but ChangeToZero
// there, and 2 is ChangeToUserDefined here but ChangeToEmpty there. A number has to be read back
// with the type it was written from.
enum class InvalidDateAction : int { Leave = 0, ChangeToEmpty = 1, ChangeToUserDefined = 2 };
template<>
struct EnumRange<InvalidDateAction>
{
    static constexpr int count = 3;
    static constexpr InvalidDateAction fallback = InvalidDateAction::Leave;
};

enum class CharClass : int {
    Null = 0,
    Uppercase = 1,
    Lowercase = 2,
    Digit = 3,
    Dot = 4,
    Comma = 5,
    Semicolon = 6,
    Colon = 7,
    Quote = 8,
    Apostrophe = 9,
    Dash = 10,
    BackSlash = 11,
    ForwardSlash = 12,
    Currency = 13,
    Symbol = 14,
    Other = 15,
    NonAscii = 16,
    Whitespace = 17,
    Space = 18,
    LeadingSpace = 19,
    TrailingSpace = 20,
    DoubleSpace = 21,
    Tab = 22,
    CarriageReturn = 23,
    LineFeed = 24,
    // Punctuation has the highest number although related classes sit much earlier. A value added
    // later likewise takes the next free number, 26, because inserting it among its relatives
    // would shift the numbers after it.
    Punctuation = 25
};

// Options of inputs and outputs

enum class Delimiter : int {
    Automatic = 0,
    Comma = 1,
    SemiColon = 2,
    Colon = 3,
    Tab = 4,
    Pipe = 5,
    Caret = 6,
    Space = 7,
    Custom = 8,
    // Custom (8) is not the last value, so code can't treat the highest number as the custom case.
    // The next delimiter would be 10, with the count raised to 11.
    UnitSeparator = 9
};
template<>
struct EnumRange<Delimiter>
{
    static constexpr int count = 10;
    static constexpr Delimiter fallback = Delimiter::Automatic;
};

enum class LineEnding : int { Automatic = 0, Windows = 1, Unix = 2, OldMac = 3, RecordSeparator = 4 };
template<>
struct EnumRange<LineEnding>
{
    static constexpr int count = 5;
    static constexpr LineEnding fallback = LineEnding::Automatic;
};

enum class Quoting : int { Automatic = 0, Quoted = 1, Unquoted = 2 };
template<>
struct EnumRange<Quoting>
{
    static constexpr int count = 3;
    static constexpr Quoting fallback = Quoting::Automatic;
};

enum class OutputQuoting : int { AsNeeded = 0, Always = 1, Never = 2 };
template<>
struct EnumRange<OutputQuoting>
{
    static constexpr int count = 3;
    static constexpr OutputQuoting fallback = OutputQuoting::AsNeeded;
};

enum class WriteMode : int { Disabled = 0, Overwrite = 1, Append = 2, New = 3 };
template<>
struct EnumRange<WriteMode>
{
    static constexpr int count = 4;
    // The fallback is not the enumerator numbered 0. A stored 0 is in range and stays Disabled,
    // while an unknown number such as 4 or -1 becomes Overwrite.
    static constexpr WriteMode fallback = WriteMode::Overwrite;
};

enum class OutputFiles : int { SingleFile = 0, MultipleFiles = 1 };
template<>
struct EnumRange<OutputFiles>
{
    static constexpr int count = 2;
    static constexpr OutputFiles fallback = OutputFiles::SingleFile;
};

enum class ExcelCellType : int {
    Automatic = 0,
    Boolean = 1,
    Date = 2,
    General = 3,
    Number = 4,
    Text = 5,
    Formula = 6,
    Time = 7,
    Hyperlink = 8
};
template<>
struct EnumRange<ExcelCellType>
{
    static constexpr int count = 9;
    static constexpr ExcelCellType fallback = ExcelCellType::Automatic;
};
// Kept in a list's own slots: a list a column for a table of a million columns would otherwise
// make a million allocations.
Q_DECLARE_TYPEINFO(ExcelCellType, Q_PRIMITIVE_TYPE);

// General is 1 here but 3 in ExcelCellType: this is one choice of mode, that is the type of a
// cell, and the two numbers can't be swapped.
enum class ExcelFormatsMode : int { Automatic = 0, General = 1, Manual = 2 };
template<>
struct EnumRange<ExcelFormatsMode>
{
    static constexpr int count = 3;
    static constexpr ExcelFormatsMode fallback = ExcelFormatsMode::Automatic;
};

enum class JsonType : int { Automatic = 0, Boolean = 1, Number = 2, String = 3, RawData = 4 };
template<>
struct EnumRange<JsonType>
{
    static constexpr int count = 5;
    static constexpr JsonType fallback = JsonType::Automatic;
};
// The macro specialises Qt's QTypeInfo for the enumeration, and this must be seen before any code
// instantiates a QList<JsonType>. That is why it stays right beside the type. The reason is the
// one given at ExcelCellType.
Q_DECLARE_TYPEINFO(JsonType, Q_PRIMITIVE_TYPE);

enum class JsonTypesMode : int { Automatic = 0, String = 1, Manual = 2 };
template<>
struct EnumRange<JsonTypesMode>
{
    static constexpr int count = 3;
    static constexpr JsonTypesMode fallback = JsonTypesMode::Automatic;
};

enum class JsonArrayLayout : int { Wide = 0, Long = 1 };
template<>
struct EnumRange<JsonArrayLayout>
{
    static constexpr int count = 2;
    // Long is number 1, so a number outside the range does not read the same as a stored 0, which
    // stays Wide.
    static constexpr JsonArrayLayout fallback = JsonArrayLayout::Long;
};

// Automatic is 1 here, while ExcelFormatsMode and JsonTypesMode have it at 0. A zero therefore
// means Manual for widths, and only a number outside 0 and 1 falls back to Automatic.
enum class ColumnWidthsMode : int { Manual = 0, Automatic = 1 };
template<>
struct EnumRange<ColumnWidthsMode>
{
    static constexpr int count = 2;
    static constexpr ColumnWidthsMode fallback = ColumnWidthsMode::Automatic;
};

enum class SourceKind : int { File = 0, Clipboard = 1 };
template<>
struct EnumRange<SourceKind>
{
    static constexpr int count = 2;
    static constexpr SourceKind fallback = SourceKind::File;
};

enum class MetaInfoPosition : int { NotAdded = 0, AtStart = 1, AtEnd = 2, EveryRow = 3 };
template<>
struct EnumRange<MetaInfoPosition>
{
    static constexpr int count = 4;
    static constexpr MetaInfoPosition fallback = MetaInfoPosition::NotAdded;
};

// Graph items, preferences and display

enum class NodeStatus : int { NeedsUpdating = 0, Updating = 1, UpToDate = 2, Error = 3 };

enum class ConnectionDirection : int { Outgoing = 0, Incoming = 1, All = 2 };

enum class ArrowDirection : int { None = 0, Up = 1, Right = 2, Down = 3, Left = 4 };
template<>
struct EnumRange<ArrowDirection>
{
    static constexpr int count = 5;
    static constexpr ArrowDirection fallback = ArrowDirection::None;
};

// The arrow of a note item goes by this name in the graph code.
using NoteArrowType = ArrowDirection;

enum class ClipboardFormat : int { Csv = 0, Tsv = 1, PlainText = 2 };

enum class IconSize : int { Small = 0, Medium = 1, Large = 2 };

enum class UiTheme : int { Automatic = 0, Light = 1, Dark = 2 };

enum class OptimizeFor : int { MinimumMemoryUse = 0, MaximumSpeed = 1 };

template<>
struct EnumRange<OptimizeFor>
{
    static constexpr int count = 2;
    static constexpr OptimizeFor fallback = OptimizeFor::MinimumMemoryUse;
};

// This and the other preference types without an EnumRange can't be passed to fromInt. To read one
// that way, first add a specialisation with its count and fallback.
enum class SettingsStorage : int { Registry = 0, IniFile = 1 };

enum class StartupAction : int { DontOpenAnything = 0, OpenPrevious = 1, ShowOpenRecent = 2 };

enum class AutoRunOnOpen : int {
    LeaveAutoRunEnabled = 0,
    PromptToDisableAutoRun = 1,
    PromptToDisableOutputs = 2,
    DisableOutputs = 3,
    DisableAutoRun = 4
};

enum class RecentFilter : int { All = 0, Last30Days = 1, Last7Days = 2 };

enum class ColourScheme : int {
    Custom = 0,
    Modern = 1,
    Original = 2,
    Candy = 3,
    TheBlues = 4,
    Vivid = 5,
    Hotblack = 6,
    Dark = 7,
    Quartzite = 8,
    Obsidian = 9,
    Sapphire = 10
};
template<>
struct EnumRange<ColourScheme>
{
    static constexpr int count = 11;
    // Custom (0) is a valid stored scheme and survives fromInt. Only numbers outside 0 to 10
    // become Modern, so 11 gives Modern while 0 stays Custom.
    static constexpr ColourScheme fallback = ColourScheme::Modern;
};

// Input, transform and output roles come in runs of three, box, border and text, starting at 3, 6
// and 9. Notes break the pattern with a border and a text only, so stepping by three from
// OutputBox lands on NoteBorder (12), not on a box.
enum class ColourRole : int {
    Selection = 0,
    Background = 1,
    Arrow = 2,
    InputBox = 3,
    InputBorder = 4,
    InputText = 5,
    TransformBox = 6,
    TransformBorder = 7,
    TransformText = 8,
    OutputBox = 9,
    OutputBorder = 10,
    OutputText = 11,
    NoteBorder = 12,
    NoteText = 13,
    Shadow = 14
};

// ValueOperator
QString valueOperatorName(ValueOperator op, bool symbolOnly = false);
// The operator whose short form or full text equals text exactly; 21 when none does.
int operatorFromText(const QString &text);
bool operatorTakesNoValue(ValueOperator op);
int fuzzyThreshold(ValueOperator op);
bool operatorComparesWhole(ValueOperator op);

// Aggregation
QString aggregationName(Aggregation aggregation);
QList<Aggregation> aggregationOrder();
int aggregationIndex(Aggregation aggregation);
// Takes a position in aggregationOrder, not an enumerator's number. The two are both int, so the
// compiler won't catch a mix-up.
Aggregation aggregationAt(int position);

// ReplaceTermType
QString replaceTermTypeName(ReplaceTermType type);
QList<ReplaceTermType> replaceTermTypeOrder();
bool replaceTermTypeNeedsText(ReplaceTermType type);

// RankMethod
QString rankMethodName(RankMethod method);
QList<RankMethod> rankMethodOrder();
QString rankMethodDescription(RankMethod method);

// DuplicateAction, Direction, InvalidNumberAction, InvalidDateAction
QString duplicateActionName(DuplicateAction action);
QList<DuplicateAction> duplicateActionOrder();
QString directionName(Direction direction);
QList<Direction> directionOrder();
QString invalidNumberActionName(InvalidNumberAction action);
QList<InvalidNumberAction> invalidNumberActionOrder();
QString invalidNumberReplacement(InvalidNumberAction action);
QString invalidDateActionName(InvalidDateAction action);
QList<InvalidDateAction> invalidDateActionOrder();

// CharClass
QString charClassName(CharClass charClass);
QList<CharClass> charClassOrder();

// Delimiter
QString delimiterName(Delimiter delimiter);
// The three flags are inputs to the list, so a combo index should be looked up in a list made with
// the same flags that filled the combo box.
QList<Delimiter> delimiterOrder(bool withAutomatic, bool withColonAndSpace, bool withCustom);
// An enumerator holds only a number, so the user's own character travels separately and the caller
// passes it in as custom.
QChar delimiterChar(Delimiter delimiter, QChar custom);

// LineEnding
QString lineEndingName(LineEnding lineEnding, bool resolved = false);
QList<LineEnding> lineEndingOrder();
QString lineEndingText(LineEnding lineEnding);

// Quoting and OutputQuoting
QString quotingName(Quoting quoting);
QList<Quoting> quotingOrder();
QString outputQuotingName(OutputQuoting quoting);
QList<OutputQuoting> outputQuotingOrder();

// WriteMode, OutputFiles
QString writeModeName(WriteMode mode);
QList<WriteMode> writeModeOrder();
QString outputFilesName(OutputFiles files);
QList<OutputFiles> outputFilesOrder();

// ExcelCellType, ExcelFormatsMode
QString excelCellTypeName(ExcelCellType type);
QList<ExcelCellType> excelCellTypeOrder();
// Gives plain numbers in place of the typed list. A single number can be turned back with
// fromInt<ExcelCellType>, where 8 gives Hyperlink and 9, being outside the range, gives Automatic.
QList<int> excelCellTypesToInts(const QList<ExcelCellType> &types);
QString excelFormatsModeName(ExcelFormatsMode mode);
QList<ExcelFormatsMode> excelFormatsModeOrder();

// JsonType, JsonTypesMode, JsonArrayLayout
QString jsonTypeName(JsonType type);
QList<JsonType> jsonTypeOrder();
QList<int> jsonTypesToInts(const QList<JsonType> &types);
QString jsonTypesModeName(JsonTypesMode mode);
QList<JsonTypesMode> jsonTypesModeOrder();
QString jsonArrayLayoutName(JsonArrayLayout layout);

// ColumnWidthsMode, SourceKind, MetaInfoPosition
QString columnWidthsModeName(ColumnWidthsMode mode);
QString sourceKindName(SourceKind kind, bool capitalised);
QString metaInfoPositionName(MetaInfoPosition position);
QList<MetaInfoPosition> metaInfoPositionOrder();

// NodeStatus, ConnectionDirection, ArrowDirection
QString nodeStatusName(NodeStatus status);
QList<ConnectionDirection> connectionDirectionOrder();
QString arrowDirectionName(ArrowDirection direction);
QList<ArrowDirection> arrowDirectionOrder();

// ColourRole, ColourScheme
QString colourRoleKey(ColourRole role);
QString colourSchemeName(ColourScheme scheme);
QList<ColourScheme> colourSchemeOrder();
// Takes a bool where UiTheme has three values, so a caller starting from a theme must first settle
// Automatic as dark or light.
ColourScheme defaultColourScheme(bool dark);

// Preferences
QString clipboardFormatName(ClipboardFormat format);
QList<ClipboardFormat> clipboardFormatOrder();
QString iconSizeName(IconSize size);
QList<IconSize> iconSizeOrder();
QString uiThemeName(UiTheme theme);
QList<UiTheme> uiThemeOrder();
QString optimizeForName(OptimizeFor optimizeFor);
QList<OptimizeFor> optimizeForOrder();
QString settingsStorageName(SettingsStorage storage);
QList<SettingsStorage> settingsStorageOrder();
QString startupActionName(StartupAction action, bool inOpenRecentDialog = false);
QList<StartupAction> startupActionOrder();
QString autoRunOnOpenName(AutoRunOnOpen action);
QList<AutoRunOnOpen> autoRunOnOpenOrder();
QString recentFilterName(RecentFilter filter);
QList<RecentFilter> recentFilterOrder();

// Whether a stored number is one of the enumeration's, and the enumerator it stands for: numbers
// are compared as unsigned, so negative ones are outside too.
template<typename E>
constexpr bool isEnumValue(int value)
{
    // The cast makes one comparison cover both ends: -1 becomes the largest unsigned value and
    // fails, as does a value equal to count. For WriteMode, with a count of 4, the numbers 0 to 3
    // pass. A gap in the numbering would go unnoticed, since only the upper bound is known.
    return unsigned(value) < unsigned(EnumRange<E>::count);
}

template<typename E>
constexpr E fromInt(int value)
{
    // The range test has to come first, because casting an int to one of these enumerations
    // succeeds for any number and would let a value with no enumerator through. The fallback hides
    // that the input was invalid, so call isEnumValue where the difference matters.
    return isEnumValue<E>(value) ? E(value) : EnumRange<E>::fallback;
}
