/*
 * Fills empty cells of chosen columns with a mean, median or most common text. execute copies the
 * input table and works through the chosen columns one by one, sending each either to a pass over
 * the whole column or to a pass that matches rows on other columns. The matching pass groups the
 * rows by key, finds the filled rows that suit each key with an empty cell, and computes one
 * outcome per distinct set of such rows. Both passes collect fills first and write them at the
 * end, so a fill does not feed the statistic of its own column. Warnings and the counts of empty
 * and filled cells build up across all columns and make the result text.
 */
#include "transforms/other/transformimpute.h"

#include "core/numbers.h"
#include "core/progressstep.h"
#include "core/stats.h"
#include "transforms/heldcellwrites.h"
#include "transforms/parameter.h"
#include "transforms/rowkeyindex.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>
#include <QLocale>
#include <QMap>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

const QString UsingName = QStringLiteral("Using");
const QString OfName = QStringLiteral("Of");
const QString MatchingColumnsName = QStringLiteral("Matching_Columns");
const QString ImputeMatchTypeName = QStringLiteral("Match_Type");

// The values are positions in usingChoices, because the selection index of the parameter is passed
// on as the statistic. Reordering one without the other would change what a choice computes.
enum Statistic { Average = 0, Median = 1, Mode = 2 };
const int MaximumWarnings = 999;
const int ShownModes = 5;

const QStringList &usingChoices()
{
    static const QStringList choices {QStringLiteral("Average"), QStringLiteral("Median"),
                                      QStringLiteral("Mode")};
    return choices;
}

// The position carries the meaning: execute takes index 0 as all rows, and parameterEnabledStates
// takes index 1 as matching rows.
const QStringList &ofChoices()
{
    static const QStringList choices {QStringLiteral("All rows"),
                                      QStringLiteral("Rows with matching values for:")};
    return choices;
}

// Index 1 is what imputeFromMatchingRows tests for best matching, so the order must stay.
const QStringList &matchTypeChoices()
{
    static const QStringList choices {QStringLiteral("Exact match"), QStringLiteral("Best match")};
    return choices;
}

// The first five modes joined by ",", with "+ n more" for the rest.
QString modeListText(const QStringList &modes)
{
    // Seven modes a to g give "a,b,c,d,e,+ 2 more"; five or fewer are listed in full.
    QStringList items = modes.mid(0, ShownModes);
    if (modes.size() > ShownModes)
        items.append(QStringLiteral("+ %1 more").arg(modes.size() - ShownModes));
    return items.join(QLatin1Char(','));
}

// The mean or median of the numbers, as the filled cells show it.
QString statisticText(int statistic, const QVector<double> &numbers)
{
    // Whatever is not Median is taken as the average, so Mode must be handled before this is
    // called. Both callers also return or branch off first when there are no numbers.
    const double value = statistic == Median ? medianOf(numbers, nullptr) : meanOf(numbers, nullptr);
    return formatNumber(value);
}

QString statisticWord(int statistic)
{
    return statistic == Median ? QStringLiteral("median") : QStringLiteral("average");
}

// What the rows that match an empty cell give it: a fill, or the reason there is none.
struct ImputeOutcome
{
    // Stays false when there were no rows to draw on, which leaves the cell empty without a
    // warning for its row.
    bool matched = false;
    // Stays null when there is nothing to fill with, and writeFills skips null fills.
    QString fill;
    // With the mode, every text as common as the fill, the fill first.
    QStringList modes;
    // Set with the mode alone, for the warning about ties.
    int highestCount = 0;
    // Rows matched, but none of their cells read as a number, so there is no average or median.
    bool withoutNumbers = false;
};

