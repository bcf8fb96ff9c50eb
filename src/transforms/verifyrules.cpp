/*
 * Describes the numbered checks for a dataset and its columns, and stores which are switched on,
 * with what value and severity. The rule number ties it together: it indexes the tool tip table,
 * picks the kind of value a rule takes, and decides which rules shut each other out. That kind
 * then steers the conversion of a value to text and back. VerifyRules holds one list of dataset
 * rules, filled in its constructor, and a rule list and value type per column in hashes keyed by
 * ColumnId. A column gets its default rule list when ruleLines first asks for it, while the const
 * readers treat a column without an entry as having no rules.
 */
#include "verifyrules.h"

#include "services/settings.h"

#include <QDate>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Shared by verifyValueText and verifyValueFromText, so a date written by one can be read by the
// other. It is separate from the user's default date format, which only supplies the starting
// value of rule 3.
const QString IsoDateFormat = QStringLiteral("yyyy-MM-dd");

// Severity and enabled keep the initial values that VerifyRule gives them; setColumnRule
// overwrites both afterwards.
VerifyRule makeRule(int rule, const QVariant &value)
{
    VerifyRule entry;
    entry.rule = rule;
    entry.value = value;
    return entry;
}

// Reads the layout written by VerifyRule::toVariant: rule, value, severity, enabled. A variant
// that is no list, or a list of fewer than four items, gives an entry whose rule is noRule, so
// callers can recognise it; items after the fourth are ignored.
VerifyRule ruleFromVariant(const QVariant &variant, int noRule)
{
    VerifyRule entry;
    entry.rule = noRule;
    const QVariantList items = variant.toList();
    if (items.size() < 4)
        return entry;
    entry.rule = items.at(0).toInt();
    entry.value = items.at(1);
    entry.severity = items.at(2).toInt();
    entry.enabled = items.at(3).toBool();
    return entry;
}

// Looks up the column's index() in nodeIdMap and swaps only that part, keeping id(). A null
// column, or one whose index is not in the map, comes back unchanged. With the map 3 to 8, a
// column with index 3 and id 5 becomes index 8 and id 5.
ColumnId remapped(ColumnId column, const QHash<int, int> &nodeIdMap)
{
    if (column.isNull() || !nodeIdMap.contains(column.index()))
        return column;
    return ColumnId(nodeIdMap.value(column.index()), column.id());
}

// Moved entries replace an entry already stored under their new key.
template<typename T>
bool remapKeys(QHash<ColumnId, T> &hash, const QHash<int, int> &nodeIdMap)
{
    // Two hashes are needed because QHash iterates in no defined order: writing the moved entries
    // last is what makes them win over an entry that stayed. With the map 1 to 2, the entry of
    // index 1 replaces that of index 2 with the same id. With 1 to 2 and 2 to 1 both entries move,
    // and they swap without loss.
    QHash<ColumnId, T> kept;
    QHash<ColumnId, T> moved;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        const ColumnId key = remapped(it.key(), nodeIdMap);
        if (key == it.key())
            kept.insert(key, it.value());
        else
            moved.insert(key, it.value());
    }
    // An index mapped to itself counts as kept, so a map that changes no key leaves the hash
    // untouched and reports false.
    if (moved.isEmpty())
        return false;
    for (auto it = moved.cbegin(); it != moved.cend(); ++it)
        kept.insert(it.key(), it.value());
    hash = kept;
    return true;
}

// Both ends are included: range(28, 33) gives six rules. A first above last gives an empty list.
QList<int> range(int first, int last)
{
    QList<int> rules;
    for (int rule = first; rule <= last; ++rule)
        rules.append(rule);
    return rules;
}

// Takes the list by value, so callers can pass a temporary and get the shortened copy back.
QList<int> withoutRule(QList<int> rules, int rule)
{
    rules.removeAll(rule);
    return rules;
}

} // namespace

// Any number other than Warning and Error reads as "Information", so an unknown severity still
// gets a name.
QString verifySeverityName(int severity)
{
    switch (severity) {
    case VerifySeverity::Warning:
        return QStringLiteral("Warning");
    case VerifySeverity::Error:
        return QStringLiteral("Error");
    default:
        return QStringLiteral("Information");
    }
}

