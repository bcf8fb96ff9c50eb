/*
 * Adds a column to the top dataset, filled with values found in the bottom dataset by comparing a
 * key column of each. execute reads the parameters and runs one of three matchers: matchExactly
 * goes through an index of the bottom's keys, while matchFuzzily and matchByComparison compare
 * keys pair by pair. Each outcome is a Found, a store of value lists plus the number of the list
 * for each top row, with -1 for a miss. Its size is checked before writeLookedUpCells turns lists
 * and misses into cells. The column is appended and named even where no lookup takes place for
 * want of a second input or a chosen column.
 */
#include "transforms/merge/transformlookup.h"

#include "core/columnanalysis.h"
#include "core/columnrefs.h"
#include "core/numbers.h"
#include "core/similarity.h"
#include "services/settings.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/keycolumns.h"
#include "transforms/merge/lookupmatchtype.h"
#include "transforms/merge/mergekeyindex.h"
#include "transforms/merge/mergeparameters.h"
#include "transforms/paircomparisons.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString TopLookupColumnName = QStringLiteral("Top_Lookup_Column");
const QString BottomLookupColumnName = QStringLiteral("Bottom_Lookup_Column");
const QString BottomValueColumnName = QStringLiteral("Bottom_Value_Column");
const QString MatchTypeName = QStringLiteral("Match_Type");
const QString FuzzinessName = QStringLiteral("Fuzziness");
const QString BottomValuesUsedName = QStringLiteral("Bottom_Values_Used");
const QString FuzzyBottomValuesUsedName = QStringLiteral("Fuzzy_Bottom_Values_Used");
const QString DelimName = QStringLiteral("Delim");
const QString IfNoMatchName = QStringLiteral("If_No_Match");
const QString NonMatchingValueName = QStringLiteral("Non_Matching_Value");

// This is the first choice of If_No_Match, and the code tests for it as selection index 0.
const QString UseNoMatchValue = QStringLiteral("Use no match value");
const QString AllChoice = QStringLiteral("All");
const QString AllBestChoice = QStringLiteral("All best");

// The values are positions in fuzzyChoices in defineParameters and are compared with the selection
// index, so both orders have to change together.
enum FuzzyValuesUsed { FirstBest = 0, AllBest = 1, AllMatches = 2 };

// How many misses are spelled out in the messages; the rest are summed up in one line.
const int ListedMisses = 5;

// The first choice is also the default.
Parameter *selectionParameter(const QString &name, const QString &label, const QStringList &choices)
{
    return new Parameter(ParameterType::Selection, name, label, choices.first(), choices);
}

// Keeps the order in which values were first seen. It searches the whole list for each value,
// which matchExactly avoids with a set of its own.
void appendDistinct(QStringList &values, const QString &value)
{
    if (!values.contains(value))
        values.append(value);
}

QString missNoun(int count)
{
    return countNoun(count, QStringLiteral("miss"), QStringLiteral("misses"));
}

// A list of values for each top row that has one.
std::vector<int> listOfEachRow(const QVector<QStringList> &values)
{
    // Here each top row owns the list of its own number. For the lists {a}, {} and {b, c} the
    // result is 0, -1, 2.
    std::vector<int> ofRow(size_t(values.size()));
    for (int r = 0; r < values.size(); ++r)
        ofRow[size_t(r)] = values.at(r).isEmpty() ? -1 : r;
    return ofRow;
}

// The cell in column of each key's first row of bottom, the table index was made of: read in
// ranges of rows on threads, as the first rows come in row order, reporting no progress.
std::vector<QStringView> firstValueCells(Transform &transform, const MergeKeyIndex &index,
                                         const Dataset &bottom, ColumnIndex column)
{
    // One slot per key number. Each key has a first row, so each slot is filled once the pass has
    // covered the bottom.
    std::vector<QStringView> cells(size_t(index.keyCount()));
    const std::vector<int> &keyOfRow = index.keyOfRows();
    RowRangePass pass(transform, bottom);
    pass.reportNoProgress();
    // The cells are views of texts that the bottom table and its copy for the pass share.
    const Dataset &reads = pass.table();
    pass.run([](int, int) { return 0; },
             [&](int &, int first, int end, const RowRangePass::RowProgress &progress) {
                 // The walk hands out consecutive rows from the start of the range, so next() is
                 // called for each row, even if the row's cell is not wanted.
                 Dataset::RowWalk walk(reads, RowIndex(first));
                 for (int r = first; r < end; ++r) {
                     progress.atRow(r);
                     const Dataset::RowView row = walk.next();
                     const int key = keyOfRow[size_t(r)];
                     // Just one row of the table is the first of its key, so no two threads write
                     // the same slot. For a key on rows 4 and 9, row 4 sets the cell and row 9 is
                     // passed over.
                     if (index.rows(key).front() == r)
                         cells[size_t(key)] = row.at(column.value());
                 }
             },
             [](int) { return true; });
    return cells;
}

} // namespace

