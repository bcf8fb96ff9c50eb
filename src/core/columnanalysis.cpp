/*
 * Works out what the values of a dataset column are (numbers, booleans, times, dates or text) by
 * reading its first cells, and offers helpers that list, search and summarise columns.
 * guessColumnType runs the single tests in a fixed order and the first that passes decides. The
 * date test also looks for a format that writes the values back as they stand. The pair readers at
 * the end read two texts as dates or else as numbers, either directly or through the parse cache
 * of the current RunContext.
 */
#include "columnanalysis.h"

#include "dataset.h"
#include "dates.h"
#include "numbers.h"
#include "runcontext.h"
#include "textutil.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// Rows looked at, empty ones included, unlike DateTestValues, which counts filled cells.
constexpr int TypeTestRows = 100;
constexpr int KeyCandidateRows = 50;

// Empty after trimming, without building the trimmed copy.
bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool isNanText(const QString &text)
{
    return text.trimmed().compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0;
}

// Passes true where isNumericColumn passes removeCurrency, so currency removal is always on here.
// number is overwritten even when reading fails; only the return value tells whether it counts.
bool readNumber(const QString &text, double &number)
{
    bool ok = false;
    number = parseDouble(text, false, true, &ok);
    return ok;
}

// Looks up the cache of the current run at each call, so no reference to it outlives a change of
// run.
QDate cachedDate(const QString &text, const QString &format)
{
    return RunContext::current().parseCache.date(text, format);
}

bool cachedNumber(const QString &text, double &number)
{
    return RunContext::current().parseCache.number(text, number);
}

// The format with one-letter day and month fields written as two digits ("d/M/yyyy" gives "dd/MM/yyyy").
QString zeroPaddedDateFormat(const QString &format)
{
    QString padded;
    for (int at = 0; at < format.size(); ++at) {
        const QChar c = format.at(at);
        padded.append(c);
        const bool field = c == QLatin1Char('d') || c == QLatin1Char('M');
        // Single means that neither neighbour in format is the same letter, so "dd" and "MMM" stay
        // as they are: "d/MMM/yy" gives "dd/MMM/yy". The test reads format, not padded, so a
        // letter just doubled does not affect it.
        const bool single
            = (at == 0 || format.at(at - 1) != c) && (at + 1 == format.size() || format.at(at + 1) != c);
        if (field && single)
            padded.append(c);
    }
    return padded;
}

// Dates written with the detected format should look like the column's own: among the formats that read
// every value as the one found does, the first that writes each value back as it stands (the list's
// formats, then their forms with two-digit days and months), else the one found.
QString dateFormatKeepingTexts(const QStringList &values, const QStringList &formats, const QString &found)
{
    std::vector<QDate> dates;
    dates.reserve(size_t(values.size()));
    for (const QString &value : values)
        dates.push_back(parseDate(value, found));
    const auto keepsTexts = [&](const QString &format) {
        for (int i = 0; i < values.size(); ++i) {
            const QDate date = dates[size_t(i)];
            // Comparing the dates as well keeps day and month from changing places: "MM/dd/yyyy"
            // also writes "05/03/2024" back unchanged, but reads 3 May instead of 5 March.
            if (parseDate(values.at(i), format) != date
                || formatDateWithFormat(date, format) != values.at(i).trimmed())
                return false;
        }
        return true;
    };
    // The order is the preference: found comes first, so it stays whenever it already keeps the
    // texts. Repeated formats only cost time.
    QStringList candidates {found};
    candidates += formats;
    for (const QString &format : formats)
        candidates.append(zeroPaddedDateFormat(format));
    for (const QString &format : qAsConst(candidates)) {
        if (keepsTexts(format))
            return format;
    }
    return found;
}

// Whether the first rows of column hold a filled cell and every filled one passes test; skip
// tells an unfilled cell.
template<typename Skip, typename Test>
bool firstFilledCellsPass(const Dataset &dataset, ColumnIndex column, Skip skip, Test test)
{
    if (column.value() < 0 || column.value() >= dataset.columnCount())
        return false;
    // Skipped cells use up the limit too, so a column whose first 100 rows are unfilled does not
    // pass, whatever follows.
    const int rows = std::min(dataset.rowCount(), TypeTestRows);
    bool any = false;
    for (int r = 0; r < rows; ++r) {
        const QString value = dataset.cellView(RowIndex(r), column).toString();
        if (skip(value))
            continue;
        if (!test(value))
            return false;
        any = true;
    }
    return any;
}

} // namespace

