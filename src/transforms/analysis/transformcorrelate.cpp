#include "transforms/analysis/transformcorrelate.h"

#include "core/numbers.h"
#include "core/stats.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/upstreamnode.h"

#include <QSet>

#include <cmath>

namespace {

const QString ColumnsName = QStringLiteral("Columns");
const QString NotAvailable = QStringLiteral("N/A");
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

QString coefficientText(const Dataset &input, ColumnIndex first, ColumnIndex second,
                        CorrelationMessages &messages)
{
    QVector<double> xs;
    QVector<double> ys;
    for (int r = 0; r < input.rowCount(); ++r) {
        bool okX = false;
        bool okY = false;
        const double x = parseDouble(input.cell(RowIndex(r), first), false, true, &okX);
        const double y = parseDouble(input.cell(RowIndex(r), second), false, true, &okY);
        for (const auto &cell : {qMakePair(first, okX), qMakePair(second, okY)}) {
            if (!cell.second && !messages.reportedColumns.contains(cell.first.value()))
                messages.addNonNumeric(QStringLiteral("'%1' is not a numerical value in column '%2' row %3")
                                           .arg(input.cell(RowIndex(r), cell.first),
                                                input.columnName(cell.first), QString::number(r + 1)));
        }
        if (okX && okY) {
            xs.append(x);
            ys.append(y);
        }
    }

    QString text;
    if (xs.isEmpty()) {
        text = NotAvailable;
        messages.addAlways(QStringLiteral("No valid pairs of values for columns '%1' and '%2'")
                               .arg(input.columnName(first), input.columnName(second)));
    } else {
        // The coefficient does not change with the scale of either column, so each is scaled by a power
        // of two (exactly) to keep the products of large or tiny values from overflowing or vanishing.
        const int exponentX = scaleExponentOf(xs);
        const int exponentY = scaleExponentOf(ys);
        for (int i = 0; i < xs.size(); ++i) {
            xs[i] = std::ldexp(xs.at(i), -exponentX);
            ys[i] = std::ldexp(ys.at(i), -exponentY);
        }
        const double meanX = meanOf(xs, nullptr);
        const double meanY = meanOf(ys, nullptr);
        double sxy = 0;
        double sxx = 0;
        double syy = 0;
        for (int i = 0; i < xs.size(); ++i) {
            const double dx = xs.at(i) - meanX;
            const double dy = ys.at(i) - meanY;
            sxy += dx * dy;
            sxx += dx * dx;
            syy += dy * dy;
        }
        for (const auto &sum : {qMakePair(first, sxx), qMakePair(second, syy)}) {
            if (sum.second != 0.0)
                continue;
            text = NotAvailable;
            if (!messages.reportedColumns.contains(sum.first.value()))
                messages.addAlways(QStringLiteral("Standard deviation for '%1' is 0, causing divided by 0")
                                       .arg(input.columnName(sum.first)));
        }
        if (text.isEmpty())
            text = formatNumber(sxy / std::sqrt(sxx * syy));
    }
    messages.reportedColumns.insert(first.value());
    messages.reportedColumns.insert(second.value());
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
    auto *columns = new Parameter(ParameterType::Columns, ColumnsName, QStringLiteral("Columns"), input);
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
    const Parameter *columnsParameter = parameter(ColumnsName);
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
                    text = coefficientText(input, ColumnIndex(columns.at(i) - 1),
                                           ColumnIndex(columns.at(j) - 1), messages);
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
