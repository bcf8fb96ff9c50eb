#include "transforms/analysis/transformcorrelate.h"

#include "core/numbers.h"
#include "core/stats.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString CorrelateNotAvailable = QStringLiteral("N/A");
const int MaxListedValues = 4;

// The warnings of one run: every message counts, non-numeric cells are listed only while the
// count stays within the limit, and each column is reported during its first pair only.
struct CorrelationMessages
{
    int count = 0;
    QStringList lines;
    QSet<int> reportedColumns;

    void addAlways(const QString &line)
    {
        ++count;
        lines.append(line);
    }

    void addNonNumeric(const QString &line)
    {
        ++count;
        if (count <= MaxListedValues)
            lines.append(line);
    }

    QStringList finished() const
    {
        QStringList result = lines;
        const int unlisted = count - lines.size();
        if (count > 0 && unlisted > 0)
            result.append(QStringLiteral("+ %1 %2").arg(
                QString::number(unlisted),
                countNoun(unlisted, QStringLiteral("other"), QStringLiteral("others"))));
        return result;
    }
};

// One chosen column read as numbers once for all its pairs; NaN, which no cell reads as, marks a cell
// that is not a number. When every cell is a number, each pair takes every row, so the column's
// deviations from its mean (after scaling) are the same in all its pairs.
struct NumberColumn
{
    ColumnIndex column;
    QVector<double> numbers;
    bool complete = true;
};

// A power of two (exact) that scales a column's values, which leaves a coefficient unchanged but
// keeps products of large or tiny values from overflowing or vanishing, and the mean of the
// scaled values, taken away from each.
struct Scaling
{
    int exponent = 0;
    double mean = 0.0;

    double scaled(double value) const { return std::ldexp(value, -exponent); }
    double deviation(double value) const { return scaled(value) - mean; }
};

// The scaling of values; scaled receives the scaled values.
Scaling scalingOf(const QVector<double> &values, QVector<double> &scaled)
{
    Scaling scaling;
    scaling.exponent = scaleExponentOf(values);
    scaled.resize(values.size());
    for (int i = 0; i < values.size(); ++i)
        scaled[i] = scaling.scaled(values.at(i));
    scaling.mean = meanOf(scaled, nullptr);
    return scaling;
}

QVector<double> deviationsOf(const QVector<double> &values)
{
    QVector<double> deviations;
    const Scaling scaling = scalingOf(values, deviations);
    for (double &value : deviations)
        value -= scaling.mean;
    return deviations;
}

// The chosen columns read a row at a time: the cells of a row lie together.
QVector<NumberColumn> numberColumns(const Dataset &input, const QList<int> &columns)
{
    const int rowCount = input.rowCount();
    QVector<NumberColumn> parsed(columns.size());
    QVector<double *> numbers;
    for (int k = 0; k < columns.size(); ++k) {
        parsed[k].column = ColumnIndex(columns.at(k) - 1);
        parsed[k].numbers.resize(rowCount);
        numbers.append(parsed[k].numbers.data());
    }
    QVector<char> complete(columns.size(), 1);
    const QLocale locale;
    for (int r = 0; r < rowCount; ++r) {
        input.prefetchAhead(RowIndex(r));
        const Dataset::RowView texts = input.rowTexts(RowIndex(r));
        for (int k = 0; k < columns.size(); ++k) {
            bool ok = false;
            const double value
                = parseDoubleInLocale(locale, texts.at(parsed.at(k).column.value()), false, true, &ok);
            numbers[k][r] = ok ? value : qQNaN();
            complete[k] &= char(ok);
        }
    }
    for (int k = 0; k < columns.size(); ++k)
        parsed[k].complete = complete.at(k) != 0;
    return parsed;
}

// The longest coefficient text: a sign, "0." and up to 17 significant digits with an exponent.
const int CoefficientLength = 24;