// The two datasets and their chosen columns for one run.
struct TransformLookup::Columns
{
    // References to the inputs, not copies: the struct has to be gone before the upstream datasets
    // are.
    const Dataset &top;
    const Dataset &bottom;
    ColumnIndex topKey;
    ColumnIndex bottomKey;
    ColumnIndex bottomValue;
    bool caseSensitive;
    // Read once where matching may go through the bottom rows once per top row; exact matching
    // reads the cells in place and leaves these empty.
    QStringList bottomKeys;
    // Runs parallel to bottomKeys: entry b of both lists comes from bottom row b.
    QStringList bottomValues;

    // Folding happens on each call, so a loop over the bottom rows fetches the top key once before
    // it starts.
    QString topKeyAt(int row) const { return foldedKey(top.cell(RowIndex(row), topKey), caseSensitive); }
    QString bottomKeyAt(int row) const { return foldedKey(bottomKeys.at(row), caseSensitive); }
    const QString &bottomValueAt(int row) const { return bottomValues.at(row); }
};

TransformLookup::TransformLookup()
    : Transform(TransformType::Lookup)
{ }

QSet<QString> TransformLookup::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("lookup") << QStringLiteral("ids") << QStringLiteral("keys")
          << QStringLiteral("table") << QStringLiteral("matches") << QStringLiteral("matching")
          << QStringLiteral("fuzzy") << QStringLiteral("replace") << QStringLiteral("vlookup")
          << QStringLiteral("xlookup");
    return words;
}

