#include "xlsxreader.h"

#include "../book.h"
#include "../font.h"
#include "../format.h"
#include "../numberformats.h"
#include "../sheet.h"
#include "xlsxpackage.h"
#include "xlsxstyles.h"
#include "ziparchive.h"

#include "core/dates.h"
#include "formats/xmlentities.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace Spreadsheet {

namespace {

using Attributes = QXmlStreamAttributes;

const QLatin1String compoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

// Strings in parts escape characters that XML cannot hold as _xHHHH_.
QString decodeEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    int last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.midRef(last, match.capturedStart() - last);
        result += QChar(match.capturedRef(1).toUShort(nullptr, 16));
        last = match.capturedEnd();
    }
    result += text.midRef(last);
    return result;
}

QString attributesText(const Attributes &attributes)
{
    QString text;
    for (const QXmlStreamAttribute &attribute : attributes) {
        QString value = attribute.value().toString();
        value.replace(QLatin1Char('&'), QLatin1String("&amp;"))
            .replace(QLatin1Char('<'), QLatin1String("&lt;"))
            .replace(QLatin1Char('"'), QLatin1String("&quot;"));
        text += QLatin1Char(' ') + attribute.qualifiedName().toString() + QStringLiteral("=\"") + value
            + QLatin1Char('"');
    }
    return text;
}

// The text of a string item or inline string: its t elements and runs, without phonetic runs.
QString readStringItem(QXmlStreamReader &xml)
{
    QString text;
    int phoneticDepth = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("rPh")) {
                ++phoneticDepth;
                ++depth;
            } else if (xml.name() == QLatin1String("t") && phoneticDepth == 0) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == QLatin1String("rPh"))
                --phoneticDepth;
            --depth;
            break;
        default:
            break;
        }
    }
    return decodeEscapes(text);
}

class Reader
{
public:
    Reader(Book *book, XlsxSource *source, const SheetChoice &choice)
        : m_book(book)
        , m_source(source)
        , m_choice(choice)
    { }

    bool read(const QByteArray &data, QString *error);

private:
    // The bytes of a part. A part that cannot be read, is too large or is missing while
    // required leaves an error behind.
    QByteArray part(const QString &path, bool required);
    void fail(const QString &problem);
    // Records a parse error of the part that xml read.
    bool checkParsed(const QXmlStreamReader &xml, const QString &path);
    QVector<Relationship> relationshipsOf(const QString &path);
    void readContentTypes();
    bool readWorkbook(QVector<QPair<QString, QString>> *sheets, QVector<QString> *sheetElements);
    void readStyles();
    void readFont(QXmlStreamReader &xml, Font *font);
    Fill readFill(QXmlStreamReader &xml);
    Border readBorder(QXmlStreamReader &xml);
    void readCellFormat(QXmlStreamReader &xml, Format *format);
    void readSharedStrings();
    bool readSheet(Sheet *sheet, XlsxSheetPart *part);
    void readSheetData(QXmlStreamReader &xml, Sheet *sheet);
    void readCell(QXmlStreamReader &xml, Sheet *sheet, int row, int *column);
    Format *formatAt(const QStringRef &index) const;

    Book *m_book;
    XlsxSource *m_source;
    const SheetChoice &m_choice;
    ZipArchive m_zip;
    QString m_error;
};

QByteArray Reader::part(const QString &path, bool required)
{
    if (!m_zip.contains(path)) {
        if (required)
            fail(QStringLiteral("part '%1' is missing").arg(path));
        return QByteArray();
    }
    bool ok = false;
    const QByteArray data = m_zip.read(path, &ok);
    if (!ok) {
        fail(m_zip.errorString());
        return QByteArray();
    }
    if (xmlEntityExpansion(data) > maxXmlEntityExpansion) {
        fail(QStringLiteral("part '%1' declares entities that expand to more than %2 characters")
                 .arg(path)
                 .arg(maxXmlEntityExpansion));
        return QByteArray();
    }
    return data;
}

void Reader::fail(const QString &problem)
{
    if (m_error.isEmpty())
        m_error = problem;
}

bool Reader::checkParsed(const QXmlStreamReader &xml, const QString &path)
{
    if (!xml.hasError())
        return true;
    fail(QStringLiteral("part '%1' is damaged: %2 at line %3")
             .arg(path, xml.errorString())
             .arg(xml.lineNumber()));
    return false;
}