QList<int> verifySeverityOrder()
{
    return {VerifySeverity::Information, VerifySeverity::Warning, VerifySeverity::Error};
}

// Unknown numbers are named "Text", in line with columnRulesForValueType, which gives them the
// text rules, and with columnRuleValueType, which starts a column as Text.
QString verifyValueTypeName(int valueType)
{
    switch (valueType) {
    case VerifyValueType::Selection:
        return QStringLiteral("Selection");
    case VerifyValueType::NumericReal:
        return QStringLiteral("Numeric (real)");
    case VerifyValueType::NumericInteger:
        return QStringLiteral("Numeric (integer)");
    case VerifyValueType::Date:
        return QStringLiteral("Date");
    default:
        return QStringLiteral("Text");
    }
}

QList<int> verifyValueTypeOrder()
{
    return {VerifyValueType::Text, VerifyValueType::Selection, VerifyValueType::NumericReal,
            VerifyValueType::NumericInteger, VerifyValueType::Date};
}

// Rules 1 to 4 are the minimum and maximum column and row counts and take a number. Rules 0 and 5,
// duplicate names and empty rows, take no value, which is why the VerifyRules constructor gives
// them an invalid variant.
int datasetRuleValueKind(int rule)
{
    return rule >= 1 && rule <= 4 ? VerifyValueKind::Count : VerifyValueKind::None;
}

// The case numbers are positions in the table of columnRuleToolTip. The kind has to agree with the
// type of the value set in defaultColumnRules: rule 9 is Real and starts as 0.0, rule 11 is
// Integer and starts as 0, rule 13 is Date and starts as a QDate. A rule not listed takes no
// value, and its text conversions then drop whatever they are given.
int columnRuleValueKind(int rule)
{
    switch (rule) {
    case 0:
    case 3:
    case 20:
    case 21:
    case 22:
    case 23:
        return VerifyValueKind::Text;
    case 1:
    case 2:
    case 17:
    case 18:
    case 19:
        return VerifyValueKind::List;
    case 9:
    case 10:
        return VerifyValueKind::Real;
    case 11:
    case 12:
        return VerifyValueKind::Integer;
    case 15:
    case 16:
        return VerifyValueKind::Count;
    case 13:
    case 14:
        return VerifyValueKind::Date;
    default:
        return VerifyValueKind::None;
    }
}

QString datasetRuleToolTip(int rule)
{
    static const char *const toolTips[] = {
        "Verify that no 2 column names in the dataset are the same.\nMatching is sensitive to whitespace "
        "(and case, if 'case sensitive' is checked).",
        "Verify the minimum number of columns in the dataset.",
        "Verify the maximum number of columns in the dataset.",
        "Verify the minimum number of rows in the dataset.",
        "Verify the maximum number of rows in the dataset.",
        "Verify that no rows in the dataset has an empty value for every column.\nA value containing "
        "whitespace is not considered empty.",
    };
    // The bounds check comes before the lookup, so a number outside the table gives a null string.
    if (rule < 0 || rule >= int(std::size(toolTips)))
        return QString();
    return QString::fromUtf8(toolTips[rule]);
}