void TransformLookup::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *top = upstream.value(0);
    UpstreamNode *bottom = upstream.value(1);

    // The name parameters come first, and the three column parameters follow directly.
    // reorderInputs fetches those three by position, so nothing may be put between or before them
    // without changing it.
    addNewNameParameters(*this, remember);

    auto *topKey = new Parameter(ParameterType::SingleColumn, TopLookupColumnName,
                                 QStringLiteral("Top key column"), top);
    topKey->setToolTip(
        QStringLiteral("Select the column in the top input dataset that you want to lookup in the "
                       "bottom input dataset."));
    addParameter(topKey);
    auto *bottomKey = new Parameter(ParameterType::SingleColumn, BottomLookupColumnName,
                                    QStringLiteral("Bottom key column"), bottom);
    bottomKey->setToolTip(
        QStringLiteral("Select a column in the bottom dataset matching '%1'.").arg(topKey->label()));
    addParameter(bottomKey);
    auto *bottomValue = new Parameter(ParameterType::SingleColumn, BottomValueColumnName,
                                      QStringLiteral("Bottom value column"), bottom);
    bottomValue->setToolTip(
        QStringLiteral("Select a column in the bottom dataset containing the values you want to lookup."));
    addParameter(bottomValue);

    Parameter *matchType
        = selectionParameter(MatchTypeName, QStringLiteral("Matching"), lookupMatchTypeNames());
    matchType->setToolTip(QStringLiteral(
        "How to match keys.\nExact matches as text.\nFuzzy matching allows matching of rows that are "
        "close, but not identical.\nRegex matches values in the top dataset with regular "
        "expressions in the bottom dataset.\nEqual matches dates and numeric as dates and "
        "numeric.\nExact matching is fastest. Other matches types may be much slower.\nClick the ? "
        "button for more details."));
    rememberParameter(remember, matchType);
    addParameter(matchType);

    // Limited to 40 to 99, so the threshold that matchFuzzily gets from the control is never 0 and
    // never a full 100.
    auto *fuzziness = new Parameter(ParameterType::Int, FuzzinessName, QStringLiteral("Closeness"), 80);
    fuzziness->setMinimumInt(40);
    fuzziness->setMaximumInt(99);
    fuzziness->setSpinBoxText(QStringLiteral("%"));
    fuzziness->setToolTip(
        QStringLiteral("How close the match has to be as a percentage to be considered a match."));
    rememberParameter(remember, fuzziness);
    addParameter(fuzziness);

    // Two parameters share the label "Bottom values used": this one serves all kinds of matching
    // but the fuzzy one, which has three choices of its own. parameterEnabledStates enables one of
    // them at a time.
    Parameter *valuesUsed = selectionParameter(BottomValuesUsedName, QStringLiteral("Bottom values used"),
                                               {QStringLiteral("First"), AllChoice});
    valuesUsed->setToolTip(
        QStringLiteral("If '%1' has duplicates, select whether to use the first lookup value or "
                       "all unique lookup values.")
            .arg(bottomKey->label()));
    rememberParameter(remember, valuesUsed);
    addParameter(valuesUsed);

    const QStringList fuzzyChoices {QStringLiteral("First best"), AllBestChoice, AllChoice};
    Parameter *fuzzyValuesUsed
        = selectionParameter(FuzzyBottomValuesUsedName, QStringLiteral("Bottom values used"), fuzzyChoices);
    fuzzyValuesUsed->setToolTip(
        QStringLiteral(
            "If '%1' has more than one fuzzy match, select whether to use:\n'%2': The best match. If "
            "there are multiple values that are an equally good match, use the first one.\n'%3': The "
            "best matches. If there are multiple values that are equally good, use all of them. "
            "Duplicate values are only shown once.\n'%4': All matches. Duplicate values are only shown "
            "once.")
            .arg(bottomKey->label(), fuzzyChoices.at(0), fuzzyChoices.at(1), fuzzyChoices.at(2)));
    rememberParameter(remember, fuzzyValuesUsed);
    addParameter(fuzzyValuesUsed);

    auto *delim
        = new Parameter(ParameterType::Text, DelimName, QStringLiteral("Delimiter"), QStringLiteral(","));
    delim->setToolTip(
        QStringLiteral("The delimiter to use between concatenated terms for '%1'='%2' or '%1'='%3'.")
            .arg(QStringLiteral("Bottom values used"), AllChoice, AllBestChoice));
    rememberParameter(remember, delim);
    addParameter(delim);

    Parameter *ifNoMatch = selectionParameter(IfNoMatchName, QStringLiteral("If no match"),
                                              {UseNoMatchValue, QStringLiteral("Leave unchanged")});
    ifNoMatch->setToolTip(QStringLiteral("What to do if there is of no match amongst lookup values."));
    rememberParameter(remember, ifNoMatch);
    addParameter(ifNoMatch);

    auto *noMatchValue = new Parameter(ParameterType::Text, NonMatchingValueName,
                                       QStringLiteral("No match value"), QString());
    // An empty text is a valid choice here, as it leaves the cells of misses empty.
    noMatchValue->setHighlightIfEmpty(false);
    noMatchValue->setToolTip(
        QStringLiteral(
            "The value to set for any value in '%1' not found in '%2' when '%3' set to '%4'.\nYou can "
            "use column variables. e.g. $(1) to reference the first column value in the top "
            "dataset.\nSee 'Column variables' in the help.")
            .arg(topKey->label(), bottomKey->label(), ifNoMatch->label(), UseNoMatchValue));
    rememberParameter(remember, noMatchValue);
    addParameter(noMatchValue);

    Parameter *caseSensitive = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"),
                                             true, QStringLiteral("Check for case sensitive text matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);

    // The columns are guessed only when remember is set; otherwise the parameters stay as created
    // above.
    if (!remember)
        return;
    guessKeyColumns(topKey, bottomKey, false);
    if (bottom && bottom->columnCount() == 2) {
        // A two-column bottom is a key and a value: whichever the key is not.
        const int keyColumn = bottomKey->columnIndexValue();
        // No bottom key was guessed, so the first column is taken as the key and the second as the
        // value.
        if (keyColumn == 0) {
            bottomKey->setValue(bottomKey->columnVariant(1));
            bottomValue->setValue(bottomValue->columnVariant(2));
        } else {
            // Takes the other column: key column 1 gives value column 2, and key column 2 gives
            // value column 1.
            bottomValue->setValue(bottomValue->columnVariant(keyColumn == 1 ? 2 : 1));
        }
    }
}

Transform *TransformLookup::clone() const
{
    return cloneParametersInto(new TransformLookup);
}

// The top key belongs to the first input, and both the bottom key and the value column to the
// second.
void TransformLookup::bindParameters(const QList<UpstreamNode *> &upstream, bool newConnection)
{
    Q_UNUSED(newConnection)
    bindTopAndBottom(upstream, parameter(TopLookupColumnName),
                     {parameter(BottomLookupColumnName), parameter(BottomValueColumnName)});
}

bool TransformLookup::reorderInputs(const QList<UpstreamNode *> &upstream)
{
    const QList<Parameter *> all = parameters();
    // The parameters at positions 2, 3 and 4 are read next, which takes a list of at least five.
    if (upstream.isEmpty() || all.size() < 5)
        return false;
    // The top key, the bottom key and the bottom value, in the order defineParameters added them
    // after the name parameters.
    return swapBoundInputs(upstream, all.at(2), all.at(3), all.at(4));
}