QVector<Relationship> Reader::relationshipsOf(const QString &path)
{
    const QString relationshipsPath = xlsxRelationshipsPath(path);
    const QByteArray data = part(relationshipsPath, false);
    if (data.isNull())
        return {};
    bool ok = false;
    const QVector<Relationship> relationships = parseRelationships(data, &ok);
    if (!ok)
        fail(QStringLiteral("part '%1' is damaged").arg(relationshipsPath));
    return relationships;
}

bool Reader::read(const QByteArray &data, QString *error)
{
    if (data.startsWith(compoundFileSignature.latin1())) {
        const QByteArray encrypted
            = QByteArray::fromRawData("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e", 31);
        *error = data.contains(encrypted) ? QStringLiteral("encrypted workbook")
                                          : QStringLiteral("not an .xlsx workbook (an .xls file?)");
        return false;
    }
    if (!data.startsWith("PK") || !m_zip.openData(data)) {
        *error = QStringLiteral("not a workbook");
        return false;
    }
    m_source->archive = data;
    const auto failed = [&]() {
        if (m_error.isEmpty())
            return false;
        *error = m_error;
        return true;
    };
    readContentTypes();
    m_source->workbookPath = QStringLiteral("xl/workbook.xml");
    for (const Relationship &relationship : relationshipsOf(QString())) {
        if (relationship.type == QLatin1String(XlsxRelation::officeDocument))
            m_source->workbookPath = xlsxPartPath(QString(), relationship.target);
    }
    if (failed())
        return false;
    if (!m_zip.contains(m_source->workbookPath)) {
        *error = QStringLiteral("not a workbook: no workbook part");
        return false;
    }
    m_source->workbookRelationships = relationshipsOf(m_source->workbookPath);
    QVector<QPair<QString, QString>> sheets; // name, relationship id
    QVector<QString> sheetElements;
    if (!readWorkbook(&sheets, &sheetElements) || failed()) {
        if (!failed())
            *error = QStringLiteral("damaged workbook part");
        return false;
    }
    for (const Relationship &relationship : qAsConst(m_source->workbookRelationships)) {
        const QString path = xlsxPartPath(m_source->workbookPath, relationship.target);
        if (relationship.type == QLatin1String(XlsxRelation::styles))
            m_source->stylesPath = path;
        else if (relationship.type == QLatin1String(XlsxRelation::sharedStrings))
            m_source->sharedStringsPath = path;
    }
    readStyles();
    readSharedStrings();
    if (failed())
        return false;
    int wanted = -1;
    if (m_choice) {
        QStringList names;
        for (const auto &sheet : qAsConst(sheets))
            names.append(sheet.first);
        wanted = m_choice(names);
    }
    for (int i = 0; i < sheets.size(); ++i) {
        const Relationship *relationship = nullptr;
        for (const Relationship &candidate : qAsConst(m_source->workbookRelationships)) {
            if (candidate.id == sheets.at(i).second)
                relationship = &candidate;
        }
        SheetType type = SheetType::Worksheet;
        if (relationship && relationship->type == QLatin1String(XlsxRelation::chartsheet))
            type = SheetType::Chart;
        else if (relationship && relationship->type == QLatin1String(XlsxRelation::dialogsheet))
            type = SheetType::Dialog;
        else if (relationship && relationship->type == QLatin1String(XlsxRelation::macrosheet))
            type = SheetType::Macro;
        Sheet *sheet = m_book->appendSheet(sheets.at(i).first, type);
        XlsxSheetPart sheetPart;
        sheetPart.relationshipId = sheets.at(i).second;
        sheetPart.sheetElement = sheetElements.at(i);
        if (relationship)
            sheetPart.path = xlsxPartPath(m_source->workbookPath, relationship->target);
        if (type == SheetType::Worksheet && relationship && (!m_choice || i == wanted)
            && !readSheet(sheet, &sheetPart)) {
            *error = m_error.isEmpty() ? QStringLiteral("damaged sheet '%1'").arg(sheet->name())
                                       : QStringLiteral("damaged sheet '%1': %2").arg(sheet->name(), m_error);
            return false;
        }
        m_source->sheetParts.insert(sheet, sheetPart);
    }
    return true;
}

