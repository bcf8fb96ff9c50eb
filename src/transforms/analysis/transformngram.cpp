#include "transforms/analysis/transformngram.h"

#include "core/columnanalysis.h"
#include "core/enums.h"
#include "core/numbers.h"
#include "core/rowsort.h"
#include "core/runningsum.h"
#include "transforms/analysis/wordsequences.h"
#include "transforms/cellexamples.h"
#include "transforms/counttext.h"
#include "transforms/hashslots.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

const QString MinNName = QStringLiteral("Min_N");
const QString MaxNName = QStringLiteral("Max_N");
const QString SumName = QStringLiteral("Sum");
const QString RowsText = QStringLiteral("Rows");

const double ReadingShare = 0.4;
// A row's share beyond the row list and the joined n-gram: the count and total texts, and the
// sort's working copy.
const double NgramRowWorkingBytes = 3 * 56 + 16;
const int NgramsPerSizeCheck = 65536;
// A word list's header and its place in the list of one text's n-grams.
const double NgramListBytes = 32 + 8;

// The distinct n-grams of a run, each kept as the numbers of its words in one array and found by
// hash: nothing is allocated per n-gram, so that counting many of them is quick and the ceiling
// check that follows the counting is reached soon.
class NgramCounter
{
public:
    // Numbers the words of one text, each distinct word once for the run.
    void setWords(const QStringList &words)
    {
        m_row.clear();
        for (const QString &word : words)
            m_row.push_back(wordNumber(word));
    }
    // The number here of each of later's words, new ones numbered after these in later's order.
    std::vector<int> takeWords(const NgramCounter &later)
    {
        std::vector<int> numbers;
        numbers.reserve(size_t(later.m_words.size()));
        for (const QString &word : later.m_words)
            numbers.push_back(wordNumber(word));
        return numbers;
    }
    // find for later's n-gram, its words numbered here by takeWords.
    int findLater(const NgramCounter &later, int ngram, const std::vector<int> &wordsHere, bool *added)
    {
        const Entry &entry = later.m_entries[size_t(ngram)];
        m_row.clear();
        for (int i = 0; i < entry.length; ++i)
            m_row.push_back(wordsHere[size_t(later.m_ngramWords[entry.first + size_t(i)])]);
        return find(0, entry.length, added);
    }

    // The n-gram of the n words of the text from word start; *added tells whether it is new.
    int find(int start, int n, bool *added)
    {
        const int *words = m_row.data() + start;
        quint64 hash = quint64(n);
        for (int i = 0; i < n; ++i) {
            hash ^= quint64(words[i]);
            hash *= 0x9E3779B97F4A7C15ull;
            hash ^= hash >> 29;
        }
        const size_t mask = m_slots.size() - 1;
        size_t slot = HashSlots::firstSlot(hash, mask);
        for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
            const int ngram = m_slots[slot] - 1;
            const Entry &entry = m_entries[size_t(ngram)];
            if (entry.hash == hash && entry.length == n
                && std::equal(words, words + n, m_ngramWords.cbegin() + qptrdiff(entry.first))) {
                *added = false;
                return ngram;
            }
        }
        const int ngram = count();
        m_entries.push_back({hash, m_ngramWords.size(), n});
        m_ngramWords.insert(m_ngramWords.end(), words, words + n);
        m_slots[slot] = ngram + 1;
        if (m_entries.size() * 2 > m_slots.size())
            grow();
        *added = true;
        return ngram;
    }

    int count() const { return int(m_entries.size()); }
    int length(int ngram) const { return m_entries[size_t(ngram)].length; }
    // The words joined by spaces.
    QString text(int ngram) const
    {
        const Entry &entry = m_entries[size_t(ngram)];
        QString text;
        text.reserve(int(textLength(ngram)));
        for (int i = 0; i < entry.length; ++i) {
            if (i > 0)
                text += QLatin1Char(' ');
            text += m_words.at(m_ngramWords[entry.first + size_t(i)]);
        }
        return text;
    }
    qint64 textLength(int ngram) const
    {
        const Entry &entry = m_entries[size_t(ngram)];
        qint64 length = entry.length - 1;
        for (int i = 0; i < entry.length; ++i)
            length += m_words.at(m_ngramWords[entry.first + size_t(i)]).size();
        return length;
    }

    // The n-grams in the order of their lists of words: word by word as texts, a list before the
    // longer ones it begins; past the first first of them, in no particular order.
    std::vector<int> ordered(int first) const
    {
        std::vector<int> byText(size_t(m_words.size()));
        std::iota(byText.begin(), byText.end(), 0);
        std::sort(byText.begin(), byText.end(),
                  [this](int a, int b) { return m_words.at(a) < m_words.at(b); });
        std::vector<int> rank(byText.size());
        for (size_t i = 0; i < byText.size(); ++i)
            rank[size_t(byText[i])] = int(i);
        // Each n-gram's first two words' places among the words, a missing word before every
        // word, in one number: most comparisons end there.
        struct Keyed
        {
            quint64 key;
            int ngram;
        };
        std::vector<Keyed> keyed(m_entries.size());
        for (size_t ngram = 0; ngram < m_entries.size(); ++ngram) {
            const Entry &entry = m_entries[ngram];
            const quint64 second
                = entry.length > 1 ? quint64(rank[size_t(m_ngramWords[entry.first + 1])]) + 1 : 0;
            keyed[ngram] = {(quint64(rank[size_t(m_ngramWords[entry.first])]) << 32) | second, int(ngram)};
        }
        const auto before = [&](const Keyed &a, const Keyed &b) {
            if (a.key != b.key)
                return a.key < b.key;
            const Entry &one = m_entries[size_t(a.ngram)];
            const Entry &other = m_entries[size_t(b.ngram)];
            const auto rankAt = [&](size_t at) { return rank[size_t(m_ngramWords[at])]; };
            for (int i = 2; i < one.length && i < other.length; ++i) {
                const int x = rankAt(one.first + size_t(i));
                const int y = rankAt(other.first + size_t(i));
                if (x != y)
                    return x < y;
            }
            return one.length < other.length;
        };
        if (size_t(first) < keyed.size())
            std::partial_sort(keyed.begin(), keyed.begin() + first, keyed.end(), before);
        else
            std::sort(keyed.begin(), keyed.end(), before);
        std::vector<int> order;
        order.reserve(keyed.size());
        for (const Keyed &k : keyed)
            order.push_back(k.ngram);
        return order;
    }

