/*
 * Decides whether a cell's text passes an operator and operand, and runs the regular expression
 * searches, splits and replacements. A PreparedTest keeps what was worked out from its operand;
 * single calls find theirs in a table per thread, while a PreparedCondition holds its own for a
 * loop over rows. Searches go through matchRegex, which reports an engine that gave up to the
 * innermost RegexGiveUpWatch open on the thread. The caller asks that watch afterwards whether the
 * result must be refused.
 */
#include "valuetests.h"

#include "core/columnanalysis.h"
#include "core/columnrefs.h"
#include "core/dataset.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/similarity.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <unordered_map>
#include <utility>

namespace {

template<typename T>
int threeWay(const T &a, const T &b)
{
    // Values of which neither is less give 0, and so does a comparison with NaN.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

PreparedTest::PreparedTest(ValueOperator op, const QString &operand, const QString &operandDateFormat,
                           bool caseSensitive)
    : m_op(op)
    , m_operand(operand)
    , m_operandDateFormat(operandDateFormat)
    , m_caseSensitive(caseSensitive)
{ }

// Compares as dates if both sides read as dates, else as numbers if both do, else as text; the
// sign of the result gives the order. "10" against "9" is greater as numbers, though it would be
// less as text.
int PreparedTest::compareOrdered(QStringView value, const QString &valueDateFormat, bool cached,
                                 const QLocale &locale)
{
    // The operand is read once, in the locale of the first call. A test must therefore not be
    // reused with another locale, which is why preparedTest empties its table when the locale
    // changes.
    if (!m_readingsReady) {
        if (!m_operandDateFormat.isEmpty())
            m_operandDate = parseDate(m_operand, m_operandDateFormat);
        m_operandNumber = parseDoubleInLocale(locale, m_operand, false, true, &m_operandIsNumber);
        m_readingsReady = true;
    }
    // A value is read as a date or number only when the operand reads as one, since
    // both must; the answers are the same as reading the value first.
    const bool tryDates = !valueDateFormat.isEmpty() && m_operandDate.isValid();
    if (cached) {
        // When the operand is neither a date nor a number, no reading of the value can matter and
        // the text comparison follows directly.
        if (tryDates || m_operandIsNumber) {
            bool bothDates = false;
            bool bothNumbers = false;
            QDate valueDate;
            QDate operandDate;
            double valueNumber = 0;
            double operandNumber = 0;
            // Both formats go in empty unless both sides have a chance of being dates.
            readAsDatesOrNumbersCached(value.toString(), m_operand, tryDates ? valueDateFormat : QString(),
                                       tryDates ? m_operandDateFormat : QString(), bothDates, valueDate,
                                       operandDate, m_operandIsNumber, bothNumbers, valueNumber,
                                       operandNumber);
            if (bothDates)
                return threeWay(valueDate, operandDate);
            if (bothNumbers)
                return threeWay(valueNumber, operandNumber);
        }
    } else {
        // The view is copied into a string just when a parser needs one, which spares the copy for
        // plain text operands.
        const QString text = tryDates || m_operandIsNumber ? value.toString() : QString();
        if (tryDates) {
            // A value that fails as a date is still tried as a number below, and then compared as
            // text.
            const QDate valueDate = parseDate(text, valueDateFormat);
            if (valueDate.isValid())
                return threeWay(valueDate, m_operandDate);
        }
        if (m_operandIsNumber) {
            bool isNumber = false;
            const double valueNumber = parseDoubleInLocale(locale, text, false, true, &isNumber);
            if (isNumber)
                return threeWay(valueNumber, m_operandNumber);
        }
    }
    return value.compare(m_operand, caseSensitivity());
}

bool PreparedTest::regexMatches(const QString &value)
{
    // The pattern is compiled at the first regex test, so tests with other operators don't pay for
    // it.
    if (!m_regexReady) {
        m_regex = valueTestRegex(m_operand, m_caseSensitive);
        m_regexReady = true;
    }
    return regexFindsMatch(m_regex, value);
}

// Without case sensitivity both sides are lower-cased before they are compared; the operand's
// lower-case form is kept, as it is the same for each value.
bool PreparedTest::fuzzyMatches(const QString &value)
{
    const int threshold = fuzzyThreshold(m_op);
    if (m_caseSensitive)
        return similarityPercent(value, m_operand, threshold) >= threshold;
    if (!m_foldedReady) {
        m_foldedOperand = m_operand.toLower();
        m_foldedReady = true;
    }
    return similarityPercent(value.toLower(), m_foldedOperand, threshold) >= threshold;
}

bool PreparedTest::matches(QStringView value, const QString &valueDateFormat, bool cached,
                           const QLocale &locale)
{
    switch (m_op) {
    case ValueOperator::Contains:
        return value.contains(m_operand, caseSensitivity());
    case ValueOperator::DoesNotContain:
        return !value.contains(m_operand, caseSensitivity());
    // Every value starts and ends with the empty text, a null cell included.
    case ValueOperator::StartsWith:
        return m_operand.isEmpty() || value.startsWith(m_operand, caseSensitivity());
    case ValueOperator::DoesNotStartWith:
        // The exact negation of the case above: an empty operand makes it false.
        return !m_operand.isEmpty() && !value.startsWith(m_operand, caseSensitivity());
    case ValueOperator::EndsWith:
        return m_operand.isEmpty() || value.endsWith(m_operand, caseSensitivity());
    case ValueOperator::DoesNotEndWith:
        return !m_operand.isEmpty() && !value.endsWith(m_operand, caseSensitivity());
    case ValueOperator::EqualTo:
        // Equality uses the same readings as the ordering operators, so "1.0" equals "1" when both
        // read as numbers.
        return compareOrdered(value, valueDateFormat, cached, locale) == 0;
    case ValueOperator::NotEqualTo:
        return compareOrdered(value, valueDateFormat, cached, locale) != 0;
    case ValueOperator::GreaterThan:
        return compareOrdered(value, valueDateFormat, cached, locale) > 0;
    case ValueOperator::LessThan:
        return compareOrdered(value, valueDateFormat, cached, locale) < 0;
    case ValueOperator::GreaterThanEqual:
        return compareOrdered(value, valueDateFormat, cached, locale) >= 0;
    case ValueOperator::LessThanEqual:
        return compareOrdered(value, valueDateFormat, cached, locale) <= 0;
    case ValueOperator::MatchesRegex:
        return regexMatches(value.toString());
    case ValueOperator::DoesNotMatchRegex:
        // A pattern that is invalid, or on which the engine gives up, finds no match, so this test
        // then holds. Callers that must not accept that use refusesConditionPatterns beforehand
        // and a RegexGiveUpWatch around the loop.
        return !regexMatches(value.toString());
    case ValueOperator::Fuzzy90:
    case ValueOperator::Fuzzy80:
    case ValueOperator::Fuzzy70:
    case ValueOperator::Fuzzy60:
    case ValueOperator::Fuzzy50:
        return fuzzyMatches(value.toString());
    case ValueOperator::IsEmpty:
        // The operand plays no part, and a text of blanks is not empty.
        return value.isEmpty();
    case ValueOperator::IsNotEmpty:
        return !value.isEmpty();
    }
    // Reached by a number without a case above, which fromVariants can produce since it casts
    // unchecked.
    return false;
}

// Prepared tests by operator and operand. A condition whose operand takes values from its row
// makes a new entry per distinct text, so the table is emptied when it grows large.
class PreparedTestTable
{
public:
    // The reference stays good until the table is emptied, which a later find may do, so use it
    // before the next call.
    PreparedTest &find(ValueOperator op, const QString &operand, const QString &operandDateFormat,
                       bool caseSensitive)
    {
        constexpr size_t maximumEntries = 512;
        // Neighbouring cells mostly ask for the same test, and this comparison avoids building and
        // hashing a key.
        if (m_last && op == m_lastKey.op && caseSensitive == m_lastKey.caseSensitive
            && operand == m_lastKey.operand && operandDateFormat == m_lastKey.operandDateFormat)
            return *m_last;
        Key key {op, operand, operandDateFormat, caseSensitive};
        auto found = m_tests.find(key);
        if (found == m_tests.end()) {
            // With 512 entries present, a new key first empties the table and then becomes its
            // single entry. Emptying after the insertion would destroy the test about to be
            // returned.
            if (m_tests.size() >= maximumEntries)
                clear();
            // The key is copied into the map because the line below moves it into m_lastKey.
            found = m_tests.emplace(key, PreparedTest(op, operand, operandDateFormat, caseSensitive)).first;
        }
        m_lastKey = std::move(key);
        // The address of a map element survives rehashing, so the pointer holds until clear.
        m_last = &found->second;
        return *m_last;
    }

    void clear()
    {
        m_tests.clear();
        // The pointer refers into the map and would dangle after the map is emptied.
        m_last = nullptr;
    }

private:
    struct Key
    {
        ValueOperator op;
        QString operand;
        QString operandDateFormat;
        bool caseSensitive;

        // Each of these fields changes what a PreparedTest works out or answers, so tests that
        // differ in one must not be shared.
        bool operator==(const Key &other) const
        {
            return op == other.op && caseSensitive == other.caseSensitive && operand == other.operand
                && operandDateFormat == other.operandDateFormat;
        }
    };
    struct KeyHash
    {
        size_t operator()(const Key &key) const
        {
            // Doubling the operator leaves the lowest bit for case: operator 3 gives seed 6 or 7,
            // and no two combinations share a seed.
            return qHash(key.operand, uint(key.op) * 2u + uint(key.caseSensitive))
                ^ qHash(key.operandDateFormat);
        }
    };

    std::unordered_map<Key, PreparedTest, KeyHash> m_tests;
    // The values are placeholders, not consulted while m_last is null.
    Key m_lastKey {ValueOperator::Contains, QString(), QString(), false};
    PreparedTest *m_last = nullptr;
};

namespace {

// The prepared tests of this thread, for locale. Copying a locale is kept out of the loops over
// rows: every copy counts on the one shared default, which threads then contend for.
PreparedTest &preparedTest(const QLocale &locale, ValueOperator op, const QString &operand,
                           const QString &operandDateFormat, bool caseSensitive)
{
    // One table per thread needs no lock, though the tests change while they are used. A returned
    // reference must stay on its thread.
    thread_local PreparedTestTable tests;
    thread_local QLocale preparedLocale;
    // Kept tests hold operand numbers read in the former locale, so they are dropped before the
    // new one is stored.
    if (locale != preparedLocale) {
        tests.clear();
        preparedLocale = locale;
    }
    return tests.find(op, operand, operandDateFormat, caseSensitive);
}

bool matchesInLocale(const QLocale &locale, ValueOperator op, const QString &value, const QString &operand,
                     const QString &valueDateFormat, const QString &operandDateFormat, bool caseSensitive,
                     bool cached)
{
    return preparedTest(locale, op, operand, operandDateFormat, caseSensitive)
        .matches(value, valueDateFormat, cached, locale);
}

} // namespace

bool valueMatchesOperator(ValueOperator op, const QString &value, const QString &operand,
                          const QString &valueDateFormat, const QString &operandDateFormat,
                          bool caseSensitive)
{
    // Numbers are read in the default locale, which opening a document can change.
    return matchesInLocale(QLocale(), op, value, operand, valueDateFormat, operandDateFormat, caseSensitive,
                           false);
}

// Reads numbers in the tester's own locale instead of constructing a default one per call.
bool ValueOperatorTester::matches(ValueOperator op, const QString &value, const QString &operand,
                                  const QString &valueDateFormat, const QString &operandDateFormat,
                                  bool caseSensitive) const
{
    return matchesInLocale(m_locale, op, value, operand, valueDateFormat, operandDateFormat, caseSensitive,
                           false);
}

bool valueMatchesOperatorCached(ValueOperator op, const QString &value, const QString &operand,
                                const QString &valueDateFormat, const QString &operandDateFormat,
                                bool caseSensitive)
{
    // The last argument sends date and number readings through readAsDatesOrNumbersCached; the
    // operators work as in valueMatchesOperator.
    return matchesInLocale(QLocale(), op, value, operand, valueDateFormat, operandDateFormat, caseSensitive,
                           true);
}

QList<ValueOperator> valueOperatorList(bool includeEmptyTests)
{
    QList<ValueOperator> operators;
    // Walks the enumeration by number, so the list has its order, and an operator outside the
    // range Contains to IsNotEmpty would not be listed.
    for (int number = int(ValueOperator::Contains); number <= int(ValueOperator::IsNotEmpty); ++number) {
        const ValueOperator op = fromInt<ValueOperator>(number);
        if (includeEmptyTests || !operatorTakesNoValue(op))
            operators.append(op);
    }
    return operators;
}

bool ColumnCondition::matches(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                              const QString &value, const QString &dateFormat, bool caseSensitive) const
{
    // References to columns in the operand are replaced by the row's values first. The tested
    // column's date format serves for the operand too.
    return valueMatchesOperator(op, value, substituteColumnReferences(dataset, references, row, operand),
                                dateFormat, dateFormat, caseSensitive);
}

bool ColumnCondition::matchesCached(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                                    const QString &value, const QString &dateFormat, bool caseSensitive) const
{
    return valueMatchesOperatorCached(op, value,
                                      substituteColumnReferences(dataset, references, row, operand),
                                      dateFormat, dateFormat, caseSensitive);
}

bool ColumnCondition::holdsInRow(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                                 const DateFormatMap &dateFormats, bool caseSensitive, bool cached) const
{
    // The operand is filled in once for the row rather than once per tested cell.
    const QString rowOperand = substituteColumnReferences(dataset, references, row, operand);
    const Dataset::RowView cells = dataset.rowTexts(row);
    const QLocale locale;
    const auto passes = [&](ColumnIndex c) {
        // An empty format turns the date reading off for this column.
        const QString format = dateFormats.value(c);
        return preparedTest(locale, op, rowOperand, format, caseSensitive)
            .matches(cells.at(c.value()), format, cached, locale);
    };
    // A null column means any column: the row passes as soon as one cell does. This goes for
    // negative operators too, so "does not contain x" holds for the cells "x" and "y" because of
    // "y".
    if (column.isNull()) {
        for (int c = 0; c < dataset.columnCount(); ++c) {
            if (passes(ColumnIndex(c)))
                return true;
        }
        return false;
    }
    const ColumnIndex c = dataset.columnIndex(column);
    // A condition on a column the dataset no longer has is false, and the range is checked before
    // the cell is read.
    return c.isValid() && c.value() < dataset.columnCount() && passes(c);
}

// Resolves columns, formats and, where possible, tests once, so that a loop over rows repeats none
// of it. The dataset and the references are kept by pointer and must outlive this object, and the
// dataset's columns must stay as they are meanwhile.
PreparedCondition::PreparedCondition(const ColumnCondition &condition, const Dataset &dataset,
                                     const ColumnReferences &references, const DateFormatMap &dateFormats,
                                     bool caseSensitive, bool cached)
    : m_dataset(&dataset)
    , m_references(&references)
    , m_op(condition.op)
    , m_operand(condition.operand)
    , m_caseSensitive(caseSensitive)
    , m_cached(cached)
{
    if (condition.column.isNull()) {
        for (int c = 0; c < dataset.columnCount(); ++c)
            m_columns.push_back(c);
    } else {
        // If the column isn't found, m_columns stays empty and holdsInRow is false for each row.
        const ColumnIndex c = dataset.columnIndex(condition.column);
        if (c.isValid() && c.value() < dataset.columnCount())
            m_columns.push_back(c.value());
    }
    // Entry i of the formats, and of the fixed tests below, belongs to entry i of m_columns.
    for (const int c : m_columns)
        m_dateFormats.push_back(dateFormats.value(ColumnIndex(c)));
    // An operand without column references is the same in each row, so one test per column is
    // enough. They are separate because a test depends on its column's date format.
    if (columnReferenceUse(dataset, m_operand).columns.isEmpty()) {
        for (const QString &format : m_dateFormats)
            m_tests.emplace_back(m_op, m_operand, format, caseSensitive);
    } else {
        // Here the operand's text changes with the row, so tests are looked up by that text.
        m_rowTests = std::make_unique<PreparedTestTable>();
    }
}

// The move operations and the destructor are defined where PreparedTestTable is complete, as
// destroying the owned table requires.
PreparedCondition::PreparedCondition(PreparedCondition &&other) noexcept = default;
PreparedCondition &PreparedCondition::operator=(PreparedCondition &&other) noexcept = default;
PreparedCondition::~PreparedCondition() = default;

// Gives the row's answer by the same rule as ColumnCondition::holdsInRow. The cells must be those
// of the given row, since the operand is filled from the row number and the values come from the
// view.
bool PreparedCondition::holdsInRow(RowIndex row, const Dataset::RowView &cells)
{
    if (m_columns.empty())
        return false;
    const QString rowOperand
        = m_rowTests ? substituteColumnReferences(*m_dataset, *m_references, row, m_operand) : QString();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // The reference from the table is used up before the next find, which could empty the
        // table.
        PreparedTest &test
            = m_rowTests ? m_rowTests->find(m_op, rowOperand, m_dateFormats[i], m_caseSensitive) : m_tests[i];
        if (test.matches(cells.at(m_columns[i]), m_dateFormats[i], m_cached, m_locale))
            return true;
    }
    return false;
}

QVariantList ColumnCondition::toVariantList() const
{
    // The order is the one in which fromVariants takes its arguments.
    return {column.toVariant(), int(op), operand};
}

ColumnCondition ColumnCondition::fromVariants(const QVariant &column, const QVariant &op,
                                              const QVariant &operand)
{
    // The number is cast unchecked, and a variant that can't be read as a number gives 0.
    return ColumnCondition(ColumnId::fromVariant(column), ValueOperator(op.toInt()), operand.toString());
}

// Gathers the columns whose cells the conditions test; columns that are merely referenced within
// operands are not added.
ColumnIndexSet conditionColumns(const Dataset &dataset, const QList<ColumnCondition> &conditions)
{
    ColumnIndexSet columns;
    for (const ColumnCondition &condition : conditions) {
        // A condition on any column already covers the whole dataset, so the remaining ones can't
        // add more.
        if (condition.column.isNull()) {
            const QList<ColumnIndex> all = dataset.allColumns();
            return ColumnIndexSet(all.cbegin(), all.cend());
        }
        const ColumnIndex c = dataset.columnIndex(condition.column);
        if (c.isValid() && c.value() < dataset.columnCount())
            columns.insert(c);
    }
    return columns;
}

QRegularExpression valueTestRegex(const QString &pattern, bool caseSensitive)
{
    QRegularExpression regex(pattern,
                             caseSensitive ? QRegularExpression::NoPatternOption
                                           : QRegularExpression::CaseInsensitiveOption);
    // Compiles the pattern now instead of leaving it to the matches.
    regex.optimize();
    return regex;
}

bool regexFindsMatch(const QRegularExpression &regex, const QString &value)
{
    // An invalid pattern counts as no match rather than an error.
    return regex.isValid() && matchRegex(regex, value).hasMatch();
}

namespace {

// The innermost watch open on this thread, or null; the pointer doesn't own it.
thread_local RegexGiveUpWatch *openGiveUpWatch = nullptr;

// The matches that the toolkit's global match finds, in order; false when the engine gave up
// on the way. After an empty match the toolkit first tries a non-empty one at the same place,
// which no public call can ask for, so the iterator finds them and the one search it made
// after the last is made again here to see how it ended.
template<typename Visit>
bool walkRegexMatches(const QRegularExpression &regex, const QString &subject, Visit visit)
{
    // The iterator alone can't tell "no match" from "gave up", so a first search is made whose
    // validity can be asked.
    const QRegularExpressionMatch first = matchRegex(regex, subject);
    if (!first.hasMatch())
        return first.isValid();
    QRegularExpressionMatchIterator matches = regex.globalMatch(subject);
    QRegularExpressionMatch last;
    while (matches.hasNext()) {
        last = matches.next();
        visit(last);
    }
    // The iterator's last, unsuccessful search began here, or one character further on after an
    // empty match.
    int offset = last.capturedEnd();
    if (last.capturedLength() == 0) {
        // Nothing is left to search: "x*" in "ab" matches empty at 0, 1 and 2, and 2 is the end.
        if (offset >= subject.size())
            return true;
        // After the empty match of "(?=a)" at 0 in "ab", the search resumes at 1. A low surrogate
        // is stepped over as well, so that no search starts inside a pair.
        ++offset;
        if (offset < subject.size() && subject.at(offset).isLowSurrogate())
            ++offset;
    }
    // Valid without a match is the normal end; invalid means that the engine stopped early.
    return matchRegex(regex, subject, offset).isValid();
}

} // namespace

QRegularExpressionMatch matchRegex(const QRegularExpression &regex, const QString &subject, int offset)
{
    QRegularExpressionMatch match = regex.match(subject, offset);
    // An invalid match of a valid pattern means that the engine failed during the search. With no
    // watch open, the returned match is the sole sign of it.
    if (!match.isValid() && regex.isValid() && openGiveUpWatch)
        openGiveUpWatch->note(regex.pattern());
    return match;
}

// Returns the pieces between the matches. "a,,b" split at "," gives "a", "" and "b" with empty
// parts kept, and "a" and "b" otherwise. An invalid pattern gives an empty list, not the whole
// text.
QStringList splitAtRegex(const QString &subject, const QRegularExpression &regex, Qt::SplitBehavior parts)
{
    QStringList list;
    if (!regex.isValid())
        return list;
    int start = 0;
    // The outcome isn't looked at here: after a failure the rest of the text becomes the last
    // piece, and an open watch has the failure noted.
    walkRegexMatches(regex, subject, [&](const QRegularExpressionMatch &match) {
        const int end = match.capturedStart();
        if (start != end || parts == Qt::KeepEmptyParts)
            list.append(subject.mid(start, end - start));
        start = match.capturedEnd();
    });
    if (start != subject.size() || parts == Qt::KeepEmptyParts)
        list.append(subject.mid(start));
    return list;
}

// Replaces each match by the text of after with its back references filled in. The text changes
// only when the walk completes with at least one match; otherwise it is left whole, without
// partial replacements.
void replaceRegex(QString &text, const QRegularExpression &regex, const QString &after)
{
    if (!regex.isValid())
        return;
    // Where the back references stand in after: \1 to \9, or two digits while the pattern has
    // that many groups.
    struct Reference
    {
        int position;
        int length;
        int group;
    };
    QVector<Reference> references;
    const int groups = regex.captureCount();
    // Stops one short of the end, since a final backslash has no digit behind it.
    for (int i = 0; i < after.size() - 1; ++i) {
        if (after.at(i) != QLatin1Char('\\'))
            continue;
        int group = after.at(i + 1).digitValue();
        // A non-digit gives -1 and "\0" gives 0; these, and numbers beyond the pattern's groups,
        // stay in the replacement as literal text.
        if (group <= 0 || group > groups)
            continue;
        int length = 2;
        if (i < after.size() - 2) {
            const int second = after.at(i + 2).digitValue();
            // With 12 groups "\12" is group 12 and three characters long; with 3 groups it is
            // group 1 followed by a literal "2".
            if (second != -1 && group * 10 + second <= groups) {
                group = group * 10 + second;
                ++length;
            }
        }
        references.append({i, length, group});
    }
    QString replaced;
    int copiedTo = 0;
    bool matched = false;
    const bool complete = walkRegexMatches(regex, text, [&](const QRegularExpressionMatch &match) {
        matched = true;
        // The result grows in a separate string because the walk still reads text, and match
        // positions refer to it.
        replaced.append(text.midRef(copiedTo, match.capturedStart() - copiedTo));
        int afterFrom = 0;
        // For "<\1>" this appends "<" and the group, and the line after the loop adds ">". A group
        // that took no part in the match adds nothing.
        for (const Reference &reference : qAsConst(references)) {
            replaced.append(after.midRef(afterFrom, reference.position - afterFrom));
            replaced.append(match.capturedRef(reference.group));
            afterFrom = reference.position + reference.length;
        }
        replaced.append(after.midRef(afterFrom));
        copiedTo = match.capturedEnd();
    });
    if (!complete || !matched)
        return;
    replaced.append(text.midRef(copiedTo));
    text = std::move(replaced);
}

// True means refused: a warning is added and the error flag set. For a valid pattern the flag is
// left as it was, so errors from earlier checks survive.
bool refusesPattern(const QRegularExpression &regex, const QString &where, QStringList &warnings, bool *error)
{
    if (regex.isValid())
        return false;
    warnings.append(QStringLiteral("Invalid regular expression '%1' in %2: %3 at position %4")
                        .arg(regex.pattern(), where, regex.errorString())
                        .arg(regex.patternErrorOffset()));
    *error = true;
    return true;
}

// Checks the patterns of the regex conditions before any row is tested and stops at the first
// invalid one, so at most one warning is added.
bool refusesConditionPatterns(const QList<ColumnCondition> &conditions, const Dataset &dataset,
                              const std::function<QString(int)> &where, QStringList &warnings, bool *error)
{
    for (int i = 0; i < conditions.size(); ++i) {
        const ColumnCondition &condition = conditions.at(i);
        if (condition.op != ValueOperator::MatchesRegex && condition.op != ValueOperator::DoesNotMatchRegex)
            continue;
        // A pattern that takes text from columns differs by row and can't be judged here.
        if (!columnReferenceUse(dataset, condition.operand).columns.isEmpty())
            continue;
        if (refusesPattern(QRegularExpression(condition.operand), where(i), warnings, error))
            return true;
    }
    return false;
}

RegexGiveUpWatch::RegexGiveUpWatch()
    : m_outer(openGiveUpWatch)
{
    // Watches nest: while this one lives, failures on the thread go to it and not to the outer
    // one.
    openGiveUpWatch = this;
}

RegexGiveUpWatch::~RegexGiveUpWatch()
{
    // Restoring the outer watch relies on watches ending in the reverse order of their creation,
    // on the same thread, as local variables do.
    openGiveUpWatch = m_outer;
}

void RegexGiveUpWatch::note(const QString &pattern)
{
    // The first failure is kept, so the message names the pattern that failed first.
    if (m_gaveUp)
        return;
    m_gaveUp = true;
    m_pattern = pattern;
}

bool RegexGiveUpWatch::refuses(QStringList &warnings, bool *error) const
{
    if (!m_gaveUp)
        return false;
    // Rows are counted from 0 inside and from 1 in the message, so row 4 is shown as 5.
    warnings.append(
        QStringLiteral("The regular expression '%1' needs more steps than the matching engine allows "
                       "at row %2: no result is given rather than a wrong one.")
            .arg(m_pattern, formatInteger(m_row + 1, true)));
    *error = true;
    return true;
}