void Reader::readContentTypes()
{
    const QString path = QStringLiteral("[Content_Types].xml");
    const QByteArray data = part(path, false);
    if (data.isNull())
        return;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const Attributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("Default"))
            m_source->contentTypes.append(
                ContentTypeEntry {true, attributes.value(QLatin1String("Extension")).toString(),
                                  attributes.value(QLatin1String("ContentType")).toString()});
        else if (xml.name() == QLatin1String("Override"))
            m_source->contentTypes.append(
                ContentTypeEntry {false, attributes.value(QLatin1String("PartName")).toString(),
                                  attributes.value(QLatin1String("ContentType")).toString()});
    }
    checkParsed(xml, path);
}

bool Reader::readWorkbook(QVector<QPair<QString, QString>> *sheets, QVector<QString> *sheetElements)
{
    RawXmlReader raw(part(m_source->workbookPath, true));
    QXmlStreamReader &xml = raw.xml();
    if (!xml.readNextStartElement()) {
        checkParsed(xml, m_source->workbookPath);
        return false;
    }
    m_source->workbookRoot = raw.root();
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (name == QLatin1String("sheets")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("sheet")) {
                    const int start = raw.elementStart();
                    const Attributes attributes = xml.attributes();
                    sheets->append(qMakePair(
                        attributes.value(QLatin1String("name")).toString(),
                        attributes.value(QLatin1String(XlsxNamespace::relationships), QLatin1String("id"))
                            .toString()));
                    xml.skipCurrentElement();
                    sheetElements->append(raw.textSince(start));
                    continue;
                }
                xml.skipCurrentElement();
            }
            m_source->workbookElements.append(RawElement {name, QString()});
        } else if (name == QLatin1String("calcPr")) {
            m_source->calcAttributes = xml.attributes();
            xml.skipCurrentElement();
            m_source->workbookElements.append(RawElement {name, QString()});
        } else {
            if (name == QLatin1String("workbookPr"))
                m_source->date1904 = xmlBoolean(xml.attributes().value(QLatin1String("date1904")));
            m_source->workbookElements.append(RawElement {name, raw.readRawElement()});
        }
    }
    m_book->setDate1904(m_source->date1904);
    return checkParsed(xml, m_source->workbookPath);
}

void Reader::readStyles()
{
    if (m_source->stylesPath.isEmpty())
        return;
    RawXmlReader raw(part(m_source->stylesPath, true));
    QXmlStreamReader &xml = raw.xml();
    if (!xml.readNextStartElement()) {
        checkParsed(xml, m_source->stylesPath);
        return;
    }
    m_source->stylesRoot = raw.root();
    m_book->clearFontsAndFormats();
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (name == QLatin1String("numFmts")) {
            while (xml.readNextStartElement()) {
                const Attributes attributes = xml.attributes();
                m_book->setCustomNumFormat(attributes.value(QLatin1String("numFmtId")).toInt(),
                                           attributes.value(QLatin1String("formatCode")).toString());
                xml.skipCurrentElement();
            }
        } else if (name == QLatin1String("fonts")) {
            while (xml.readNextStartElement()) {
                const int start = raw.elementStart();
                Font *font = m_book->addFont();
                readFont(xml, font);
                font->setSourceRecord(raw.textSince(start));
            }
        } else if (name == QLatin1String("fills")) {
            while (xml.readNextStartElement()) {
                const int start = raw.elementStart();
                m_source->fills.append(readFill(xml));
                m_source->fillXml.append(raw.textSince(start));
            }
        } else if (name == QLatin1String("borders")) {
            while (xml.readNextStartElement()) {
                const int start = raw.elementStart();
                m_source->borders.append(readBorder(xml));
                m_source->borderXml.append(raw.textSince(start));
            }
        } else if (name == QLatin1String("cellXfs")) {
            while (xml.readNextStartElement()) {
                const int start = raw.elementStart();
                Format *format = m_book->addFormat();
                readCellFormat(xml, format);
                format->setSourceRecord(raw.textSince(start));
            }
        } else {
            m_source->stylesElements.append(RawElement {name, raw.readRawElement()});
            continue;
        }
        m_source->stylesElements.append(RawElement {name, QString()});
    }
    if (m_book->fontCount() == 0)
        m_book->addFont();
    if (m_book->formatCount() == 0)
        m_book->addFormat();
    checkParsed(xml, m_source->stylesPath);
}

