#include "transforms/other/transformtranspose.h"

#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString HeaderName = QStringLiteral("Header");

} // namespace

TransformTranspose::TransformTranspose()
    : Transform(TransformType::Transpose)
{ }

QSet<QString> TransformTranspose::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("transposes") << QStringLiteral("rotates") << QStringLiteral("into");
    return words;
}

void TransformTranspose::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    Parameter *header = boolParameter(HeaderName, QStringLiteral("has header"), false,
                                      QStringLiteral("Check to make the new first row the header."));
    rememberParameter(remember, header);
    addParameter(header);
}

Transform *TransformTranspose::clone() const
{
    return cloneParametersInto(new TransformTranspose);
}

Dataset TransformTranspose::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();

    Dataset result;
    m_resultText = QStringLiteral("Transposed");
    const Parameter *header = parameter(HeaderName);
    const Dataset &input = upstream.first()->dataset();
    if (!header || (!input.hasHeader() && !input.hasRows()))
        return result;

    Dataset source = input;
    if (input.hasHeader() && input.hasColumns())
        source.prependRow(input.headers(), true);
    const int rowCount = source.rowCount();
    const int columnCount = source.columnCount();
    result.resize(columnCount, rowCount);
    for (int r = 0; r < rowCount; ++r) {
        emitRowProgress(r, rowCount);
        const QStringList &values = source.row(RowIndex(r));
        for (int c = 0; c < columnCount && c < values.size(); ++c)
            result.setCell(RowIndex(c), ColumnIndex(r), values.at(c));
    }
    // Without columns there is no first row to take as the header: the result keeps no header.
    if (header->boolValue() && result.hasRows()) {
        result.setHeader(result.row(RowIndex(0)));
        result.removeRow(RowIndex(0));
    } else {
        result.setHasHeader(false);
    }
    return result;
}

QString TransformTranspose::description() const
{
    return QStringLiteral("Swap rows and columns.");
}
