/*
 * Groups rows whose key columns match and reduces each group to one row, column by column. execute
 * resolves the key columns, gets a group number per row from RowKeyIndex, and then takes one of
 * two paths: if every column keeps its first row's cell, it picks those rows from a copy of the
 * input; otherwise aggregate builds each cell from the group's row list. Row lists, group order
 * and result order line up by index, which the drilldown marks rely on. Date formats for Maximum
 * and Minimum are found before the output pass and shared through AggregationContext.
 */
#include "transforms/row/transformunique.h"

#include "core/columnanalysis.h"
#include "core/dates.h"
#include "core/enums.h"
#include "core/numbers.h"
#include "core/runningsum.h"
#include "services/settings.h"
#include "transforms/columnoptions.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/rowkeyindex.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>
#include <QSet>
#include <QVector>

#include <algorithm>

namespace {

const QString ColumnOptionsName = QStringLiteral("Column_Options");
const QString DelimName = QStringLiteral("Delim");
const QString ConcatIgnoreEmptyName = QStringLiteral("Concat_Ignore_Empty");
const QString CountName = QStringLiteral("Count");

// True if at least one column has one of the wanted aggregations; usesDates and
// parameterEnabledStates use it to see which settings matter.
bool hasOption(const QList<ColumnOption> &options, std::initializer_list<Aggregation> wanted)
{
    return std::any_of(options.cbegin(), options.cend(), [&wanted](const ColumnOption &entry) {
        return std::find(wanted.begin(), wanted.end(), entry.option) != wanted.end();
    });
}

// What the aggregations of one run share.
struct AggregationContext
{
    // Used by Concat and ConcatDistinct, as is the flag below.
    QString delimiter;
    bool concatIgnoresEmpty = false;
    // The detected format of each Maximum or Minimum column that holds dates.
    QHash<ColumnIndex, QString> dateFormats;
};

// The cell holding the largest (smallest) number; the first of equal ones.
QString extremeNumberText(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column, bool largest)
{
    // Tracks whether a number was seen at all, since best starts at 0, which would otherwise beat
    // a column of negative numbers when looking for the largest.
    bool found = false;
    double best = 0;
    QString text;
    for (const RowIndex row : rows) {
        const QString &cell = input.cell(row, column);
        bool ok = false;
        const double value = parseDouble(cell, false, true, &ok);
        // Cells that are not numbers are passed over. The strict comparison keeps the earlier of
        // equal values: for "3", "3.0" and "2" the largest gives "3", in the cell's own spelling.
        // With no number in the group the text stays empty.
        if (!ok || (found && !(largest ? value > best : value < best)))
            continue;
        found = true;
        best = value;
        text = cell;
    }
    return text;
}

// Works like extremeNumberText for dates: returns the cell's own text, keeps the first of equal
// dates and skips cells that don't parse in the given format. An invalid best stands for "none
// found yet", so a group without dates gives an empty text.
QString extremeDateText(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column,
                        const QString &format, bool latest)
{
    QDate best;
    QString text;
    for (const RowIndex row : rows) {
        const QString &cell = input.cell(row, column);
        const QDate date = parseDate(cell, format);
        if (!date.isValid() || (best.isValid() && !(latest ? date > best : date < best)))
            continue;
        best = date;
        text = cell;
    }
    return text;
}

// Adds up the cells that parse as numbers and leaves the others out without a message.
QString sumText(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column)
{
    RunningSum sum;
    for (const RowIndex row : rows) {
        bool ok = false;
        const QString &text = input.cell(row, column);
        const double value = parseDouble(text, false, true, &ok);
        if (ok)
            sum.add(value, text);
    }
    return resultNumberText(sum.value());
}

// Joins the cells in row order. For "a", "", "b", "a" and a comma the result is "a,,b,a"; ignoring
// empty values gives "a,b,a", and distinct on top of that gives "a,b".
QString concatText(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column,
                   const AggregationContext &context, bool distinct)
{
    QStringList values;
    QSet<QString> seen;
    for (const RowIndex row : rows) {
        const QString &cell = input.cell(row, column);
        if (cell.isEmpty() && context.concatIgnoresEmpty)
            continue;
        if (distinct) {
            // Distinct compares the exact text, so "A" and "a" both stay, whatever the case
            // sensitive parameter says; that one applies to the key columns.
            if (seen.contains(cell))
                continue;
            seen.insert(cell);
        }
        values.append(cell);
    }
    return values.join(context.delimiter);
}

// With last set, the same loop reads the rows backwards: for three rows, i = 0 looks at index 2. A
// group of empty cells gives an empty string.
QString firstNonEmpty(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column, bool last)
{
    for (int i = 0; i < rows.size(); ++i) {
        const QString &cell = input.cell(rows.at(last ? rows.size() - 1 - i : i), column);
        if (!cell.isEmpty())
            return cell;
    }
    return QString();
}

// Counts how often each exact text occurs; a new key starts at zero. Empty cells count as a value
// of their own.
QHash<QString, int> valueCounts(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column)
{
    QHash<QString, int> counts;
    for (const RowIndex row : rows)
        ++counts[input.cell(row, column)];
    return counts;
}

// Counts values, not rows. For the cells a, a, b, c there are two values that occur once and one
// that is repeated, while CountDistinct gives 3.
int countValues(const QHash<QString, int> &counts, bool repeated)
{
    return int(std::count_if(counts.cbegin(), counts.cend(),
                             [repeated](int count) { return repeated ? count > 1 : count == 1; }));
}

int countEmpty(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column)
{
    return int(std::count_if(rows.cbegin(), rows.cend(),
                             [&](RowIndex row) { return input.cell(row, column).isEmpty(); }));
}

// Makes one result cell from a group's cells in one column. The group must have at least one row,
// because the first and last row are read unchecked; execute guarantees this by creating a group
// with the row that starts it.
QString aggregate(Aggregation aggregation, const Dataset &input, const QList<RowIndex> &rows,
                  ColumnIndex column, const AggregationContext &context)
{
    switch (aggregation) {
    // Key cells show the first row's text. When case is ignored, a group of "Abc" and "ABC"
    // therefore shows "Abc" if that row comes first.
    case Aggregation::KeepUnique:
    case Aggregation::KeepFirst:
        return input.cell(rows.first(), column);
    case Aggregation::KeepLast:
        return input.cell(rows.last(), column);
    case Aggregation::Sum:
        return sumText(input, rows, column);
    case Aggregation::Maximum:
    case Aggregation::Minimum: {
        const bool largest = aggregation == Aggregation::Maximum;
        // A column with an entry here was recognised as dates by execute; without one, its cells
        // are compared as numbers.
        const auto format = context.dateFormats.constFind(column);
        if (format == context.dateFormats.cend())
            return extremeNumberText(input, rows, column, largest);
        return largest ? TransformUnique::latestDateText(input, rows, column, format.value())
                       : TransformUnique::earliestDateText(input, rows, column, format.value());
    }
    case Aggregation::Average:
        return TransformUnique::averageText(input, rows, column);
    case Aggregation::Concat:
    case Aggregation::ConcatDistinct:
        return concatText(input, rows, column, context, aggregation == Aggregation::ConcatDistinct);
    case Aggregation::KeepFirstNonEmpty:
    case Aggregation::KeepLastNonEmpty:
        return firstNonEmpty(input, rows, column, aggregation == Aggregation::KeepLastNonEmpty);
    case Aggregation::CountDistinct:
        return formatInteger(valueCounts(input, rows, column).size(), false);
    case Aggregation::CountUnique:
    case Aggregation::CountDuplicate:
        return formatInteger(
            countValues(valueCounts(input, rows, column), aggregation == Aggregation::CountDuplicate), false);
    case Aggregation::CountEmpty:
        return formatInteger(countEmpty(input, rows, column), false);
    case Aggregation::CountNonEmpty:
        return formatInteger(rows.size() - countEmpty(input, rows, column), false);
    // SetEmpty shares the empty string returned below the switch.
    case Aggregation::SetEmpty:
        break;
    }
    return QString();
}

QString removedText(int removed)
{
    return removed == 0 ? QStringLiteral("No changes")
                        : QStringLiteral("%1 row(s) removed").arg(formatInteger(removed, true));
}

} // namespace

