#pragma once

#include <QChar>
#include <QList>
#include <QString>

// The program's fixed vocabularies. The numbers are stored in documents and in the
// settings store, so they never change. Every enumeration has free companions: a name
// function (display text), an order function (combo-box order; a combo index is the
// position in that list) and, where stored, a conversion from int with a fixed fallback.

// Value tests, aggregations and the other choices of transforms

enum class ValueOperator : int {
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
    Fuzzy90 = 14,
    Fuzzy80 = 15,
    Fuzzy70 = 16,
    Fuzzy60 = 17,
    Fuzzy50 = 18,
    IsEmpty = 19,
    IsNotEmpty = 20
};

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

enum class RankMethod : int { Minimum = 0, Average = 1, Maximum = 2, Dense = 3, Cumulative = 4 };

enum class DuplicateAction : int {
    RemoveDuplicates = 0,
    KeepOnlyDuplicates = 1,
    AddDuplicateInformation = 2
};

enum class Direction : int { Down = 0, Right = 1, Up = 2, Left = 3 };

enum class InvalidNumberAction : int { Leave = 0, ChangeToZero = 1, ChangeToEmpty = 2, ChangeToNaN = 3 };

enum class InvalidDateAction : int { Leave = 0, ChangeToEmpty = 1, ChangeToUserDefined = 2 };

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
    UnitSeparator = 9
};

enum class LineEnding : int { Automatic = 0, Windows = 1, Unix = 2, OldMac = 3, RecordSeparator = 4 };

enum class Quoting : int { Automatic = 0, Quoted = 1, Unquoted = 2 };

enum class OutputQuoting : int { AsNeeded = 0, Always = 1, Never = 2 };

enum class WriteMode : int { Disabled = 0, Overwrite = 1, Append = 2, New = 3 };

enum class OutputFiles : int { SingleFile = 0, MultipleFiles = 1 };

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

enum class ExcelFormatsMode : int { Automatic = 0, General = 1, Manual = 2 };

enum class JsonType : int { Automatic = 0, Boolean = 1, Number = 2, String = 3, RawData = 4 };

enum class JsonTypesMode : int { Automatic = 0, String = 1, Manual = 2 };

enum class JsonArrayLayout : int { Wide = 0, Long = 1 };

enum class ColumnWidthsMode : int { Manual = 0, Automatic = 1 };

enum class SourceKind : int { File = 0, Clipboard = 1 };

enum class MetaInfoPosition : int { NotAdded = 0, AtStart = 1, AtEnd = 2, EveryRow = 3 };

// Graph items, preferences and display

enum class NodeStatus : int { NeedsUpdating = 0, Updating = 1, UpToDate = 2, Error = 3 };

enum class ConnectionDirection : int { Outgoing = 0, Incoming = 1, All = 2 };

enum class ArrowDirection : int { None = 0, Up = 1, Right = 2, Down = 3, Left = 4 };

// The arrow of a note item goes by this name in the graph code.
using NoteArrowType = ArrowDirection;

enum class ClipboardFormat : int { Csv = 0, Tsv = 1, PlainText = 2 };

enum class IconSize : int { Small = 0, Medium = 1, Large = 2 };

enum class UiTheme : int { Automatic = 0, Light = 1, Dark = 2 };

enum class OptimizeFor : int { MinimumMemoryUse = 0, MaximumSpeed = 1 };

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
ValueOperator valueOperatorFromInt(int value);
// The operator whose short form or full text equals text exactly; 21 when none does.
int operatorFromText(const QString &text);
bool operatorTakesNoValue(ValueOperator op);
int fuzzyThreshold(ValueOperator op);
bool operatorComparesWhole(ValueOperator op);

// Aggregation
QString aggregationName(Aggregation aggregation);
QList<Aggregation> aggregationOrder();
int aggregationIndex(Aggregation aggregation);
Aggregation aggregationAt(int position);

// ReplaceTermType
QString replaceTermTypeName(ReplaceTermType type);
QList<ReplaceTermType> replaceTermTypeOrder();
ReplaceTermType replaceTermTypeFromInt(int value);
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
QList<Delimiter> delimiterOrder(bool withAutomatic, bool withColonAndSpace, bool withCustom);
QChar delimiterChar(Delimiter delimiter, QChar custom);
Delimiter delimiterFromInt(int value);

// LineEnding
QString lineEndingName(LineEnding lineEnding, bool resolved = false);
QList<LineEnding> lineEndingOrder();
QString lineEndingText(LineEnding lineEnding);
LineEnding lineEndingFromInt(int value);

// Quoting and OutputQuoting (quotingFromInt below serves both)
QString quotingName(Quoting quoting);
QList<Quoting> quotingOrder();
QString outputQuotingName(OutputQuoting quoting);
QList<OutputQuoting> outputQuotingOrder();

// WriteMode, OutputFiles
QString writeModeName(WriteMode mode);
QList<WriteMode> writeModeOrder();
WriteMode writeModeFromInt(int value);
QString outputFilesName(OutputFiles files);
QList<OutputFiles> outputFilesOrder();

// ExcelCellType, ExcelFormatsMode
QString excelCellTypeName(ExcelCellType type);
QList<ExcelCellType> excelCellTypeOrder();
ExcelCellType excelCellTypeFromInt(int value);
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
ColourScheme colourSchemeFromInt(int value);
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

// Shared conversions from a stored int. The number is compared as unsigned, so negative
// numbers take the fallback as well. E is the enumeration to return, int by default.
namespace EnumDetail {
template<typename E>
constexpr E belowOrFallback(int value, int count, int fallback)
{
    return E(unsigned(value) < unsigned(count) ? value : fallback);
}
} // namespace EnumDetail

// Quoting (inputs) and OutputQuoting (outputs).
template<typename E = int>
constexpr E quotingFromInt(int value)
{
    return EnumDetail::belowOrFallback<E>(value, 3, 0);
}

// SourceKind and the sheet overwrite option of spreadsheet outputs.
template<typename E = int>
constexpr E enumBelow2FromInt(int value)
{
    return EnumDetail::belowOrFallback<E>(value, 2, 0);
}

// ColumnWidthsMode and JsonArrayLayout.
template<typename E = int>
constexpr E enumBelow2Or1FromInt(int value)
{
    return EnumDetail::belowOrFallback<E>(value, 2, 1);
}

// ExcelFormatsMode and JsonTypesMode.
template<typename E = int>
constexpr E enumBelow3FromInt(int value)
{
    return EnumDetail::belowOrFallback<E>(value, 3, 0);
}

// MetaInfoPosition and InvalidNumberAction.
template<typename E = int>
constexpr E enumBelow4FromInt(int value)
{
    return EnumDetail::belowOrFallback<E>(value, 4, 0);
}

// RankMethod and JsonType.
template<typename E = int>
constexpr E enumBelow5FromInt(int value)
{
    return EnumDetail::belowOrFallback<E>(value, 5, 0);
}

// OutputFiles and its combo index: every number is kept.
template<typename E = int>
constexpr E enumFromIntUnchecked(int value)
{
    return E(value);
}