// Blank cells are passed over. A "nan" that parseDouble does not read is tolerated but proves
// nothing, so "1", "", "nan" passes while a column of such "nan" cells alone does not. The first
// other text ends the test.
bool isNumericColumn(const Dataset &dataset, ColumnIndex column, bool removeCurrency, int maxRows)
{
    if (column.value() < 0 || column.value() >= dataset.columnCount())
        return false;
    const int rows = std::min(dataset.rowCount(), maxRows);
    bool anyNumber = false;
    for (int r = 0; r < rows; ++r) {
        const QString value = dataset.cellView(RowIndex(r), column).toString();
        if (isBlank(value))
            continue;
        bool ok = false;
        parseDouble(value, false, removeCurrency, &ok);
        if (ok)
            anyNumber = true;
        else if (!isNanText(value))
            return false;
    }
    return anyNumber;
}

// Only the ok flag matters, not the value read. A cell of spaces is not empty, so it has to pass
// parseBool as well; isTimeColumn treats such cells the same way.
bool isBooleanColumn(const Dataset &dataset, ColumnIndex column)
{
    return firstFilledCellsPass(
        dataset, column, [](const QString &value) { return value.isEmpty(); },
        [](const QString &value) {
            bool ok = false;
            parseBool(value, true, false, &ok);
            return ok;
        });
}

bool isTimeColumn(const Dataset &dataset, ColumnIndex column)
{
    return firstFilledCellsPass(
        dataset, column, [](const QString &value) { return value.isEmpty(); },
        [](const QString &value) { return parseTime(value).isValid(); });
}

// Skips cells of white space as well as empty ones, unlike the boolean and time tests.
bool isJsonNumberColumn(const Dataset &dataset, ColumnIndex column)
{
    return firstFilledCellsPass(
        dataset, column, [](const QString &value) { return isBlank(value); },
        [](const QString &value) { return isJsonNumber(value); });
}

// Passes only if one single format reads all the values taken. foundFormat may be null; it stays
// untouched if no format reads anything, but on a false return it can hold the format that read
// the most, so check the result first.
bool isDateColumn(const Dataset &dataset, ColumnIndex column, const QStringList &dateFormats,
                  QString *foundFormat, int maxValues)
{
    if (column.value() < 0 || column.value() >= dataset.columnCount())
        return false;
    QStringList values;
    // The limit is on filled cells, so a sparse column may be read to its last row.
    for (int r = 0; r < dataset.rowCount() && values.size() < maxValues; ++r) {
        const QString value = dataset.cellView(RowIndex(r), column).toString();
        if (!value.isEmpty())
            values.append(value);
    }
    if (values.isEmpty())
        return false;

    int best = 0;
    for (const QString &format : dateFormats) {
        int read = 0;
        for (const QString &value : qAsConst(values)) {
            if (parseDate(value, format).isValid())
                ++read;
        }
        // Strictly more, so the earlier format wins a tie: with 50 values, formats reading 30, 30
        // and 50 store the first and then the third.
        if (read > best) {
            best = read;
            if (foundFormat)
                *foundFormat = format;
            if (best == values.size())
                break;
        }
    }
    // best equals the size only after some format was stored, because values is not empty here, so
    // *foundFormat is set by this loop.
    if (best == values.size() && foundFormat)
        *foundFormat = dateFormatKeepingTexts(values, dateFormats, *foundFormat);
    return best == values.size();
}

// A space, dot or comma in the first 50 rows rules the column out, so "1.5" fails where "A-17" may
// pass. Empty cells do not count against it.
bool isKeyCandidateColumn(const Dataset &dataset, ColumnIndex column, const QStringList &dateFormats)
{
    if (column.value() < 0 || column.value() >= dataset.columnCount())
        return false;
    const int rows = std::min(dataset.rowCount(), KeyCandidateRows);
    for (int r = 0; r < rows; ++r) {
        const QString value = dataset.cellView(RowIndex(r), column).toString();
        for (const QChar c : value) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char(','))
                return false;
        }
    }
    return !isDateColumn(dataset, column, dateFormats, nullptr, DateTestValues);
}

// The order settles texts that fit several kinds: a column of 0 and 1 is Number, not Boolean, and
// so is one of dates written like 20240131. An empty column ends as Text, since each test needs a
// filled cell. foundFormat may have been written even when the answer is Text.
ColumnValueKind guessColumnType(const Dataset &dataset, ColumnIndex column, const QStringList &dateFormats,
                                QString *foundFormat, bool removeCurrency)
{
    if (isNumericColumn(dataset, column, removeCurrency, TypeTestRows))
        return ColumnValueKind::Number;
    if (isBooleanColumn(dataset, column))
        return ColumnValueKind::Boolean;
    if (isTimeColumn(dataset, column))
        return ColumnValueKind::Time;
    if (isDateColumn(dataset, column, dateFormats, foundFormat, DateTestValues))
        return ColumnValueKind::Date;
    return ColumnValueKind::Text;
}

QList<ColumnIndex> numericColumns(const Dataset &dataset, int maxCount, bool removeCurrency)
{
    QList<ColumnIndex> columns;
    for (int c = 0; c < dataset.columnCount(); ++c) {
        if (isNumericColumn(dataset, ColumnIndex(c), removeCurrency, TypeTestRows))
            columns.append(ColumnIndex(c));
        if (columns.size() >= maxCount)
            break;
    }
    return columns;
}