// The sums of products of deviations for every pair of columns that hold only numbers, with each
// column's sum of squares: each is added in row order, as one pair alone would add it, but the
// rows are gone through once for all pairs, a few hundred at a time.
class CompletePairSums
{
public:
    explicit CompletePairSums(const QVector<NumberColumn> &columns)
    {
        for (int k = 0; k < columns.size(); ++k) {
            if (columns.at(k).complete) {
                m_slot.append(m_slots++);
            } else {
                m_slot.append(-1);
            }
        }
        if (m_slots == 0)
            return;
        const int rowCount = columns.first().numbers.size();
        // Each column's deviations are made as deviationsOf makes them, a chunk at a time: a
        // copy of every column at once would cost as much fresh memory as the numbers do.
        QVector<const double *> numbers;
        QVector<Scaling> scalings;
        QVector<double> scaled;
        for (const NumberColumn &column : columns) {
            if (!column.complete)
                continue;
            scalings.append(scalingOf(column.numbers, scaled));
            numbers.append(column.numbers.constData());
        }
        m_sums.fill(0.0, m_slots * m_slots);
        constexpr int chunk = 256;
        std::vector<double> rows(size_t(chunk) * size_t(m_slots));
        for (int start = 0; start < rowCount; start += chunk) {
            const int count = std::min(chunk, rowCount - start);
            for (int k = 0; k < m_slots; ++k) {
                const Scaling &scaling = scalings.at(k);
                const double *from = numbers.at(k) + start;
                for (int r = 0; r < count; ++r)
                    rows[size_t(r * m_slots + k)] = scaling.deviation(from[r]);
            }
            for (int i = 0; i < m_slots; ++i) {
                double *sums = m_sums.data() + i * m_slots;
                for (int r = 0; r < count; ++r) {
                    const double *row = rows.data() + r * m_slots;
                    const double x = row[i];
                    for (int k = i; k < m_slots; ++k)
                        sums[k] += x * row[k];
                }
            }
        }
    }

    bool has(int first, int second) const { return m_slot.at(first) >= 0 && m_slot.at(second) >= 0; }
    double sum(int first, int second) const
    {
        const int i = std::min(m_slot.at(first), m_slot.at(second));
        const int k = std::max(m_slot.at(first), m_slot.at(second));
        return m_sums.at(i * m_slots + k);
    }

private:
    QVector<int> m_slot;
    int m_slots = 0;
    QVector<double> m_sums;
};

bool isNumber(double value)
{
    return !std::isnan(value);
}

void reportNonNumbers(const Dataset &input, const NumberColumn &first, const NumberColumn &second,
                      CorrelationMessages &messages)
{
    QVector<const NumberColumn *> unreported;
    for (const NumberColumn *column : {&first, &second}) {
        if (!column->complete && !messages.reportedColumns.contains(column->column.value()))
            unreported.append(column);
    }
    if (unreported.isEmpty())
        return;
    for (int r = 0; r < input.rowCount(); ++r) {
        for (const NumberColumn *column : qAsConst(unreported)) {
            if (!isNumber(column->numbers.at(r)))
                messages.addNonNumeric(QStringLiteral("'%1' is not a numerical value in column '%2' row %3")
                                           .arg(input.cellView(RowIndex(r), column->column).toString(),
                                                input.columnName(column->column), QString::number(r + 1)));
        }
    }
}

QString coefficientText(const Dataset &input, const NumberColumn &first, const NumberColumn &second,
                        const double *completeSums, CorrelationMessages &messages)
{
    reportNonNumbers(input, first, second, messages);
    QVector<double> dxs;
    QVector<double> dys;
    if (!completeSums) {
        QVector<double> xs;
        QVector<double> ys;
        for (int r = 0; r < input.rowCount(); ++r) {
            if (isNumber(first.numbers.at(r)) && isNumber(second.numbers.at(r))) {
                xs.append(first.numbers.at(r));
                ys.append(second.numbers.at(r));
            }
        }
        dxs = xs.isEmpty() ? xs : deviationsOf(xs);
        dys = ys.isEmpty() ? ys : deviationsOf(ys);
    }

    QString text;
    if (!completeSums && dxs.isEmpty()) {
        text = CorrelateNotAvailable;
        messages.addAlways(QStringLiteral("No valid pairs of values for columns '%1' and '%2'")
                               .arg(input.columnName(first.column), input.columnName(second.column)));
    } else {
        double sxy = 0;
        double sxx = 0;
        double syy = 0;
        if (completeSums) {
            sxy = completeSums[0];
            sxx = completeSums[1];
            syy = completeSums[2];
        }
        for (int i = 0; i < dxs.size(); ++i) {
            sxy += dxs.at(i) * dys.at(i);
            sxx += dxs.at(i) * dxs.at(i);
            syy += dys.at(i) * dys.at(i);
        }
        for (const auto &sum : {qMakePair(first.column, sxx), qMakePair(second.column, syy)}) {
            if (sum.second != 0.0)
                continue;
            text = CorrelateNotAvailable;
            if (!messages.reportedColumns.contains(sum.first.value()))
                messages.addAlways(QStringLiteral("Standard deviation for '%1' is 0, causing divided by 0")
                                       .arg(input.columnName(sum.first)));
        }
        if (text.isEmpty())
            text = formatNumber(sxy / std::sqrt(sxx * syy));
    }
    messages.reportedColumns.insert(first.column.value());
    messages.reportedColumns.insert(second.column.value());
    return text;
}

} // namespace