QString columnRuleToolTip(int rule)
{
// These are macros, not constants, because the compiler joins only adjacent string literals; they
// are undefined again right after the table.
#define MATCHING "Matching is sensitive to whitespace (and case, if 'case sensitive' is checked)."
#define SEPARATE "Separate multiple values by Commas.\n"
    // The position in the table is the rule number, so entries must not be reordered and a new one
    // goes at the end. The numbers in the comments mark every fifth entry to help counting.
    static const char *const toolTips[] = {
        // 0
        "Verify that column has the expected name.\n" MATCHING,
        "Verify that every value in the column is a real number or belongs to the list of special values "
        "supplied.\n" SEPARATE "List matching is sensitive to whitespace (and case, if 'case sensitive' is "
        "checked).",
        "Verify that every value in the column is an integer (whole) number or belongs to the list of "
        "special "
        "values supplied.\n" SEPARATE "List matching is sensitive to whitespace (and case, if 'case "
        "sensitive' is checked).",
        "Verify that every value in the column is a valid date in the supplied date format.",
        "Verify that no value in the column appears more than once.\nMatches as text.\n" MATCHING,
        // 5
        "Verify every possible value between the minimum and maximum values in the column occurs at least "
        "once.\nE.g. '4','1','2','4' has a gap at '3'.",
        "Verify every possible date between the minimum and maximum values in the column occurs at least "
        "once.\nE.g. for dd/MM/yyyy format '01/01/2000', '02/01/2000' and '04/01/2000' has a gap at "
        "'03/01/2000'.",
        "Verify that no values in the column are empty.\nA value containing whitespace is not considered "
        "empty.",
        "Verify that at least 1 value in the column is not empty.\nA value containing whitespace is not "
        "considered empty.",
        "Verify the minimum value in the column. Numbers equal to this value are ok. Non-numeric values are "
        "ignored.",
        // 10
        "Verify the maximum value in the column. Numbers equal to this value are ok. Non-numeric values are "
        "ignored.",
        "Verify the minimum value in the column. Numbers equal to this value are ok. Non-numeric values are "
        "ignored.",
        "Verify the maximum value in the column. Numbers equal to this value are ok. Non-numeric values are "
        "ignored.",
        "Verify the first allowed date in the column. Dates equal to this value are ok. Non-date values are "
        "ignored.",
        "Verify the last allowed date in the column. Dates equal to this value are ok. Non-date values are "
        "ignored.",
        // 15
        "Verify the minimum number of characters in each value in the column.\nWhitespace characters are "
        "counted.",
        "Verify the maximum number of characters in each value in the column.\nWhitespace characters are "
        "counted.",
        "Verify that all values in the column belong to this list.\n" SEPARATE MATCHING,
        "Verify that no values in the column belong to this list.\n" SEPARATE MATCHING,
        "Verify that every listed value appears at least once in the column, matching as text.\n" SEPARATE
            MATCHING,
        // 20
        "Verify that every value in the column matches the regular expression supplied.\nE.g.'$x.*$' to "
        "match values that start with 'x'.\n" MATCHING,
        "Verify that every value in the column starts with the text supplied.\n" MATCHING,
        "Verify that every value in the column ends with the text supplied.\n" MATCHING,
        "Verify that every value in the column contains the text supplied.\n" MATCHING,
        "Verify that any letters are lower case.",
        // 25
        "Verify that any letters are upper case.",
        "Verify that any values are title case.\nE.g. 'Title Case.'",
        "Verify that any values are sentence case.\nE.g. 'Sentence case.'",
        "Verify that every value in the column is the path of an existing folder on this computer.",
        "Verify that every value in the column is the path of an existing file on this computer.",
        // 30
        "Verify that every value in the column is a valid email address.",
        "Verify that every value in the column is a valid telephone number. E.g.:\n1-123-456-7890\n1 (123) "
        "456 7890\n1.123.456.7890\n+91 (123) 456-7890",
        "Verify that every value in the column is a valid EAN13 barcode number\n(13 digits, including a "
        "valid checksum digit).\nWhitespace is ignored.",
        "Verify that every value in the column is a valid UPC-A barcode number\n(12 digits, including a "
        "valid checksum digit).\nWhitespace is ignored.",
        "Verify that values do not contain punctuation characters.\nE.g. '!', ';' or '.'.",
        // 35
        "Verify that values do not contain digit characters\nE.g. '0' or '9'.",
        "Verify that values do not contain currency characters.\nE.g. '$', '\u00a3' or '\u20ac'.",
        "Verify that values do not contain whitespace characters.\nE.g. Space, Tab, Carriage Return or Line "
        "Feed.",
        "Verify that values do not contain leading or trailing whitespace characters.",
        "Verify that values do not contain Tab characters.",
        // 40
        "Verify that values do not contain Carriage Return characters.",
        "Verify that values do not contain Line Feed characters.",
        "Verify that values do not contain consecutive Space characters.",
        "Verify that no value is all whitespace characters.",
        "Verify that values do not contain symbol characters.\nE.g. '$', '+', '=' or '>'.",
        // 45
        "Verify that values do not contain non-ASCII characters.",
        "Verify that values do not contain non-printable characters.",
        "Verify that no value in the column appears more than once.\nMatches as integers.\nE.g. '1', '+1', "
        "' 1' and '01' are duplicates.",
        "Verify that no value in the column appears more than once.\nMatches as dates.\nE.g. '01/01/2000' "
        "and '1/1/2000' are duplicates.",
        "Verify that every value in the column is a valid ISBN-10 or ISBN-13 number.\nWhitespace and dash "
        "characters are ignored.",
        // 50
        "Verify that every value in the column is a valid IBAN code.\nWhitespace characters are ignored.",
        "Verify that every value in the column is a valid GTIN-8, GTIN-12, GTIN-13 or GTIN-14 barcode "
        "number\n(8, 12, 13 or 14 digits, including a valid checksum digit).\nWhitespace is ignored.",
        "Verify that every value in the column is a valid ASIN (Amazon Standard Identification "
        "Number).\nWhitespace is ignored.",
        "Verify that every value in the column is empty.\nA value containing whitespace is not considered "
        "empty.",
    };
#undef MATCHING
#undef SEPARATE
    // Stops the build when a rule is added without its tool tip or the other way round. It checks
    // the count only, not that each text sits at its own rule.
    static_assert(std::size(toolTips) == VerifyRule::ColumnRuleCount, "one tool tip per column rule");
    if (rule < 0 || rule >= int(std::size(toolTips)))
        return QString();
    return QString::fromUtf8(toolTips[rule]);
}

