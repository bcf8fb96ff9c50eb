/*
 * Converts the selected texts to or from Base64, URL, HTML or XML encoding. The chosen position
 * picks the conversion; convert() handles those that map text straight to text, while execute()
 * decodes Base64 itself because it has to look at the bytes first. Cells whose bytes cannot be
 * held as text are marked during the pass over the rows and turned into a warning after it.
 */
#include "transforms/format/transformdecode.h"

#include "core/textutil.h"
#include "transforms/cellexamples.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QTextDocumentFragment>
#include <QUrl>

#include <vector>

namespace {

const QString DecodeName = QStringLiteral("Decode");

// Positions in the list of choices in defineParameters(), with Select for the "<select>" entry;
// the two orders must match.
enum Conversion { Select, FromBase64, ToBase64, FromUrl, ToUrl, FromHtml, ToHtml, FromXml, ToXml };

// Every conversion but the one from Base64, which needs a check on the decoded bytes.
QString convert(int conversion, const QString &text)
{
    switch (conversion) {
    case ToBase64:
        // Base64 consists of ASCII characters, so Latin-1 is enough for the result. The text is
        // encoded as UTF-8 first: "é" becomes the bytes C3 A9 and then "w6k=".
        return QString::fromLatin1(text.toUtf8().toBase64());
    case FromUrl:
        // "a%20b" becomes "a b"; a plus sign stays a plus sign and is not read as a space.
        return QUrl::fromPercentEncoding(text.toUtf8());
    case ToUrl:
        // Meant for a part of a URL, as separators are encoded too: "a b/c" becomes "a%20b%2Fc".
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    case FromHtml:
        // Goes through a rich text document, so tags are dropped as well as entities decoded.
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    case ToHtml:
        return text.toHtmlEscaped();
    case FromXml:
        return xmlUnescape(text);
    case ToXml:
        return xmlEscape(text);
    default:
        return text;
    }
}

} // namespace

TransformDecode::TransformDecode()
    : Transform(TransformType::Decode)
{ }

QSet<QString> TransformDecode::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("decodes") << QStringLiteral("base64") << QStringLiteral("urls")
          << QStringLiteral("escaped") << QStringLiteral("escaping") << QStringLiteral("xml")
          << QStringLiteral("html") << QStringLiteral("encodes") << QStringLiteral("encodings")
          << QStringLiteral("decodings");
    return words;
}

void TransformDecode::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);

    const QStringList choices {"<select>",          "From Base64 encoding", "To Base64 encoding",
                               "From URL encoding", "To URL encoding",      "From escaped HTML",
                               "To escaped HTML",   "From escaped XML",     "To escaped XML"};
    auto *decode = new Parameter(ParameterType::Selection, DecodeName, QStringLiteral("Change"),
                                 choices.first(), choices);
    decode->setHighlightFirstChoice(true);
    rememberParameter(remember, decode);
    decode->setToolTip(QStringLiteral("Select how to decode/encode the data."));
    addParameter(decode);
}

Transform *TransformDecode::clone() const
{
    return cloneParametersInto(new TransformDecode);
}

Dataset TransformDecode::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *decode = parameter(DecodeName);
    if (!columns || !decode) {
        m_resultText = CellRewriteFrame::noChangesText();
        return Dataset();
    }

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    const int conversion = decode->selectionIndex();
    // Nothing has been chosen yet, so the frame's result is returned without a pass.
    if (conversion == Select) {
        m_resultText = CellRewriteFrame::noChangesText();
        return frame.result();
    }

    // Bytes decoded from Base64 that hold a zero byte would be cut short as text; such a cell is
    // left as it is and listed. The rows are marked as they are decoded, on threads for a large
    // table, and listed afterwards in the order of one pass. Text read as HTML builds a document
    // of the text engine, so it is read on one thread.
    const Dataset &input = frame.input();
    // Indexed by the column's place in the dataset, then by row. The marks are char and not bool
    // because std::vector<bool> packs several into one word, and threads marking nearby rows would
    // then disturb each other.
    std::vector<std::vector<char>> zeroRows(size_t(input.columnCount()));
    if (conversion == FromBase64) {
        // Sized in full before the pass, so the callback sets single elements and no vector grows
        // while threads use it.
        for (const ColumnIndex column : frame.columns())
            zeroRows[size_t(column.value())].assign(size_t(input.rowCount()), 0);
    }
    frame.rewriteRows(
        [&](const QString &text, RowIndex row, ColumnIndex column) {
            if (conversion == FromBase64) {
                const QByteArray bytes = QByteArray::fromBase64(text.toUtf8());
                // "YWI=" gives "ab" and is written, while "AA==" gives one zero byte, so the cell
                // is marked and its own text returned.
                if (bytes.contains('\0')) {
                    zeroRows[size_t(column.value())][size_t(row.value())] = 1;
                    return text;
                }
                return QString::fromUtf8(bytes);
            }
            return convert(conversion, text);
        },
        conversion != FromHtml);
    CellExamples zeroBytes;
    // For the other conversions the mark vectors are empty, so the inner loop does not run and no
    // cell is listed. The text shown is taken from the input.
    for (const ColumnIndex column : frame.columns()) {
        const std::vector<char> &zeroes = zeroRows[size_t(column.value())];
        for (size_t r = 0; r < zeroes.size(); ++r) {
            if (zeroes[r])
                zeroBytes.addCell(input.cell(RowIndex(int(r)), column), input.columnName(column), int(r));
        }
    }
    m_warningMessages += zeroBytes.block(
        QStringLiteral("%1 %2 not decoded from Base64 (zero byte):")
            .arg(QString::number(zeroBytes.count()), CellExamples::valueNoun(zeroBytes.count())),
        true);
    m_resultText = frame.resultText();
    return frame.result();
}

QString TransformDecode::description() const
{
    return QStringLiteral("Convert to/from Base64 encoding, URL encoding, escaped HTML or escaped XML.");
}