Dataset TransformLookup::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.isEmpty())
        return Dataset();
    const Parameter *autoName = parameter(AutoNewNameParameterName);
    const Parameter *newName = parameter(NewNameParameterName);
    const Parameter *topKey = parameter(TopLookupColumnName);
    const Parameter *bottomKey = parameter(BottomLookupColumnName);
    const Parameter *bottomValue = parameter(BottomValueColumnName);
    const Parameter *matchTypeParameter = parameter(MatchTypeName);
    const Parameter *delim = parameter(DelimName);
    const Parameter *ifNoMatch = parameter(IfNoMatchName);
    const Parameter *noMatchValueParameter = parameter(NonMatchingValueName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (!autoName || !newName || !topKey || !bottomKey || !bottomValue || !matchTypeParameter || !delim
        || !ifNoMatch || !noMatchValueParameter || !caseSensitive)
        return Dataset();

    const Dataset &top = upstream.first()->dataset();
    // Starts as a copy of the top with one more column, so rows and existing columns keep their
    // places whatever the lookup finds.
    Dataset result = top;
    result.appendColumn();
    // A name for the case that no lookup takes place; after a lookup it is replaced by one that
    // includes the name of the value column.
    QString name = newColumnName(*this, displayName());

    if (upstream.size() != 2) {
        m_resultText = QStringLiteral("Connect a second dataset");
    } else {
        const Dataset &bottom = upstream.at(1)->dataset();
        const int matchType = matchTypeParameter->selectionIndex();
        const int topKeyNumber = columnNumberIn(*topKey, top);
        const int bottomKeyNumber = columnNumberIn(*bottomKey, bottom);
        const int valueNumber = columnNumberIn(*bottomValue, bottom);

        // Column numbers count from 1 and 0 means none. All three columns are needed, and without
        // them the new column stays unfilled.
        if (topKeyNumber == 0 || bottomKeyNumber == 0 || valueNumber == 0) {
            m_resultText = QStringLiteral("No changes");
        } else {
            // Both text lists are built up front for the matchers that may go through all bottom
            // rows again for each top row. An exact match needs neither and saves the memory.
            const Columns columns {top,
                                   bottom,
                                   ColumnIndex(topKeyNumber - 1),
                                   ColumnIndex(bottomKeyNumber - 1),
                                   ColumnIndex(valueNumber - 1),
                                   caseSensitive->boolValue(),
                                   matchType == int(LookupMatchType::Exact)
                                       ? QStringList()
                                       : valuesOfColumn(bottom, ColumnIndex(bottomKeyNumber - 1)),
                                   matchType == int(LookupMatchType::Exact)
                                       ? QStringList()
                                       : valuesOfColumn(bottom, ColumnIndex(valueNumber - 1))};
            Found found;
            if (matchType == int(LookupMatchType::Exact)) {
                const Parameter *valuesUsed = parameter(BottomValuesUsedName);
                if (!valuesUsed)
                    return Dataset();
                const bool allValues = valuesUsed->selectionIndex() == 1;
                found = matchExactly(columns, allValues);
                // With all values used, repeated bottom keys lose nothing. With just the first one
                // used, the values of their later rows are dropped, which is why the user is told.
                if (!allValues)
                    m_warningMessages.append(
                        duplicateKeyLines(bottomKey->label(), found.repeatedKeys, columns.caseSensitive));
            } else if (matchType == int(LookupMatchType::Fuzzy)) {
                const Parameter *fuzziness = parameter(FuzzinessName);
                const Parameter *fuzzyValuesUsed = parameter(FuzzyBottomValuesUsedName);
                if (!fuzziness || !fuzzyValuesUsed)
                    return Dataset();
                found.values
                    = matchFuzzily(columns, fuzziness->intValue(), fuzzyValuesUsed->selectionIndex());
                // matchFuzzily returns one list per top row, so list numbers are row numbers, and
                // an empty list becomes a miss.
                found.ofRow = listOfEachRow(found.values);
            } else {
                const Parameter *valuesUsed = parameter(BottomValuesUsedName);
                if (!valuesUsed)
                    return Dataset();
                RegexGiveUpWatch giveUps;
                found.values
                    = matchByComparison(columns, matchType, valuesUsed->selectionIndex() == 1, giveUps);
                // The matching stops early once the watch has given up, so what has been found so
                // far is thrown away and not shown as a result.
                if (giveUps.refuses(m_warningMessages, error))
                    return Dataset();
                found.ofRow = listOfEachRow(found.values);
            }

            // With all values used, one key shared by many rows on both sides makes every such top
            // row hold them all.
            const int delimiterLength = delim->stringValue().size();
            // Sizes are worked out once per list and then added once per row that uses the list. A
            // list of 1,000 characters shared by 10,000 rows counts 10,000 times, as it would in
            // the written column.
            std::vector<double> listBytes;
            listBytes.reserve(size_t(listCount(found)));
            for (const QStringView cell : found.valueCells)
                listBytes.push_back(ResultSize::textBytes(cell.size()));
            for (const QStringList &values : qAsConst(found.values)) {
                // The length of the joined text: the values "ab", "c" and "d" with a delimiter of
                // one character give 2 delimiters plus 4 characters, 6 in all. qMax keeps an empty
                // list from counting as -1 delimiters.
                qint64 length = qMax(0, values.size() - 1) * qint64(delimiterLength);
                for (const QString &value : values)
                    length += value.size();
                listBytes.push_back(ResultSize::textBytes(length));
            }
            const double missBytes = ResultSize::textBytes(0);
            double lookedUpBytes = 0;
            for (const int list : found.ofRow)
                lookedUpBytes += list < 0 ? missBytes : listBytes[size_t(list)];
            // Checked before a cell is written. On refusal the result text is cleared and an empty
            // dataset is returned.
            if (ResultSize(top.rowCount(), result.columnCount(), 0, lookedUpBytes)
                    .refuses(QStringLiteral("The lookup"), m_warningMessages, error)) {
                m_resultText.clear();
                return Dataset();
            }
            // Copied out first, because found is moved into writeLookedUpCells and must not be
            // read afterwards.
            const bool paddedRead = found.paddedRead;
            const PaddedKeys topPadded = found.topPadded;
            const PaddedKeys bottomPadded = found.bottomPadded;
            const int unmatched = writeLookedUpCells(result, columns, std::move(found), bottomKey->label());
            // matchExactly notes keys with surrounding whitespace while it reads both key columns,
            // so the messages come from those counts. The other matchers do not collect them, and
            // the key columns are gone through separately.
            if (paddedRead) {
                m_infoMessages.append(whitespaceKeyLines(topKey->label(), top, columns.topKey,
                                                         topPadded.count, topPadded.rows));
                m_infoMessages.append(whitespaceKeyLines(bottomKey->label(), bottom, columns.bottomKey,
                                                         bottomPadded.count, bottomPadded.rows));
            } else {
                reportKeysWithWhitespace(topKey->label(), top, columns.topKey);
                reportKeysWithWhitespace(bottomKey->label(), bottom, columns.bottomKey);
            }
            name = newColumnName(
                *this, QStringLiteral("%1 %2").arg(displayName(), bottom.columnName(columns.bottomValue)));
            m_resultText
                = QStringLiteral("%1 matched, %2 unmatched")
                      .arg(formatInteger(top.rowCount() - unmatched, true), formatInteger(unmatched, true));
        }
    }

    // Done on every path that gets this far, so the appended column has a name even without a
    // lookup.
    setLastColumnName(result, name);
    return result;
}

