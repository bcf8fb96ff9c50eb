#pragma once

#include "core/columnid.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/typedindex.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class PreparedTestTable;

// The reference table of headerIndexHash: reference text to column.
using ColumnReferences = QHash<QString, ColumnIndex>;
// The date format found for each column that holds dates; a column without an
// entry is not read as dates.
using DateFormatMap = QHash<ColumnIndex, QString>;
using ColumnIndexSet = QSet<ColumnIndex>;

// Whether a cell value passes the test op against operand. Ordered tests read both
// texts as dates (only when both formats are given), else as numbers, else compare
// the texts. Any number outside the operators gives false.
bool valueMatchesOperator(ValueOperator op, const QString &value, const QString &operand,
                          const QString &valueDateFormat, const QString &operandDateFormat,
                          bool caseSensitive);
// The same answers, with the values read through the process-wide parse caches that
// clearValueCaches empties; for loops over many rows.
bool valueMatchesOperatorCached(ValueOperator op, const QString &value, const QString &operand,
                                const QString &valueDateFormat, const QString &operandDateFormat,
                                bool caseSensitive);
// valueMatchesOperator for the rows of a run, its numbers read in the default locale as it is
// when the tester is made; one tester may serve several threads at once.
class ValueOperatorTester
{
public:
    bool matches(ValueOperator op, const QString &value, const QString &operand,
                 const QString &valueDateFormat, const QString &operandDateFormat, bool caseSensitive) const;

private:
    QLocale m_locale;
};
inline bool valueMatchesOperatorMemoized(ValueOperator op, const QString &value, const QString &operand,
                                         const QString &valueDateFormat, const QString &operandDateFormat,
                                         bool caseSensitive)
{
    return valueMatchesOperatorCached(op, value, operand, valueDateFormat, operandDateFormat, caseSensitive);
}

// An operator with its operand read once, for testing many values against it: the pattern is
// compiled, and the operand read as a date and a number, only the first time they are needed.
// Its numbers are read in the locale given to matches, which must be the same at every call.
class PreparedTest
{
public:
    PreparedTest(ValueOperator op, const QString &operand, const QString &operandDateFormat,
                 bool caseSensitive);

    // The answer of valueMatchesOperator (of its cached twin with cached), the value read in
    // place; only the tests that read it as a date, a number or through a pattern make a text of it.
    bool matches(QStringView value, const QString &valueDateFormat, bool cached, const QLocale &locale);

private:
    int compareOrdered(QStringView value, const QString &valueDateFormat, bool cached, const QLocale &locale);
    bool regexMatches(const QString &value);
    bool fuzzyMatches(const QString &value);
    Qt::CaseSensitivity caseSensitivity() const
    {
        return m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }

    ValueOperator m_op;
    QString m_operand;
    QString m_operandDateFormat;
    bool m_caseSensitive;

    bool m_regexReady = false;
    QRegularExpression m_regex;
    bool m_readingsReady = false;
    QDate m_operandDate; // invalid without an operand date format
    bool m_operandIsNumber = false;
    double m_operandNumber = 0;
    bool m_foldedReady = false;
    QString m_foldedOperand;
};

// The pattern of the regular-expression tests, compiled once for testing many values.
QRegularExpression valueTestRegex(const QString &pattern, bool caseSensitive);
// Whether value contains a match; a pattern that does not compile matches nothing. A match the
// engine gave up on counts as none and is noted (matchRegex).
bool regexFindsMatch(const QRegularExpression &regex, const QString &value);

// A regular expression the user typed that does not compile is a mistake to report, never a
// pattern that matches nothing. When regex does not compile: appends the line that names its
// pattern, where it was typed (where: "term 2", "'Delimiter'") and the toolkit's reason with its
// position, sets the error flag and returns true.
bool refusesPattern(const QRegularExpression &regex, const QString &where, QStringList &warnings,
                    bool *error);

// Every match of a regular expression goes through here, which tells "no match" from "the engine
// gave up" (its match limit or its stack ran out): the toolkit answers both without a match, the
// second with an invalid one. A give-up is noted for the RegexGiveUpWatch open on this thread.
QRegularExpressionMatch matchRegex(const QRegularExpression &regex, const QString &subject, int offset = 0);
// The texts between the matches, as QString::split makes them; a give-up ends the walk (noted).
QStringList splitAtRegex(const QString &subject, const QRegularExpression &regex, Qt::SplitBehavior parts);
// Each match replaced by after with its \1 to \99 filled in, as QString::replace does it; a give-up
// leaves text as it was (noted).
void replaceRegex(QString &text, const QRegularExpression &regex, const QString &after);