TransformUnique::TransformUnique()
    : Transform(TransformType::Unique)
{ }

QSet<QString> TransformUnique::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"flatten",    "sumif",        "rollup", "distinct",     "group_by", "groupby",    "delimiters",
          "aggregates", "concatenates", "mean",   "averages",     "minimum",  "maximum",    "keeps",
          "last",       "first",        "latest", "sums",         "same",     "duplicates", "removes",
          "unique",     "dupe",         "dedupe", "deduplication"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformUnique::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *options = new Parameter(ParameterType::UniqueColumns, ColumnOptionsName,
                                  QStringLiteral("Column options"), input);
    // Starts with default options for the columns of the current input. Without an input the
    // parameter keeps no preset, and it is not passed to rememberParameter as the options below
    // are.
    if (input)
        options->setValue(uniqueOptionsToVariant(defaultColumnOptions(input->dataset())));
    addParameter(options);

    const QString concat = aggregationName(Aggregation::Concat);
    const QString concatDistinct = aggregationName(Aggregation::ConcatDistinct);
    auto *delim = new Parameter(ParameterType::Text, DelimName, QStringLiteral("Concat delimiter"),
                                QStringLiteral(","));
    delim->setToolTip(QStringLiteral("The delimiter to use between concatenated terms for '%1' or '%2'.")
                          .arg(concat, concatDistinct));

    const QList<Parameter *> remembered {
        delim,
        boolParameter(
            ConcatIgnoreEmptyName, QStringLiteral("ignore empty values for concat"), false,
            QStringLiteral("Check to ignore any empty values for '%1' or '%2'.").arg(concat, concatDistinct)),
        boolParameter(CountName, QStringLiteral("add count column"), false,
                      QStringLiteral("Check to add an additional column that counts the number of rows that "
                                     "have been replaced with one unique row.")),
        boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"), true,
                      QStringLiteral("Check for case sensitive '%1' matching.")
                          .arg(aggregationName(Aggregation::KeepUnique))),
        drilldownParameter()};
    for (Parameter *option : remembered) {
        rememberParameter(remember, option);
        addParameter(option);
    }
}