// Works out the fill from the cells of column in the given rows, which the caller has already
// limited to rows with a value. The table is read here and not changed.
ImputeOutcome imputeOutcome(const Dataset &table, ColumnIndex column, int statistic,
                            const std::vector<int> &rows)
{
    ImputeOutcome outcome;
    if (rows.empty())
        return outcome;
    outcome.matched = true;
    // The keys of counts are views of the cells' text, so the table must stay unchanged while they
    // are in use.
    if (statistic == Mode) {
        // Counted on the cells in place; only the distinct texts are made.
        QHash<QStringView, int> counts;
        for (const int r : rows)
            outcome.highestCount = qMax(outcome.highestCount, ++counts[table.cellView(RowIndex(r), column)]);
        // A hash has no fixed order, so the counts move to a map sorted by text. That gives
        // textModesOf the same input on every run, and the same form as imputeFromAllRows gives
        // it.
        QMap<QString, int> ordered;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            ordered.insert(it.key().toString(), it.value());
        outcome.modes = textModesOf(ordered);
        // There is a first mode because rows is not empty here, so at least one text was counted.
        outcome.fill = outcome.modes.first();
        return outcome;
    }
    // Read in place, in the locale taken once.
    const NumberReader reader(false);
    QVector<double> numbers;
    for (const int r : rows) {
        bool ok = false;
        const double number = reader.read(table.cellView(RowIndex(r), column), &ok);
        // A cell that is not a number is left out rather than counted as 0: "4", "n/a" and "8"
        // average to 6.
        if (ok)
            numbers.append(number);
    }
    if (numbers.isEmpty())
        outcome.withoutNumbers = true;
    else
        outcome.fill = statisticText(statistic, numbers);
    return outcome;
}

// Writes fills[fillOfRow[i]] into the cell of rows[i], leaving those below 0 and null fills as
// they are.
void writeFills(Dataset &table, ColumnIndex column, const QList<int> &rows, const QStringList &fills,
                const std::vector<int> &fillOfRow)
{
    HeldCellWrites cells(table);
    for (int i = 0; i < rows.size(); ++i) {
        // An index below 0 marks a row with no match or no numbers. With rows {4, 9}, fills {"x"}
        // and fillOfRow {0, -1}, row 4 gets "x" and row 9 stays empty. fillOfRow needs an entry
        // for each of rows.
        const int fill = fillOfRow[size_t(i)];
        if (fill >= 0 && !fills.at(fill).isNull())
            cells.write(RowIndex(rows.at(i)), column, fills.at(fill));
    }
    cells.writeInto(table);
}

// The rows of one column grouped by their keys in the matching columns, with what each key
// matches. A key's best matches share the most values with it: at each number of shared values,
// from all but one down, the groups of keys equal to it in each such set of columns, looked up
// by hash; they are the keys that share exactly that many, each found in one set only.
class ImputeKeyGroups
{
public:
    // Beyond this many matching columns, a key is scored against every filled key instead.
    static constexpr int MaximumSubsetColumns = 6;

    // Keeps a reference to the table, which must outlive this object and stay unchanged until the
    // last matchesOf and rowsOf. read has to run once before the other methods have anything to
    // answer from.
    ImputeKeyGroups(const Dataset &table, ColumnIndex column, const QVector<ColumnIndex> &keyColumns,
                    RowKeyIndex::Folding folding)
        : m_table(table)
        , m_column(column)
        , m_keyColumns(keyColumns)
        , m_folding(folding)
        , m_groups(table, keyColumns, folding)
    { }