// Gives each row the number of a text and then writes the column from those numbers. Numbers below
// the count of lists mean found values, and those from there on mean texts for misses. With 4
// lists, a shared miss text has number 4, while separate miss texts get 4, 5, 6 and so on. Returns
// the number of rows without a match.
int TransformLookup::writeLookedUpCells(Dataset &result, const Columns &columns, Found found,
                                        const QString &bottomKeyLabel)
{
    // This and the two parameters read below are used without a null check, as execute has already
    // made sure that they exist.
    const Parameter *ifNoMatch = parameter(IfNoMatchName);
    const bool useNoMatchValue = ifNoMatch->selectionIndex() == 0;
    const QString noMatchValue = parameter(NonMatchingValueName)->stringValue();
    // The hash of column names serves to fill in column references, so it is not built when misses
    // keep their key.
    const QHash<QString, ColumnIndex> references
        = useNoMatchValue ? headerIndexHash(columns.top) : QHash<QString, ColumnIndex>();
    const QString delimiter = parameter(DelimName)->stringValue();
    // Each list is joined once, and read by each row that has it; a miss has a text of its own,
    // after the lists.
    const int lists = listCount(found);
    // True when matchExactly took the first value of each key: the values are then views of the
    // bottom's cells and found.values is empty, so texts stays empty too.
    const bool inPlace = !found.valueCells.empty();
    QStringList texts;
    texts.reserve(found.values.size());
    for (const QStringList &values : found.values)
        texts.append(values.size() == 1 ? values.first() : values.join(delimiter));
    QStringList missTexts;
    const int topRows = columns.top.rowCount();
    // Takes over the list numbers and replaces each -1 below, so after the loop every row has a
    // text to read.
    std::vector<int> textOfRow = std::move(found.ofRow);
    int unmatched = 0;
    QStringList missLines;
    // A no match value without column references is one text for every miss.
    const bool sharedMiss = useNoMatchValue && !noMatchValue.contains(QLatin1String("$("));
    int sharedMissText = -1;
    for (int r = 0; r < topRows; ++r) {
        const RowIndex row(r);
        if (textOfRow[size_t(r)] >= 0)
            continue;
        // Every miss is counted, but just the first five are listed, with row numbers that start
        // at 1.
        if (++unmatched <= ListedMisses) {
            missLines.append(QStringLiteral("'%1' at row %2")
                                 .arg(columns.top.cell(row, columns.topKey), QString::number(r + 1)));
        }
        if (sharedMiss) {
            // The shared text is added at the first miss, so a lookup without misses adds none.
            if (sharedMissText < 0) {
                sharedMissText = lists + missTexts.size();
                missTexts.append(noMatchValue);
            }
            textOfRow[size_t(r)] = sharedMissText;
            continue;
        }
        textOfRow[size_t(r)] = lists + missTexts.size();
        // "Leave unchanged" puts the top row's key into the new column; otherwise the references
        // in the no match value are filled in from the same top row.
        missTexts.append(useNoMatchValue
                             ? substituteColumnReferences(columns.top, references, row, noMatchValue)
                             : columns.top.cell(row, columns.topKey));
    }
    // Written as one column in ranges of rows on threads, beside the top's blocks of text where it
    // holds them. The lookup has had all the progress: the writing reports none, as a column
    // written in one go would not.
    ColumnWritePass writing(*this, columns.top, true);
    writing.reportNoProgress();
    // This runs on several threads at once, so it just reads: the row numbers and both lists of
    // texts are complete by now.
    writing.write(result, result.lastColumn(), [&](const Dataset::RowView &, int r) {
        const int t = textOfRow[size_t(r)];
        QStringView cell;
        if (t >= lists)
            cell = missTexts.at(t - lists);
        else if (inPlace)
            cell = found.valueCells[size_t(t)];
        else
            cell = texts.at(t);
        // An empty text is still written.
        return cell.isNull() ? QStringView(u"", 0) : cell;
    });
    // With 8 misses the message has a heading, 5 listed rows and "+ 3 other misses". The heading
    // is put in front last, so that missLines.size() counts just the listed rows here. An empty
    // line closes the block.
    if (unmatched > 0) {
        const int others = unmatched - missLines.size();
        if (others > 0)
            missLines.append(QStringLiteral("+ %1 other %2").arg(QString::number(others), missNoun(others)));
        missLines.prepend(QStringLiteral("%1 %2 in the %3:")
                              .arg(QString::number(unmatched), missNoun(unmatched), bottomKeyLabel));
        m_infoMessages += missLines;
        m_infoMessages.append(QString());
    }
    return unmatched;
}