// Open while a transform matches regular expressions over its rows: it keeps the first pattern
// the engine gave up on in this thread, and the row it was testing, for the transform to report
// as an error rather than read as no match.
class RegexGiveUpWatch
{
public:
    RegexGiveUpWatch();
    ~RegexGiveUpWatch();
    RegexGiveUpWatch(const RegexGiveUpWatch &) = delete;
    RegexGiveUpWatch &operator=(const RegexGiveUpWatch &) = delete;

    // The row (from 0) that the matches from now on test.
    void setRow(int row)
    {
        if (!m_gaveUp)
            m_row = row;
    }
    bool gaveUp() const { return m_gaveUp; }
    // The pattern given up on and the row it was testing, for a watch on another thread to note.
    const QString &pattern() const { return m_pattern; }
    int row() const { return m_row; }
    // After a give-up: appends the line that names the pattern and the row, sets the error flag
    // and returns true.
    bool refuses(QStringList &warnings, bool *error) const;
    // What matchRegex calls when the engine gives up; the first pattern is kept.
    void note(const QString &pattern);

private:
    RegexGiveUpWatch *m_outer;
    QString m_pattern;
    int m_row = -1;
    bool m_gaveUp = false;
};

// The operators in numeric order; the two empty tests only when asked for.
QList<ValueOperator> valueOperatorList(bool includeEmptyTests);

// One row of a condition table: a column (null for any column), a test and its
// operand, which may hold column references such as $(Price).
struct ColumnCondition
{
    ColumnId column;
    ValueOperator op = ValueOperator::Contains;
    QString operand;

    ColumnCondition() = default;
    ColumnCondition(ColumnId column, ValueOperator op, const QString &operand)
        : column(column)
        , op(op)
        , operand(operand)
    { }

    friend bool operator==(const ColumnCondition &a, const ColumnCondition &b)
    {
        return a.column == b.column && a.op == b.op && a.operand == b.operand;
    }
    friend bool operator!=(const ColumnCondition &a, const ColumnCondition &b) { return !(a == b); }

    // The test of one cell of row: the operand with the row's column references
    // filled in, read with the same date format as the value.
    bool matches(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                 const QString &value, const QString &dateFormat, bool caseSensitive) const;
    bool matchesCached(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                       const QString &value, const QString &dateFormat, bool caseSensitive) const;
    bool matchesMemoized(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                         const QString &value, const QString &dateFormat, bool caseSensitive) const
    {
        return matchesCached(dataset, references, row, value, dateFormat, caseSensitive);
    }

    // Whether the condition holds in row: for the null column when some cell of the
    // row passes (left to right, stopping at the first), else when the cell of its
    // column passes; a column the dataset does not have never passes.
    bool holdsInRow(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                    const DateFormatMap &dateFormats, bool caseSensitive, bool cached) const;

    // The three entries of the variant form: the column as its two-item variant,
    // the operator number and the operand.
    QVariantList toVariantList() const;
    static ColumnCondition fromVariants(const QVariant &column, const QVariant &op, const QVariant &operand);
};

// A condition made ready for testing the rows of one table in a loop, with the answers of its
// holdsInRow: the cells it tests and their date formats are found once, and its test is prepared
// once where the operand refers to no column of the table, else once for each operand a row
// makes. The table and references (headerIndexHash of the table) must outlive it, unchanged.
class PreparedCondition
{
public:
    PreparedCondition(const ColumnCondition &condition, const Dataset &dataset,
                      const ColumnReferences &references, const DateFormatMap &dateFormats,
                      bool caseSensitive, bool cached);
    PreparedCondition(PreparedCondition &&other) noexcept;
    PreparedCondition &operator=(PreparedCondition &&other) noexcept;
    ~PreparedCondition();

    // cells: the row as rowTexts of the table gives it.
    bool holdsInRow(RowIndex row, const Dataset::RowView &cells);

private:
    const Dataset *m_dataset;
    const ColumnReferences *m_references;
    ValueOperator m_op;
    QString m_operand;
    bool m_caseSensitive;
    bool m_cached;
    QLocale m_locale;
    // The cells tested, left to right, and each one's date format.
    std::vector<int> m_columns;
    std::vector<QString> m_dateFormats;
    // Where the operand is the same in every row: the test of each tested cell.
    std::vector<PreparedTest> m_tests;
    // Else the tests of the operands the rows make.
    std::unique_ptr<PreparedTestTable> m_rowTests;
};

// refusesPattern for the first regular-expression operand of conditions that does not compile;
// an operand with column references is a pattern of each row's own and is not checked here.
// where names the condition from its place in the list, from 0.
bool refusesConditionPatterns(const QList<ColumnCondition> &conditions, const Dataset &dataset,
                              const std::function<QString(int)> &where, QStringList &warnings, bool *error);

// The columns that conditions look at: every column when one has the null column,
// else the column of each condition that the dataset has.
ColumnIndexSet conditionColumns(const Dataset &dataset, const QList<ColumnCondition> &conditions);