void Reader::readFont(QXmlStreamReader &xml, Font *font)
{
    // A font names only what differs from the defaults; nothing is taken from another font.
    font->setName(QString());
    font->setSize(11);
    font->setBold(false);
    font->setItalic(false);
    font->setStrikeOut(false);
    font->setUnderline(0);
    font->setColor(Color());
    while (xml.readNextStartElement()) {
        const QStringRef name = xml.name();
        const Attributes attributes = xml.attributes();
        const QStringRef value = attributes.value(QLatin1String("val"));
        const bool on = !attributes.hasAttribute(QLatin1String("val")) || xmlBoolean(value);
        if (name == QLatin1String("b"))
            font->setBold(on);
        else if (name == QLatin1String("i"))
            font->setItalic(on);
        else if (name == QLatin1String("strike"))
            font->setStrikeOut(on);
        else if (name == QLatin1String("u"))
            font->setUnderline(value.isEmpty() || value == QLatin1String("single") ? 1
                                   : value == QLatin1String("double")              ? 2
                                   : value == QLatin1String("singleAccounting")    ? 3
                                   : value == QLatin1String("doubleAccounting")    ? 4
                                                                                   : 0);
        else if (name == QLatin1String("sz"))
            font->setSize(value.toDouble());
        else if (name == QLatin1String("name"))
            font->setName(value.toString());
        else if (name == QLatin1String("color"))
            font->setColor(readColor(attributes));
        xml.skipCurrentElement();
    }
}

Fill Reader::readFill(QXmlStreamReader &xml)
{
    Fill fill;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("patternFill")) {
            fill.pattern = fillPatternFromName(xml.attributes().value(QLatin1String("patternType")));
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("fgColor"))
                    fill.foreground = readColor(xml.attributes());
                else if (xml.name() == QLatin1String("bgColor"))
                    fill.background = readColor(xml.attributes());
                xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return fill;
}

Border Reader::readBorder(QXmlStreamReader &xml)
{
    Border border;
    while (xml.readNextStartElement()) {
        BorderSide *side = nullptr;
        const QStringRef name = xml.name();
        if (name == QLatin1String("left") || name == QLatin1String("start"))
            side = &border.left;
        else if (name == QLatin1String("right") || name == QLatin1String("end"))
            side = &border.right;
        else if (name == QLatin1String("top"))
            side = &border.top;
        else if (name == QLatin1String("bottom"))
            side = &border.bottom;
        if (!side) {
            xml.skipCurrentElement();
            continue;
        }
        side->style = borderStyleFromName(xml.attributes().value(QLatin1String("style")));
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("color"))
                side->color = readColor(xml.attributes());
            xml.skipCurrentElement();
        }
    }
    return border;
}

void Reader::readCellFormat(QXmlStreamReader &xml, Format *format)
{
    const Attributes attributes = xml.attributes();
    format->setNumFormat(attributes.value(QLatin1String("numFmtId")).toInt());
    if (Font *font = m_book->font(attributes.value(QLatin1String("fontId")).toInt()))
        format->setFont(font);
    const int fill = attributes.value(QLatin1String("fillId")).toInt();
    if (fill >= 0 && fill < m_source->fills.size())
        format->setFill(m_source->fills.at(fill));
    const int border = attributes.value(QLatin1String("borderId")).toInt();
    if (border >= 0 && border < m_source->borders.size())
        format->setBorder(m_source->borders.at(border));
    while (xml.readNextStartElement()) {
        const Attributes inner = xml.attributes();
        if (xml.name() == QLatin1String("alignment")) {
            if (inner.hasAttribute(QLatin1String("horizontal")))
                format->setAlignH(horizontalAlignmentFromName(inner.value(QLatin1String("horizontal"))));
            if (inner.hasAttribute(QLatin1String("vertical")))
                format->setAlignV(verticalAlignmentFromName(inner.value(QLatin1String("vertical"))));
            format->setWrap(xmlBoolean(inner.value(QLatin1String("wrapText"))));
            format->setRotation(inner.value(QLatin1String("textRotation")).toInt());
            format->setIndent(inner.value(QLatin1String("indent")).toInt());
            format->setShrinkToFit(xmlBoolean(inner.value(QLatin1String("shrinkToFit"))));
        } else if (xml.name() == QLatin1String("protection")) {
            if (inner.hasAttribute(QLatin1String("locked")))
                format->setLocked(xmlBoolean(inner.value(QLatin1String("locked"))));
            format->setHidden(xmlBoolean(inner.value(QLatin1String("hidden"))));
        }
        xml.skipCurrentElement();
    }
}