TransformLookup::Found TransformLookup::matchExactly(const Columns &columns, bool allValues)
{
    const int bottomRows = columns.bottom.rowCount();
    const int topRows = columns.top.rowCount();
    // Splits the progress by rows read: 3,000 bottom rows and 1,000 top rows give the index the
    // first 0.75 and the top's keys the rest. Two empty inputs would divide by zero, hence the
    // test.
    const double share = bottomRows + topRows == 0 ? 0.0 : double(bottomRows) / (bottomRows + topRows);

    Found found;
    // Tells execute that topPadded and bottomPadded have been filled in, by the two calls below
    // that are handed their addresses.
    found.paddedRead = true;
    const MergeKeyIndex index(*this, columns.bottom, columns.bottomKey, columns.caseSensitive, 0.0, share,
                              &found.bottomPadded);
    // Just one of the two stores is filled: lists of texts if all values are wanted, otherwise one
    // cell view per key.
    if (allValues)
        found.values.reserve(index.keyCount());
    else
        found.valueCells = firstValueCells(*this, index, columns.bottom, columns.bottomValue);
    const auto valueAt = [&columns](int b) { return columns.bottom.cell(RowIndex(b), columns.bottomValue); };
    for (int k = 0; k < index.keyCount(); ++k) {
        const MergeKeyIndex::Rows rows = index.rows(k);
        // Holds each repeated key with its number of rows; execute reads this for its warning when
        // just the first value is used.
        if (rows.size() > 1)
            found.repeatedKeys.insert(index.key(k), rows.size());
        if (!allValues)
            continue;
        QStringList values {valueAt(rows.front())};
        // The values of the key seen so far, so that a key of many values is not searched value
        // by value.
        QSet<QString> seen {values.first()};
        // Starts again at the first row, whose value is already in seen and so is not added twice.
        // Bottom values x, y, x for one key give the list x, y.
        for (const int b : rows) {
            const QString value = valueAt(b);
            if (!seen.contains(value)) {
                seen.insert(value);
                values.append(value);
            }
        }
        // Appended in the order of the key numbers, so list k belongs to key k and the key numbers
        // of the top rows serve directly as list numbers.
        found.values.append(values);
    }

    found.ofRow = index.keysOfRows(*this, columns.top, columns.topKey, share, 1.0, nullptr, &found.topPadded);
    return found;
}