    // One pass sorts the rows into key groups and splits them by whether the column's cell is
    // empty. progress is called with each row number.
    template<typename Progress>
    void read(const Progress &progress)
    {
        const int rowCount = m_table.rowCount();
        for (int r = 0; r < rowCount; ++r) {
            progress(r);
            bool added = false;
            const int group = m_groups.groupOf(RowIndex(r), &added);
            // The per-group vectors grow only when a key is new, which relies on groupOf numbering
            // new keys 0, 1, 2 and so on in the order they appear.
            if (added) {
                m_firstRows.push_back(r);
                // A key gets its list even if its cell is empty here, so matchesOf can look up the
                // group of an empty row and find an empty list.
                m_filledRows.emplace_back();
            }
            if (m_table.cellView(RowIndex(r), m_column).isEmpty()) {
                // These two lists grow together, so one position i gives both the row and its
                // group.
                m_emptyRows.append(r);
                m_emptyGroups.push_back(group);
            } else {
                m_filledRows[size_t(group)].push_back(r);
                m_filledInOrder.push_back(r);
            }
        }
        // Done after the pass, since a key first seen on an empty row may gain a value further
        // down: with key A empty in row 0 and filled in row 3, group 0 counts as filled.
        for (int group = 0; group < int(m_filledRows.size()); ++group) {
            if (!m_filledRows[size_t(group)].empty())
                m_filledGroups.push_back(group);
        }
    }

    const QList<int> &emptyRows() const { return m_emptyRows; }
    // The key group of the i-th empty row.
    int groupOfRow(int i) const { return m_emptyGroups[size_t(i)]; }
    int filledRowCount() const { return int(m_filledInOrder.size()); }

    // What the key of group matches, in a form that rowsOf reads and that is equal for equal
    // matches: empty when nothing matches.
    QVector<int> matchesOf(int group, bool best)
    {
        // Rows with the whole key equal are the best there can be, so they answer both kinds of
        // matching.
        if (!m_filledRows[size_t(group)].empty())
            return {WholeKey, group};
        if (!best)
            return {};
        // The search below may build an index for each proper, non-empty set of columns: 62 sets
        // for 6 columns, and twice as many and more with each further column. Scoring avoids that
        // growth.
        if (m_keyColumns.size() > MaximumSubsetColumns)
            return scoredMatchesOf(group);
        // Bit k of a mask stands for the k-th matching column. With three columns fullMask is 7,
        // and the loop tries masks 1 to 6; 7 itself is left out because the whole key has already
        // failed.
        const int fullMask = (1 << m_keyColumns.size()) - 1;
        // Goes from the largest number of shared columns down. With three columns it tries masks
        // 3, 5 and 6 (two columns each) and then 1, 2 and 4. With a single column the loop does
        // not run and every filled row is used.
        for (int shared = m_keyColumns.size() - 1; shared > 0; --shared) {
            QVector<int> found;
            for (int mask = 1; mask < fullMask; ++mask) {
                if (qPopulationCount(quint32(mask)) != uint(shared))
                    continue;
                const int subset = subsetIndex(mask).filledSubsetOf(m_firstRows[size_t(group)]);
                // Stored as pairs, mask then subset group, which rowsOf reads two at a time.
                if (subset >= 0)
                    found << mask << subset;
            }
            if (!found.isEmpty())
                return found;
        }
        // No value is shared with a filled key, so best matching falls back to the whole column.
        return {EveryRow};
    }