Transform *TransformUnique::clone() const
{
    return cloneParametersInto(new TransformUnique);
}

Dataset TransformUnique::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *optionsParameter = parameter(ColumnOptionsName);
    const Parameter *delim = parameter(DelimName);
    const Parameter *concatIgnoreEmpty = parameter(ConcatIgnoreEmptyName);
    const Parameter *count = parameter(CountName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    const Parameter *drilldown = parameter(DrilldownParameterName);
    if (upstream.size() != 1 || !optionsParameter || !delim || !concatIgnoreEmpty || !count || !caseSensitive
        || !drilldown)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    const QList<ColumnOption> options = optionsParameter->uniqueOptionsValue();
    QVector<ColumnIndex> keyColumns;
    // Options refer to columns by identity, so each is looked up in the current input. A key
    // column that no longer exists is dropped, and grouping goes on with the rest.
    for (const ColumnId id : columnsWithOption(options, Aggregation::KeepUnique)) {
        const ColumnIndex column = input.columnIndex(id);
        if (column.isValid() && column.value() < input.columnCount())
            keyColumns.append(column);
    }

    Dataset result;
    int tooLarge = 0;
    // With no key column left the rows pass through ungrouped and the count column is not added.
    // Drilldown marks that came with the copy are cleared, as this result has no groups.
    if (keyColumns.isEmpty()) {
        result = input;
        result.mutableMarks().clearDrilldown();
    } else {
        const bool withCount = count->boolValue();
        const int columnCount = input.columnCount();
        // The count column takes an empty identity and comes last. Its header needs a full header
        // row, so headers() is used here even if the input has none of its own.
        if (withCount) {
            result.setColumnCount(columnCount + 1);
            result.setColumnIds(input.columnIds() << ColumnId());
            result.setHeader(input.headers() << QStringLiteral("Count"));
        } else {
            result.setColumnCount(columnCount);
            result.setColumnIds(input.columnIds());
            if (input.hasHeader())
                result.setHeader(input.headerList());
        }

        // Grouping pass: each group's first row and its rows. Where every column keeps its first
        // row's cell, the rows of a group are needed for a drilldown alone.
        const QHash<ColumnId, Aggregation> optionOf = columnOptionsToHash(options);
        // A column without an entry in the options counts as KeepFirst, here and in the output
        // pass; the two defaults have to match, or the shortcut would drop an aggregation.
        bool keepsFirstRows = true;
        for (int c = 0; c < columnCount; ++c) {
            const Aggregation aggregation
                = optionOf.value(input.columnId(ColumnIndex(c)), Aggregation::KeepFirst);
            if (aggregation != Aggregation::KeepFirst && aggregation != Aggregation::KeepUnique)
                keepsFirstRows = false;
        }
        const bool withDrilldown = drilldown->boolValue();
        // A column that needs more than its first row forces the row lists, so the output pass
        // below can rely on groups being filled. If neither condition holds, groups stays empty.
        const bool listsRows = !keepsFirstRows || withDrilldown;
        const bool keysCaseSensitive = caseSensitive->boolValue();
        const int rowCount = input.rowCount();
        QVector<QList<RowIndex>> groups;
        std::vector<int> firstRows;
        std::vector<int> groupSizes;
        {
            // Grouped in ranges of rows on threads where the table is large; the rows are then
            // taken in order.
            const std::vector<int> groupOfRow
                = RowKeyIndex::groupsOfRows(input, keyColumns, {keysCaseSensitive, false, false});
            // Grouping reports the first half of the progress, writing the second.
            const ProgressStep grouping(rowCount, 0.0, 0.5);
            for (int r = 0; r < rowCount; ++r) {
                emitProgress(grouping, r);
                const int group = groupOfRow[size_t(r)];
                // Group numbers must rise by one in order of first appearance: a number equal to
                // the groups seen so far starts a new one. For the keys a, b, a, c the numbers are
                // 0, 1, 0, 2, which gives first rows 0, 1, 3 and sizes 2, 1, 1. A skipped number
                // would index past the end in the other branch.
                if (group == int(firstRows.size())) {
                    firstRows.push_back(r);
                    groupSizes.push_back(1);
                    if (listsRows)
                        groups.append({RowIndex(r)});
                } else {
                    ++groupSizes[size_t(group)];
                    if (listsRows)
                        groups[group].append(RowIndex(r));
                }
            }
        }

        if (keepsFirstRows) {
            // The first row of each group as it is, picked from the input's; the count beside.
            const QList<ColumnId> ids = result.columnIds();
            const QStringList header = result.headerList();
            result = input;
            result.selectRows(firstRows);
            // The copy brings the input's marks along. They are dropped before this result's own
            // drilldown rows are added.
            result.mutableMarks() = TableMarks();
            // Group sizes repeat a few texts: each is made once.
            QStringList countTexts;
            // Maps a group size to its position in countTexts, with -1 for a size not met yet.
            // Sizes 2, 1, 1 give the texts "2" and "1", and textOfGroup becomes 0, 1, 1.
            std::vector<int> textOfSize;
            std::vector<int> textOfGroup;
            const int groupCount = int(firstRows.size());
            const ProgressStep writing(groupCount, 0.5, 1.0);
            for (int g = 0; g < groupCount; ++g) {
                emitProgress(writing, g);
                if (!withCount)
                    continue;
                const size_t size = size_t(groupSizes[size_t(g)]);
                // Grown on demand to size + 1 entries, so the size itself is a valid index.
                if (size >= textOfSize.size())
                    textOfSize.resize(size + 1, -1);
                if (textOfSize[size] < 0) {
                    textOfSize[size] = countTexts.size();
                    countTexts.append(QString::number(size));
                }
                textOfGroup.push_back(textOfSize[size]);
            }
            if (withCount) {
                result.appendColumn();
                result.setColumnValues(result.lastColumn(), countTexts, textOfGroup);
            }
            // Set after the count column is appended, since the saved lists have an entry for it.
            result.setColumnIds(ids);
            result.setHeader(header);
            if (withDrilldown) {
                // Here groups is filled, because withDrilldown made listsRows true. Result row g
                // is the first row of group g, so the same index serves both.
                for (int g = 0; g < groups.size(); ++g)
                    result.mutableMarks().addDrilldownRows(RowIndex(g), ColumnIndex::invalid(), groups.at(g));
            }
            m_resultText = removedText(input.rowCount() - result.rowCount());
            return result;
        }

        // The column types of Maximum and Minimum, guessed once over the whole input.
        QVector<Aggregation> aggregations;
        AggregationContext context;
        context.delimiter = delim->stringValue();
        context.concatIgnoresEmpty = concatIgnoreEmpty->boolValue();
        const QStringList dateFormats = appSettings()->dateFormatList();
        for (int c = 0; c < columnCount; ++c) {
            // aggregations gets one entry per input column, in column order, before any column is
            // skipped, so the output pass can index it by column.
            const ColumnIndex column(c);
            const Aggregation aggregation = optionOf.value(input.columnId(column), Aggregation::KeepFirst);
            aggregations.append(aggregation);
            if (aggregation != Aggregation::Maximum && aggregation != Aggregation::Minimum)
                continue;
            QString format;
            // Deciding per column rather than per group makes the groups of one column compare
            // alike. A column not seen as dates gets no format, which sends it to the number
            // comparison in aggregate.
            if (guessColumnType(input, column, dateFormats, &format, true) == ColumnValueKind::Date)
                context.dateFormats.insert(column, format);
        }

        // Output pass.
        const int groupCount = groups.size();
        const ProgressStep writing(groupCount, 0.5, 1.0);
        for (int g = 0; g < groupCount; ++g) {
            emitProgress(writing, g);
            const QList<RowIndex> &rows = groups.at(g);
            QStringList cells;
            cells.reserve(result.columnCount());
            for (int c = 0; c < columnCount; ++c) {
                // A Sum cell that comes back empty is counted here, and the total becomes one
                // warning after the loop instead of a message per cell.
                cells.append(aggregate(aggregations.at(c), input, rows, ColumnIndex(c), context));
                if (aggregations.at(c) == Aggregation::Sum && cells.constLast().isEmpty())
                    ++tooLarge;
            }
            if (withCount)
                cells.append(QString::number(rows.size()));
            // Exactly one row is appended per group, in group order; the drilldown index g depends
            // on that.
            result.appendRow(std::move(cells), false);
            if (withDrilldown)
                result.mutableMarks().addDrilldownRows(RowIndex(g), ColumnIndex::invalid(), rows);
        }
    }

    if (tooLarge > 0)
        m_warningMessages.append(tooLargeLeftEmptyText(tooLarge));
    // Covers the ungrouped and the aggregated result: each group leaves one row, so 10 rows in 4
    // groups report 6 removed.
    m_resultText = removedText(input.rowCount() - result.rowCount());
    return result;
}