private:
    struct Entry
    {
        quint64 hash;
        size_t first;
        int length;
    };

    int wordNumber(const QString &word)
    {
        auto known = m_wordNumbers.constFind(word);
        if (known == m_wordNumbers.constEnd()) {
            known = m_wordNumbers.insert(word, m_words.size());
            m_words.append(word);
        }
        return known.value();
    }

    void grow()
    {
        HashSlots::widen(m_slots, m_entries.size(), [&](size_t ngram) { return m_entries[ngram].hash; });
    }

    QHash<QString, int> m_wordNumbers;
    QStringList m_words;
    std::vector<int> m_row;
    std::vector<int> m_ngramWords;
    std::vector<Entry> m_entries;
    // Open addressing: n-gram + 1 in each slot, 0 when free.
    std::vector<int> m_slots = std::vector<int>(1024, 0);
};

// What the rows of a range count: their n-grams numbered in the order they are met, with each
// one's total and, for a drilldown, its rows.
struct NgramTally
{
    NgramCounter counter;
    std::vector<RunningSum> totals;
    std::vector<QList<RowIndex>> sourceRows;
    std::vector<int> lastSourceRow;
    CellExamples nonNumeric {5};
    qint64 ngramCharacters = 0;
    // Where a text has too many n-grams to count: the refusal, which ends the rows there.
    QString refusal;

    // Takes what later counted in the rows after these, as though one pass had counted both.
    void addLater(NgramTally &later, bool recording)
    {
        if (counter.count() == 0 && nonNumeric.isEmpty()) {
            *this = std::move(later);
            later = NgramTally();
            return;
        }
        nonNumeric.addLater(later.nonNumeric);
        refusal = later.refusal;
        const std::vector<int> words = counter.takeWords(later.counter);
        for (int ngram = 0; ngram < later.counter.count(); ++ngram) {
            bool added = false;
            const int here = counter.findLater(later.counter, ngram, words, &added);
            if (added) {
                // Still a sum of its rows in order.
                totals.push_back(later.totals[size_t(ngram)]);
                ngramCharacters += counter.textLength(here);
                if (recording) {
                    sourceRows.push_back(later.sourceRows[size_t(ngram)]);
                    lastSourceRow.push_back(later.lastSourceRow[size_t(ngram)]);
                }
                continue;
            }
            totals[size_t(here)].addLater(later.totals[size_t(ngram)]);
            if (recording)
                sourceRows[size_t(here)].append(later.sourceRows[size_t(ngram)]);
        }
        later = NgramTally();
    }
};

// The rows that the sort reads to tell whether a column holds numbers.
constexpr int SortReadRows = 100;