    // The filled rows of what matchesOf gave, in row order.
    std::vector<int> rowsOf(const QVector<int> &matches) const
    {
        // Tested first, because the tag checks below read the first element.
        if (matches.isEmpty())
            return {};
        if (matches.first() == EveryRow)
            return m_filledInOrder;
        if (matches.first() == WholeKey)
            return m_filledRows[size_t(matches.at(1))];
        std::vector<int> rows;
        const auto addGroup = [&](int group) {
            const std::vector<int> &more = m_filledRows[size_t(group)];
            rows.insert(rows.end(), more.cbegin(), more.cend());
        };
        // The scored form lists key groups straight after its tag, while the other form has no tag
        // and starts with a positive mask.
        if (matches.first() == Scored) {
            for (int i = 1; i < matches.size(); ++i)
                addGroup(matches.at(i));
        } else {
            // {3, 0, 5, 2} means subset group 0 under mask 3 and subset group 2 under mask 5. The
            // indexes for those masks exist because matchesOf built them while making this answer.
            for (int i = 0; i < matches.size(); i += 2) {
                for (const int group : m_subsets.at(matches.at(i))->groupsOf(matches.at(i + 1)))
                    addGroup(group);
            }
        }
        // Groups are appended one after another, so their rows can interleave: {1, 7} and {3}
        // arrive as 1, 7, 3 and leave as 1, 3, 7.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

private:
    // Tags of matchesOf's answers; subset masks are positive.
    enum { WholeKey = -1, EveryRow = -2, Scored = -3 };

    // The filled key groups grouped again by their values in some of the matching columns.
    class SubsetIndex
    {
    public:
        SubsetIndex(const ImputeKeyGroups &groups, const QVector<ColumnIndex> &columns)
            : m_index(groups.m_table, columns, groups.m_folding)
        {
            // One row speaks for its whole group, since rows with equal full keys also agree in
            // any part of the key.
            for (const int group : groups.m_filledGroups) {
                bool added = false;
                const int subset = m_index.groupOf(RowIndex(groups.m_firstRows[size_t(group)]), &added);
                if (added)
                    m_groups.emplace_back();
                m_groups[size_t(subset)].push_back(group);
            }
        }

        // The subset group of row's values that holds filled keys, or -1.
        int filledSubsetOf(int row)
        {
            bool added = false;
            // The lookup itself adds unseen values to the index and gives them a new number.
            // m_groups does not grow with it, so such a number lies past its end and means that no
            // filled key has these values, also when asked again.
            const int subset = m_index.groupOf(RowIndex(row), &added);
            return subset < int(m_groups.size()) ? subset : -1;
        }
        const std::vector<int> &groupsOf(int subset) const { return m_groups[size_t(subset)]; }

    private:
        RowKeyIndex m_index;
        std::vector<std::vector<int>> m_groups;
    };

    // Builds the index for a mask on first use and keeps it, so the cost is paid only for column
    // sets that a search reaches.
    SubsetIndex &subsetIndex(int mask)
    {
        std::unique_ptr<SubsetIndex> &index = m_subsets[mask];
        if (!index) {
            QVector<ColumnIndex> columns;
            // Mask 5 has bits 0 and 2 set, so it picks the first and third matching columns.
            for (int k = 0; k < m_keyColumns.size(); ++k) {
                if (mask & (1 << k))
                    columns.append(m_keyColumns.at(k));
            }
            index = std::make_unique<SubsetIndex>(*this, columns);
        }
        return *index;
    }

    // The key as texts that can be compared one by one, in lower case unless case counts, so that
    // scoring follows the case setting given to the hashed groups.
    QStringList foldedKey(int row) const
    {
        QStringList key = m_table.rowValues(RowIndex(row),
                                            QList<ColumnIndex>(m_keyColumns.cbegin(), m_keyColumns.cend()));
        if (!m_folding.caseSensitive) {
            for (QString &value : key)
                value = value.toLower();
        }
        return key;
    }

    // The filled groups that share the most values with group's key, or every row when none
    // shares any.
    QVector<int> scoredMatchesOf(int group)
    {
        // The filled keys are folded once, at the first scored search, and stay in step with
        // m_filledGroups: entry i of both is the same group.
        if (m_filledKeys.empty()) {
            for (const int filled : m_filledGroups)
                m_filledKeys.push_back(foldedKey(m_firstRows[size_t(filled)]));
        }
        const QStringList key = foldedKey(m_firstRows[size_t(group)]);
        QVector<int> found {Scored};
        // Starting at 1 keeps out groups that share nothing.
        int bestScore = 1;
        for (size_t i = 0; i < m_filledGroups.size(); ++i) {
            const QStringList &other = m_filledKeys[i];
            int score = 0;
            for (int k = 0; k < key.size(); ++k)
                score += key.at(k) == other.at(k) ? 1 : 0;
            // A better score drops the groups collected so far, and an equal one joins them.
            // Scores 1, 2, 0, 2 leave the second and fourth groups.
            if (score > bestScore) {
                bestScore = score;
                found = {Scored};
            }
            if (score == bestScore)
                found.append(m_filledGroups[i]);
        }
        // A size of 1 means the tag alone, so no group shared a value.
        return found.size() > 1 ? found : QVector<int> {EveryRow};
    }

    const Dataset &m_table;
    ColumnIndex m_column;
    QVector<ColumnIndex> m_keyColumns;
    RowKeyIndex::Folding m_folding;
    RowKeyIndex m_groups;
    // Per key group: its first row and its rows with a value.
    std::vector<int> m_firstRows;
    std::vector<std::vector<int>> m_filledRows;
    // Groups with at least one filled row, in ascending order.
    std::vector<int> m_filledGroups;
    // Every row with a value, in row order: the answer for EveryRow.
    std::vector<int> m_filledInOrder;
    QList<int> m_emptyRows;
    std::vector<int> m_emptyGroups;
    // Indexes by column mask, made on demand by subsetIndex.
    std::unordered_map<int, std::unique_ptr<SubsetIndex>> m_subsets;
    std::vector<QStringList> m_filledKeys;
};

} // namespace

