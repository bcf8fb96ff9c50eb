#include "transforms/analysis/transformcorrelate.h"

#include "core/numbers.h"
#include "core/stats.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QLocale>
#include <QSet>

#include <cmath>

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
    QVector<double> deviations;
};

// Scales the values by a power of two (exactly), which leaves a coefficient unchanged but keeps
// products of large or tiny values from overflowing or vanishing, and takes their mean away.
QVector<double> deviationsOf(QVector<double> values)
{
    const int exponent = scaleExponentOf(values);
    for (double &value : values)
        value = std::ldexp(value, -exponent);
    const double mean = meanOf(values, nullptr);
    for (double &value : values)
        value -= mean;
    return values;
}

NumberColumn numberColumn(const Dataset &input, ColumnIndex column)
{
    NumberColumn parsed;
    parsed.column = column;
    parsed.numbers.resize(input.rowCount());
    const QLocale locale;
    for (int r = 0; r < input.rowCount(); ++r) {
        bool ok = false;
        const double value = parseDoubleInLocale(locale, input.cellView(RowIndex(r), column), false, true, &ok);
        parsed.numbers[r] = ok ? value : qQNaN();
        parsed.complete = parsed.complete && ok;
    }
    if (parsed.complete)
        parsed.deviations = deviationsOf(parsed.numbers);
    return parsed;
}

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
                        CorrelationMessages &messages)
{
    reportNonNumbers(input, first, second, messages);
    QVector<double> dxs = first.deviations;
    QVector<double> dys = second.deviations;
    if (!first.complete || !second.complete) {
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
    if (dxs.isEmpty()) {
        text = CorrelateNotAvailable;
        messages.addAlways(QStringLiteral("No valid pairs of values for columns '%1' and '%2'")
                               .arg(input.columnName(first.column), input.columnName(second.column)));
    } else {
        double sxy = 0;
        double sxx = 0;
        double syy = 0;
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
    Q_UNUSED(error)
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
        result.resize(n, n + 1);
        QVector<NumberColumn> numbers;
        numbers.reserve(n);
        for (int column : columns)
            numbers.append(numberColumn(input, ColumnIndex(column - 1)));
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
                    text = coefficientText(input, numbers.at(i), numbers.at(j), messages);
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