// The lists are in an order of their own, not by number. The types differ in how they read values:
// duplicates are rule 4 for text, 47 for integers and 48 for dates, and the format check is 1 for
// reals, 2 for integers and 3 for dates. Rule 0, the expected name, is offered for every type.
QList<int> columnRulesForValueType(int valueType)
{
    switch (valueType) {
    case VerifyValueType::Selection:
        return {0, 17, 19};
    case VerifyValueType::NumericReal:
        return {0, 1, 7, 8, 53, 9, 10, 15, 16, 21, 22, 23, 37};
    case VerifyValueType::NumericInteger:
        return {0, 2, 47, 5, 7, 8, 53, 11, 12, 15, 16, 19, 21, 22, 23, 31, 32, 33, 49, 37};
    case VerifyValueType::Date:
        return {0, 3, 48, 6, 7, 8, 53, 13, 14, 15, 16, 37};
    default:
        return {0,  4,  7,  8,  53, 24, 25, 26, 27, 15, 16, 18, 19, 20, 21, 22, 23, 28, 29, 30,
                31, 32, 33, 49, 50, 51, 52, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};
    }
}

// Gives the rules that cannot be combined with rule, for numbers 0 to 53; other numbers give an
// empty list. The branches run from special to general, and a rule that none of them handles, such
// as 9, conflicts with rule 53 alone.
QList<int> exclusiveColumnRules(int rule)
{
    if (rule < 0 || rule > 53)
        return {};
    // Rule 53 demands that every value is empty, which leaves no room for the checks on content.
    // Rule 0 stays out of the range because it tests the column's name, not its values.
    if (rule == 53)
        return range(1, 52);
    // The group includes the rule itself, so it is taken out again: rule 7 gives 8, 15 and 53.
    if (rule == 7 || rule == 8 || rule == 15)
        return withoutRule({7, 8, 15, 53}, rule);
    // A regular expression stands alone, while the starts with, ends with and contains tests (21
    // to 23) exclude only it and rule 53, and so may be used together.
    if (rule == 20)
        return {21, 22, 23, 53};
    if (rule >= 21 && rule <= 23)
        return {20, 53};
    if (rule >= 24 && rule <= 27)
        return withoutRule({24, 25, 26, 27, 53}, rule);
    // Each of these asks for a whole value of one format, such as a file path, an email address or
    // a barcode, so one at a time is allowed. Rule 30 gives 28, 29, 31, 32, 33, 49, 50, 51, 52 and
    // 53.
    if ((rule >= 28 && rule <= 33) || (rule >= 49 && rule <= 52))
        return withoutRule(range(28, 33) + range(49, 52) + QList<int> {53}, rule);
    // Rule 37 forbids whitespace altogether and so covers the narrower whitespace rules 38 to 43.
    // Those exclude 37 in return but not one another.
    if (rule == 37)
        return {38, 39, 40, 41, 42, 43, 53};
    if (rule >= 38 && rule <= 43)
        return {37, 53};
    return {53};
}