bool columnContains(const Dataset &dataset, ColumnIndex column, const QString &text, Qt::CaseSensitivity cs)
{
    // Comes before the column check, so an empty text is found even in a column outside the table
    // or a table without rows.
    if (text.isEmpty())
        return true;
    if (column.value() < 0 || column.value() >= dataset.columnCount())
        return false;
    for (int r = 0; r < dataset.rowCount(); ++r) {
        if (dataset.cellView(RowIndex(r), column).contains(text, cs))
            return true;
    }
    return false;
}

// One entry per row, empty cells included, so the position in the list is the row index.
QStringList valuesOfColumn(const Dataset &dataset, ColumnIndex column)
{
    QStringList values;
    if (column.value() < 0 || column.value() >= dataset.columnCount())
        return values;
    values.reserve(dataset.rowCount());
    for (int r = 0; r < dataset.rowCount(); ++r)
        values.append(dataset.rowTexts(RowIndex(r)).text(column.value()));
    return values;
}

QStringList valuesText(const Dataset &dataset, int maxValues, int maxChars)
{
    // A negative maxValues becomes 0, which gives "( No values )" for each column even if the
    // table has rows.
    const int taken = qBound(0, maxValues, dataset.rowCount());
    QStringList texts;
    texts.reserve(dataset.columnCount());
    for (int c = 0; c < dataset.columnCount(); ++c) {
        QStringList items;
        for (int r = 0; r < taken; ++r)
            items.append(truncateText(dataset.cell(RowIndex(r), ColumnIndex(c)), maxChars));
        if (taken == 0)
            items.append(QStringLiteral("No values"));
        else if (dataset.rowCount() > taken)
            items.append(QString(QChar(0x2026)));
        texts.append(QStringLiteral("( %1 )").arg(items.join(QLatin1String(", "))));
    }
    return texts;
}

QHash<QString, ColumnIndex> headerIndexHash(const Dataset &dataset)
{
    QHash<QString, ColumnIndex> hash;
    const QStringList names = dataset.headers();
    for (int c = 0; c < names.size(); ++c) {
        const QString name = names.at(c).trimmed();
        // Of equal names the first column keeps the key. Lookups are case-sensitive and have to
        // use the trimmed name.
        if (!hash.contains(name))
            hash.insert(name, ColumnIndex(c));
    }
    // Runs after the names so that a header wins over a number: with headers "2" and "x", the key
    // "2" leads to the first column, and the second is reached only as "x".
    for (int c = 0; c < dataset.columnCount(); ++c) {
        const QString number = QString::number(c + 1);
        if (!hash.contains(number))
            hash.insert(number, ColumnIndex(c));
    }
    return hash;
}

// Use the dates or numbers only when their flag is true: dateA or numberA may be written although
// the second text then fails. Numbers are tried whenever the dates do not both read, which
// includes an empty format on either side.
void readAsDatesOrNumbers(const QString &a, const QString &b, const QString &formatA, const QString &formatB,
                          bool &bothDates, QDate &dateA, QDate &dateB, bool &bothNumbers, double &numberA,
                          double &numberB)
{
    bothDates = false;
    bothNumbers = false;
    if (!formatA.isEmpty() && !formatB.isEmpty()) {
        dateA = parseDate(a, formatA);
        if (dateA.isValid()) {
            dateB = parseDate(b, formatB);
            bothDates = dateB.isValid();
        }
    }
    if (!bothDates)
        bothNumbers = readNumber(a, numberA) && readNumber(b, numberB);
}

// With tryNumbers false, bothNumbers stays false and the number outputs are left untouched.
void readAsDatesOrNumbersCached(const QString &a, const QString &b, const QString &formatA,
                                const QString &formatB, bool &bothDates, QDate &dateA, QDate &dateB,
                                bool tryNumbers, bool &bothNumbers, double &numberA, double &numberB)
{
    bothDates = false;
    bothNumbers = false;
    if (!formatA.isEmpty() && !formatB.isEmpty()) {
        dateA = cachedDate(a, formatA);
        if (dateA.isValid()) {
            dateB = cachedDate(b, formatB);
            bothDates = dateB.isValid();
        }
    }
    if (tryNumbers && !bothDates)
        bothNumbers = cachedNumber(a, numberA) && cachedNumber(b, numberB);
}

// Reaches only the cache of the current run.
void clearValueCaches()
{
    RunContext::current().parseCache.clear();
}

// Gives a reference, not a copy, so later cached reads and clearValueCaches can change what the
// caller sees.
const QHash<QPair<QString, QString>, QDate> &dateParseCache()
{
    return RunContext::current().parseCache.dates();
}

const QHash<QString, double> &numberParseCache()
{
    return RunContext::current().parseCache.numbers();
}
