#include "transforms/merge/transformintersect.h"

#include "core/numbers.h"
#include "transforms/counttext.h"
#include "transforms/merge/mergeparameters.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <vector>

namespace {

const QString Column1Name = QStringLiteral("Column_1");
const QString Column2Name = QStringLiteral("Column_2");

} // namespace

TransformIntersect::TransformIntersect()
    : KeyMergeTransform(TransformType::Intersect, 0, 1)
{ }

QSet<QString> TransformIntersect::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("intersects") << QStringLiteral("intersection") << QStringLiteral("keys")
          << QStringLiteral("both");
    return words;
}

void TransformIntersect::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    Parameter *column1
        = keyColumnParameter(Column1Name, QStringLiteral("Top key column"), upstream.value(0),
                             QStringLiteral("Select a common (key) column in the top input dataset."));
    addParameter(column1);
    Parameter *column2
        = keyColumnParameter(Column2Name, QStringLiteral("Bottom key column"), upstream.value(1),
                             QStringLiteral("Select a common (key) column in the bottom input dataset."));
    addParameter(column2);
    Parameter *caseSensitive = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"),
                                             true, QStringLiteral("Check for case sensitive text matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);

    if (remember)
        chooseDefaultKeyColumns(this, column1, column2, false);
}

Transform *TransformIntersect::clone() const
{
    return cloneParametersInto(new TransformIntersect);
}

Dataset TransformIntersect::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    Dataset result;
    if (upstream.size() == 1) {
        // The columns and header only, so that what follows can be set up.
        const Dataset &input = upstream.first()->dataset();
        result.setColumnCount(input.columnCount());
        if (input.hasHeader())
            result.setHeader(input.headerList());
        m_resultText = QStringLiteral("Connect a second dataset");
        return result;
    }
    if (upstream.size() != 2)
        return result;

    const Parameter *topKey = parameterForNode(upstream.at(0));
    const Parameter *bottomKey = parameterForNode(upstream.at(1));
    const Parameter *caseSensitiveParameter = parameter(CaseSensitiveParameterName);
    if (!topKey || !bottomKey || !caseSensitiveParameter)
        return result;

    const Dataset &top = upstream.at(0)->dataset();
    const Dataset &bottom = upstream.at(1)->dataset();
    // The rows kept are picked from the top table and keep sharing its cells; annotations of its
    // row positions do not carry over.
    result = top;
    result.mutableMarks().clearDrilldown();
    result.mutableMarks().clearVerification();
    std::vector<int> keptRows;

    const int topKeyNumber = topKey->columnIndexValue();
    const int bottomKeyNumber = bottomKey->columnIndexValue();
    if (topKeyNumber < 1 || bottomKeyNumber < 1) {
        m_resultText = QStringLiteral("0 intersecting rows");
    } else {
        const ColumnIndex topColumn(topKeyNumber - 1);
        const ColumnIndex bottomColumn(bottomKeyNumber - 1);
        const bool caseSensitive = caseSensitiveParameter->boolValue();

        QSet<QString> bottomKeys;
        const int bottomRows = bottom.rowCount();
        const ProgressStep reading(bottomRows, 0.0, 0.5);
        for (int b = 0; b < bottomRows; ++b) {
            emitProgress(reading, b);
            bottomKeys.insert(foldedKey(bottom.cell(RowIndex(b), bottomColumn), caseSensitive));
        }
        QSet<QString> matchedKeys;
        const int topRows = top.rowCount();
        const ProgressStep matching(topRows, 0.5, 1.0);
        for (int t = 0; t < topRows; ++t) {
            emitProgress(matching, t);
            const QString key = foldedKey(top.cell(RowIndex(t), topColumn), caseSensitive);
            if (bottomKeys.contains(key)) {
                keptRows.push_back(t);
                matchedKeys.insert(key);
            }
        }

        const int kept = int(keptRows.size());
        m_infoMessages.append(
            QStringLiteral("%1 rows have keys in both datasets").arg(formatInteger(kept, true)));
        m_infoMessages.append(QStringLiteral("%1 unique keys appear in both datasets")
                                  .arg(formatInteger(matchedKeys.size(), true)));
        m_infoMessages.append(QString());
        const int topOnly = reportUnmatchedKeys(topKey->label(), top, topColumn, matchedKeys, caseSensitive);
        const int bottomOnly
            = reportUnmatchedKeys(bottomKey->label(), bottom, bottomColumn, matchedKeys, caseSensitive);
        reportDuplicateKeys(topKey->label(), top, topColumn, caseSensitive);
        reportDuplicateKeys(bottomKey->label(), bottom, bottomColumn, caseSensitive);
        reportKeysWithWhitespace(topKey->label(), top, topColumn);
        reportKeysWithWhitespace(bottomKey->label(), bottom, bottomColumn);

        m_resultText = QStringLiteral("%1 %2 with keys in both, %3 top only, %4 bottom only")
                           .arg(formatInteger(kept, true), rowNoun(kept), formatInteger(topOnly, true),
                                formatInteger(bottomOnly, true));
    }
    result.selectRows(keptRows);
    return result;
}

QString TransformIntersect::description() const
{
    return QStringLiteral(
        "Keep only rows from the top dataset whose key values are also in the bottom dataset.");
}