int TransformLookup::listCount(const Found &found)
{
    // Either store may be the one in use. If both are empty, as with a bottom without rows, the
    // count is 0 and every top row is a miss.
    return found.valueCells.empty() ? found.values.size() : int(found.valueCells.size());
}

QVector<QStringList> TransformLookup::matchFuzzily(const Columns &columns, int threshold, int valuesUsed)
{
    const int topRows = columns.top.rowCount();
    const int bottomRows = columns.bottom.rowCount();
    // Remembers the outcome for each folded top key, so that a repeated key is compared with the
    // bottom just once.
    QHash<QString, QStringList> outcomes; // an empty list: no match
    QVector<QStringList> found(topRows);
    // Reports spaced by comparisons, as a top row compares its key with every bottom key.
    const ProgressStep matching(qint64(topRows) * bottomRows);
    PairComparisons comparisons([this](double fraction) { emitProgress(fraction); });
    if (topRows > 0)
        emitProgress(0.0);
    for (int t = 0; t < topRows; ++t) {
        const QString key = columns.topKeyAt(t);
        const auto known = outcomes.constFind(key);
        if (known != outcomes.constEnd()) {
            found[t] = *known;
            continue;
        }
        // Below any score that passes the threshold, so the first such row becomes the best so
        // far.
        int best = -1;
        QStringList values;
        for (int b = 0; b < bottomRows; ++b) {
            // The fraction is passed as a function, to be worked out when a report is due and not
            // necessarily for each pair.
            comparisons.add([&] { return matching.fraction(qint64(t) * bottomRows + b); });
            const int score = similarityPercent(key, columns.bottomKeyAt(b), threshold);
            if (score < threshold)
                continue;
            const QString &value = columns.bottomValueAt(b);
            // With a threshold of 80 and scores of 85, 92 and 92, "First best" ends with the
            // second row's value, "All best" with the second and third, and "All" with all three,
            // less any duplicates.
            if (valuesUsed == AllMatches) {
                appendDistinct(values, value);
            } else if (score > best) {
                // A better score starts the list anew, as the values gathered so far belong to a
                // lower one.
                values = QStringList {value};
                best = score;
            } else if (score == best && valuesUsed == AllBest) {
                appendDistinct(values, value);
            }
        }
        // Empty lists are stored as well, so a repeated key without a match is not searched for
        // again either.
        outcomes.insert(key, values);
        found[t] = values;
    }
    if (!comparisons.warning().isEmpty())
        m_infoMessages.append(comparisons.warning());
    return found;
}