// Splits at each comma without trimming or dropping anything: "a, b" gives "a" and " b", and
// "a,,b" has an empty item in the middle. The spaces count when values are matched against the
// list.
QStringList VerifyRule::valueList() const
{
    return value.toString().split(QLatin1Char(','));
}

// The order of the items is what ruleFromVariant reads by position; change both together.
QVariant VerifyRule::toVariant() const
{
    return QVariantList {rule, value, severity, enabled};
}

VerifyRule VerifyRule::columnRuleFromVariant(const QVariant &variant)
{
    return ruleFromVariant(variant, NoColumnRule);
}

VerifyRule VerifyRule::datasetRuleFromVariant(const QVariant &variant)
{
    return ruleFromVariant(variant, NoDatasetRule);
}

// The inverse of verifyValueFromText for the same kind. An invalid variant gives a null string
// before the kind is looked at; otherwise a number rule without a value would show as 0.
QString verifyValueText(const QVariant &value, int kind)
{
    if (!value.isValid())
        return QString();
    switch (kind) {
    case VerifyValueKind::Text:
    case VerifyValueKind::List:
        return value.toString();
    case VerifyValueKind::Real:
        // The shortest form that still reads back as the same double, so 0.1 shows as "0.1"
        // without a tail of digits and a round trip through text loses nothing.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case VerifyValueKind::Integer:
    case VerifyValueKind::Count:
        return QString::number(value.toInt());
    case VerifyValueKind::Date:
        return value.toDate().toString(IsoDateFormat);
    default:
        return QString();
    }
}

// Never reports failure: text that cannot be read becomes 0 for the number kinds and an invalid
// QDate for dates. Kinds without a value give an invalid variant whatever the text.
QVariant verifyValueFromText(int kind, const QString &text)
{
    switch (kind) {
    case VerifyValueKind::Text:
    case VerifyValueKind::List:
        return text;
    case VerifyValueKind::Real: {
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && std::isfinite(number) ? number : 0.0;
    }
    case VerifyValueKind::Integer:
    case VerifyValueKind::Count:
        // Text that is not a whole number within the range of int gives 0, so "1.5" is not rounded
        // to 1.
        return text.toInt();
    case VerifyValueKind::Date:
        return QDate::fromString(text, IsoDateFormat);
    default:
        return QVariant();
    }
}

QString columnRuleValueText(int rule, const QVariant &value)
{
    return verifyValueText(value, columnRuleValueKind(rule));
}

QString datasetRuleValueText(int rule, const QVariant &value)
{
    return verifyValueText(value, datasetRuleValueKind(rule));
}

QVariant columnRuleValueFromText(int rule, const QString &text)
{
    return verifyValueFromText(columnRuleValueKind(rule), text);
}

QVariant datasetRuleValueFromText(int rule, const QString &text)
{
    return verifyValueFromText(datasetRuleValueKind(rule), text);
}

// Changes the first entry with this rule number in place, keeping its position. A number that is
// not in the list is ignored; nothing is appended.
void setRuleEntry(QList<VerifyRule> &rules, int rule, const QVariant &value, int severity, bool enabled)
{
    for (VerifyRule &entry : rules) {
        if (entry.rule == rule) {
            entry.value = value;
            entry.severity = severity;
            entry.enabled = enabled;
            return;
        }
    }
}

// Puts every dataset rule in the list once, in number order. setDatasetRule depends on this, as it
// can only change entries that are already there.
VerifyRules::VerifyRules()
{
    // Indexed by rule number: at least 1 and at most 999 columns, at least 1 and at most 999999
    // rows.
    const QVariant values[VerifyRule::DatasetRuleCount] = {QVariant(), 1, 999, 1, 999999, QVariant()};
    for (int rule = 0; rule < VerifyRule::DatasetRuleCount; ++rule)
        m_datasetRules.append(makeRule(rule, values[rule]));
}