void Reader::readSharedStrings()
{
    if (m_source->sharedStringsPath.isEmpty())
        return;
    RawXmlReader raw(part(m_source->sharedStringsPath, true));
    QXmlStreamReader &xml = raw.xml();
    if (!xml.readNextStartElement()) {
        checkParsed(xml, m_source->sharedStringsPath);
        return;
    }
    m_source->sharedStringsRoot = raw.root();
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("si")) {
            xml.skipCurrentElement();
            continue;
        }
        const int start = raw.elementStart();
        m_source->sharedStrings.append(readStringItem(xml));
        m_source->sharedStringXml.append(raw.textSince(start));
    }
    checkParsed(xml, m_source->sharedStringsPath);
}

Format *Reader::formatAt(const QStringRef &index) const
{
    Format *format = index.isEmpty() ? nullptr : m_book->format(index.toInt());
    return format ? format : m_book->defaultFormat();
}

bool Reader::readSheet(Sheet *sheet, XlsxSheetPart *part)
{
    const QByteArray data = this->part(part->path, true);
    if (data.isNull())
        return false;
    RawXmlReader raw(data);
    part->relationships = relationshipsOf(part->path);
    QXmlStreamReader &xml = raw.xml();
    if (!xml.readNextStartElement()) {
        checkParsed(xml, part->path);
        return false;
    }
    part->root = raw.root();
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (name == QLatin1String("sheetData")) {
            readSheetData(xml, sheet);
        } else if (name == QLatin1String("dimension")) {
            xml.skipCurrentElement();
        } else if (name == QLatin1String("cols")) {
            struct ColumnSpan
            {
                int first, last;
                double width;
                Format *format;
                bool hidden;
            };
            QVector<ColumnSpan> spans;
            while (xml.readNextStartElement()) {
                const Attributes attributes = xml.attributes();
                const int first = attributes.value(QLatin1String("min")).toInt() - 1;
                const int last
                    = qMin(attributes.value(QLatin1String("max")).toInt(), m_book->maxColumns()) - 1;
                const double width = attributes.hasAttribute(QLatin1String("width"))
                    ? attributes.value(QLatin1String("width")).toDouble()
                    : -1;
                Format *format = attributes.hasAttribute(QLatin1String("style"))
                    ? formatAt(attributes.value(QLatin1String("style")))
                    : nullptr;
                if (first >= 0 && last >= first)
                    spans.append(ColumnSpan {first, last, width, format,
                                             xmlBoolean(attributes.value(QLatin1String("hidden")))});
                xml.skipCurrentElement();
            }
            // A later span wins; each column is set once however many spans cover it.
            std::set<int> open;
            int low = m_book->maxColumns(), high = -1;
            for (const ColumnSpan &span : qAsConst(spans)) {
                low = std::min(low, span.first);
                high = std::max(high, span.last);
            }
            for (int column = low; column <= high; ++column)
                open.insert(open.end(), column);
            for (auto span = spans.crbegin(); span != spans.crend() && !open.empty(); ++span) {
                for (auto it = open.lower_bound(span->first); it != open.end() && *it <= span->last;
                     it = open.erase(it))
                    sheet->setCol(*it, *it, span->width, span->format, span->hidden);
            }
        } else if (name == QLatin1String("mergeCells")) {
            while (xml.readNextStartElement()) {
                CellRange range;
                if (parseRangeReference(xml.attributes().value(QLatin1String("ref")).toString(), &range))
                    sheet->setMerge(range.firstRow, range.lastRow, range.firstColumn, range.lastColumn);
                xml.skipCurrentElement();
            }
        } else if (name == QLatin1String("hyperlinks")) {
            while (xml.readNextStartElement()) {
                const Attributes attributes = xml.attributes();
                Hyperlink link;
                const QString id
                    = attributes.value(QLatin1String(XlsxNamespace::relationships), QLatin1String("id"))
                          .toString();
                for (const Relationship &relationship : qAsConst(part->relationships)) {
                    if (!id.isEmpty() && relationship.id == id)
                        link.target = relationship.target;
                }
                const QString location = attributes.value(QLatin1String("location")).toString();
                if (!location.isEmpty())
                    link.target += QLatin1Char('#') + location;
                link.tooltip = attributes.value(QLatin1String("tooltip")).toString();
                if (parseRangeReference(attributes.value(QLatin1String("ref")).toString(), &link.range)
                    && link.range.lastRow < m_book->maxRows() && link.range.lastColumn < m_book->maxColumns())
                    sheet->addHyperlinkRecord(link);
                xml.skipCurrentElement();
            }
        } else {
            part->keptElements.append(RawElement {name, raw.readRawElement()});
            continue;
        }
        part->keptElements.append(RawElement {name, QString()});
    }
    return checkParsed(xml, part->path) && m_error.isEmpty();
}