QString TransformUnique::description() const
{
    return QStringLiteral("Aggregate rows that have matching values in selected column(s).");
}

// Maximum and Minimum are the aggregations for which execute tests a column for dates, so the
// answer changes with the chosen options.
bool TransformUnique::usesDates() const
{
    const Parameter *options = parameter(ColumnOptionsName);
    return options && hasOption(options->uniqueOptionsValue(), {Aggregation::Maximum, Aggregation::Minimum});
}

QList<QPair<QString, bool>> TransformUnique::parameterEnabledStates() const
{
    const Parameter *options = parameter(ColumnOptionsName);
    if (!options)
        return {};
    // Delimiter and empty value handling have an effect in concatText alone, so both are enabled
    // once a column uses either form of concatenation.
    const bool concatenates
        = hasOption(options->uniqueOptionsValue(), {Aggregation::Concat, Aggregation::ConcatDistinct});
    return {{DelimName, concatenates}, {ConcatIgnoreEmptyName, concatenates}};
}

// Divides by the number of cells that parsed, not by the group's size: "2", "x" and "4" give 3. A
// group without numbers gives an empty string, which also keeps the mean from being taken over
// zero values.
QString TransformUnique::averageText(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column)
{
    RunningSum sum;
    qint64 count = 0;
    for (const RowIndex row : rows) {
        bool ok = false;
        const QString &text = input.cell(row, column);
        const double value = parseDouble(text, false, true, &ok);
        if (ok) {
            sum.add(value, text);
            ++count;
        }
    }
    return count > 0 ? formatNumber(sum.mean(count), false, -1, true) : QString();
}

// This and earliestDateText give callers the date comparison of extremeDateText, which is private
// to this source file. The caller supplies the format; it is not detected here.
QString TransformUnique::latestDateText(const Dataset &input, const QList<RowIndex> &rows, ColumnIndex column,
                                        const QString &format)
{
    return extremeDateText(input, rows, column, format, true);
}

QString TransformUnique::earliestDateText(const Dataset &input, const QList<RowIndex> &rows,
                                          ColumnIndex column, const QString &format)
{
    return extremeDateText(input, rows, column, format, false);
}