QList<VerifyRule> VerifyRules::activeDatasetRules() const
{
    QList<VerifyRule> active;
    std::copy_if(m_datasetRules.cbegin(), m_datasetRules.cend(), std::back_inserter(active),
                 [](const VerifyRule &entry) { return entry.enabled; });
    return active;
}

void VerifyRules::setDatasetRule(int rule, const QVariant &value, int severity, bool enabled)
{
    setRuleEntry(m_datasetRules, rule, value, severity, enabled);
}

// Sorted by index, then id, because the keys of a QHash come in no stable order. A column is
// listed as soon as it has a stored list, even when none of its rules is enabled.
QList<ColumnId> VerifyRules::columnRuleKeys() const
{
    QList<ColumnId> keys = m_columnRules.keys();
    std::sort(keys.begin(), keys.end(), [](ColumnId a, ColumnId b) {
        return a.index() < b.index() || (a.index() == b.index() && a.id() < b.id());
    });
    return keys;
}

// Holds each of the rules 0 to 53 once, in the order in which ruleLines hands them out, which is
// not the numeric one. The date format of rule 3 and today's date for rule 14 are read at the time
// of the call; once ruleLines has stored them for a column, later changes to the settings do not
// reach it.
QList<VerifyRule> VerifyRules::defaultColumnRules()
{
    const QString none;
    return {
        makeRule(0, none),
        makeRule(1, QStringLiteral("NaN")),
        makeRule(2, QStringLiteral("NaN")),
        makeRule(3, appSettings()->defaultDateFormat()),
        makeRule(4, QVariant()),
        makeRule(47, QVariant()),
        makeRule(48, QVariant()),
        makeRule(7, QVariant()),
        makeRule(8, QVariant()),
        makeRule(53, QVariant()),
        makeRule(43, QVariant()),
        makeRule(9, 0.0),
        makeRule(10, 999999.0),
        makeRule(11, 0),
        makeRule(12, 999999),
        makeRule(13, QDate(2000, 1, 1)),
        makeRule(14, QDate::currentDate()),
        makeRule(15, 1),
        makeRule(16, 999),
        makeRule(17, none),
        makeRule(18, none),
        makeRule(19, none),
        makeRule(20, none),
        makeRule(21, none),
        makeRule(22, none),
        makeRule(23, none),
        makeRule(5, QVariant()),
        makeRule(6, QVariant()),
        makeRule(28, QVariant()),
        makeRule(29, QVariant()),
        makeRule(30, QVariant()),
        makeRule(31, QVariant()),
        makeRule(52, QVariant()),
        makeRule(32, QVariant()),
        makeRule(51, QVariant()),
        makeRule(50, QVariant()),
        makeRule(49, QVariant()),
        makeRule(33, QVariant()),
        makeRule(24, QVariant()),
        makeRule(25, QVariant()),
        makeRule(26, QVariant()),
        makeRule(27, QVariant()),
        makeRule(37, QVariant()),
        makeRule(38, QVariant()),
        makeRule(39, QVariant()),
        makeRule(40, QVariant()),
        makeRule(41, QVariant()),
        makeRule(42, QVariant()),
        makeRule(34, QVariant()),
        makeRule(35, QVariant()),
        makeRule(36, QVariant()),
        makeRule(44, QVariant()),
        makeRule(45, QVariant()),
        makeRule(46, QVariant()),
    };
}

// Not const, because the first request for a column stores the defaults, after which the column
// also appears in columnRuleKeys. The list is returned as a copy, so changing it does not change
// the stored rules.
QList<VerifyRule> VerifyRules::ruleLines(ColumnId column)
{
    auto found = m_columnRules.find(column);
    if (found == m_columnRules.end())
        found = m_columnRules.insert(column, defaultColumnRules());
    return found.value();
}

QList<VerifyRule> VerifyRules::activeColumnRules(ColumnId column) const
{
    QList<VerifyRule> active;
    // value() gives an empty list for an unknown column and inserts nothing, unlike ruleLines.
    const QList<VerifyRule> rules = m_columnRules.value(column);
    std::copy_if(rules.cbegin(), rules.cend(), std::back_inserter(active),
                 [](const VerifyRule &entry) { return entry.enabled; });
    return active;
}

