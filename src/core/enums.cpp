/*
 * Maps the program's enumerations to the texts shown for them, to the order in which choices are
 * offered, and in some cases to the characters or keys they stand for. A public function casts its
 * enumerator to int, fetches the matching table through an accessor and hands both to textOf or
 * orderOf, so an enumerator's number is the link between a type and its table. Tables are
 * function-local constants, built on first use and shared by later calls. A few functions adjust
 * the looked-up result or decide by enumerator alone: delimiters, line endings, operators and the
 * startup action. Changing an enumerator's number means changing the position of its text and the
 * numbers in the order list with it.
 */
#include "enums.h"

#include <QStringList>

namespace {

// One table per enumeration: the name, order and conversion functions all read it.
struct EnumTable
{
    // The position is the enumerator's number, so a new text goes where its number says; inserting
    // one in the middle would shift the names of all that follow.
    QStringList texts; // the display text of each number, from 0
    // Tables leave this empty where an unknown number should show nothing. It is often the text of
    // number 0, but not by rule: write modes, delimiters and the auto-run choices name number 1
    // here.
    QString otherText; // the text of any other number
    // Numbers, not positions in a combo box. A filled list holds each number of texts once; a
    // number left out would never be offered. It is empty where no order function reads the table.
    QList<int> order; // combo-box order
};

// Gives the text for a number and never fails: numbers outside the table, such as a value cast
// from elsewhere, get otherText.
QString textOf(const EnumTable &table, int value)
{
    // The cast to unsigned covers both ends with one comparison: -1 becomes 4294967295, which is
    // above any table size, so a negative number also takes otherText and never reaches at().
    return unsigned(value) < unsigned(table.texts.size()) ? table.texts.at(value) : table.otherText;
}

// Turns the table's order into enumerators of type E. The cast is not checked against E, so the
// caller must name the type that belongs to the table; an empty order gives an empty list.
template<typename E>
QList<E> orderOf(const EnumTable &table)
{
    QList<E> values;
    // One allocation is enough, since each number in the order gives exactly one value.
    values.reserve(table.order.size());
    for (int value : table.order)
        values.append(E(value));
    return values;
}

// U+2205, the empty-set sign, used as the symbol of the two emptiness operators below.
const QChar emptySet(0x2205);

// The texts serve two purposes: the whole is the display name, and the part before the first space
// is the symbol that valueOperatorName cuts out and operatorFromText recognises. A symbol must
// therefore hold no space and be unique among the operators.
const EnumTable &valueOperatorTable()
{
    static const EnumTable table {{QStringLiteral("c   Contains"),
                                   QStringLiteral("=   Equal to"),
                                   QStringLiteral("^   Starts with"),
                                   QStringLiteral("$   Ends with"),
                                   QStringLiteral(">   Greater than"),
                                   QStringLiteral("<   Less than"),
                                   QStringLiteral(">=  Greater than equal"),
                                   QStringLiteral("<=  Less than equal"),
                                   QStringLiteral("rx  Matches regex"),
                                   QStringLiteral("!c   Doesn't contain"),
                                   QStringLiteral("!=  Not equal to"),
                                   QStringLiteral("!^  Doesn't start with"),
                                   QStringLiteral("!$  Doesn't end with"),
                                   QStringLiteral("!rx Doesn't match regex"),
                                   QStringLiteral("\u22489  90% fuzzy match"),
                                   QStringLiteral("\u22488  80% fuzzy match"),
                                   QStringLiteral("\u22487  70% fuzzy match"),
                                   QStringLiteral("\u22486  60% fuzzy match"),
                                   QStringLiteral("\u22485  50% fuzzy match"),
                                   QStringLiteral("%1   Is empty").arg(emptySet),
                                   QStringLiteral("!%1  Is not empty").arg(emptySet)},
                                  QStringLiteral("c   Contains"),
                                  {}};
    return table;
}

// Numbers and display order differ here: the non-empty variants have numbers 9 and 10 but are
// shown right after their plain counterparts.
const EnumTable &aggregationTable()
{
    // Position 2 of the order holds number 9, "Keep first non-empty", and position 3 holds number
    // 2, "Keep last". The three counts of values appear as 12, 13, 11: unique, duplicate,
    // distinct.
    static const EnumTable table {
        {QStringLiteral("Keep unique"), QStringLiteral("Keep first"), QStringLiteral("Keep last"),
         QStringLiteral("Sum"), QStringLiteral("Maximum"), QStringLiteral("Minimum"),
         QStringLiteral("Average"), QStringLiteral("Concat"), QStringLiteral("Concat distinct"),
         QStringLiteral("Keep first non-empty"), QStringLiteral("Keep last non-empty"),
         QStringLiteral("Count distinct"), QStringLiteral("Count unique"), QStringLiteral("Count duplicate"),
         QStringLiteral("Count empty"), QStringLiteral("Count non-empty"), QStringLiteral("Set empty")},
        QStringLiteral("Keep unique"),
        {0, 1, 9, 2, 10, 3, 4, 5, 6, 7, 8, 12, 13, 11, 14, 15, 16}};
    return table;
}

// The first three types work on a text given by the user and the rest describe a kind of character
// or an empty value; replaceTermTypeNeedsText draws that line.
const EnumTable &replaceTermTypeTable()
{
    static const EnumTable table {
        {QStringLiteral("Text"), QStringLiteral("Exact text"), QStringLiteral("Regex"),
         QStringLiteral("Empty"), QStringLiteral("Letters"), QStringLiteral("Digits"),
         QStringLiteral("Punctuation"), QStringLiteral("Symbols"), QStringLiteral("Whitespace"),
         QStringLiteral("Currency"), QStringLiteral("Non-ASCII")},
        QStringLiteral("Text"),
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    return table;
}

// Runs parallel to rankMethodDescriptionTable: a method added here needs its description at the
// same position there.
const EnumTable &rankMethodTable()
{
    static const EnumTable table {{QStringLiteral("Minimum"), QStringLiteral("Average"),
                                   QStringLiteral("Maximum"), QStringLiteral("Dense"),
                                   QStringLiteral("Cumulative")},
                                  QStringLiteral("Minimum"),
                                  {0, 1, 2, 3, 4}};
    return table;
}

// Read with the same numbers as rankMethodTable. The order is empty because rankMethodOrder takes
// it from that table.
const EnumTable &rankMethodDescriptionTable()
{
    static const EnumTable table {
        {QStringLiteral("Minimum rank of each group."), QStringLiteral("Average rank of each group."),
         QStringLiteral("Maximum rank of each group"), QStringLiteral("No gaps between groups."),
         QStringLiteral("Proportion of rows with the same or lower numbered rank.")},
        QStringLiteral("Minimum rank of each group."),
        {}};
    return table;
}

// An unknown number gives an empty text here, not the name of a default action.
const EnumTable &duplicateActionTable()
{
    static const EnumTable table {{QStringLiteral("Remove duplicates"),
                                   QStringLiteral("Keep only duplicates"),
                                   QStringLiteral("Add duplicate information")},
                                  QString(),
                                  {0, 1, 2}};
    return table;
}

// These numbers are not those of arrowDirectionTable, where 0 is "None" and "Down" is 3 instead of
// 0, so a number of one must not be cast to the other.
const EnumTable &directionTable()
{
    static const EnumTable table {
        {QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Up"), QStringLiteral("Left")},
        QStringLiteral("Down"),
        {0, 1, 2, 3}};
    return table;
}

// The replacement text that an invalid-number action puts in place of the value.
const EnumTable &invalidNumberReplacementTable()
{
    // Numbers 0 and 2 both give an empty text, one for leaving the value and one for emptying it.
    // The replacement text alone cannot tell the two apart; the action has to be looked at as
    // well.
    static const EnumTable table {
        {QString(), QStringLiteral("0"), QString(), QStringLiteral("NaN")}, QString(), {}};
    return table;
}

// Builds two of its names from the replacement table, so that the name shown and the text put into
// the cell cannot drift apart.
const EnumTable &invalidNumberActionTable()
{
    // With the replacements "0" and "NaN" this gives "Change to 0" and "Change to NaN". Emptying
    // has its name written out, since an empty replacement would leave "Change to " with nothing
    // after it.
    const QString changeTo = QStringLiteral("Change to %1");
    // Fetching the reference builds the replacement table first, so its texts exist when the
    // initialiser below reads them.
    const EnumTable &replacement = invalidNumberReplacementTable();
    // The initialiser runs on the first call only. Here at() is used without a range check, so
    // both enumerators must stay within the replacement table's four entries.
    static const EnumTable table {{QStringLiteral("Leave"),
                                   changeTo.arg(replacement.texts.at(int(InvalidNumberAction::ChangeToZero))),
                                   QStringLiteral("Change to empty"),
                                   changeTo.arg(replacement.texts.at(int(InvalidNumberAction::ChangeToNaN)))},
                                  QStringLiteral("Leave"),
                                  {0, 1, 2, 3}};
    return table;
}

// Unlike the number actions, the third choice names a user-defined value, so there is no table of
// fixed replacement texts for dates.
const EnumTable &invalidDateActionTable()
{
    static const EnumTable table {{QStringLiteral("Leave"), QStringLiteral("Change to empty"),
                                   QStringLiteral("Change to user defined")},
                                  QStringLiteral("Leave"),
                                  {0, 1, 2}};
    return table;
}

const EnumTable &charClassTable()
{
    // "Punctuation" has the last number, 25, but its place in the order is right after "Digit" (3)
    // and before "Dot" (4). Giving it a lower number instead would shift all the numbers after it.
    static const EnumTable table {
        {QStringLiteral("Null"),          QStringLiteral("Uppercase"),     QStringLiteral("Lowercase"),
         QStringLiteral("Digit"),         QStringLiteral("Dot"),           QStringLiteral("Comma"),
         QStringLiteral("Semicolon"),     QStringLiteral("Colon"),         QStringLiteral("Quote"),
         QStringLiteral("Apostrophe"),    QStringLiteral("Dash"),          QStringLiteral("Back Slash"),
         QStringLiteral("Forward Slash"), QStringLiteral("Currency"),      QStringLiteral("Symbol"),
         QStringLiteral("Other"),         QStringLiteral("Non-ASCII"),     QStringLiteral("Whitespace"),
         QStringLiteral("Space"),         QStringLiteral("Leading Space"), QStringLiteral("Trailing Space"),
         QStringLiteral("Double Space"),  QStringLiteral("Tab"),           QStringLiteral("Carriage Return"),
         QStringLiteral("Line Feed"),     QStringLiteral("Punctuation")},
        QString(),
        {0, 1, 2, 3, 25, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}};
    return table;
}

// Full order; delimiterOrder() leaves out what the caller does not ask for.
const EnumTable &delimiterTable()
{
    // The backslash in the tab's text is escaped, so the user sees the two characters \t and not a
    // tab; the real character is in delimiterCharTable. The order moves "Tab" (4) behind "Caret"
    // (6), and puts "Unit separator" (9) before "Space" (7) and "Custom" (8).
    static const EnumTable table {{QStringLiteral("Automatic"), QStringLiteral("Comma (,)"),
                                   QStringLiteral("Semi-colon (;)"), QStringLiteral("Colon (:)"),
                                   QStringLiteral("Tab (\\t)"), QStringLiteral("Pipe (|)"),
                                   QStringLiteral("Caret (^)"), QStringLiteral("Space ( )"),
                                   QStringLiteral("Custom"), QStringLiteral("Unit separator (0x1F)")},
                                  QStringLiteral("Comma (,)"),
                                  {0, 1, 2, 3, 5, 6, 4, 9, 7, 8}};
    return table;
}

// Runs parallel to delimiterTable. Automatic (0) and unknown numbers give a comma, and all texts
// but that of Custom are one character long, which delimiterChar relies on.
const EnumTable &delimiterCharTable()
{
    // Custom (8) has no character of its own: delimiterChar() returns the caller's.
    static const EnumTable table {{QStringLiteral(","), QStringLiteral(","), QStringLiteral(";"),
                                   QStringLiteral(":"), QStringLiteral("\t"), QStringLiteral("|"),
                                   QStringLiteral("^"), QStringLiteral(" "), QString(),
                                   QStringLiteral("\x1f")},
                                  QStringLiteral(","),
                                  {}};
    return table;
}

// The names only; the characters are in lineEndingTextTable under the same numbers.
const EnumTable &lineEndingTable()
{
    static const EnumTable table {{QStringLiteral("Automatic"), QStringLiteral("Windows (CRLF)"),
                                   QStringLiteral("Mac\\Unix (LF)"), QStringLiteral("Old Mac (CR)"),
                                   QStringLiteral("Record separator (0x1E)")},
                                  QString(),
                                  {0, 1, 2, 3, 4}};
    return table;
}

// Automatic (0) has the same text as Windows (1), and so has an unknown number. lineEndingName
// follows this when it is asked for the resolved name.
const EnumTable &lineEndingTextTable()
{
    static const EnumTable table {{QStringLiteral("\r\n"), QStringLiteral("\r\n"), QStringLiteral("\n"),
                                   QStringLiteral("\r"), QStringLiteral("\x1e")},
                                  QStringLiteral("\r\n"),
                                  {}};
    return table;
}

const EnumTable &quotingTable()
{
    static const EnumTable table {
        {QStringLiteral("Automatic"), QStringLiteral("Quoted"), QStringLiteral("Unquoted")},
        QString(),
        {0, 1, 2}};
    return table;
}

// Separate from quotingTable, whose three numbers mean other things: 1 is "Quoted" there and
// "Always" here.
const EnumTable &outputQuotingTable()
{
    static const EnumTable table {
        {QStringLiteral("As needed"), QStringLiteral("Always"), QStringLiteral("Never")},
        QString(),
        {0, 1, 2}};
    return table;
}

// An unknown number is named "Overwrite", which is number 1, not "Disabled", which is number 0.
const EnumTable &writeModeTable()
{
    static const EnumTable table {{QStringLiteral("Disabled"), QStringLiteral("Overwrite"),
                                   QStringLiteral("Append"), QStringLiteral("New")},
                                  QStringLiteral("Overwrite"),
                                  {0, 1, 2, 3}};
    return table;
}

const EnumTable &outputFilesTable()
{
    static const EnumTable table {{QStringLiteral("Single file"), QStringLiteral("Multiple files")},
                                  QStringLiteral("Single file"),
                                  {0, 1}};
    return table;
}

const EnumTable &excelCellTypeTable()
{
    static const EnumTable table {
        {QStringLiteral("Automatic"), QStringLiteral("Boolean"), QStringLiteral("Date"),
         QStringLiteral("General"), QStringLiteral("Number"), QStringLiteral("Text"),
         QStringLiteral("Formula"), QStringLiteral("Time"), QStringLiteral("Hyperlink")},
        QStringLiteral("Automatic"),
        {0, 1, 2, 3, 4, 5, 6, 7, 8}};
    return table;
}

const EnumTable &excelFormatsModeTable()
{
    static const EnumTable table {
        {QStringLiteral("Automatic"), QStringLiteral("General"), QStringLiteral("Manual")},
        QStringLiteral("Automatic"),
        {0, 1, 2}};
    return table;
}

const EnumTable &jsonTypeTable()
{
    static const EnumTable table {{QStringLiteral("Automatic"), QStringLiteral("Boolean"),
                                   QStringLiteral("Number"), QStringLiteral("String"),
                                   QStringLiteral("Raw data")},
                                  QStringLiteral("Automatic"),
                                  {0, 1, 2, 3, 4}};
    return table;
}

const EnumTable &jsonTypesModeTable()
{
    static const EnumTable table {
        {QStringLiteral("Automatic"), QStringLiteral("String"), QStringLiteral("Manual")},
        QStringLiteral("Automatic"),
        {0, 1, 2}};
    return table;
}

// Only names are read from this table, so its order is empty; a caller that lists the layouts must
// supply its own sequence.
const EnumTable &jsonArrayLayoutTable()
{
    static const EnumTable table {
        {QStringLiteral("Wide (more columns)"), QStringLiteral("Long (more rows)")}, QString(), {}};
    return table;
}

const EnumTable &columnWidthsModeTable()
{
    static const EnumTable table {{QStringLiteral("Manual"), QStringLiteral("Automatic")}, QString(), {}};
    return table;
}

// Texts are kept capitalised; sourceKindName lowers them on request.
const EnumTable &sourceKindTable()
{
    static const EnumTable table {
        {QStringLiteral("File"), QStringLiteral("Clipboard")}, QStringLiteral("File"), {}};
    return table;
}

const EnumTable &metaInfoPositionTable()
{
    static const EnumTable table {{QStringLiteral("Not added"), QStringLiteral("At start"),
                                   QStringLiteral("At end"), QStringLiteral("Every row")},
                                  QStringLiteral("Not added"),
                                  {0, 1, 2, 3}};
    return table;
}

const EnumTable &nodeStatusTable()
{
    static const EnumTable table {{QStringLiteral("Needs updating"), QStringLiteral("Updating"),
                                   QStringLiteral("Up to date"), QStringLiteral("Error")},
                                  QString(),
                                  {}};
    return table;
}

// Has a "None" at 0 that directionTable lacks, which shifts the numbers of the four directions;
// the two sets are not interchangeable.
const EnumTable &arrowDirectionTable()
{
    static const EnumTable table {{QStringLiteral("None"), QStringLiteral("Up"), QStringLiteral("Right"),
                                   QStringLiteral("Down"), QStringLiteral("Left")},
                                  QStringLiteral("None"),
                                  {0, 1, 2, 3, 4}};
    return table;
}

// Lower-case keys with underscores, not display texts. An unknown role gives an empty key.
const EnumTable &colourRoleTable()
{
    static const EnumTable table {
        {QStringLiteral("selection"), QStringLiteral("background"), QStringLiteral("arrow"),
         QStringLiteral("input_box"), QStringLiteral("input_border"), QStringLiteral("input_text"),
         QStringLiteral("transform_box"), QStringLiteral("transform_border"),
         QStringLiteral("transform_text"), QStringLiteral("output_box"), QStringLiteral("output_border"),
         QStringLiteral("output_text"), QStringLiteral("note_border"), QStringLiteral("note_text"),
         QStringLiteral("shadow")},
        QString(),
        {}};
    return table;
}

// The order is chosen for display and is far from the numbers: it starts with "Modern" (1), puts
// "Dark" (7) fourth and "Sapphire" (10) before "Obsidian" (9), and ends with "Custom" (0).
const EnumTable &colourSchemeTable()
{
    static const EnumTable table {
        {QStringLiteral("Custom"), QStringLiteral("Modern"), QStringLiteral("Original"),
         QStringLiteral("Candy"), QStringLiteral("The Blues"), QStringLiteral("Vivid"),
         QStringLiteral("Hotblack"), QStringLiteral("Dark"), QStringLiteral("Quartzite"),
         QStringLiteral("Obsidian"), QStringLiteral("Sapphire")},
        QStringLiteral("Custom"),
        {1, 2, 3, 7, 5, 4, 6, 8, 10, 9, 0}};
    return table;
}

const EnumTable &clipboardFormatTable()
{
    static const EnumTable table {{QStringLiteral("Comma Separated Value"),
                                   QStringLiteral("Tab Separated Value"), QStringLiteral("Plain text")},
                                  QStringLiteral("Comma Separated Value"),
                                  {0, 1, 2}};
    return table;
}

// An unknown size has an empty name, unlike the theme table below, which falls back to
// "Automatic".
const EnumTable &iconSizeTable()
{
    static const EnumTable table {
        {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")}, QString(), {0, 1, 2}};
    return table;
}

const EnumTable &uiThemeTable()
{
    static const EnumTable table {
        {QStringLiteral("Automatic"), QStringLiteral("Light"), QStringLiteral("Dark")},
        QStringLiteral("Automatic"),
        {0, 1, 2}};
    return table;
}

const EnumTable &optimizeForTable()
{
    static const EnumTable table {{QStringLiteral("Minimum memory use"), QStringLiteral("Maximum speed")},
                                  QStringLiteral("Minimum memory use"),
                                  {0, 1}};
    return table;
}

// Number 0 is the platform's own per-user settings file, not a system registry.
const EnumTable &settingsStorageTable()
{
    static const EnumTable table {
        {QStringLiteral("User settings file"), QStringLiteral("portable .ini file")},
        QStringLiteral("User settings file"),
        {0, 1}};
    return table;
}

const EnumTable &startupActionTable()
{
    static const EnumTable table {{QStringLiteral("Don't open anything"), QStringLiteral("Open previous"),
                                   QStringLiteral("Show 'Open Recent' window")},
                                  QString(),
                                  {0, 1, 2}};
    return table;
}

// The order brings the two choices about disabling auto run together, 1 and 4, ahead of the two
// about outputs, 2 and 3. An unknown number is named as number 1, the prompt, not as number 0,
// which leaves auto run enabled.
const EnumTable &autoRunOnOpenTable()
{
    static const EnumTable table {{QStringLiteral("Leave auto run enabled"),
                                   QStringLiteral("Prompt to disable auto run"),
                                   QStringLiteral("Prompt to disable outputs"),
                                   QStringLiteral("Disable outputs"), QStringLiteral("Disable auto run")},
                                  QStringLiteral("Prompt to disable auto run"),
                                  {0, 1, 4, 2, 3}};
    return table;
}

const EnumTable &recentFilterTable()
{
    static const EnumTable table {{QStringLiteral("All"), QStringLiteral("Modified in last 30 days"),
                                   QStringLiteral("Modified in last 7days")},
                                  QString(),
                                  {0, 1, 2}};
    return table;
}

} // namespace

// ValueOperator

QString valueOperatorName(ValueOperator op, bool symbolOnly)
{
    const QString text = textOf(valueOperatorTable(), int(op));
    if (!symbolOnly)
        return text;
    // Splits at spaces and takes the first piece: ">=  Greater than equal" gives ">=". The run of
    // spaces that aligns the texts does not matter, and value(0) would give an empty text where
    // there is no piece at all.
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
}

// The reverse of valueOperatorName: accepts either the symbol or the full display text, compared
// exactly, with case and inner spaces. "!c" and "!c   Doesn't contain" both give 9.
int operatorFromText(const QString &text)
{
    // Taken from the table, so an operator added there is recognised here without a change.
    const int count = valueOperatorTable().texts.size();
    for (int op = 0; op < count; ++op) {
        if (text == valueOperatorName(ValueOperator(op), true)
            || text == valueOperatorName(ValueOperator(op), false))
            return op;
    }
    // One past the last number, 21 with the present table, means that nothing matched. Callers
    // must test for it before casting: as an operator it would be named "c   Contains", the
    // table's text for unknown numbers.
    return count;
}

// True for the two operators that look only at whether a cell is empty, so there is no value to
// compare it with.
bool operatorTakesNoValue(ValueOperator op)
{
    return op == ValueOperator::IsEmpty || op == ValueOperator::IsNotEmpty;
}

// The percentage that goes with a fuzzy operator, matching the figure in its display text.
int fuzzyThreshold(ValueOperator op)
{
    switch (op) {
    case ValueOperator::Fuzzy80:
        return 80;
    case ValueOperator::Fuzzy70:
        return 70;
    case ValueOperator::Fuzzy60:
        return 60;
    case ValueOperator::Fuzzy50:
        return 50;
    // Covers the 90% operator and also the operators that are not fuzzy, so a result of 90 does
    // not show that the operator is a fuzzy one.
    default:
        return 90;
    }
}

// Lists the operators for which the answer is true; one added to the enumeration gives false until
// it is named here. The emptiness operators count as whole comparisons although they take no
// value.
bool operatorComparesWhole(ValueOperator op)
{
    switch (op) {
    case ValueOperator::EqualTo:
    case ValueOperator::MatchesRegex:
    case ValueOperator::NotEqualTo:
    case ValueOperator::DoesNotMatchRegex:
    case ValueOperator::Fuzzy90:
    case ValueOperator::Fuzzy80:
    case ValueOperator::Fuzzy70:
    case ValueOperator::Fuzzy60:
    case ValueOperator::Fuzzy50:
    case ValueOperator::IsEmpty:
    case ValueOperator::IsNotEmpty:
        return true;
    default:
        return false;
    }
}

// Aggregation

QString aggregationName(Aggregation aggregation)
{
    return textOf(aggregationTable(), int(aggregation));
}

QList<Aggregation> aggregationOrder()
{
    return orderOf<Aggregation>(aggregationTable());
}

// The position in the combo-box order, not the number: number 9, "Keep first non-empty", gives 2.
// An aggregation that is not in the order gives -1.
int aggregationIndex(Aggregation aggregation)
{
    return aggregationTable().order.indexOf(int(aggregation));
}

// The inverse of aggregationIndex: position 2 gives number 9. The position must be one within the
// order, so a -1 for "nothing selected" has to be handled before the call.
Aggregation aggregationAt(int position)
{
    const QList<int> &order = aggregationTable().order;
    Q_ASSERT(position >= 0 && position < order.size());
    // Where assertions are compiled out, a position outside the order gives KeepUnique instead of
    // reading past the list.
    return Aggregation(order.value(position, int(Aggregation::KeepUnique)));
}

// ReplaceTermType

QString replaceTermTypeName(ReplaceTermType type)
{
    return textOf(replaceTermTypeTable(), int(type));
}

QList<ReplaceTermType> replaceTermTypeOrder()
{
    return orderOf<ReplaceTermType>(replaceTermTypeTable());
}

// Whether the user must give a text for the term.
bool replaceTermTypeNeedsText(ReplaceTermType type)
{
    // An unknown number counts as needing a text, in step with replaceTermTypeName, which names it
    // "Text". The unsigned cast makes negative numbers unknown too.
    return type == ReplaceTermType::Text || type == ReplaceTermType::ExactText
        || type == ReplaceTermType::Regex || unsigned(type) >= unsigned(replaceTermTypeTable().texts.size());
}

// RankMethod

QString rankMethodName(RankMethod method)
{
    return textOf(rankMethodTable(), int(method));
}

QList<RankMethod> rankMethodOrder()
{
    return orderOf<RankMethod>(rankMethodTable());
}

// A sentence about the method, for display beside its name; an unknown number gets the description
// of the minimum rank, as its name is "Minimum".
QString rankMethodDescription(RankMethod method)
{
    return textOf(rankMethodDescriptionTable(), int(method));
}

// DuplicateAction, Direction, InvalidNumberAction, InvalidDateAction

QString duplicateActionName(DuplicateAction action)
{
    return textOf(duplicateActionTable(), int(action));
}

QList<DuplicateAction> duplicateActionOrder()
{
    return orderOf<DuplicateAction>(duplicateActionTable());
}

QString directionName(Direction direction)
{
    return textOf(directionTable(), int(direction));
}

QList<Direction> directionOrder()
{
    return orderOf<Direction>(directionTable());
}

QString invalidNumberActionName(InvalidNumberAction action)
{
    return textOf(invalidNumberActionTable(), int(action));
}

QList<InvalidNumberAction> invalidNumberActionOrder()
{
    return orderOf<InvalidNumberAction>(invalidNumberActionTable());
}

// The text that replaces the invalid number. It is empty both for emptying the value and for
// leaving it, so a caller must rule out Leave before using it.
QString invalidNumberReplacement(InvalidNumberAction action)
{
    return textOf(invalidNumberReplacementTable(), int(action));
}

QString invalidDateActionName(InvalidDateAction action)
{
    return textOf(invalidDateActionTable(), int(action));
}

QList<InvalidDateAction> invalidDateActionOrder()
{
    return orderOf<InvalidDateAction>(invalidDateActionTable());
}

// CharClass

QString charClassName(CharClass charClass)
{
    return textOf(charClassTable(), int(charClass));
}

QList<CharClass> charClassOrder()
{
    return orderOf<CharClass>(charClassTable());
}

// Delimiter

QString delimiterName(Delimiter delimiter)
{
    return textOf(delimiterTable(), int(delimiter));
}

// Filters the full order and keeps its sequence. With all three flags false, what remains is
// comma, semi-colon, pipe, caret, tab and unit separator.
QList<Delimiter> delimiterOrder(bool withAutomatic, bool withColonAndSpace, bool withCustom)
{
    QList<Delimiter> values;
    for (Delimiter delimiter : orderOf<Delimiter>(delimiterTable())) {
        // Inside this switch, continue goes on to the next delimiter and so skips the append,
        // while break only leaves the switch and reaches it.
        switch (delimiter) {
        case Delimiter::Automatic:
            if (!withAutomatic)
                continue;
            break;
        // Colon and space share one flag: they are offered together or not at all.
        case Delimiter::Colon:
        case Delimiter::Space:
            if (!withColonAndSpace)
                continue;
            break;
        case Delimiter::Custom:
            if (!withCustom)
                continue;
            break;
        // Delimiters not named above are kept whatever the flags, and so is one added to the table
        // later.
        default:
            break;
        }
        values.append(delimiter);
    }
    return values;
}

// The character itself for a delimiter; custom is used only when the delimiter is Custom and
// ignored otherwise.
QChar delimiterChar(Delimiter delimiter, QChar custom)
{
    // Must come before the lookup: the table's text for Custom is empty and has no first character
    // to take.
    if (delimiter == Delimiter::Custom)
        return custom;
    return textOf(delimiterCharTable(), int(delimiter)).at(0);
}

// LineEnding

QString lineEndingName(LineEnding lineEnding, bool resolved)
{
    // Automatic is named as the ending it stands for: lineEndingText gives CRLF for both Automatic
    // and Windows. Without resolved, the name stays "Automatic".
    if (resolved && lineEnding == LineEnding::Automatic)
        lineEnding = LineEnding::Windows;
    return textOf(lineEndingTable(), int(lineEnding));
}

QList<LineEnding> lineEndingOrder()
{
    return orderOf<LineEnding>(lineEndingTable());
}

// The characters that end a line. The result can be two characters long, as CRLF is, so it is a
// string and not a single character.
QString lineEndingText(LineEnding lineEnding)
{
    return textOf(lineEndingTextTable(), int(lineEnding));
}

// Quoting and OutputQuoting

QString quotingName(Quoting quoting)
{
    return textOf(quotingTable(), int(quoting));
}

QList<Quoting> quotingOrder()
{
    return orderOf<Quoting>(quotingTable());
}

QString outputQuotingName(OutputQuoting quoting)
{
    return textOf(outputQuotingTable(), int(quoting));
}

QList<OutputQuoting> outputQuotingOrder()
{
    return orderOf<OutputQuoting>(outputQuotingTable());
}

// WriteMode, OutputFiles

QString writeModeName(WriteMode mode)
{
    return textOf(writeModeTable(), int(mode));
}

QList<WriteMode> writeModeOrder()
{
    return orderOf<WriteMode>(writeModeTable());
}

QString outputFilesName(OutputFiles files)
{
    return textOf(outputFilesTable(), int(files));
}

QList<OutputFiles> outputFilesOrder()
{
    return orderOf<OutputFiles>(outputFilesTable());
}

// ExcelCellType, ExcelFormatsMode

QString excelCellTypeName(ExcelCellType type)
{
    return textOf(excelCellTypeTable(), int(type));
}

QList<ExcelCellType> excelCellTypeOrder()
{
    return orderOf<ExcelCellType>(excelCellTypeTable());
}

// Enumerators as plain numbers, one for one, with order and duplicates kept. The results are the
// numbers that index excelCellTypeTable, not positions in its order.
QList<int> excelCellTypesToInts(const QList<ExcelCellType> &types)
{
    QList<int> values;
    values.reserve(types.size());
    for (ExcelCellType type : types)
        values.append(int(type));
    return values;
}

QString excelFormatsModeName(ExcelFormatsMode mode)
{
    return textOf(excelFormatsModeTable(), int(mode));
}

QList<ExcelFormatsMode> excelFormatsModeOrder()
{
    return orderOf<ExcelFormatsMode>(excelFormatsModeTable());
}

// JsonType, JsonTypesMode, JsonArrayLayout

QString jsonTypeName(JsonType type)
{
    return textOf(jsonTypeTable(), int(type));
}

QList<JsonType> jsonTypeOrder()
{
    return orderOf<JsonType>(jsonTypeTable());
}

// The same conversion for JSON types; again the numbers themselves, in the order given.
QList<int> jsonTypesToInts(const QList<JsonType> &types)
{
    QList<int> values;
    values.reserve(types.size());
    for (JsonType type : types)
        values.append(int(type));
    return values;
}

QString jsonTypesModeName(JsonTypesMode mode)
{
    return textOf(jsonTypesModeTable(), int(mode));
}

QList<JsonTypesMode> jsonTypesModeOrder()
{
    return orderOf<JsonTypesMode>(jsonTypesModeTable());
}

QString jsonArrayLayoutName(JsonArrayLayout layout)
{
    return textOf(jsonArrayLayoutTable(), int(layout));
}

// ColumnWidthsMode, SourceKind, MetaInfoPosition

QString columnWidthsModeName(ColumnWidthsMode mode)
{
    return textOf(columnWidthsModeTable(), int(mode));
}

QString sourceKindName(SourceKind kind, bool capitalised)
{
    const QString text = textOf(sourceKindTable(), int(kind));
    // Lower case is for use within a sentence: "Clipboard" becomes "clipboard".
    return capitalised ? text : text.toLower();
}

QString metaInfoPositionName(MetaInfoPosition position)
{
    return textOf(metaInfoPositionTable(), int(position));
}

QList<MetaInfoPosition> metaInfoPositionOrder()
{
    return orderOf<MetaInfoPosition>(metaInfoPositionTable());
}

// NodeStatus, ConnectionDirection, ArrowDirection

QString nodeStatusName(NodeStatus status)
{
    return textOf(nodeStatusTable(), int(status));
}

// The one order that does not come from a table, as these directions have no display texts here.
QList<ConnectionDirection> connectionDirectionOrder()
{
    // Visits both sides of a node, one after the other.
    return {ConnectionDirection::Outgoing, ConnectionDirection::Incoming};
}

QString arrowDirectionName(ArrowDirection direction)
{
    return textOf(arrowDirectionTable(), int(direction));
}

QList<ArrowDirection> arrowDirectionOrder()
{
    return orderOf<ArrowDirection>(arrowDirectionTable());
}

// ColourRole, ColourScheme

QString colourRoleKey(ColourRole role)
{
    return textOf(colourRoleTable(), int(role));
}

QString colourSchemeName(ColourScheme scheme)
{
    return textOf(colourSchemeTable(), int(scheme));
}

QList<ColourScheme> colourSchemeOrder()
{
    return orderOf<ColourScheme>(colourSchemeTable());
}

// Depends only on the flag; Custom, though number 0, is never the default given here.
ColourScheme defaultColourScheme(bool dark)
{
    return dark ? ColourScheme::Dark : ColourScheme::Modern;
}

// Preferences

QString clipboardFormatName(ClipboardFormat format)
{
    return textOf(clipboardFormatTable(), int(format));
}

QList<ClipboardFormat> clipboardFormatOrder()
{
    return orderOf<ClipboardFormat>(clipboardFormatTable());
}

QString iconSizeName(IconSize size)
{
    return textOf(iconSizeTable(), int(size));
}

QList<IconSize> iconSizeOrder()
{
    return orderOf<IconSize>(iconSizeTable());
}

QString uiThemeName(UiTheme theme)
{
    return textOf(uiThemeTable(), int(theme));
}

QList<UiTheme> uiThemeOrder()
{
    return orderOf<UiTheme>(uiThemeTable());
}

QString optimizeForName(OptimizeFor optimizeFor)
{
    return textOf(optimizeForTable(), int(optimizeFor));
}

QList<OptimizeFor> optimizeForOrder()
{
    return orderOf<OptimizeFor>(optimizeForTable());
}

QString settingsStorageName(SettingsStorage storage)
{
    return textOf(settingsStorageTable(), int(storage));
}

QList<SettingsStorage> settingsStorageOrder()
{
    return orderOf<SettingsStorage>(settingsStorageTable());
}

QString startupActionName(StartupAction action, bool inOpenRecentDialog)
{
    // In the dialog itself the table's text, "Show 'Open Recent' window", would refer to the
    // window the user is looking at, so that one action is worded differently; the others keep
    // their table text.
    if (inOpenRecentDialog && action == StartupAction::ShowOpenRecent)
        return QStringLiteral("Show this window");
    return textOf(startupActionTable(), int(action));
}

QList<StartupAction> startupActionOrder()
{
    return orderOf<StartupAction>(startupActionTable());
}

QString autoRunOnOpenName(AutoRunOnOpen action)
{
    return textOf(autoRunOnOpenTable(), int(action));
}

QList<AutoRunOnOpen> autoRunOnOpenOrder()
{
    return orderOf<AutoRunOnOpen>(autoRunOnOpenTable());
}

QString recentFilterName(RecentFilter filter)
{
    return textOf(recentFilterTable(), int(filter));
}

QList<RecentFilter> recentFilterOrder()
{
    return orderOf<RecentFilter>(recentFilterTable());
}