QVector<QStringList> TransformLookup::matchByComparison(const Columns &columns, int matchType, bool allValues,
                                                        RegexGiveUpWatch &giveUps)
{
    const QStringList dateFormats = appSettings()->dateFormatList();
    QString topFormat;
    QString bottomFormat;
    // These calls are made for the formats they fill in; the answers they return are not used.
    isDateColumn(columns.top, columns.topKey, dateFormats, &topFormat, 50);
    isDateColumn(columns.bottom, columns.bottomKey, dateFormats, &bottomFormat, 50);

    const LookupMatchType type = LookupMatchType(matchType);
    const LookupComparison comparison = lookupComparison(type);
    // Lower-casing a pattern would change its meaning (\D is not \d), so regular expressions see the
    // keys as written and take the case option instead.
    const bool isRegex = comparison.op == ValueOperator::MatchesRegex;
    const bool foldKeys = !isRegex && !columns.caseSensitive;
    // Each pattern is compiled once per run, as the same key text meets many keys of the other
    // side.
    QHash<QString, QRegularExpression> patterns;
    const auto regexMatches = [&](const QString &value, const QString &pattern) {
        auto compiled = patterns.constFind(pattern);
        if (compiled == patterns.constEnd())
            compiled = patterns.insert(pattern, valueTestRegex(pattern, columns.caseSensitive));
        return regexFindsMatch(*compiled, value);
    };

    const int topRows = columns.top.rowCount();
    const int bottomRows = columns.bottom.rowCount();
    QVector<QStringList> found(topRows);
    // Every top key may be compared with every bottom key: reports spaced by comparisons.
    const ProgressStep comparing(qint64(topRows) * bottomRows);
    PairComparisons comparisons([this](double fraction) { emitProgress(fraction); });
    if (topRows > 0)
        emitProgress(0.0);
    const ValueOperatorTester tester;
    // Stops at the next top row once the watch has given up. The rows left over keep empty lists,
    // and execute then asks the watch whether to refuse the result.
    for (int t = 0; t < topRows && !giveUps.gaveUp(); ++t) {
        giveUps.setRow(t);
        // foldedKey takes "case sensitive" as its second argument, so the flag is negated. Regular
        // expressions therefore get the text as written, whatever the case option says.
        const QString topKey = foldedKey(columns.top.cell(RowIndex(t), columns.topKey), !foldKeys);
        QStringList values;
        for (int b = 0; b < bottomRows; ++b) {
            comparisons.add([&] { return comparing.fraction(qint64(t) * bottomRows + b); });
            const QString bottomKey = foldedKey(columns.bottomKeys.at(b), !foldKeys);
            bool matches = false;
            // Compares the folded texts directly, without going through the operator of
            // lookupComparison.
            if (type == LookupMatchType::NotExact) {
                matches = topKey != bottomKey;
            } else if (isRegex) {
                // testsBottom says which key is the value being tested. If it is set, the top key
                // is the pattern; otherwise the bottom key is.
                matches = comparison.testsBottom ? regexMatches(bottomKey, topKey)
                                                 : regexMatches(topKey, bottomKey);
            } else if (comparison.testsBottom) {
                // The date formats change places along with the keys, so that each key is still
                // read in the format of its own column.
                matches = tester.matches(comparison.op, bottomKey, topKey, bottomFormat, topFormat, true);
            } else {
                matches = tester.matches(comparison.op, topKey, bottomKey, topFormat, bottomFormat, true);
            }
            if (!matches)
                continue;
            appendDistinct(values, columns.bottomValueAt(b));
            // Without all values the first matching bottom row decides, and the rest of the bottom
            // is not compared.
            if (!allValues)
                break;
        }
        found[t] = values;
    }
    if (!comparisons.warning().isEmpty())
        m_infoMessages.append(comparisons.warning());
    return found;
}

QString TransformLookup::description() const
{
    return QStringLiteral(
        "Create a new column in the top dataset using values looked up in the bottom dataset.");
}

QString TransformLookup::keyColumn1ParameterName() const
{
    return TopLookupColumnName;
}

QString TransformLookup::keyColumn2ParameterName() const
{
    return BottomLookupColumnName;
}

QString TransformLookup::caseSensitiveParameterName() const
{
    return CaseSensitiveParameterName;
}

QList<QPair<QString, bool>> TransformLookup::parameterEnabledStates() const
{
    const Parameter *matchType = parameter(MatchTypeName);
    const Parameter *ifNoMatch = parameter(IfNoMatchName);
    const Parameter *valuesUsed = parameter(BottomValuesUsedName);
    const Parameter *fuzzyValuesUsed = parameter(FuzzyBottomValuesUsedName);
    const QList<QPair<QString, bool>> nameStates = newNameEnabledStates(*this);
    // If one of the parameters is missing, no states are given at all.
    if (nameStates.isEmpty() || !matchType || !parameter(FuzzinessName) || !ifNoMatch || !valuesUsed
        || !fuzzyValuesUsed)
        return {};
    const bool fuzzy = matchType->selectionIndex() == int(LookupMatchType::Fuzzy);
    // The delimiter matters only where several values can be joined into one cell: "All" for
    // ordinary matching, and "All best" or "All" for fuzzy matching.
    const bool joinsValues
        = fuzzy ? fuzzyValuesUsed->selectionIndex() != FirstBest : valuesUsed->selectionIndex() == 1;
    return nameStates
        + QList<QPair<QString, bool>> {{BottomValuesUsedName, !fuzzy},
                                       {FuzzinessName, fuzzy},
                                       {FuzzyBottomValuesUsedName, fuzzy},
                                       {NonMatchingValueName, ifNoMatch->selectionIndex() == 0},
                                       {DelimName, joinsValues}};
}