// Stores Text for a column asked about for the first time. That does not affect comparison, since
// operator== reads a missing type as Text.
int VerifyRules::columnRuleValueType(ColumnId column)
{
    auto found = m_valueTypes.find(column);
    if (found == m_valueTypes.end())
        found = m_valueTypes.insert(column, VerifyValueType::Text);
    return found.value();
}

void VerifyRules::setColumnRuleValueType(ColumnId column, int valueType)
{
    m_valueTypes.insert(column, valueType);
}

// Appends without looking for an entry of the same rule, unlike setDatasetRule. On a column
// without a list, operator[] first creates an empty one, so ruleLines then finds that list and
// does not add the defaults.
void VerifyRules::setColumnRule(ColumnId column, int rule, const QVariant &value, int severity, bool enabled)
{
    VerifyRule entry = makeRule(rule, value);
    entry.severity = severity;
    entry.enabled = enabled;
    m_columnRules[column].append(entry);
}

// Keyed by column and rule number together, since the same rule can have a different severity in
// each column. If a column's list holds a rule twice, the later of the entries counted sets the
// severity.
QHash<QPair<ColumnId, int>, int> VerifyRules::columnRuleSeverities(bool activeOnly) const
{
    QHash<QPair<ColumnId, int>, int> severities;
    for (auto it = m_columnRules.cbegin(); it != m_columnRules.cend(); ++it) {
        for (const VerifyRule &entry : it.value()) {
            if (entry.enabled || !activeOnly)
                severities.insert(qMakePair(it.key(), entry.rule), entry.severity);
        }
    }
    return severities;
}

QHash<int, int> VerifyRules::datasetRuleSeverities(bool activeOnly) const
{
    QHash<int, int> severities;
    for (const VerifyRule &entry : m_datasetRules) {
        if (entry.enabled || !activeOnly)
            severities.insert(entry.rule, entry.severity);
    }
    return severities;
}

bool VerifyRules::remapColumns(const QHash<int, int> &nodeIdMap)
{
    // Both calls are made before their results are combined. Written as one expression with ||, a
    // move in the value types would skip the rules and leave them under the old keys.
    const bool valueTypesMoved = remapKeys(m_valueTypes, nodeIdMap);
    const bool rulesMoved = remapKeys(m_columnRules, nodeIdMap);
    return valueTypesMoved || rulesMoved;
}

// Counts enabled entries only, and a column rule once for each column that has it: two enabled in
// one column and one in another make 3.
QString VerifyRules::summaryText() const
{
    const auto enabled = [](const VerifyRule &entry) { return entry.enabled; };
    const int datasetCount = int(std::count_if(m_datasetRules.cbegin(), m_datasetRules.cend(), enabled));
    int columnCount = 0;
    for (const QList<VerifyRule> &rules : m_columnRules)
        columnCount += int(std::count_if(rules.cbegin(), rules.cend(), enabled));
    return QStringLiteral("%1 dataset rule(s) and %2 column rule(s).").arg(datasetCount).arg(columnCount);
}

// Rule lists are compared as stored, including the order of their entries. Value types are
// compared by meaning: a column with Text stored equals one with no entry, so a call of
// columnRuleValueType alone does not make two objects differ.
bool operator==(const VerifyRules &a, const VerifyRules &b)
{
    if (a.m_datasetRules != b.m_datasetRules || a.m_columnRules != b.m_columnRules)
        return false;
    // Gathers the columns of both sides, as a type other than Text that is stored on one side only
    // must be found whichever side it is on.
    QSet<ColumnId> columns;
    for (auto it = a.m_valueTypes.cbegin(); it != a.m_valueTypes.cend(); ++it)
        columns.insert(it.key());
    for (auto it = b.m_valueTypes.cbegin(); it != b.m_valueTypes.cend(); ++it)
        columns.insert(it.key());
    return std::all_of(columns.cbegin(), columns.cend(), [&](ColumnId column) {
        return a.m_valueTypes.value(column, VerifyValueType::Text)
            == b.m_valueTypes.value(column, VerifyValueType::Text);
    });
}
