/*
 * Tests one column of a dataset against its active rules and writes the fails into a bookkeeping
 * object shared by the whole run. evaluate() drives it: the rule values are converted, a date
 * format is settled, then one pass over the rows either records a cell's fail at once or gathers
 * what the column-level rules need. After the last row, decide() settles those rules from the
 * gathered state or from the dataset itself. Fails are counted twice, in members for this column
 * and in the shared object for the run. Counts and gathered sets are not reset, so one object
 * serves one evaluate() call.
 */
#include "transforms/other/verifycolumntests.h"

#include "core/casing.h"
#include "core/columnanalysis.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/progressstep.h"
#include "core/rulenames.h"
#include "core/textutil.h"
#include "core/validators.h"
#include "services/settings.h"
#include "transforms/other/verifybookkeeping.h"
#include "transforms/rowkeyindex.h"
#include "transforms/valuetests.h"

#include <QFileInfo>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Caps both the example rows noted for a rule and the missing values listed in a detail text; the
// counts themselves are not capped.
constexpr int ReportedRows = 5;
constexpr int ProgressRows = 1000;

// The patterns are one a thread: a shared one takes a lock at every match.
const QRegularExpression &emailPattern()
{
    // The character classes list only a-z, so capitals are accepted through the case-insensitive
    // option alone.
    static thread_local const QRegularExpression pattern(
        QStringLiteral(
            "(?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*|\"(?:[\\x01-\\x08"
            "\\x0b\\x0c\\x0e-\\x1f\\x21\\x23-\\x5b\\x5d-\\x7f]|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])*\")"
            "@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\\[(?:(?:(2(5"
            "[0-5]|[0-4][0-9])|1[0-9][0-9]|[1-9]?[0-9]))\\.){3}(?:(2(5[0-5]|[0-4][0-9])|1[0-9][0-9]|"
            "[1-9]?[0-9])|[a-z0-9-]*[a-z0-9]:(?:[\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21-\\x5a\\x53-"
            "\\x7f]|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])+)\\])"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Anchored at both ends, with three, three and four digits required after the optional prefix: "+1
// (555) 123-4567" matches, while "555-1234" is too short.
const QRegularExpression &telephonePattern()
{
    static thread_local const QRegularExpression pattern(
        QStringLiteral("^(\\+\\d{1,2}\\s?)?1?\\-?\\.?\\s?\\(?\\d{3}\\)?[\\s.-]?\\d{3}[\\s.-]?\\d{4}$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &doubleSpacePattern()
{
    static thread_local const QRegularExpression pattern(QStringLiteral(" {2,}"));
    return pattern;
}

// Needs at least one whitespace character, so an empty value does not match and is left to rule 7.
const QRegularExpression &blankPattern()
{
    static thread_local const QRegularExpression pattern(QStringLiteral("^\\s+$"));
    return pattern;
}

template<typename Test>
bool anyCharacter(const QString &value, Test test)
{
    return std::any_of(value.cbegin(), value.cend(), test);
}

// "missing value(s)=1,2,3,4,5…" from the first missing values and their count.
QString missingValuesText(const QStringList &first, qint64 count)
{
    QString text = QStringLiteral("missing value(s)=%1").arg(first.join(QLatin1Char(',')));
    if (count > ReportedRows)
        text += QChar(0x2026);
    return text;
}

} // namespace

// Only copies the rules, in their given order. Their typed values stay unset until prepare() runs
// at the start of evaluate().
VerifyColumnTests::VerifyColumnTests(const Dataset &dataset, ColumnIndex column,
                                     const QList<VerifyRule> &activeRules, int valueType, bool caseSensitive)
    : m_dataset(dataset)
    , m_column(column)
    , m_valueType(valueType)
    , m_caseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive)
{
    for (const VerifyRule &entry : activeRules) {
        PreparedRule rule;
        rule.entry = entry;
        m_rules.append(rule);
    }
}

// A severity outside 0-2 gives 0 here, although a fail recorded with such a severity was counted
// under index 0.
qint64 VerifyColumnTests::severityCount(int severity) const
{
    return severity >= 0 && severity <= 2 ? m_severityCounts[size_t(severity)] : 0;
}

// If the watch reports a give-up, this returns before decide(): cell fails found so far stay in
// the run, but no column-level fail is recorded.
void VerifyColumnTests::evaluate(VerifyBookkeeping &run, QStringList &warnings,
                                 const std::function<void(double)> &progress, RegexGiveUpWatch *giveUps)
{
    // Must finish for the whole rule list before any value is tested: the format from rule 3 also
    // serves rules 6, 13, 14 and 48, wherever they stand in the list. The inference that follows
    // needs to see whether a format was given.
    prepare();
    inferDateFormat(warnings);

    const int rowCount = m_dataset.rowCount();
    const ProgressStep rows(rowCount, 0.0, 1.0, ProgressRows);
    for (int row = 0; row < rowCount; ++row) {
        // An empty std::function throws when called, so the callback is tested first.
        if (progress && row > 0 && rows.isDue(row))
            progress(rows.fraction(row));
        if (giveUps) {
            if (giveUps->gaveUp())
                return;
            // Set before the row's tests, so that a give-up during a match finds the watch on the
            // right row.
            giveUps->setRow(row);
        }
        const QString &value = m_dataset.cell(RowIndex(row), m_column);
        for (const PreparedRule &rule : qAsConst(m_rules)) {
            // Rules decided per column, such as 5 or 19, never fail here: they reach the default
            // of failsValue() and so arrive in collect() for every row.
            if (failsValue(rule, value))
                recordCellFail(run, row, rule.entry);
            else
                collect(rule.entry.rule, row, value);
        }
    }
    for (const PreparedRule &rule : qAsConst(m_rules))
        decide(run, rule.entry);
}

// Converts each rule's value once, so that the row loop does not repeat it for every cell. A
// number that can't be converted becomes 0 and a date becomes invalid, which switches rules 13 and
// 14 off. The date format, required values and pattern are held once for the column, not per rule.
void VerifyColumnTests::prepare()
{
    for (PreparedRule &rule : m_rules) {
        const VerifyRule &entry = rule.entry;
        switch (entry.rule) {
        case 1:
        case 2:
        case 17:
        case 18:
            rule.items = entry.valueList();
            break;
        case 3:
            m_dateFormat = entry.value.toString();
            break;
        case 9:
        case 10:
            rule.real = entry.value.toDouble();
            break;
        case 11:
        case 12:
        case 15:
        case 16:
            rule.integer = entry.value.toInt();
            break;
        case 13:
        case 14:
            rule.date = entry.value.toDate();
            break;
        case 19:
            m_required = entry.valueList();
            break;
        case 20: {
            QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
            if (m_caseSensitivity == Qt::CaseInsensitive)
                options |= QRegularExpression::CaseInsensitiveOption;
            m_pattern = QRegularExpression(entry.value.toString(), options);
            break;
        }
        default:
            break;
        }
    }
}

// Applies to date columns only. A format given by rule 3 wins and is merely checked for doubt;
// otherwise one is sought among the formats in the settings. If none fits, the format stays empty:
// rule 3 then fails every value, 13 and 14 pass every value, and 6 and 48 collect nothing.
void VerifyColumnTests::inferDateFormat(QStringList &warnings)
{
    if (m_valueType != VerifyValueType::Date)
        return;
    if (!m_dateFormat.trimmed().isEmpty()) {
        warnOfDoubtfulDateFormat(
            m_dateFormat,
            QStringLiteral("'%1' of column %2").arg(columnRuleName(3, false)).arg(m_column.value() + 1),
            warnings);
        return;
    }
    warnings.append(QStringLiteral("No date format set for '%1'").arg(columnRuleName(3, true)));
    QString found;
    if (isDateColumn(m_dataset, m_column, appSettings()->dateFormatList(), &found, 50)) {
        m_dateFormat = found;
        warnings.append(QStringLiteral("Inferred date format for column %1 as '%2'")
                            .arg(m_column.value() + 1)
                            .arg(found));
    } else {
        m_dateFormat.clear();
        warnings.append(
            QStringLiteral("Unable to infer date format for column %1").arg(m_column.value() + 1));
    }
}

// An empty list matches nothing, so under rule 17 every value fails and under rule 18 none does.
bool VerifyColumnTests::equalsItem(const QString &value, const QStringList &items) const
{
    return std::any_of(items.cbegin(), items.cend(), [&](const QString &item) {
        return QString::compare(value, item, m_caseSensitivity) == 0;
    });
}

// True means the value breaks the rule. Limit rules let values they can't parse pass, leaving
// those to the type rules 1, 2 and 3: with a minimum of 10, rule 9 fails "7" but passes "abc".
bool VerifyColumnTests::failsValue(const PreparedRule &rule, const QString &value) const
{
    const QString &ruleText = rule.entry.value.toString();
    const bool hasDateFormat = !m_dateFormat.trimmed().isEmpty();
    bool ok = false;
    switch (rule.entry.rule) {
    case 1:
        parseDouble(value, false, false, &ok);
        // The rule's list holds exceptions: with "n/a" listed, that text passes although it is not
        // a number.
        return !ok && !equalsItem(value, rule.items);
    case 2:
        parseInt(value, false, false, &ok);
        return !ok && !equalsItem(value, rule.items);
    case 3:
        return !hasDateFormat || !parseDate(value, m_dateFormat).isValid();
    case 7:
        return value.isEmpty();
    case 9:
    case 10: {
        const double number = parseDouble(value, false, false, &ok);
        return ok && (rule.entry.rule == 9 ? number < rule.real : number > rule.real);
    }
    case 11:
    case 12: {
        const int number = parseInt(value, false, false, &ok);
        return ok && (rule.entry.rule == 11 ? number < rule.integer : number > rule.integer);
    }
    case 13:
    case 14: {
        if (!hasDateFormat || !rule.date.isValid())
            return false;
        const QDate date = parseDate(value, m_dateFormat);
        return date.isValid() && (rule.entry.rule == 13 ? date < rule.date : date > rule.date);
    }
    case 15:
        return characterCount(value) < rule.integer;
    case 16:
        return characterCount(value) > rule.integer;
    case 17:
        return !equalsItem(value, rule.items);
    case 18:
        return equalsItem(value, rule.items);
    case 20:
        // An empty pattern switches the rule off, whereas one that does not compile fails every
        // value.
        return !ruleText.isEmpty() && (!m_pattern.isValid() || !matchRegex(m_pattern, value).hasMatch());
    case 21:
        return !ruleText.isEmpty() && !value.startsWith(ruleText, m_caseSensitivity);
    case 22:
        return !ruleText.isEmpty() && !value.endsWith(ruleText, m_caseSensitivity);
    case 23:
        return !ruleText.isEmpty() && !value.contains(ruleText, m_caseSensitivity);
    case 24:
        return !value.isLower();
    case 25:
        return !value.isUpper();
    case 26:
        return value != toTitleCase(value, false);
    case 27:
        return value != toSentenceCase(value, false);
    case 28:
        // A blank value fails without the file system being asked.
        return value.trimmed().isEmpty() || !QFileInfo(value).isDir();
    case 29: {
        if (value.trimmed().isEmpty())
            return true;
        const QFileInfo info(value);
        return !info.exists() || info.isDir();
    }
    case 30:
        return !matchRegex(emailPattern(), value).hasMatch();
    case 31:
        return !matchRegex(telephonePattern(), value).hasMatch();
    case 32:
        // The validators called here and below return 0 for a valid value; any other result is a
        // fail.
        return isValidEan13(value) != 0;
    case 33:
        return isValidUpcA(value) != 0;
    case 34:
        return anyCharacter(value, [](QChar c) { return c.isPunct(); });
    case 35:
        return anyCharacter(value, [](QChar c) { return c.isDigit(); });
    case 36:
        return anyCharacter(value, [](QChar c) { return c.category() == QChar::Symbol_Currency; });
    case 37:
        return anyCharacter(value, [](QChar c) { return c.isSpace(); });
    case 38:
        return value != value.trimmed();
    case 39:
        return value.contains(QLatin1Char('\t'));
    case 40:
        return value.contains(QLatin1Char('\r'));
    case 41:
        return value.contains(QLatin1Char('\n'));
    case 42:
        return matchRegex(doubleSpacePattern(), value).hasMatch();
    case 43:
        return matchRegex(blankPattern(), value).hasMatch();
    case 44:
        return anyCharacter(value, [](QChar c) { return c.isSymbol(); });
    case 45:
        // Deliberately above 255: the characters 128-255 pass.
        return anyCharacter(value, [](QChar c) { return c.unicode() > 255; });
    case 46:
        return anyCharacter(value, [](QChar c) { return !c.isPrint(); });
    case 49:
        return isValidIsbn(value) != 0;
    case 50:
        return isValidIban(value, m_caseSensitivity == Qt::CaseSensitive) != 0;
    case 51:
        return isValidGtin14(value) != 0;
    case 52:
        return isValidAsin(value, m_caseSensitivity == Qt::CaseSensitive) != 0;
    case 53:
        return !value.isEmpty();
    default:
        return false;
    }
}

// Gathers, from values that passed the cell test, what decide() needs after the last row. Values
// that don't parse are skipped, so they neither open a gap nor count as duplicates.
void VerifyColumnTests::collect(int rule, int row, const QString &value)
{
    bool ok = false;
    switch (rule) {
    case 5: {
        const int number = parseInt(value, false, false, &ok);
        if (ok)
            m_integers.insert(number);
        break;
    }
    case 6:
    case 48: {
        if (m_dateFormat.trimmed().isEmpty())
            break;
        const QDate date = parseDate(value, m_dateFormat);
        if (!date.isValid())
            break;
        // Julian day numbers make neighbouring dates differ by exactly 1, so countGaps() can treat
        // dates like integers.
        if (rule == 6)
            m_dates.insert(date.toJulianDay());
        else
            m_dateKeys[date.toJulianDay()].append(row);
        break;
    }
    case 8:
        m_nonEmptySeen = m_nonEmptySeen || !value.isEmpty();
        break;
    case 19:
        // Strikes off each required value as it turns up; whatever is left after the last row was
        // not found.
        m_required.removeAll(value);
        break;
    case 47: {
        const int number = parseInt(value, false, false, &ok);
        // Rows are appended as the table is scanned, so each key's list is in ascending order.
        if (ok)
            m_integerKeys[number].append(row);
        break;
    }
    default:
        break;
    }
}

// Counts the whole numbers absent between the smallest and largest value. For 3, 5 and 9 the gaps
// are 1 and 3, so it returns 4 and lists 4, 6, 7 and 8. Fewer than two distinct values give 0.
qint64 VerifyColumnTests::countGaps(QList<qint64> values, QList<qint64> *firstMissing)
{
    // Gaps are measured between neighbours, and the values come from a set in no particular order.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    qint64 count = 0;
    for (int i = 1; i < values.size(); ++i) {
        const qint64 gap = values.at(i) - values.at(i - 1) - 1;
        if (gap <= 0)
            continue;
        // Stops listing at the cap, so a huge gap costs no more than a small one; its full size is
        // still added below.
        for (qint64 missing = values.at(i - 1) + 1;
             firstMissing && firstMissing->size() < ReportedRows && missing < values.at(i); ++missing)
            firstMissing->append(missing);
        count += gap;
    }
    return count;
}

// Returns the number of repeated keys, not of rows: 5, 5, 5, 7, 7 gives 2, yet all five cells are
// marked. Severity totals are left to recordColumnFail(), which decide() calls with that number.
template<typename Key>
qint64 VerifyColumnTests::markDuplicates(VerifyBookkeeping &run, const VerifyRule &entry,
                                         const QMap<Key, KeyRows> &keys)
{
    qint64 count = 0;
    for (const KeyRows &rows : keys) {
        if (rows.size() < 2)
            continue;
        ++count;
        for (const int row : rows) {
            noteRow(entry.rule, row);
            run.markFailRow(row, entry.severity);
            run.cellFails.append({row, m_column.value(), entry.rule});
        }
    }
    return count;
}

// Returns the number of repeated texts, as markDuplicates() does for keys, and marks every row
// holding one.
qint64 VerifyColumnTests::markTextDuplicates(VerifyBookkeeping &run, const VerifyRule &entry)
{
    // Each row's text is numbered once, read in place, on threads where the table is large; the
    // texts that repeat are then taken in the order of their keys, each with its rows in order.
    RowKeyIndex::Folding folding;
    folding.caseSensitive = m_caseSensitivity == Qt::CaseSensitive;
    const std::vector<int> groups = RowKeyIndex::groupsOfRows(m_dataset, {m_column}, folding);
    std::vector<int> counts;
    std::vector<int> firstRows;
    for (size_t r = 0; r < groups.size(); ++r) {
        const size_t group = size_t(groups[r]);
        // Relies on groups being numbered in order of first appearance: the vectors then grow by
        // one entry at a time and r is that group's first row.
        if (group >= counts.size()) {
            counts.resize(group + 1, 0);
            firstRows.resize(group + 1, int(r));
        }
        ++counts[group];
    }
    std::vector<int> repeated;
    std::vector<QString> keys;
    for (size_t group = 0; group < counts.size(); ++group) {
        if (counts[group] < 2)
            continue;
        repeated.push_back(int(group));
        const QString text = m_dataset.cell(RowIndex(firstRows[group]), m_column);
        // Without case sensitivity, lowering the text makes the sort order independent of which
        // spelling came first.
        keys.push_back(m_caseSensitivity == Qt::CaseSensitive ? text : text.toLower());
    }
    std::vector<int> byKey(repeated.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(),
              [&keys](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    // Where each repeated group's rows start among the rows of all of them, in key order.
    std::vector<int> startOf(counts.size(), -1);
    int rowsBefore = 0;
    // Turns group sizes into start offsets. With groups 0, 1, 0, 1, 2 for texts b, a, b, a, c,
    // group 1 sorts first and starts at 0, group 0 starts at 2, and group 2 keeps -1.
    for (const int k : byKey) {
        const size_t group = size_t(repeated[size_t(k)]);
        startOf[group] = rowsBefore;
        rowsBefore += counts[group];
    }
    std::vector<int> rows(static_cast<size_t>(rowsBefore));
    for (size_t r = 0; r < groups.size(); ++r) {
        // A reference, so each row placed moves its group's start on to the next free slot. The
        // example above yields rows 1, 3, 0, 2.
        int &start = startOf[size_t(groups[r])];
        if (start >= 0)
            rows[size_t(start++)] = int(r);
    }
    for (const int row : rows) {
        noteRow(entry.rule, row);
        run.markFailRow(row, entry.severity);
        run.cellFails.append({row, m_column.value(), entry.rule});
    }
    return qint64(repeated.size());
}

// Settles the rules that need the whole column. Rules already judged cell by cell leave through
// the default, so they are not counted again.
void VerifyColumnTests::decide(VerifyBookkeeping &run, const VerifyRule &entry)
{
    qint64 count = 0;
    QStringList first;
    switch (entry.rule) {
    case 0:
        count = QString::compare(entry.value.toString(), m_dataset.columnName(m_column), m_caseSensitivity)
            != 0;
        break;
    case 4:
        count = markTextDuplicates(run, entry);
        break;
    case 47:
        count = markDuplicates(run, entry, m_integerKeys);
        break;
    case 48:
        count = markDuplicates(run, entry, m_dateKeys);
        break;
    case 5:
    case 6: {
        QList<qint64> missing;
        count = countGaps((entry.rule == 5 ? m_integers : m_dates).values(), &missing);
        for (const qint64 value : qAsConst(missing))
            first.append(entry.rule == 5 ? QString::number(value)
                                         : formatDateWithFormat(QDate::fromJulianDay(value), m_dateFormat));
        if (count > 0)
            m_details.insert(entry.rule, missingValuesText(first, count));
        break;
    }
    case 8:
        // A column without rows also fails, since no non-empty value was seen.
        count = m_nonEmptySeen ? 0 : 1;
        break;
    case 19:
        count = m_required.isEmpty() ? 0 : 1;
        if (count > 0)
            m_details.insert(
                entry.rule,
                QStringLiteral("required value(s) not found=%1").arg(m_required.join(QLatin1Char(','))));
        break;
    default:
        return;
    }
    if (count > 0)
        recordColumnFail(run, entry, count);
}

// Keeps the first rows in the order they are reported: table order for cell fails, key order for
// duplicates.
void VerifyColumnTests::noteRow(int rule, int row)
{
    QList<int> &rows = m_failRows[rule];
    if (rows.size() < ReportedRows)
        rows.append(row);
}

// One fail raises four counts: by rule and by severity, for the column and for the run. They have
// to move together or the reports disagree.
void VerifyColumnTests::recordCellFail(VerifyBookkeeping &run, int row, const VerifyRule &entry)
{
    ++m_failCounts[entry.rule];
    ++run.columnRuleFails[entry.rule];
    noteRow(entry.rule, row);
    run.markFailRow(row, entry.severity);
    run.failColumns.insert(m_column.value());
    ++m_severityCounts[size_t(VerifyBookkeeping::severityIndex(entry.severity))];
    run.countFails(entry.severity, 1);
    run.cellFails.append({row, m_column.value(), entry.rule});
}

// Adds a whole count at once, such as 4 missing values, but only one entry to columnFails. It
// marks no rows; the duplicate rules have done so themselves before this call.
void VerifyColumnTests::recordColumnFail(VerifyBookkeeping &run, const VerifyRule &entry, qint64 count)
{
    m_failCounts[entry.rule] += count;
    run.columnRuleFails[entry.rule] += count;
    run.failColumns.insert(m_column.value());
    m_severityCounts[size_t(VerifyBookkeeping::severityIndex(entry.severity))] += count;
    run.countFails(entry.severity, count);
    run.columnFails.append({m_column.value(), entry.rule});
}