TransformImpute::TransformImpute()
    : Transform(TransformType::Impute)
{ }

QSet<QString> TransformImpute::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("impute") << QStringLiteral("imputation") << QStringLiteral("guess")
          << QStringLiteral("fill") << QStringLiteral("missing") << QStringLiteral("empty")
          << QStringLiteral("completes");
    return words;
}

void TransformImpute::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    // May be null when nothing is connected; the column parameters are then made without an input.
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *columns
        = new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"), input);
    columns->setDefaultColumns();
    addParameter(columns);

    // The mode is the default; unlike the other two it also works on text.
    auto *statistic = new Parameter(ParameterType::Selection, UsingName, QStringLiteral("Using"),
                                    usingChoices().at(Mode), usingChoices());
    statistic->setToolTip(
        QStringLiteral("Whether to use the average (mean), median or mode of other non-empty "
                       "values in the column.\nAverage and median only work on numerical "
                       "values."));
    rememberParameter(remember, statistic);
    addParameter(statistic);

    auto *of = new Parameter(ParameterType::Selection, OfName, QStringLiteral("Of"), ofChoices().first(),
                             ofChoices());
    of->setToolTip(
        QStringLiteral("What rows to use when imputing values.\n'%1' uses all non-empty values in the "
                       "same column.\n'%2' uses values in the same column which have matching values "
                       "for the columns selected below. It can be slow for large datasets.\nClick the "
                       "? button for more details.")
            .arg(ofChoices().at(0), ofChoices().at(1)));
    rememberParameter(remember, of);
    addParameter(of);

    // This and the two parameters after it matter only when rows are matched;
    // parameterEnabledStates switches them with the choice in Of.
    addParameter(new Parameter(ParameterType::Columns, MatchingColumnsName,
                               QStringLiteral("Matching columns"), input));

    auto *matchType = new Parameter(ParameterType::Selection, ImputeMatchTypeName, QStringLiteral("Matching"),
                                    matchTypeChoices().first(), matchTypeChoices());
    matchType->setToolTip(
        QStringLiteral("What matches to accept.\n'%1' only uses matches where all values in the "
                       "columns above match.\n'%2' uses the best matches. If there are no "
                       "matches then it uses all non-empty values in the same column.\nClick "
                       "the ? button for more details.")
            .arg(matchTypeChoices().at(0), matchTypeChoices().at(1)));
    rememberParameter(remember, matchType);
    addParameter(matchType);

    Parameter *caseSensitive = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"),
                                             true, QStringLiteral("Check for case sensitive matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);
}

Transform *TransformImpute::clone() const
{
    return cloneParametersInto(new TransformImpute);
}

