#include "transforms/analysis/transformngram.h"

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
        for (const QString &word : words) {
            auto known = m_wordNumbers.constFind(word);
            if (known == m_wordNumbers.constEnd()) {
                known = m_wordNumbers.insert(word, m_words.size());
                m_words.append(word);
            }
            m_row.push_back(known.value());
        }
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
        QStringList words;
        for (int i = 0; i < entry.length; ++i)
            words.append(m_words.at(m_ngramWords[entry.first + size_t(i)]));
        return words.join(QLatin1Char(' '));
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
    // longer ones it begins.
    std::vector<int> ordered() const
    {
        std::vector<int> byText(size_t(m_words.size()));
        std::iota(byText.begin(), byText.end(), 0);
        std::sort(byText.begin(), byText.end(),
                  [this](int a, int b) { return m_words.at(a) < m_words.at(b); });
        std::vector<int> rank(byText.size());
        for (size_t i = 0; i < byText.size(); ++i)
            rank[size_t(byText[i])] = int(i);
        std::vector<int> order(m_entries.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const Entry &first = m_entries[size_t(a)];
            const Entry &second = m_entries[size_t(b)];
            const auto rankAt = [&](size_t at) { return rank[size_t(m_ngramWords[at])]; };
            for (int i = 0; i < first.length && i < second.length; ++i) {
                const int x = rankAt(first.first + size_t(i));
                const int y = rankAt(second.first + size_t(i));
                if (x != y)
                    return x < y;
            }
            return first.length < second.length;
        });
        return order;
    }

private:
    struct Entry
    {
        quint64 hash;
        size_t first;
        int length;
    };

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
    NgramCounter counter;
    std::vector<RunningSum> totals;
    // Per n-gram with drilldown: its rows, and the last of them.
    std::vector<QList<RowIndex>> sourceRows;
    std::vector<int> lastSourceRow;
    CellExamples nonNumeric(5);
    int processed = 0;
    // The table has a row per distinct n-gram, which only the reading finds: the table that the
    // n-grams so far would make is checked against the ceiling as they come, with its sort.
    qint64 ngramCharacters = 0;
    int nextSizeCheck = 0;
    const auto tableRefused = [&] {
        const qint64 rows = counter.count();
        const double working = 2.0 * double(ngramCharacters) + double(rows) * NgramRowWorkingBytes;
        return ResultSize(rows, 3, 0, working)
            .refuses(ResultSize::parameterCause(*maxN), m_warningMessages, error);
    };
    if (maximumN < minimumN) {
        m_warningMessages.append(QStringLiteral("%1 must be >= %2").arg(maxN->label(), minN->label()));
    } else {
        const int rowCount = input.rowCount();
        const ProgressStep reading(rowCount, 0.0, ReadingShare);
        for (int r = 0; r < rowCount; ++r) {
            emitProgress(reading, r);
            ++processed;
            const QString text = input.cell(RowIndex(r), source).trimmed();
            if (text.isEmpty())
                continue;
            double value = 1.0;
            QString sumText;
            if (sumColumn.isValid()) {
                sumText = input.cell(RowIndex(r), sumColumn).trimmed();
                bool ok = false;
                value = parseDouble(sumText, true, true, &ok);
                if (!ok) {
                    nonNumeric.addMade([&] {
                        return QStringLiteral("Invalid numeric value '%1' for column '%2' row %3")
                            .arg(sumText, input.columnName(sumColumn), QString::number(r + 1));
                    });
                    value = 0.0;
                }
            }
            if (value == 0.0)
                continue;
            // The n-grams of one long text can pass the ceiling before any of them is counted.
            const QStringList words = splitIntoWords(text, !folding);
            const WordSequenceCount made = countWordSequences(words.size(), minimumN, maximumN);
            if (made.sequences > NgramsPerSizeCheck
                && ResultSize(qint64(made.sequences), 3, 0, made.sequences * NgramListBytes + made.words * 8)
                       .refuses(ResultSize::parameterCause(*maxN), m_warningMessages, error))
                return Dataset();
            counter.setWords(words);
            // Grouped by length, then by where they start, as wordSequences lists them.
            for (int n = minimumN; minimumN >= 1 && n <= maximumN && n <= words.size(); ++n) {
                for (int start = 0; start + n <= words.size(); ++start) {
                    bool added = false;
                    const int ngram = counter.find(start, n, &added);
                    if (added) {
                        totals.emplace_back();
                        ngramCharacters += counter.textLength(ngram);
                        if (recording) {
                            sourceRows.emplace_back();
                            lastSourceRow.push_back(-1);
                        }
                    }
                    totals[size_t(ngram)].add(value, sumText);
                    if (recording && lastSourceRow[size_t(ngram)] != r) {
                        lastSourceRow[size_t(ngram)] = r;
                        sourceRows[size_t(ngram)].append(RowIndex(r));
                    }
                }
            }
            if (counter.count() >= nextSizeCheck) {
                if (tableRefused())
                    return Dataset();
                nextSizeCheck = counter.count() + NgramsPerSizeCheck;
            }
        }
    }
    if (tableRefused())
        return Dataset();

    const std::vector<int> ordered = counter.ordered();
    result.resize(counter.count(), 3);
    QHash<QString, int> ngramOfText;
    int tooLarge = 0;
    const ProgressStep writing(counter.count(), ReadingShare, 2 * ReadingShare);
    for (int i = 0; i < int(ordered.size()); ++i) {
        emitProgress(writing, i);
        const int ngram = ordered[size_t(i)];
        const QString ngramText = counter.text(ngram);
        if (recording)
            ngramOfText.insert(ngramText, ngram);
        result.setCell(RowIndex(i), ColumnIndex(0), ngramText);
        result.setCell(RowIndex(i), ColumnIndex(1), formatInteger(counter.length(ngram)));
        const QString total = resultNumberText(totals[size_t(ngram)].value());
        if (total.isNull())
            ++tooLarge;
        else
            result.setCell(RowIndex(i), ColumnIndex(2), total);
    }
    sortRows(result, {-2, -3, 1}, QStringList(), false, RankMethod::Minimum, 0, false, true, true, nullptr);
    if (recording) {
        for (int row = 0; row < result.rowCount(); ++row)
            result.mutableMarks().addDrilldownRows(
                RowIndex(row), ColumnIndex::invalid(),
                sourceRows[size_t(ngramOfText.value(result.cell(RowIndex(row), ColumnIndex(0))))]);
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