// Whether the sort would read the n-gram texts of the first rows of order as numbers.
bool readsAsNumbers(const NgramCounter &counter, const std::vector<int> &order)
{
    Dataset first;
    first.setColumnCount(1);
    for (size_t i = 0; i < order.size() && i < size_t(SortReadRows); ++i)
        first.appendRow({counter.text(order[i])}, true);
    return isNumericColumn(first, ColumnIndex(0), true, SortReadRows);
}

QString ngramsText(int ngrams, int rows)
{
    return QStringLiteral("%1 ngrams from %2 rows")
        .arg(formatInteger(ngrams, true), formatInteger(rows, true));
}

} // namespace

TransformNgram::TransformNgram()
    : Transform(TransformType::Ngram)
{ }

QSet<QString> TransformNgram::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("count") << QStringLiteral("sequences") << QStringLiteral("grams")
          << QStringLiteral("ngrams") << QStringLiteral("bigrams") << QStringLiteral("trigrams")
          << QStringLiteral("words") << QStringLiteral("frequency") << QStringLiteral("frequencies");
    return words;
}

void TransformNgram::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *column
        = new Parameter(ParameterType::SingleColumn, ColumnParameterName, QStringLiteral("Column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("The column in the input dataset to count ngrams in."));
    addParameter(column);

    const auto wordCount = [](const QString &name, const QString &label, int value, const QString &toolTip) {
        auto *parameter = new Parameter(ParameterType::Int, name, label, value);
        parameter->setMinimumInt(1);
        parameter->setMaximumInt(9);
        parameter->setToolTip(toolTip);
        return parameter;
    };
    Parameter *minN = wordCount(
        MinNName, QStringLiteral("Minimum N"), 1,
        QStringLiteral("The minimum number of words in the ngram.\nE.g. set to 2 if you want to count "
                       "sequences of 2 words or longer."));
    rememberParameter(remember, minN);
    addParameter(minN);
    Parameter *maxN = wordCount(
        MaxNName, QStringLiteral("Maximum N"), 5,
        QStringLiteral("The maximum number of words in the ngram.\nE.g. set to 5 if you want to count "
                       "sequences of 5 words or less."));
    rememberParameter(remember, maxN);
    addParameter(maxN);

    auto *sum = new Parameter(ParameterType::SingleColumn, SumName, QStringLiteral("Sum"), input);
    sum->setNoneText(RowsText);
    sum->setColumnRequired(false);
    sum->setToolTip(
        QStringLiteral("Select '%1' to count the number of rows that contain each ngram.\nSelect a "
                       "column to sum numeric values in that column for all rows containing the ngram.")
            .arg(RowsText));
    addParameter(sum);

    const QList<Parameter *> options {
        boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"), true,
                      QStringLiteral("Converts all to lower case if unchecked.")),
        drilldownParameter()};
    for (Parameter *option : options) {
        rememberParameter(remember, option);
        addParameter(option);
    }
}

Transform *TransformNgram::clone() const
{
    return cloneParametersInto(new TransformNgram);
}

