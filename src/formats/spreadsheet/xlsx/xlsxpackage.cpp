/*
 * Wraps Qt's XML stream parser for the parts of an .xlsx package and turns part paths,
 * relationships and cell references from text to values and back. A reader works in one of two
 * modes, told apart by whether it has a decoder. With the whole text held, the parser's character
 * offsets index that text, so elements can be cut out as they were written. When streamed, each
 * step goes through readNext(), which feeds another piece whenever the parser runs dry, and raw
 * text comes back empty. The functions after the reader keep no state.
 */
#include "xlsxpackage.h"

#include "formats/xmlerrorreason.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTextCodec>
#include <QXmlStreamWriter>

#include <sys/stat.h>

namespace Spreadsheet {

namespace {

QString decode(const QByteArray &data)
{
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

// The parser gets the decoded text, not the bytes, so that its characterOffset() counts in m_text.
// m_text is declared before m_xml and so is ready when m_xml is built from it.
RawXmlReader::RawXmlReader(const QByteArray &data)
    : m_text(decode(data))
    , m_xml(m_text)
{ }

RawXmlReader::RawXmlReader(std::function<QByteArray()> next)
    : m_next(std::move(next))
    // The pieces are read as UTF-8 whatever the document declares, as whole parts are; a
    // leading byte-order mark is dropped once, as decode() does.
    , m_decoder(QTextCodec::codecForMib(106)->makeDecoder(QTextCodec::IgnoreHeader))
{ }

// Defined here because the header only forward-declares QTextDecoder, and unique_ptr needs the
// complete type to delete it.
RawXmlReader::~RawXmlReader() = default;

// Gives the parser the next piece that holds text; false once the source has ended. The first
// empty piece clears m_next, so the source is not called again after its end.
bool RawXmlReader::feed()
{
    while (m_next) {
        const QByteArray piece = m_next();
        if (piece.isEmpty()) {
            m_next = nullptr;
            break;
        }
        QString text = m_decoder->toUnicode(piece);
        // A piece may end inside a multi-byte character. The decoder keeps those bytes for the
        // next call, so no text here does not mean the end: with C3 alone in one piece and A9
        // starting the next, the letter comes with the second.
        if (text.isEmpty())
            continue;
        if (!m_started && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        m_started = true;
        // Adds the length of the piece before, so this must come before m_piece is replaced.
        // Pieces of 10, 8 and 5 characters start at 0, 10 and 18.
        m_pieceStart += m_piece.size();
        m_piece = text;
        m_xml.addData(text);
        return true;
    }
    return false;
}

QXmlStreamReader::TokenType RawXmlReader::readNext()
{
    QXmlStreamReader::TokenType type = m_xml.readNext();
    // Running out of data is the one error the parser recovers from after addData(). When feed()
    // has nothing more the error stays, so a part cut short still ends as an error.
    while (type == QXmlStreamReader::Invalid && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
           && feed())
        type = m_xml.readNext();
    return type;
}

QString RawXmlReader::errorReason() const
{
    return m_decoder ? xmlErrorReason(m_xml, m_piece, m_pieceStart) : xmlErrorReason(m_xml, m_text);
}

// The steps below do what QXmlStreamReader's own do, through readNext().

bool RawXmlReader::readNextStartElement()
{
    // The parser's own version calls its own readNext(), which would stop with an error at the end
    // of a piece; it serves only where the whole text is held.
    if (!m_decoder)
        return m_xml.readNextStartElement();
    while (readNext() != QXmlStreamReader::Invalid) {
        if (m_xml.isEndElement())
            return false;
        if (m_xml.isStartElement())
            return true;
    }
    return false;
}

void RawXmlReader::skipCurrentElement()
{
    if (!m_decoder) {
        m_xml.skipCurrentElement();
        return;
    }
    // Counts the element the reader stands on, so the loop ends on that element's own end tag: for
    // <a><b/></a> the depth goes 1, 2, 1, 0.
    int depth = 1;
    while (depth && readNext() != QXmlStreamReader::Invalid) {
        if (m_xml.isEndElement())
            --depth;
        else if (m_xml.isStartElement())
            ++depth;
    }
}

QString RawXmlReader::readElementText(QXmlStreamReader::ReadElementTextBehaviour behaviour)
{
    if (!m_decoder)
        return m_xml.readElementText(behaviour);
    if (!m_xml.isStartElement())
        return QString();
    QString result;
    for (;;) {
        switch (readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            result += m_xml.text();
            break;
        case QXmlStreamReader::EndElement:
            return result;
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::StartElement:
            if (behaviour == QXmlStreamReader::SkipChildElements) {
                skipCurrentElement();
                break;
            }
            if (behaviour == QXmlStreamReader::IncludeChildElements) {
                result += readElementText(behaviour);
                break;
            }
            // Only a child element that is neither skipped nor included gets here, and it is
            // treated as unexpected.
            Q_FALLTHROUGH();
        default:
            // An error the parser already has is kept rather than overwritten. The text gathered
            // so far is returned either way, so only the parser's error state tells a failed read
            // from a whole one.
            if (m_xml.hasError() || behaviour == QXmlStreamReader::ErrorOnUnexpectedElement) {
                if (!m_xml.hasError())
                    m_xml.raiseError(QCoreApplication::translate("QXmlStream", "Expected character data."));
                return result;
            }
        }
    }
}

QString RawXmlReader::startTagText() const
{
    // At a start element the offset lies just past the tag's '>'. XML allows no bare '<' in
    // attribute values, so the last '<' before it opens this tag.
    const int end = int(m_xml.characterOffset());
    const int start = m_text.lastIndexOf(QLatin1Char('<'), end - 1);
    return start < 0 ? QString() : m_text.mid(start, end - start);
}

// The offset must be taken before reading on, since it is found from the parser's current
// position. It is -1 for a streamed reader, which textSince() answers with a null string.
int RawXmlReader::elementStart() const
{
    return m_text.lastIndexOf(QLatin1Char('<'), int(m_xml.characterOffset()) - 1);
}

QString RawXmlReader::textSince(int start) const
{
    return start < 0 ? QString() : m_text.mid(start, int(m_xml.characterOffset()) - start);
}

QString RawXmlReader::readRawElement()
{
    if (m_decoder) {
        skipCurrentElement();
        return QString();
    }
    // Both offsets are taken before the skip, which moves the parser to the element's end.
    const int end = int(m_xml.characterOffset());
    const int start = m_text.lastIndexOf(QLatin1Char('<'), end - 1);
    m_xml.skipCurrentElement();
    if (start < 0 || m_xml.hasError())
        return QString();
    return m_text.mid(start, int(m_xml.characterOffset()) - start);
}

// To be called while the reader is on the root's start tag. A streamed reader fills in the name
// and prefix but leaves startTag empty.
PartRoot RawXmlReader::root() const
{
    PartRoot root;
    root.startTag = startTagText();
    root.qualifiedName = m_xml.qualifiedName().toString();
    root.prefix = m_xml.prefix().toString();
    return root;
}

OpenFileState openFileState(const QFile &file)
{
    // Asked of the system each time: Qt keeps what it learnt of a file once.
    struct stat status;
    if (file.handle() < 0 || ::fstat(file.handle(), &status) != 0)
        return OpenFileState();
    // Seconds are widened to 64 bits before the multiplication, so that the nanoseconds fit.
    return OpenFileState {qint64(status.st_size),
                          qint64(status.st_mtim.tv_sec) * 1000000000 + qint64(status.st_mtim.tv_nsec)};
}

// A target with a leading slash counts from the package root, any other from the folder of the
// source part: "../media/a.png" in "xl/worksheets/sheet1.xml" gives "xl/media/a.png". The result
// has no leading slash.
QString xlsxPartPath(const QString &sourcePart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const int slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    return QDir::cleanPath(folder + target);
}

int sheetIdOf(const QString &sheetElement)
{
    static const QRegularExpression sheetIdPattern(QStringLiteral("\\bsheetId=\"(\\d+)\""));
    const QRegularExpressionMatch match = sheetIdPattern.match(sheetElement);
    // A number too large for an int also gives 0.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part stands for the package
// itself and gives "_rels/.rels".
QString xlsxRelationshipsPath(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString xlsxRelativeTarget(const QString &fromPart, const QString &toPart)
{
    const int slash = fromPart.lastIndexOf(QLatin1Char('/'));
    const QString folder = fromPart.left(slash + 1);
    // Only a part below the source's folder gets a relative target; others get one from the root,
    // so no ".." is needed. From "xl/workbook.xml", "xl/styles.xml" becomes "styles.xml" and
    // "docProps/app.xml" becomes "/docProps/app.xml". xlsxPartPath() resolves both forms.
    if (!folder.isEmpty() && toPart.startsWith(folder))
        return toPart.mid(folder.size());
    return QLatin1Char('/') + toPart;
}

QVector<Relationship> parseRelationships(const QByteArray &data, bool *ok)
{
    QVector<Relationship> relationships;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        relationships.append(Relationship {attributes.value(QLatin1String("Id")).toString(),
                                           attributes.value(QLatin1String("Type")).toString(),
                                           attributes.value(QLatin1String("Target")).toString(),
                                           attributes.value(QLatin1String("TargetMode")).toString()});
    }
    // After an error the relationships read before it are still returned, so a caller that needs
    // them all must check ok.
    if (ok)
        *ok = !xml.hasError();
    return relationships;
}

QByteArray relationshipsXml(const QVector<Relationship> &relationships)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("Relationships"));
    // Applies to the element just opened, so it must follow its start; the children then inherit
    // the namespace.
    xml.writeDefaultNamespace(QString::fromLatin1(XlsxNamespace::package));
    for (const Relationship &relationship : relationships) {
        xml.writeStartElement(QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), relationship.id);
        xml.writeAttribute(QStringLiteral("Type"), relationship.type);
        xml.writeAttribute(QStringLiteral("Target"), relationship.target);
        if (!relationship.targetMode.isEmpty())
            xml.writeAttribute(QStringLiteral("TargetMode"), relationship.targetMode);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

QString cellReference(int row, int column)
{
    QString letters;
    // Letters count from 1 with no zero digit, hence the n - 1 in each step. Column 27 starts as n
    // = 28, gives 'B', then n = 1 gives 'A': "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar('A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

QString rangeReference(const CellRange &range)
{
    const QString first = cellReference(range.firstRow, range.firstColumn);
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        return first;
    return first + QLatin1Char(':') + cellReference(range.lastRow, range.lastColumn);
}

namespace {

// Takes letters of either case and then digits, each with an optional '$' before it, and nothing
// after. The results are zero-based, "$B$12" giving row 11 and column 1, and are written only on
// success.
template<typename Character>
bool parseReference(const Character *reference, int size, int *row, int *column)
{
    qint64 columnNumber = 0, rowNumber = 0;
    int i = 0;
    if (i < size && reference[i] == Character('$'))
        ++i;
    const int lettersStart = i;
    for (; i < size; ++i) {
        const auto c = ushort(reference[i]);
        if (c >= 'A' && c <= 'Z')
            columnNumber = columnNumber * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            columnNumber = columnNumber * 26 + (c - 'a' + 1);
        else
            break;
        // Checked at each letter, as the row is at each digit, so that long input can't overflow.
        // These bounds only keep the numbers within an int; a caller must still compare them with
        // the book's own limits.
        if (columnNumber > 1 << 20)
            return false;
    }
    if (i == lettersStart)
        return false;
    if (i < size && reference[i] == Character('$'))
        ++i;
    const int digitsStart = i;
    for (; i < size; ++i) {
        const auto c = ushort(reference[i]);
        if (c < '0' || c > '9')
            return false;
        rowNumber = rowNumber * 10 + (c - '0');
        if (rowNumber > 1 << 24)
            return false;
    }
    if (i == digitsStart || rowNumber < 1)
        return false;
    *row = int(rowNumber - 1);
    *column = int(columnNumber - 1);
    return true;
}

} // namespace

bool parseCellReference(const QStringRef &reference, int *row, int *column)
{
    return parseReference(reinterpret_cast<const ushort *>(reference.unicode()), reference.size(), row, column);
}

bool parseCellReference(const char *reference, int size, int *row, int *column)
{
    return parseReference(reinterpret_cast<const uchar *>(reference), size, row, column);
}

// A single cell gives a range of that cell alone. Corners may come in any order: "B5:A2" gives
// rows 1 to 4 and columns 0 to 1. Whole columns such as "A:C" are refused for lack of a row, and
// range is left untouched on failure.
bool parseRangeReference(const QString &reference, CellRange *range)
{
    const int colon = reference.indexOf(QLatin1Char(':'));
    const QStringRef first = colon < 0 ? QStringRef(&reference) : reference.leftRef(colon);
    const QStringRef last = colon < 0 ? QStringRef(&reference) : reference.midRef(colon + 1);
    CellRange parsed;
    if (!parseCellReference(first, &parsed.firstRow, &parsed.firstColumn)
        || !parseCellReference(last, &parsed.lastRow, &parsed.lastColumn))
        return false;
    if (parsed.lastRow < parsed.firstRow)
        std::swap(parsed.firstRow, parsed.lastRow);
    if (parsed.lastColumn < parsed.firstColumn)
        std::swap(parsed.firstColumn, parsed.lastColumn);
    *range = parsed;
    return true;
}

// An absent attribute gives an empty value and so counts as false.
bool xmlBoolean(const QStringRef &value)
{
    return value == QLatin1String("1") || value == QLatin1String("true");
}

} // namespace Spreadsheet