TransformCorrelate::TransformCorrelate()
    : Transform(TransformType::Correlate)
{ }

QSet<QString> TransformCorrelate::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("correlates") << QStringLiteral("pearson") << QStringLiteral("correlations")
          << QStringLiteral("rsquared") << QStringLiteral("squared") << QStringLiteral("covariances");
    return words;
}

void TransformCorrelate::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();
    auto *columns
        = new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"), input);
    columns->setDefaultColumns();
    addParameter(columns);
}

Transform *TransformCorrelate::clone() const
{
    return cloneParametersInto(new TransformCorrelate);
}

Dataset TransformCorrelate::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Dataset result;
    const Parameter *columnsParameter = parameter(ColumnsParameterName);
    if (upstream.size() != 1 || !columnsParameter)
        return result;

    const Dataset &input = upstream.first()->dataset();
    const QList<int> columns = columnsParameter->columnsValue(true);
    CorrelationMessages messages;
    if (columns.size() < 2)
        messages.addAlways(QStringLiteral("Expected at least 2 columns to be selected"));
    if (!input.hasRows())
        messages.addAlways(QStringLiteral("No data"));

    if (!columns.isEmpty() && input.hasRows()) {
        const int n = columns.size();
        // The table and the pair sums grow with the square of the column count, beside the
        // columns' numbers.
        const double pairSumBytes = double(n) * n * sizeof(double);
        const double numberBytes = double(n) * input.rowCount() * sizeof(double);
        if (ResultSize(n, qint64(n) + 1, CoefficientLength, pairSumBytes + numberBytes)
                .refuses(QStringLiteral("'%1' of %2 columns")
                             .arg(columnsParameter->label(), formatInteger(n, true)),
                         m_warningMessages, error))
            return Dataset();
        result.resize(n, n + 1);
        const QVector<NumberColumn> numbers = numberColumns(input, columns);
        const CompletePairSums completePairs(numbers);
        const qint64 pairs = qRound64((n - 1) * (n * 0.5));
        qint64 pairsDone = 0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                if (pairs != 0)
                    emitProgress(double(pairsDone) / pairs);
                QString text;
                if (i == j) {
                    text = QStringLiteral("1");
                } else if (i < j) {
                    if (completePairs.has(i, j)) {
                        const double sums[3]
                            = {completePairs.sum(i, j), completePairs.sum(i, i), completePairs.sum(j, j)};
                        text = coefficientText(input, numbers.at(i), numbers.at(j), sums, messages);
                    } else {
                        text = coefficientText(input, numbers.at(i), numbers.at(j), nullptr, messages);
                    }
                    ++pairsDone;
                } else {
                    text = result.cell(RowIndex(i), ColumnIndex(j + 1));
                }
                result.setCell(RowIndex(j), ColumnIndex(i + 1), text);
            }
        }
        QStringList header {QStringLiteral("Correlation")};
        for (int p = 0; p < n; ++p) {
            const QString name = input.columnName(ColumnIndex(columns.at(p) - 1));
            result.setCell(RowIndex(p), ColumnIndex(0), name);
            header.append(name);
        }
        result.setHeader(header);
        m_resultText = QStringLiteral("Correlation table created");
    }
    m_warningMessages.append(messages.finished());
    return result;
}

QString TransformCorrelate::description() const
{
    return QStringLiteral("Calculate the correlation of 2 or more pairs of columns.");
}
