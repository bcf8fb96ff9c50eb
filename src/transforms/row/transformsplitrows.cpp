#include "transforms/row/transformsplitrows.h"

#include "core/numbers.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString SplitRowsName = QStringLiteral("Split_Rows");

} // namespace

TransformSplitRows::TransformSplitRows()
    : Transform(TransformType::SplitRows)
{ }

QSet<QString> TransformSplitRows::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("wraprows") << QStringLiteral("splitting") << QStringLiteral("splitter")
          << QStringLiteral("breaks") << QStringLiteral("splits");
    return words;
}

void TransformSplitRows::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addParameter(new Parameter(ParameterType::SplitRows, SplitRowsName, QStringLiteral("Split Rows"), input));

    auto *caseSensitive = new Parameter(ParameterType::Bool, CaseSensitiveParameterName,
                                        QStringLiteral("case sensitive"), true);
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);
}

Transform *TransformSplitRows::clone() const
{
    return cloneParametersInto(new TransformSplitRows);
}

Dataset TransformSplitRows::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *splitRows = parameter(SplitRowsName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (upstream.size() != 1 || !splitRows || !caseSensitive)
        return Dataset();

    // Whole rows are copied out: made rows of texts once, shared with the upstream item's copy.
    Dataset input = upstream.first()->dataset();
    input.flatten();
    const int columnCount = input.columnCount();
    if (columnCount == 0) {
        m_resultText = QStringLiteral("No changes");
        return Dataset();
    }

    int width = 0;
    QList<int> bounds = splitRows->splitRowsValue().splitPositions(input, width, caseSensitive->boolValue());
    Dataset result;
    if (bounds.isEmpty()) {
        result = input;
    } else {
        // A cut before the first column is the start of the row itself and adds no piece.
        if (bounds.first() != 0)
            bounds.prepend(0);
        if (bounds.last() != columnCount)
            bounds.append(columnCount);

        result.setColumnCount(width);
        for (int c = 0; c < width; ++c)
            result.setColumnId(ColumnIndex(c), input.columnId(ColumnIndex(c)));
        const int rowCount = input.rowCount();
        for (int r = 0; r < rowCount; ++r) {
            emitRowProgress(r, rowCount);
            const QStringList &row = input.row(RowIndex(r));
            for (int i = 0; i + 1 < bounds.size(); ++i)
                result.appendRow(row.mid(bounds.at(i), bounds.at(i + 1) - bounds.at(i)), true);
        }
        if (input.hasHeader())
            result.setHeader(input.headerList().mid(0, width));
    }

    const int inputRows = input.rowCount();
    const int resultRows = result.rowCount();
    m_resultText = resultRows == inputRows
        ? QStringLiteral("No changes")
        : QStringLiteral("%1 %2 split into %3")
              .arg(formatInteger(inputRows, true), rowNoun(inputRows), formatInteger(resultRows, true));
    return result;
}

QString TransformSplitRows::description() const
{
    return QStringLiteral("Split each row into multiple rows.");
}

QList<QPair<QString, bool>> TransformSplitRows::parameterEnabledStates() const
{
    const Parameter *splitRows = parameter(SplitRowsName);
    if (!splitRows)
        return {};
    const bool everyNColumns = splitRows->splitRowsValue().mode == int(SplitRowsMode::EveryNColumns);
    return {{CaseSensitiveParameterName, !everyNColumns}};
}