// Needed because the matching pass can warn once for every empty cell.
void TransformImpute::addWarning(const QString &warning)
{
    if (m_tooManyWarnings)
        return;
    m_warningMessages.append(warning);
    // The message that brings the list to 1000 is still added and sets the flag; later ones are
    // dropped, and execute adds one closing line in their place.
    m_tooManyWarnings = m_warningMessages.size() > MaximumWarnings;
}

Dataset TransformImpute::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    // Columns that cannot be filled are reported as warnings and do not set the error flag.
    Q_UNUSED(error)
    m_tooManyWarnings = false;
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *statistic = parameter(UsingName);
    const Parameter *of = parameter(OfName);
    if (upstream.size() != 1 || !columns || !statistic || !of)
        return Dataset();

    // A copy, so the input node's table stays as it is. The columns are filled in turn in this
    // same copy, so a column filled earlier takes part with its new values when a later one is
    // matched on it.
    Dataset result = upstream.first()->dataset();
    const QList<int> chosen = columns->columnsValue(true);
    Totals totals;
    for (int k = 0; k < chosen.size(); ++k) {
        // Column numbers in the parameter start at 1, a ColumnIndex at 0.
        const ColumnIndex column(chosen.at(k) - 1);
        // With four columns, the second one reports progress from 0.25 to 0.5.
        const ProgressRange range {double(k) / chosen.size(), double(k + 1) / chosen.size()};
        if (of->selectionIndex() == 0)
            imputeFromAllRows(result, column, statistic->selectionIndex(), range, totals);
        else
            imputeFromMatchingRows(result, column, statistic->selectionIndex(), range, totals);
    }
    if (m_tooManyWarnings)
        m_warningMessages.append(QStringLiteral("\n...etc"));

    // The totals cover all chosen columns: 10 empty cells with 7 filled give "7 changed, 3 left
    // empty".
    if (totals.filled == 0)
        m_resultText = QStringLiteral("No changes");
    else if (totals.filled == totals.empty)
        m_resultText = QStringLiteral("%1 changed").arg(formatInteger(totals.filled, true));
    else
        m_resultText
            = QStringLiteral("%1 changed, %2 left empty")
                  .arg(formatInteger(totals.filled, true), formatInteger(totals.empty - totals.filled, true));
    m_tooManyWarnings = false;
    return result;
}