void Reader::readSheetData(QXmlStreamReader &xml, Sheet *sheet)
{
    int row = -1;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("row")) {
            xml.skipCurrentElement();
            continue;
        }
        const Attributes attributes = xml.attributes();
        row = attributes.hasAttribute(QLatin1String("r")) ? attributes.value(QLatin1String("r")).toInt() - 1
                                                          : row + 1;
        const bool customHeight = xmlBoolean(attributes.value(QLatin1String("customHeight")));
        const double height = customHeight ? attributes.value(QLatin1String("ht")).toDouble() : -1;
        const bool hidden = xmlBoolean(attributes.value(QLatin1String("hidden")));
        Format *format = xmlBoolean(attributes.value(QLatin1String("customFormat")))
            ? formatAt(attributes.value(QLatin1String("s")))
            : nullptr;
        if (row >= 0 && (height >= 0 || hidden || format))
            sheet->setRow(row, height, format, hidden);
        int column = -1;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("c"))
                readCell(xml, sheet, row, &column);
            else
                xml.skipCurrentElement();
        }
    }
}

void Reader::readCell(QXmlStreamReader &xml, Sheet *sheet, int row, int *column)
{
    const Attributes attributes = xml.attributes();
    int cellRow = row;
    if (!attributes.hasAttribute(QLatin1String("r"))
        || !parseCellReference(attributes.value(QLatin1String("r")), &cellRow, column))
        ++*column;
    const QStringRef type = attributes.value(QLatin1String("t"));
    Cell cell;
    cell.format = formatAt(attributes.value(QLatin1String("s")));
    QString value;
    bool hasValue = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("v")) {
            value = xml.readElementText();
            hasValue = true;
        } else if (xml.name() == QLatin1String("f")) {
            cell.hasFormula = true;
            const Attributes formulaAttributes = xml.attributes();
            cell.formulaAttributes = attributesText(formulaAttributes);
            cell.formula = xml.readElementText();
        } else if (xml.name() == QLatin1String("is")) {
            cell.type = CellType::String;
            cell.text = readStringItem(xml);
        } else {
            xml.skipCurrentElement();
        }
    }
    if (hasValue) {
        if (type == QLatin1String("s")) {
            const int index = value.toInt();
            if (index >= 0 && index < m_source->sharedStrings.size()) {
                cell.type = CellType::String;
                cell.text = m_source->sharedStrings.at(index);
            }
        } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
            cell.type = CellType::String;
            cell.text = decodeEscapes(value);
        } else if (type == QLatin1String("b")) {
            cell.type = CellType::Boolean;
            cell.number = value.trimmed() == QLatin1String("1") || value.trimmed() == QLatin1String("true");
        } else if (type == QLatin1String("e")) {
            cell.type = CellType::Error;
            cell.error = quint8(errorCode(value.trimmed()));
        } else if (type == QLatin1String("d")) {
            const QString text = value.trimmed();
            const QDateTime moment = parseIsoDateTime(text);
            const QTime time = moment.isValid() ? moment.time() : QTime::fromString(text, Qt::ISODateWithMs);
            double serial = 0;
            const bool packed = moment.isValid()
                ? m_book->datePack(moment.date().year(), moment.date().month(), moment.date().day(),
                                   time.hour(), time.minute(), time.second(), time.msec(), &serial)
                : time.isValid()
                    && m_book->datePack(0, 0, 0, time.hour(), time.minute(), time.second(), time.msec(),
                                        &serial);
            if (packed) {
                cell.type = CellType::Number;
                cell.number = serial;
                cell.isoDate = true;
                cell.text = text;
            } else {
                // A moment that no serial number holds (before 1900, say) stays as it was written.
                cell.type = CellType::String;
                cell.text = text;
            }
        } else {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok) {
                cell.type = CellType::Number;
                cell.number = number;
            }
        }
    }
    if (cellRow >= 0 && *column >= 0)
        sheet->setCell(cellRow, *column, cell);
}

} // namespace

bool readXlsx(Book *book, const QByteArray &data, QString *error, const SheetChoice &choice)
{
    auto source = std::make_unique<XlsxSource>();
    Reader reader(book, source.get(), choice);
    if (!reader.read(data, error))
        return false;
    book->setSource(std::move(source));
    return true;
}

} // namespace Spreadsheet