Dataset TransformNgram::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Dataset result;
    if (upstream.size() != 1)
        return result;
    const Parameter *column = parameter(ColumnParameterName);
    const Parameter *minN = parameter(MinNName);
    const Parameter *maxN = parameter(MaxNName);
    const Parameter *sum = parameter(SumName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    const Parameter *drilldown = parameter(DrilldownParameterName);
    if (!column || !minN || !maxN || !sum || !caseSensitive || !drilldown) {
        m_resultText = ngramsText(0, 0);
        return result;
    }

    const Dataset &input = upstream.first()->dataset();
    const ColumnIndex source(column->columnIndexValue() - 1);
    const ColumnIndex sumColumn(sum->columnIndexValue() - 1);
    const QString totalHeader = sumColumn.isValid() ? input.columnName(sumColumn) : RowsText;
    if (!source.isValid()) {
        result.resize(0, 3);
        result.setHeader({QStringLiteral("Ngrams"), QStringLiteral("Words"), totalHeader});
        m_resultText = ngramsText(0, 0);
        return result;
    }

    const int minimumN = minN->intValue();
    const int maximumN = maxN->intValue();
    const bool folding = !caseSensitive->boolValue();
    const bool recording = drilldown->boolValue();
    const int rowCount = input.rowCount();
    // The table has a row per distinct n-gram, which only the reading finds: the table that the
    // n-grams so far would make is checked against the ceiling as they come, with its sort.
    const auto tableRefusal = [&](const NgramTally &tally) {
        const qint64 rows = tally.counter.count();
        const double working = 2.0 * double(tally.ngramCharacters) + double(rows) * NgramRowWorkingBytes;
        return ResultSize(rows, 3, 0, working).refusal(ResultSize::parameterCause(*maxN));
    };
    // Counts the n-grams of row r (cells) into tally; false where its text has too many of them.
    const auto countRow = [&](NgramTally &tally, const Dataset::RowView &cells, int r) {
        const QString text = cells.at(source.value()).toString().trimmed();
        if (text.isEmpty())
            return true;
        double value = 1.0;
        QString sumText;
        if (sumColumn.isValid()) {
            sumText = cells.at(sumColumn.value()).toString().trimmed();
            bool ok = false;
            value = parseDouble(sumText, true, true, &ok);
            if (!ok) {
                tally.nonNumeric.addMade([&] {
                    return QStringLiteral("Invalid numeric value '%1' for column '%2' row %3")
                        .arg(sumText, input.columnName(sumColumn), QString::number(r + 1));
                });
                value = 0.0;
            }
        }
        if (value == 0.0)
            return true;
        // The n-grams of one long text can pass the ceiling before any of them is counted.
        const QStringList words = splitIntoWords(text, !folding);
        const WordSequenceCount made = countWordSequences(words.size(), minimumN, maximumN);
        if (made.sequences > NgramsPerSizeCheck) {
            tally.refusal
                = ResultSize(qint64(made.sequences), 3, 0, made.sequences * NgramListBytes + made.words * 8)
                      .refusal(ResultSize::parameterCause(*maxN));
            if (!tally.refusal.isEmpty())
                return false;
        }
        NgramCounter &counter = tally.counter;
        counter.setWords(words);
        // Grouped by length, then by where they start, as wordSequences lists them.
        for (int n = minimumN; minimumN >= 1 && n <= maximumN && n <= words.size(); ++n) {
            for (int start = 0; start + n <= words.size(); ++start) {
                bool added = false;
                const int ngram = counter.find(start, n, &added);
                if (added) {
                    tally.totals.emplace_back();
                    tally.ngramCharacters += counter.textLength(ngram);
                    if (recording) {
                        tally.sourceRows.emplace_back();
                        tally.lastSourceRow.push_back(-1);
                    }
                }
                tally.totals[size_t(ngram)].add(value, sumText);
                if (recording && tally.lastSourceRow[size_t(ngram)] != r) {
                    tally.lastSourceRow[size_t(ngram)] = r;
                    tally.sourceRows[size_t(ngram)].append(RowIndex(r));
                }
            }
        }
        return true;
    };
    // The rows are counted in ranges on the task pool where the table is large, each range's
    // n-grams then joined in row order. A sum that the joins leave neither exact nor one of its
    // rows in order is only had by counting the rows again in one pass.
    NgramTally whole;
    const auto countAll = [&](bool mayShare) {
        whole = NgramTally();
        RowRangePass pass(*this, input, mayShare);
        const Dataset &table = pass.table();
        int nextSizeCheck = 0;
        return pass.run(
            [](int, int) { return NgramTally(); },
            [&](NgramTally &tally, int first, int end, const RowRangePass::RowProgress &progress) {
                Dataset::RowWalk rows(table, RowIndex(first));
                for (int r = first; r < end; ++r) {
                    if (!progress.atRow(r) || !countRow(tally, rows.next(), r))
                        return;
                    // The calling thread counting alone checks the table as it grows.
                    if (progress.isReported() && tally.counter.count() >= nextSizeCheck) {
                        tally.refusal = tableRefusal(tally);
                        if (!tally.refusal.isEmpty())
                            return;
                        nextSizeCheck = tally.counter.count() + NgramsPerSizeCheck;
                    }
                }
            },
            [&](NgramTally &tally) {
                whole.addLater(tally, recording);
                if (whole.refusal.isEmpty() && whole.counter.count() >= nextSizeCheck) {
                    whole.refusal = tableRefusal(whole);
                    nextSizeCheck = whole.counter.count() + NgramsPerSizeCheck;
                }
                return whole.refusal.isEmpty();
            },
            0.0, ReadingShare);
    };
    int processed = 0;
    if (maximumN < minimumN) {
        m_warningMessages.append(QStringLiteral("%1 must be >= %2").arg(maxN->label(), minN->label()));
    } else {
        if (countAll(true)
            && std::any_of(whole.totals.cbegin(), whole.totals.cend(),
                           [](const RunningSum &total) { return !total.isKnown(); }))
            countAll(false);
        processed = rowCount;
    }
    if (whole.refusal.isEmpty())
        whole.refusal = tableRefusal(whole);
    if (!whole.refusal.isEmpty()) {
        m_warningMessages.append(whole.refusal);
        if (error)
            *error = true;
        return Dataset();
    }
    const NgramCounter &counter = whole.counter;
    const std::vector<RunningSum> &totals = whole.totals;
    const std::vector<QList<RowIndex>> &sourceRows = whole.sourceRows;
    const CellExamples &nonNumeric = whole.nonNumeric;

    // Counts are never too large to write; sums may be.
    const bool counted = !sumColumn.isValid();
    int tooLarge = 0;
    for (size_t ngram = 0; !counted && ngram < totals.size(); ++ngram) {
        if (resultNumberText(totals[ngram].value()).isNull())
            ++tooLarge;
    }
    // The sort keeps the order of rows that tie, the n-grams' word lists word by word, and reads
    // the first rows to tell how to compare each column. Words hold no character below the space
    // that joins them, so the n-grams' texts compare as their word lists do: where the first of
    // them are not numbers and the totals are counts, the table's order is that of the word lists
    // by length and count, and the table needs no sort. Else, where those first texts are not
    // numbers and every total is one, no two rows tie in the sort: only the first rows need the
    // order of the word lists.
    std::vector<int> ordered = counter.ordered(counted ? counter.count() : SortReadRows);
    const bool textsCompared = !readsAsNumbers(counter, ordered);
    const bool orderedHere = counted && textsCompared;
    if (orderedHere) {
        // Longer first, then the larger count, then in word order: each n-gram's length and count
        // in one number, its place in word order beside it.
        std::vector<std::pair<quint64, int>> keyed(ordered.size());
        for (size_t i = 0; i < ordered.size(); ++i) {
            const int ngram = ordered[i];
            const auto count = quint64(totals[size_t(ngram)].value());
            keyed[i] = {~((quint64(counter.length(ngram)) << 48) | count), int(i)};
        }
        std::sort(keyed.begin(), keyed.end());
        std::vector<int> byCount(ordered.size());
        for (size_t i = 0; i < keyed.size(); ++i)
            byCount[i] = ordered[size_t(keyed[i].second)];
        ordered = std::move(byCount);
    } else if (tooLarge > 0 || !textsCompared) {
        ordered = counter.ordered(counter.count());
    }
    result.setColumnCount(3);
    QHash<QString, int> ngramOfText;
    const ProgressStep writing(counter.count(), ReadingShare, 2 * ReadingShare);
    {
        // Written in the n-grams' own order, read one after another, then picked in the table's.
        RowBlockWriter rows(result);
        for (int ngram = 0; ngram < counter.count(); ++ngram) {
            emitProgress(writing, ngram);
            const QString ngramText = counter.text(ngram);
            if (recording && !orderedHere)
                ngramOfText.insert(ngramText, ngram);
            rows.appendCell(ngramText);
            rows.appendCell(formatInteger(counter.length(ngram)));
            rows.appendCell(resultNumberText(totals[size_t(ngram)].value()));
            rows.endRow();
        }
    }
    result.selectRows(ordered);
    if (!orderedHere)
        sortRows(result, {-2, -3, 1}, QStringList(), false, RankMethod::Minimum, 0, false, true, true,
                 nullptr);
    if (recording) {
        for (int row = 0; row < result.rowCount(); ++row) {
            const int ngram = orderedHere ? ordered[size_t(row)]
                                          : ngramOfText.value(result.cell(RowIndex(row), ColumnIndex(0)));
            result.mutableMarks().addDrilldownRows(RowIndex(row), ColumnIndex::invalid(),
                                                   sourceRows[size_t(ngram)]);
        }
    }
    const QString ngramsHeader = input.hasHeader() ? QStringLiteral("%1 Ngrams").arg(input.columnName(source))
                                                   : QStringLiteral("Ngrams");
    result.setHeader({ngramsHeader, QStringLiteral("Words"), totalHeader});

    if (tooLarge > 0)
        m_warningMessages.append(tooLargeLeftEmptyText(tooLarge));
    m_warningMessages.append(nonNumeric.block(
        QStringLiteral("'%1' non-numeric %2:")
            .arg(QString::number(nonNumeric.count()), CellExamples::valueNoun(nonNumeric.count())),
        false));
    m_resultText = ngramsText(result.rowCount(), processed);
    return result;
}

QString TransformNgram::description() const
{
    return QStringLiteral("Count sequences of N consecutive words in the selected column.");
}