// Fills all empty cells of the column with one value, gathered in a single pass over its rows.
void TransformImpute::imputeFromAllRows(Dataset &result, ColumnIndex column, int statistic,
                                        const ProgressRange &range, Totals &totals)
{
    const QString name = result.columnName(column);
    QList<int> emptyRows;
    QMap<QString, int> counts;
    int highestCount = 0;
    QVector<double> numbers;
    const int rowCount = result.rowCount();
    const QLocale locale;
    const ProgressStep reading(rowCount, range.from, range.to);
    for (int r = 0; r < rowCount; ++r) {
        emitProgress(reading, r);
        const QStringView value = result.cellView(RowIndex(r), column);
        // Empty means no characters at all; a cell holding a space counts as a value.
        if (value.isEmpty()) {
            emptyRows.append(r);
            continue;
        }
        // Only the mode counts the texts.
        if (statistic == Mode) {
            highestCount = qMax(highestCount, ++counts[value.toString()]);
            continue;
        }
        bool ok = false;
        const double number = parseDoubleInLocale(locale, value, false, false, &ok);
        if (ok)
            numbers.append(number);
    }
    // Added before the early returns below, so cells that cannot be filled still show as left
    // empty.
    totals.empty += emptyRows.size();
    if (emptyRows.isEmpty()) {
        addWarning(QStringLiteral("Column '%1' has no empty values to impute").arg(name));
        return;
    }

    QString fill;
    if (statistic == Mode) {
        if (counts.isEmpty()) {
            addWarning(QStringLiteral("No non-empty values in column '%1' to set mode of %2 empty values")
                           .arg(name)
                           .arg(emptyRows.size()));
            return;
        }
        const QStringList modes = textModesOf(counts);
        fill = modes.first();
        m_infoMessages.append(
            QStringLiteral(
                "In column '%1' %2 empty value(s) set to mode of '%3', which occurs %4 time(s) in %5 row(s)")
                .arg(name, QString::number(emptyRows.size()), fill, QString::number(highestCount),
                     QString::number(result.rowCount())));
        // A tie does not stop the fill: the first mode is used and the warning names the others.
        if (modes.size() > 1)
            addWarning(
                QStringLiteral("%1 values occur %2 time(s) in column '%3' and could be used as the mode "
                               "value:\n%4\nJust '%5' was used as the mode value")
                    .arg(QString::number(modes.size()), QString::number(highestCount), name,
                         modeListText(modes), fill));
    } else {
        if (numbers.isEmpty()) {
            addWarning(QStringLiteral("No numeric values in column '%1' to set %3 of %2 empty value(s)")
                           .arg(name, QString::number(emptyRows.size()), statisticWord(statistic)));
            return;
        }
        fill = statisticText(statistic, numbers);
        m_infoMessages.append(
            QStringLiteral("%2 empty value(s) set to column '%1' %4 of %3")
                .arg(name, QString::number(emptyRows.size()), fill, statisticWord(statistic)));
    }
    // There is one fill, so each empty row points to index 0.
    writeFills(result, column, emptyRows, QStringList(fill), std::vector<int>(size_t(emptyRows.size()), 0));
    if (!fill.isEmpty())
        totals.filled += emptyRows.size();
}

