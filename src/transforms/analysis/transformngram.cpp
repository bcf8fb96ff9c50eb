#include "transforms/analysis/transformngram.h"

#include "core/enums.h"
#include "core/numbers.h"
#include "core/rowsort.h"
#include "core/runningsum.h"
#include "transforms/analysis/wordsequences.h"
#include "transforms/cellexamples.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <cmath>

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
    QMap<QStringList, RunningSum> totals;
    QHash<QString, QList<RowIndex>> sourceRows;
    CellExamples nonNumeric(5);
    int processed = 0;
    // The table has a row per distinct n-gram, which only the reading finds: the table that the
    // n-grams so far would make is checked against the ceiling as they come, with its sort.
    qint64 ngramCharacters = 0;
    int nextSizeCheck = 0;
    const auto tableRefused = [&] {
        const qint64 rows = totals.size();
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
            if (sumColumn.isValid()) {
                const QString sumText = input.cell(RowIndex(r), sumColumn).trimmed();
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
            QSet<QString> recorded;
            // The n-grams of one long text can pass the ceiling before any of them is counted.
            const QStringList words = splitIntoWords(text, !folding);
            const WordSequenceCount made = countWordSequences(words.size(), minimumN, maximumN);
            if (made.sequences > NgramsPerSizeCheck
                && ResultSize(qint64(made.sequences), 3, 0, made.sequences * NgramListBytes + made.words * 8)
                       .refuses(ResultSize::parameterCause(*maxN), m_warningMessages, error))
                return Dataset();
            for (const QStringList &ngram : wordSequences(words, minimumN, maximumN)) {
                const int known = totals.size();
                totals[ngram].add(value);
                if (totals.size() != known) {
                    ngramCharacters += ngram.size() - 1;
                    for (const QString &word : ngram)
                        ngramCharacters += word.size();
                }
                if (recording) {
                    const QString joined = ngram.join(QLatin1Char(' '));
                    if (!recorded.contains(joined)) {
                        recorded.insert(joined);
                        sourceRows[joined].append(RowIndex(r));
                    }
                }
            }
            if (totals.size() >= nextSizeCheck) {
                if (tableRefused())
                    return Dataset();
                nextSizeCheck = totals.size() + NgramsPerSizeCheck;
            }
        }
    }
    if (tableRefused())
        return Dataset();

    result.resize(totals.size(), 3);
    int i = 0;
    int tooLarge = 0;
    const ProgressStep writing(totals.size(), ReadingShare, 2 * ReadingShare);
    for (auto it = totals.constBegin(); it != totals.constEnd(); ++it, ++i) {
        emitProgress(writing, i);
        result.setCell(RowIndex(i), ColumnIndex(0), it.key().join(QLatin1Char(' ')));
        result.setCell(RowIndex(i), ColumnIndex(1), formatInteger(it.key().size()));
        // A total beyond the range of numbers leaves its cell empty.
        const double total = it.value().value();
        if (std::isfinite(total))
            result.setCell(RowIndex(i), ColumnIndex(2), formatNumber(total));
        else
            ++tooLarge;
    }
    sortRows(result, {-2, -3, 1}, QStringList(), false, RankMethod::Minimum, 0, false, true, true, nullptr);
    if (recording) {
        for (int row = 0; row < result.rowCount(); ++row)
            result.mutableMarks().addDrilldownRows(
                RowIndex(row), ColumnIndex::invalid(),
                sourceRows.value(result.cell(RowIndex(row), ColumnIndex(0))));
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