// Fills each empty cell from the rows that match it on other columns, so cells of one column can
// get different values. Rows are grouped first, then each empty row is given the index of an
// outcome, and the cells are written last.
void TransformImpute::imputeFromMatchingRows(Dataset &result, ColumnIndex column, int statistic,
                                             const ProgressRange &range, Totals &totals)
{
    const Parameter *matching = parameter(MatchingColumnsName);
    const Parameter *matchType = parameter(ImputeMatchTypeName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (!matching || !matchType || !caseSensitive)
        return;

    QVector<ColumnIndex> keyColumns;
    for (const int number : matching->columnsValue(true)) {
        // The column being filled is left out of its own key. Its cell is empty in the rows to
        // fill and not in the rows to learn from, so with it no whole key could match.
        if (number - 1 != column.value())
            keyColumns.append(ColumnIndex(number - 1));
    }
    if (keyColumns.isEmpty()) {
        addWarning(QStringLiteral("No columns checked to match against"));
        return;
    }

    // Rows with equal keys share their matches, so each key is matched once.
    const RowKeyIndex::Folding folding {caseSensitive->boolValue(), false, false};
    ImputeKeyGroups groups(result, column, keyColumns, folding);
    // Half of the column's progress goes to grouping and half to imputing: 0.25 to 0.5 is split at
    // 0.375.
    const double middle = (range.from + range.to) / 2;
    const ProgressStep grouping(result.rowCount(), range.from, middle);
    groups.read([&](int r) { emitProgress(grouping, r); });

    const QString name = result.columnName(column);
    const QList<int> &emptyRows = groups.emptyRows();
    totals.empty += emptyRows.size();
    if (emptyRows.isEmpty()) {
        addWarning(QStringLiteral("Column '%1' has no empty values to impute").arg(name));
        return;
    }
    // Past this check there is at least one filled row, so the fallback to every row has something
    // to give.
    if (groups.filledRowCount() == 0) {
        addWarning(QStringLiteral("No non-empty values in column '%1' to impute %2 empty values")
                       .arg(name)
                       .arg(emptyRows.size()));
        return;
    }

    const bool bestMatch = matchType->selectionIndex() == 1;
    // The outcome of each set of matching rows, computed once however many empty cells it fills.
    QHash<QVector<int>, int> outcomeOfMatches;
    // outcomes and fills grow together, so one index serves both, and the two hashes hold such
    // indexes.
    QVector<ImputeOutcome> outcomes;
    // A shortcut in front of outcomeOfMatches, which spares repeated keys the search. Different
    // keys can still meet in one outcome: (A, x) and (A, y), both without a full match, share it
    // if their best match is the same rows with A.
    QHash<int, int> outcomeOfGroup;
    std::vector<int> fillOfRow;
    fillOfRow.reserve(size_t(emptyRows.size()));
    QStringList fills;
    int filled = 0;
    const ProgressStep imputing(emptyRows.size(), middle, range.to);
    for (int i = 0; i < emptyRows.size(); ++i) {
        emitProgress(imputing, i);
        const int row = emptyRows.at(i);
        // Takes the position in emptyRows, not the row number.
        const int group = groups.groupOfRow(i);
        auto known = outcomeOfGroup.constFind(group);
        if (known == outcomeOfGroup.constEnd()) {
            const QVector<int> matches = groups.matchesOf(group, bestMatch);
            auto made = outcomeOfMatches.constFind(matches);
            if (made == outcomeOfMatches.constEnd()) {
                outcomes.append(imputeOutcome(result, column, statistic, groups.rowsOf(matches)));
                fills.append(outcomes.last().fill);
                made = outcomeOfMatches.insert(matches, outcomes.size() - 1);
            }
            known = outcomeOfGroup.insert(group, made.value());
        }
        const ImputeOutcome &outcome = outcomes.at(known.value());
        // Happens with exact matching when no filled row has the same key. The -1 keeps fillOfRow
        // in step with emptyRows.
        if (!outcome.matched) {
            fillOfRow.push_back(-1);
            continue;
        }
        // Given for each row, although the outcome behind it may be shared by many.
        if (outcome.modes.size() > 1)
            addWarning(
                QStringLiteral("%1 values occur %2 time(s) in column '%3' and could be used as the mode "
                               "value for row %4:\n%5\nJust '%6' was used as the mode value")
                    .arg(QString::number(outcome.modes.size()), QString::number(outcome.highestCount), name,
                         QString::number(row + 1), modeListText(outcome.modes), outcome.fill));
        if (outcome.withoutNumbers) {
            addWarning(
                QStringLiteral("No matches with numeric values in column '%1' to set %2 of row %3 empty "
                               "value")
                    .arg(name, statisticWord(statistic), QString::number(row + 1)));
            fillOfRow.push_back(-1);
            continue;
        }
        fillOfRow.push_back(known.value());
        if (!outcome.fill.isEmpty())
            ++filled;
    }
    // Written after the loop because the groups and outcomes above read the same table; writing
    // earlier would let fresh fills count as values for later rows.
    writeFills(result, column, emptyRows, fills, fillOfRow);
    totals.filled += filled;
    // Sums up the rows without a match or without numbers, the former having had no warning of
    // their own.
    if (filled < emptyRows.size())
        addWarning(QStringLiteral("%1 empty value(s) not imputed in column '%2'")
                       .arg(QString::number(emptyRows.size() - filled), name));
}

QString TransformImpute::description() const
{
    return QStringLiteral("Infer values of missing data.");
}

QList<QPair<QString, bool>> TransformImpute::parameterEnabledStates() const
{
    QList<QPair<QString, bool>> states;
    if (const Parameter *of = parameter(OfName)) {
        // Index 1 is the choice of rows with matching values; for all rows the three match
        // settings have no effect and are disabled.
        const bool matching = of->selectionIndex() == 1;
        for (const QString &name : {MatchingColumnsName, ImputeMatchTypeName, CaseSensitiveParameterName})
            states.append({name, matching});
    }
    return states;
}
