#include "xlsxreader.h"

#include "../book.h"
#include "../font.h"
#include "../format.h"
#include "../numberformats.h"
#include "../sheet.h"
#include "../sheettextrows.h"
#include "../sheetvalues.h"
#include "entryreadahead.h"
#include "knownsheetparts.h"
#include "latesheetscan.h"
#include "sheetdatascanner.h"
#include "xlsxpackage.h"
#include "xlsxrowbatch.h"
#include "xlsxstyles.h"
#include "ziparchive.h"

#include "core/batchpipeline.h"
#include "core/dataset.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "core/textutil.h"
#include "formats/input/rowbudget.h"
#include "formats/progresssink.h"
#include "formats/xmlentities.h"
#include "formats/xmlerrorreason.h"
#include "services/memoryguard.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace Spreadsheet {

namespace {

using Attributes = QXmlStreamAttributes;

const QLatin1String compoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
// Pieces of a sheet inflated ahead of what is done with them.
constexpr int readAheadPieces = 8;

QString attributesText(const Attributes &attributes)
{
    QString text;
    for (const QXmlStreamAttribute &attribute : attributes) {
        text += QLatin1Char(' ') + attribute.qualifiedName().toString() + QStringLiteral("=\"")
            + xmlEscape(attribute.value().toString()) + QLatin1Char('"');
    }
    return text;
}

// The text of a string item or inline string: its t elements and runs, without phonetic runs.
QString readStringItem(RawXmlReader &raw)
{
    QXmlStreamReader &xml = raw.xml();
    QString text;
    int phoneticDepth = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (raw.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("rPh")) {
                ++phoneticDepth;
                ++depth;
            } else if (xml.name() == QLatin1String("t") && phoneticDepth == 0) {
                text += raw.readElementText(QXmlStreamReader::IncludeChildElements);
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
    return decodeXlsxEscapes(text);
}

// Whether a part can be streamed: 1 when the bytes before its root element hold no document
// type declaration, 0 when they hold one or are not plain UTF-8 markup (the part is then read
// whole, with its entities counted), -1 when more bytes are needed to tell.
int streamablePrologue(const QByteArray &head)
{
    const int size = head.size();
    int i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (i < size
               && (head.at(i) == ' ' || head.at(i) == '\t' || head.at(i) == '\r' || head.at(i) == '\n'))
            ++i;
        if (i + 4 > size)
            return -1;
        if (head.at(i) != '<')
            return 0;
        if (head.at(i + 1) == '?') {
            const int end = head.indexOf("?>", i + 2);
            if (end < 0)
                return -1;
            i = end + 2;
        } else if (head.at(i + 1) == '!') {
            if (!head.mid(i, 4).startsWith("<!--"))
                return 0;
            const int end = head.indexOf("-->", i + 4);
            if (end < 0)
                return -1;
            i = end + 3;
        } else {
            return 1;
        }
    }
}

// The qualified name of the start tag that tag's text begins with.
QByteArray tagName(const QByteArray &tag)
{
    int end = 1;
    while (end < tag.size() && !strchr(" \t\r\n/>", tag.at(end)))
        ++end;
    return tag.mid(1, end - 1);
}

class XlsxReader
{
public:
    XlsxReader(Book *book, XlsxSource *source, const SheetChoice &choice, SheetValues *values = nullptr)
        : m_book(book)
        , m_source(source)
        , m_choice(choice)
        , m_values(values)
    { }

    bool read(const QByteArray &data, QString *error);
    // The same from the file at path, which is not read whole: the source holds it open for an
    // update to copy.
    bool readFile(const QString &path, QString *error);
    // Reads the chosen sheet's values from the file, streaming the shared strings and the sheet.
    bool readValues(const QString &path, int *chosen, QString *error);

private:
    // The bytes of a part. A part that cannot be read, is too large or is missing while
    // required leaves an error behind.
    QByteArray part(const QString &path, bool required);
    bool entitiesBounded(const QString &path, const QByteArray &data);
    // A reader of a required part, streamed unless its prologue asks for it to be read whole;
    // null after a failure. endStream() then reads what the parser left and tells whether
    // the part was whole.
    std::unique_ptr<RawXmlReader> streamedPart(const QString &path);
    bool endStream();
    bool readWorkbookParts(int *chosen, QString *error);
    // Opens file and its archive, or says why it is no workbook.
    bool openFile(QFile &file, QString *error);
    void fail(const QString &problem);
    // Records a parse error of the part that xml read.
    // raw, where the part is read through one, names a character the parser stopped at.
    bool checkParsed(const QXmlStreamReader &xml, const QString &path, const RawXmlReader *raw = nullptr);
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
    // The rows that the scan of the chosen sheet kept apart, read as its rows.
    bool readRowsLeft(Sheet *sheet, const XlsxSheetPart &part);
    // The elements of a sheet part, from its root on; whole tells whether a streamed part was
    // read whole.
    bool readSheetElements(RawXmlReader &raw, Sheet *sheet, XlsxSheetPart *part,
                           const std::function<bool()> &whole);
    // The chosen sheet's rows straight into a table, parsed in batches on threads while the part
    // is inflated; the markup around them is read as the part's. False, with the rows left to
    // the other reading, for a part this one does not take.
    bool readSheetInBatches(Sheet *sheet, XlsxSheetPart *part);
    // Whether the workbook's calculation chain lists a cell of the sheet with that id, or one
    // whose sheet it does not tell.
    bool calcChainLists(int sheetId);
    // The chosen sheet's part for an update, its rows scanned and not kept; the whole part when
    // it can't be scanned. Null after a failure.
    QByteArray scannedSheetPart(Sheet *sheet, XlsxSheetPart *part);
    // For an update that writes a large sheet's rows anew: the markup before its rows, closed,
    // with the rest of the scan left running on a thread of its own in part->lateScan. Null,
    // with nothing failed, where the scan is to be done here.
    QByteArray lateScannedSheetPart(Sheet *sheet, XlsxSheetPart *part);
    // For the same update of a part this program wrote, unchanged since: the markup around its
    // rows, scanned as the part would be. Null where the part is not known so.
    QByteArray knownSheetPart(const XlsxSheetPart *part);
    // Puts what a late scan found into sheet and part, as a scan done here would have.
    bool readLateScan(const SheetDataScanner &scanner, Sheet *sheet, XlsxSheetPart *part, QString *reason);
    void readSheetData(RawXmlReader &raw, Sheet *sheet);
    void readCell(RawXmlReader &raw, Sheet *sheet, int row, int *column);
    void storeValue(int row, int column, const Cell &cell, int sharedString);
    bool isDateFormat(const Format *format);
    Format *formatAt(const QStringRef &index) const;

public:
    ChosenCells chosenCells = ChosenCells::Read;
    // Set when the chosen sheet's rows go straight into a table; done once they went.
    SheetRowsRead *m_rows = nullptr;
    bool m_rowsDone = false;

private:
    Book *m_book;
    XlsxSource *m_source;
    const SheetChoice &m_choice;
    // Set when only the chosen sheet's values are read.
    SheetValues *m_values;
    int m_sharedCount = 0;
    QVector<qint8> m_dateFormats; // by format index: -1 not known yet, else whether a date
    bool m_sheetDataSeen = false;
    QByteArray m_rowsLeft;
    QByteArray m_rowsStartTag;
    ZipArchive m_zip;
    QString m_error;
};

QByteArray XlsxReader::part(const QString &path, bool required)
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
    return entitiesBounded(path, data) ? data : QByteArray();
}

bool XlsxReader::entitiesBounded(const QString &path, const QByteArray &data)
{
    if (xmlEntityExpansion(data) <= maxXmlEntityExpansion)
        return true;
    fail(QStringLiteral("part '%1' declares entities that expand to more than %2 characters")
             .arg(path)
             .arg(maxXmlEntityExpansion));
    return false;
}

std::unique_ptr<RawXmlReader> XlsxReader::streamedPart(const QString &path)
{
    if (!m_zip.contains(path)) {
        fail(QStringLiteral("part '%1' is missing").arg(path));
        return nullptr;
    }
    if (!m_zip.openEntry(path)) {
        fail(m_zip.errorString());
        return nullptr;
    }
    const int pieceSize = 1 << 16;
    QByteArray head;
    int streamable = -1;
    while (streamable < 0) {
        const QByteArray piece = m_zip.readEntry(pieceSize);
        if (piece.isEmpty())
            break;
        head += piece;
        streamable = streamablePrologue(head);
    }
    if (streamable == 1) {
        return std::make_unique<RawXmlReader>([this, head]() mutable {
            return head.isEmpty() ? m_zip.readEntry(pieceSize) : std::exchange(head, QByteArray());
        });
    }
    // Read whole, as the other parts are.
    for (QByteArray piece = m_zip.readEntry(pieceSize); !piece.isEmpty(); piece = m_zip.readEntry(pieceSize))
        head += piece;
    if (m_zip.entryFailed()) {
        fail(m_zip.errorString());
        return nullptr;
    }
    if (!entitiesBounded(path, head))
        return nullptr;
    return std::make_unique<RawXmlReader>(head);
}

bool XlsxReader::endStream()
{
    while (!m_zip.readEntry(1 << 16).isEmpty()) { }
    m_zip.closeEntry();
    return !m_zip.entryFailed();
}

void XlsxReader::fail(const QString &problem)
{
    if (m_error.isEmpty())
        m_error = problem;
}

bool XlsxReader::checkParsed(const QXmlStreamReader &xml, const QString &path, const RawXmlReader *raw)
{
    if (!xml.hasError())
        return true;
    fail(QStringLiteral("part '%1' is damaged: %2 at line %3")
             .arg(path, raw ? raw->errorReason() : xmlErrorReason(xml))
             .arg(xml.lineNumber()));
    return false;
}

QVector<Relationship> XlsxReader::relationshipsOf(const QString &path)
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

// Why the bytes of a file, or its first bytes when it starts as an archive, are not a
// workbook; empty when they may be one.
QString refusal(const QByteArray &data)
{
    if (data.startsWith(compoundFileSignature.latin1())) {
        const QByteArray encrypted
            = QByteArray::fromRawData("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e", 31);
        return data.contains(encrypted) ? QStringLiteral("encrypted workbook")
                                        : QStringLiteral("not an .xlsx workbook (an .xls file?)");
    }
    return data.startsWith("PK") ? QString() : QStringLiteral("not a workbook");
}

bool XlsxReader::read(const QByteArray &data, QString *error)
{
    *error = refusal(data);
    if (!error->isEmpty())
        return false;
    if (!m_zip.openData(data)) {
        *error = QStringLiteral("not a workbook");
        return false;
    }
    m_source->archive = data;
    return readWorkbookParts(nullptr, error);
}

bool XlsxReader::openFile(QFile &file, QString *error)
{
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("can't open the file");
        return false;
    }
    QByteArray head = file.read(compoundFileSignature.size());
    if (head.startsWith(compoundFileSignature.latin1()))
        head += file.readAll();
    *error = refusal(head);
    if (!error->isEmpty())
        return false;
    if (!m_zip.openForReading(file)) {
        *error = QStringLiteral("not a workbook");
        return false;
    }
    return true;
}

bool XlsxReader::readValues(const QString &path, int *chosen, QString *error)
{
    QFile file(path);
    return openFile(file, error) && readWorkbookParts(chosen, error);
}

bool XlsxReader::readFile(const QString &path, QString *error)
{
    auto file = std::make_unique<QFile>(path);
    if (!openFile(*file, error))
        return false;
    m_source->archiveState = openFileState(*file);
    m_source->archiveFile = std::move(file);
    return readWorkbookParts(nullptr, error);
}

bool XlsxReader::readWorkbookParts(int *chosen, QString *error)
{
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
    if (m_values)
        m_values->setBook(m_book->isDate1904(), m_book->maxRows(), m_book->maxColumns());
    readStyles();
    // An update or a probe writes no shared text and carries the old rows as bytes: the table is
    // left as the file holds it.
    if (m_values || chosenCells == ChosenCells::Read)
        readSharedStrings();
    else
        m_source->sharedStringsCarried = !m_source->sharedStringsPath.isEmpty();
    if (failed())
        return false;
    int wanted = -1;
    if (m_choice) {
        QStringList names;
        for (const auto &sheet : qAsConst(sheets))
            names.append(sheet.first);
        wanted = m_choice(names);
    }
    if (chosen)
        *chosen = wanted >= 0 && wanted < sheets.size() ? wanted : -1;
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
    if (chosenCells == ChosenCells::Skip && wanted >= 0 && wanted < sheets.size()) {
        m_source->calcChainStale = calcChainLists(sheetIdOf(sheetElements.at(wanted)));
        if (failed())
            return false;
    }
    if (m_values)
        m_values->finish();
    return true;
}

bool XlsxReader::calcChainLists(int sheetId)
{
    for (const Relationship &relationship : qAsConst(m_source->workbookRelationships)) {
        if (relationship.type != QLatin1String(XlsxRelation::calcChain))
            continue;
        const QByteArray data = part(xlsxPartPath(m_source->workbookPath, relationship.target), false);
        QXmlStreamReader xml(data);
        // A cell without its sheet's id is on the sheet of the cell before it.
        int current = -1;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("c"))
                continue;
            const QStringRef id = xml.attributes().value(QLatin1String("i"));
            if (!id.isEmpty())
                current = id.toInt();
            if (current < 0 || current == sheetId)
                return true;
        }
        // A chain that can't be followed is let go as well: the workbook is whole without one.
        return xml.hasError();
    }
    return false;
}

void XlsxReader::readContentTypes()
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

bool XlsxReader::readWorkbook(QVector<QPair<QString, QString>> *sheets, QVector<QString> *sheetElements)
{
    RawXmlReader raw(part(m_source->workbookPath, true));
    QXmlStreamReader &xml = raw.xml();
    if (!xml.readNextStartElement()) {
        checkParsed(xml, m_source->workbookPath, &raw);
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
    return checkParsed(xml, m_source->workbookPath, &raw);
}

void XlsxReader::readStyles()
{
    if (m_source->stylesPath.isEmpty())
        return;
    RawXmlReader raw(part(m_source->stylesPath, true));
    QXmlStreamReader &xml = raw.xml();
    if (!xml.readNextStartElement()) {
        checkParsed(xml, m_source->stylesPath, &raw);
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
    checkParsed(xml, m_source->stylesPath, &raw);
}

void XlsxReader::readFont(QXmlStreamReader &xml, Font *font)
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

Fill XlsxReader::readFill(QXmlStreamReader &xml)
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

Border XlsxReader::readBorder(QXmlStreamReader &xml)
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

void XlsxReader::readCellFormat(QXmlStreamReader &xml, Format *format)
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

void XlsxReader::readSharedStrings()
{
    if (m_source->sharedStringsPath.isEmpty())
        return;
    const QString &path = m_source->sharedStringsPath;
    // Values need the texts alone: the part is streamed and its markup not kept.
    std::unique_ptr<RawXmlReader> reader
        = m_values ? streamedPart(path) : std::make_unique<RawXmlReader>(part(path, true));
    if (!reader)
        return;
    if (m_values && m_zip.entryLeft() > 0) {
        // The texts have no more characters than the bytes that hold them: their room is taken once,
        // its pages used as the texts fill them, rather than moved as it grows. No more is taken than
        // the ceiling leaves, since a table past that fails on the way, and room has a cost of its
        // own where its pages are marked as they are handed out.
        const qint64 characters = std::min(m_zip.entryLeft() + (1 << 16), qint64(1) << 29);
        const qint64 fitting = qint64(std::max(RowBudget::leftBytes(), 0.0) / 2);
        m_values->reserveTexts(int(std::min(characters, fitting)));
    }
    RawXmlReader &raw = *reader;
    QXmlStreamReader &xml = raw.xml();
    if (raw.readNextStartElement()) {
        m_source->sharedStringsRoot = raw.root();
        while (raw.readNextStartElement()) {
            MemoryGuard::check();
            if (xml.name() != QLatin1String("si")) {
                raw.skipCurrentElement();
                continue;
            }
            const int start = raw.elementStart();
            if (m_values) {
                const QString text = readStringItem(raw);
                // Long texts can fill the table faster than the watcher samples.
                MemoryGuard::addGrowth(qint64(text.size()) * 2);
                m_values->addTableText(text);
            } else {
                m_source->sharedStrings.append(readStringItem(raw));
                m_source->sharedStringXml.append(raw.textSince(start));
            }
        }
    }
    m_sharedCount = m_values ? m_values->textCount() : m_source->sharedStrings.size();
    if (m_values && !endStream())
        fail(m_zip.errorString());
    checkParsed(xml, path, &raw);
}

Format *XlsxReader::formatAt(const QStringRef &index) const
{
    Format *format = index.isEmpty() ? nullptr : m_book->format(index.toInt());
    return format ? format : m_book->defaultFormat();
}

bool XlsxReader::readSheet(Sheet *sheet, XlsxSheetPart *part)
{
    if (m_values && m_rows && m_choice)
        return readSheetInBatches(sheet, part);
    std::unique_ptr<RawXmlReader> reader;
    if (m_values) {
        reader = streamedPart(part->path);
    } else {
        const QByteArray data
            = chosenCells == ChosenCells::Read ? this->part(part->path, true) : scannedSheetPart(sheet, part);
        if (!data.isNull())
            reader = std::make_unique<RawXmlReader>(data);
    }
    if (!reader)
        return false;
    part->relationships = relationshipsOf(part->path);
    // A part that breaks off fails as the whole part would have, before anything read from it.
    const auto whole = [&]() {
        if (!m_values || endStream())
            return true;
        m_error = m_zip.errorString();
        return false;
    };
    return readSheetElements(*reader, sheet, part, whole) && readRowsLeft(sheet, *part);
}

bool XlsxReader::readRowsLeft(Sheet *sheet, const XlsxSheetPart &part)
{
    const QByteArray rows = std::exchange(m_rowsLeft, QByteArray());
    if (rows.isEmpty())
        return true;
    // Inside the part's own root element, which declares the prefixes they use, with their parent;
    // streamed, so that the parser holds a piece of them at a time.
    const bool rooted = !part.root.startTag.isEmpty();
    const QByteArray start
        = (rooted ? part.root.startTag.toUtf8() : QByteArrayLiteral("<worksheet>")) + m_rowsStartTag;
    const QByteArray end = "</" + tagName(m_rowsStartTag) + "></"
        + (rooted ? part.root.qualifiedName.toUtf8() : QByteArrayLiteral("worksheet")) + '>';
    const int pieceSize = 1 << 16;
    int stage = 0;
    int at = 0;
    RawXmlReader raw([&]() {
        if (stage == 0) {
            stage = 1;
            return start;
        }
        if (stage == 1 && at < rows.size()) {
            const int size = std::min(pieceSize, rows.size() - at);
            at += size;
            return QByteArray::fromRawData(rows.constData() + at - size, size);
        }
        if (stage == 1) {
            stage = 2;
            return end;
        }
        return QByteArray();
    });
    if (raw.readNextStartElement() && raw.readNextStartElement())
        readSheetData(raw, sheet);
    return checkParsed(raw.xml(), part.path) && m_error.isEmpty();
}

bool XlsxReader::readSheetElements(RawXmlReader &raw, Sheet *sheet, XlsxSheetPart *part,
                                   const std::function<bool()> &whole)
{
    QXmlStreamReader &xml = raw.xml();
    if (!raw.readNextStartElement()) {
        if (whole())
            checkParsed(xml, part->path, &raw);
        return false;
    }
    part->root = raw.root();
    while (raw.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (name == QLatin1String("sheetData")) {
            m_sheetDataSeen = true;
            readSheetData(raw, sheet);
        } else if (name == QLatin1String("dimension")) {
            raw.skipCurrentElement();
        } else if (name == QLatin1String("cols")) {
            struct ColumnSpan
            {
                int first, last;
                double width;
                Format *format;
                bool hidden;
            };
            QVector<ColumnSpan> spans;
            while (raw.readNextStartElement()) {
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
                raw.skipCurrentElement();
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
                     it = open.erase(it)) {
                    if (m_values)
                        m_values->setColumnHidden(*it, span->hidden);
                    else
                        sheet->setCol(*it, *it, span->width, span->format, span->hidden);
                }
            }
        } else if (name == QLatin1String("mergeCells")) {
            while (raw.readNextStartElement()) {
                CellRange range;
                if (!m_values
                    && parseRangeReference(xml.attributes().value(QLatin1String("ref")).toString(), &range))
                    sheet->setMerge(range.firstRow, range.lastRow, range.firstColumn, range.lastColumn);
                raw.skipCurrentElement();
            }
        } else if (name == QLatin1String("hyperlinks")) {
            while (raw.readNextStartElement()) {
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
                    && link.range.lastRow < m_book->maxRows()
                    && link.range.lastColumn < m_book->maxColumns()) {
                    if (m_values)
                        m_values->addHyperlink(link);
                    else
                        sheet->addHyperlinkRecord(link);
                }
                raw.skipCurrentElement();
            }
        } else {
            part->keptElements.append(RawElement {name, raw.readRawElement()});
            continue;
        }
        part->keptElements.append(RawElement {name, QString()});
    }
    return whole() && checkParsed(xml, part->path, &raw) && m_error.isEmpty();
}

QByteArray XlsxReader::scannedSheetPart(Sheet *sheet, XlsxSheetPart *part)
{
    if (!m_zip.contains(part->path)) {
        fail(QStringLiteral("part '%1' is missing").arg(part->path));
        return QByteArray();
    }
    if (chosenCells == ChosenCells::Skip) {
        const QByteArray known = knownSheetPart(part);
        if (!known.isNull())
            return known;
        const QByteArray head = lateScannedSheetPart(sheet, part);
        if (!head.isNull())
            return head;
    }
    // Inflated as a read of the sheet inflates it: on a thread of its own, its checksum taken on
    // another, while the pieces before are scanned.
    if (!m_zip.openEntry(part->path, ZipArchive::EntryCheck::ByCaller)) {
        fail(m_zip.errorString());
        return QByteArray();
    }
    const bool probe = chosenCells == ChosenCells::Probe;
    SheetDataScanner scanner(chosenCells == ChosenCells::Skip ? SheetDataScanner::Rows::Dropped
                                                              : SheetDataScanner::Rows::Carried);
    // A part with a declaration of its own is read whole, as every other part is.
    QByteArray whole;
    int scanned = -1;
    {
        EntryReadAhead ahead(m_zip, std::max(RunContext::current().parallelReading.archivePieceBytes, 1),
                             readAheadPieces);
        for (QByteArray piece = ahead.next(); !piece.isEmpty(); piece = ahead.next()) {
            MemoryGuard::check();
            if (scanned == 1) {
                scanner.add(piece);
                ahead.giveBack(std::move(piece));
                if (probe && scanner.hasCarriedValues())
                    break;
                continue;
            }
            whole += piece;
            if (scanned < 0) {
                scanned = streamablePrologue(whole);
                if (scanned == 1) {
                    scanner.add(whole);
                    whole.clear();
                }
            }
        }
    }
    const bool failed = m_zip.entryFailed();
    m_zip.closeEntry();
    if (failed) {
        fail(m_zip.errorString());
        return QByteArray();
    }
    if (probe && scanner.hasCarriedValues()) {
        sheet->setCarriedRows(scanner.carriedUsed());
        return QByteArrayLiteral("<worksheet/>");
    }
    if (scanned != 1) {
        // Cells to carry are read as cells here, and written again: their shared texts are needed.
        if (chosenCells != ChosenCells::Skip && m_source->sharedStringsCarried) {
            m_source->sharedStringsCarried = false;
            readSharedStrings();
            if (!m_error.isEmpty())
                return QByteArray();
        }
        return entitiesBounded(part->path, whole) ? whole : QByteArray();
    }
    if (!scanner.finish()) {
        fail(QStringLiteral("part '%1' is damaged: it ends inside its rows").arg(part->path));
        return QByteArray();
    }
    if (chosenCells != ChosenCells::Skip && scanner.hasCarriedValues()) {
        part->carriedStart = scanner.carriedStart();
        part->carriedEnd = scanner.carriedEnd();
        sheet->setCarriedRows(scanner.carriedUsed());
    }
    // A probe looks for values, which the rows left don't hold.
    if (!probe) {
        m_rowsLeft = scanner.rowsLeft();
        m_rowsStartTag = scanner.rowsStartTag();
    }
    return scanner.outside();
}

namespace {

// The start tag of the document element, after a plain prologue.
QByteArray rootStartTag(const QByteArray &head)
{
    int i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        const int open = head.indexOf('<', i);
        if (open < 0 || open + 1 >= head.size())
            return QByteArray();
        if (head.at(open + 1) == '?') {
            i = head.indexOf("?>", open + 2);
        } else if (head.at(open + 1) == '!') {
            i = head.indexOf("-->", open + 4);
        } else {
            const int close = head.indexOf('>', open);
            return close < 0 ? QByteArray() : head.mid(open, close - open + 1);
        }
        if (i < 0)
            return QByteArray();
    }
}

// The prefixes a start tag declares.
void addDeclaredPrefixes(const QByteArray &tag, std::vector<QByteArray> *prefixes)
{
    for (int at = tag.indexOf("xmlns:"); at >= 0; at = tag.indexOf("xmlns:", at + 6)) {
        int end = at + 6;
        while (end < tag.size() && !strchr(" \t\r\n=", tag.at(end)))
            ++end;
        prefixes->push_back(tag.mid(at + 6, end - at - 6));
    }
}

// Markup before the rows, or rows without an end, past which the part is left to the other reading.
constexpr int longestHead = 16 << 20;
constexpr int longestRowBytes = 64 << 20;

// The markup of a sheet part before its rows, as scanner found it in the pieces next gave.
struct SheetHead
{
    // The bytes up to the rows' start tag, and those after it that the last piece held.
    QByteArray head;
    QByteArray rest;
    QByteArray rootTag;
    QByteArray dataTag;
    // The head read as the part's own, with the elements it opened closed.
    QByteArray closed() const { return head + "</" + tagName(dataTag) + "></" + tagName(rootTag) + '>'; }
};

// False for a part that a reading by rows leaves to the other: one that ends or runs long before
// its rows, declares a document type, or has no root or no rows.
bool readSheetHead(SheetDataScanner &scanner, const std::function<QByteArray()> &next, SheetHead *read)
{
    QByteArray head;
    while (!scanner.reachedRows()) {
        const QByteArray piece = next();
        if (piece.isEmpty() || head.size() > longestHead)
            return false;
        scanner.add(piece);
        head += piece;
    }
    read->rest = head.mid(int(scanner.carriedStart()));
    head.truncate(int(scanner.carriedStart()));
    read->dataTag = head.mid(head.lastIndexOf('<'));
    read->rootTag = rootStartTag(head);
    read->head = head;
    return streamablePrologue(head) == 1 && !read->dataTag.endsWith("/>") && !read->rootTag.isEmpty();
}

} // namespace

QByteArray XlsxReader::knownSheetPart(const XlsxSheetPart *part)
{
    ZipArchive::Fingerprint print;
    if (!m_zip.fingerprint(part->path, &print))
        return QByteArray();
    const QByteArray markup = KnownSheetParts::find(print);
    if (markup.isNull() || streamablePrologue(markup) != 1)
        return QByteArray();
    SheetDataScanner scanner(SheetDataScanner::Rows::Dropped);
    scanner.add(markup);
    if (!scanner.finish() || !scanner.rowsLeft().isEmpty())
        return QByteArray();
    m_rowsLeft.clear();
    m_rowsStartTag = scanner.rowsStartTag();
    return scanner.outside();
}

QByteArray XlsxReader::lateScannedSheetPart(Sheet *sheet, XlsxSheetPart *part)
{
    // The scan's thread reads the file through a description of its own, beside the update's copy
    // of the file through the one held: the same file, as the system tells.
    const QFile *held = m_source->archiveFile.get();
    if (!held)
        return QByteArray();
    QFile own(held->fileName());
    struct stat heldStatus, ownStatus;
    if (!own.open(QIODevice::ReadOnly) || ::fstat(held->handle(), &heldStatus) != 0
        || ::fstat(own.handle(), &ownStatus) != 0 || heldStatus.st_dev != ownStatus.st_dev
        || heldStatus.st_ino != ownStatus.st_ino || openFileState(own) != m_source->archiveState)
        return QByteArray();
    auto zip = std::make_unique<ZipArchive>();
    if (!zip->openForReading(own) || !zip->openEntry(part->path, ZipArchive::EntryCheck::ByCaller))
        return QByteArray();
    const RunContext::ParallelReading &reading = RunContext::current().parallelReading;
    if (zip->entryLeft() < std::max<qint64>(reading.minimumBytes, 1))
        return QByteArray();
    const int pieceBytes = std::max(reading.archivePieceBytes, 1);
    SheetDataScanner scanner(SheetDataScanner::Rows::Dropped);
    SheetHead sheetHead;
    const auto nextPiece = [&] {
        QByteArray piece = zip->readEntry(pieceBytes);
        zip->checkPiece(piece);
        MemoryGuard::check();
        return piece;
    };
    if (!readSheetHead(scanner, nextPiece, &sheetHead))
        return QByteArray();
    Book *book = m_book;
    XlsxSource *source = m_source;
    part->lateScan = std::make_shared<LateSheetScan>(
        std::move(zip), part->path, std::move(scanner), pieceBytes, readAheadPieces,
        [book, source](const SheetDataScanner &scanned, Sheet *into, XlsxSheetPart *intoPart,
                       QString *reason) {
            static const SheetChoice anySheet;
            XlsxReader reader(book, source, anySheet);
            reader.chosenCells = ChosenCells::Skip;
            return reader.readLateScan(scanned, into, intoPart, reason);
        });
    sheet->setOldRowsPending();
    return sheetHead.closed();
}

bool XlsxReader::readLateScan(const SheetDataScanner &scanner, Sheet *sheet, XlsxSheetPart *part,
                              QString *reason)
{
    XlsxSheetPart read;
    read.path = part->path;
    read.relationships = part->relationships;
    const int links = sheet->hyperlinkSize();
    m_rowsLeft = scanner.rowsLeft();
    m_rowsStartTag = scanner.rowsStartTag();
    RawXmlReader raw(scanner.outside());
    const bool ok = readSheetElements(raw, sheet, &read, [] { return true; }) && readRowsLeft(sheet, read);
    // An update that writes the rows anew has let the sheet's links go before these came.
    for (int i = sheet->hyperlinkSize() - 1; i >= links; --i)
        sheet->delHyperlink(i);
    if (!ok) {
        *reason = QStringLiteral("damaged sheet '%1': %2").arg(sheet->name(), m_error);
        return false;
    }
    part->keptElements = read.keptElements;
    return true;
}

bool XlsxReader::readSheetInBatches(Sheet *sheet, XlsxSheetPart *part)
{
    SheetRowsRead &read = *m_rows;
    const RunContext::ParallelReading &parallel = RunContext::current().parallelReading;
    const int pieceBytes = std::max(parallel.archivePieceBytes, 1);
    const int batchBytes = std::max(parallel.chunkBytes, 1);
    bool entryOpen = false;
    // Once the markup before the rows is read, the rest of the part is inflated beside the rows'
    // placing.
    std::unique_ptr<EntryReadAhead> ahead;
    const auto leave = [&] {
        ahead.reset();
        if (entryOpen)
            m_zip.closeEntry();
        return false;
    };
    // The sheet's checksum is taken beside its inflating, which sets the pace of the whole read.
    if (!m_zip.contains(part->path) || !m_zip.openEntry(part->path, ZipArchive::EntryCheck::ByCaller))
        return false;
    entryOpen = true;
    const qint64 partSize = m_zip.entryLeft();
    const ProgressStep progress(partSize, 0.0, 1.0, qint64(1) << 16);
    qint64 inflated = 0;
    const auto nextPiece = [&] {
        QByteArray piece = ahead ? ahead->next() : m_zip.readEntry(pieceBytes);
        if (!ahead)
            m_zip.checkPiece(piece);
        MemoryGuard::check();
        if (read.progress)
            read.progress->reportPassed(progress, inflated, inflated + piece.size());
        inflated += piece.size();
        return piece;
    };

    // The markup up to the rows.
    SheetDataScanner scanner(SheetDataScanner::Rows::Dropped);
    SheetHead sheetHead;
    if (!readSheetHead(scanner, nextPiece, &sheetHead))
        return leave();
    QByteArray pending = std::move(sheetHead.rest);
    const QByteArray &rootTag = sheetHead.rootTag;
    const QByteArray &dataTag = sheetHead.dataTag;
    const QByteArray dataName = tagName(dataTag);
    part->relationships = relationshipsOf(part->path);
    m_sheetDataSeen = false;
    {
        RawXmlReader raw(sheetHead.closed());
        if (!readSheetElements(raw, sheet, part, [] { return true; }) || !m_sheetDataSeen)
            return leave();
    }
    const std::set<int> hiddenColumns = m_values->hiddenColumns();

    XlsxRowSettings settings;
    settings.book = m_book;
    settings.sharedStrings = &m_values->texts();
    for (int i = 0; i < m_book->formatCount(); ++i)
        settings.dateFormats.push_back(isDateFormat(m_book->format(i)) ? 1 : 0);
    if (settings.dateFormats.empty())
        settings.dateFormats.push_back(0);
    addDeclaredPrefixes(rootTag, &settings.prefixes);
    addDeclaredPrefixes(dataTag, &settings.prefixes);
    settings.plainNumbers
        = SheetValues::numberText(settings.locale, -1234567.125) == QLatin1String("-1234567.125")
        && SheetValues::numberText(settings.locale, 0.5) == QLatin1String("0.5");
    settings.trim = read.trim;
    settings.flattenBreaks = read.flattenBreaks;
    const int colon = dataName.indexOf(':');
    const QByteArray rowEnd = "</" + (colon < 0 ? QByteArray() : dataName.left(colon + 1)) + "row>";
    const QByteArray dataEnd = "</" + dataName;

    ahead = std::make_unique<EntryReadAhead>(m_zip, pieceBytes, readAheadPieces);
    SheetTextRows rows(read.options, hiddenColumns, *read.dataset);
    const int threads = RunContext::current().threadsFor(ThreadWork::ReadBatches);
    BatchPipeline<XlsxRowBatch> parsing(threads);
    std::vector<std::unique_ptr<XlsxRowBatch>> done;
    const auto placeFirst = [&] {
        const bool placed = rows.add(parsing.takeFirst(), &done);
        for (std::unique_ptr<XlsxRowBatch> &batch : done)
            parsing.recycle(std::move(batch));
        done.clear();
        return placed;
    };
    QByteArray tail;
    qsizetype searched = 0;
    for (;;) {
        // The end of the rows: the end tag of their parent, which no row holds, after the last
        // row's end. A part with a row's end after it is read to its end and left to the other
        // reading.
        searched = std::max<qsizetype>(searched, pending.lastIndexOf(rowEnd));
        for (qsizetype at = pending.indexOf(dataEnd, int(searched)); at >= 0 && tail.isEmpty();
             at = pending.indexOf(dataEnd, int(at + 1))) {
            if (at + dataEnd.size() < pending.size()
                && strchr(" \t\r\n>", pending.at(int(at + dataEnd.size())))) {
                tail = pending.mid(int(at));
                pending.truncate(int(at));
            }
        }
        searched = std::max<qsizetype>(0, pending.size() - dataEnd.size());
        const bool ended = !tail.isEmpty();
        while (pending.size() >= batchBytes || (ended && !pending.isEmpty())) {
            qsizetype end = pending.size();
            if (!ended) {
                const int last = pending.lastIndexOf(rowEnd);
                if (last < 0) {
                    if (pending.size() > longestRowBytes)
                        return leave();
                    break;
                }
                end = last + rowEnd.size();
            }
            while (parsing.isFull()) {
                if (!placeFirst())
                    return leave();
            }
            // The batch takes the bytes read as they are; what follows goes on in its old buffer.
            std::unique_ptr<XlsxRowBatch> batch = parsing.spare();
            std::swap(batch->bytes, pending);
            const qsizetype rest = batch->bytes.size() - end;
            pending.resize(int(rest));
            if (rest > 0)
                std::memcpy(pending.data(), batch->bytes.constData() + end, size_t(rest));
            batch->bytes.resize(int(end));
            searched = std::max<qsizetype>(0, searched - end);
            parsing.start(std::move(batch), [&settings](XlsxRowBatch &target) { target.parse(settings); });
        }
        if (ended)
            break;
        QByteArray piece = nextPiece();
        if (piece.isEmpty())
            return leave();
        pending += piece;
        ahead->giveBack(std::move(piece));
    }
    for (QByteArray piece = nextPiece(); !piece.isEmpty(); piece = nextPiece())
        tail += piece;
    ahead.reset();
    const bool failed = m_zip.entryFailed();
    m_zip.closeEntry();
    entryOpen = false;
    if (failed)
        return false;
    while (!parsing.isEmpty()) {
        if (!placeFirst())
            return false;
    }
    rows.finish(&read.emptyRows, &read.hiddenColumns, &read.hiddenRows);

    // The markup after the rows, read with the markup before them again: it may not change what
    // the rows became.
    m_sheetDataSeen = false;
    RawXmlReader raw(sheetHead.head + tail);
    if (!readSheetElements(raw, sheet, part, [] { return true; }) || !m_sheetDataSeen || !m_error.isEmpty()
        || !m_values->hyperlinks().isEmpty() || m_values->hiddenColumns() != hiddenColumns)
        return false;
    m_rowsDone = true;
    return true;
}

void XlsxReader::readSheetData(RawXmlReader &raw, Sheet *sheet)
{
    QXmlStreamReader &xml = raw.xml();
    int row = -1;
    while (raw.readNextStartElement()) {
        // Rows without values are records the sheet holds as well.
        MemoryGuard::check();
        if (xml.name() != QLatin1String("row")) {
            raw.skipCurrentElement();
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
        if (row >= 0 && (height >= 0 || hidden || format)) {
            if (!m_values)
                sheet->setRow(row, height, format, hidden);
            else if (row < m_book->maxRows())
                m_values->setRowHidden(row, hidden);
        }
        int column = -1;
        while (raw.readNextStartElement()) {
            if (xml.name() == QLatin1String("c") && chosenCells != ChosenCells::Skip)
                readCell(raw, sheet, row, &column);
            else
                raw.skipCurrentElement();
        }
    }
}

void XlsxReader::readCell(RawXmlReader &raw, Sheet *sheet, int row, int *column)
{
    QXmlStreamReader &xml = raw.xml();
    int cellRow = row;
    QString type;
    Cell cell;
    {
        // Let go of the attributes before reading on, so that the reader need not copy them.
        const Attributes attributes = xml.attributes();
        if (!attributes.hasAttribute(QLatin1String("r"))
            || !parseCellReference(attributes.value(QLatin1String("r")), &cellRow, column))
            ++*column;
        type = attributes.value(QLatin1String("t")).toString();
        cell.format = formatAt(attributes.value(QLatin1String("s")));
    }
    QString value;
    bool hasValue = false;
    int sharedString = -1;
    while (raw.readNextStartElement()) {
        if (xml.name() == QLatin1String("v")) {
            value = raw.readElementText();
            hasValue = true;
        } else if (xml.name() == QLatin1String("f")) {
            cell.hasFormula = true;
            if (!m_values)
                cell.formulaAttributes = attributesText(xml.attributes());
            cell.formula = raw.readElementText();
        } else if (xml.name() == QLatin1String("is")) {
            cell.type = CellType::String;
            cell.text = readStringItem(raw);
        } else {
            raw.skipCurrentElement();
        }
    }
    if (hasValue) {
        interpretXlsxValue(type, value, m_sharedCount, *m_book, &cell, &sharedString);
        if (!m_values && sharedString >= 0)
            cell.text = m_source->sharedStrings.at(sharedString);
    }
    if (cellRow >= 0 && *column >= 0) {
        if (m_values)
            storeValue(cellRow, *column, cell, sharedString);
        else
            sheet->setCell(cellRow, *column, cell);
    }
}

void XlsxReader::storeValue(int row, int column, const Cell &cell, int sharedString)
{
    if (cell.type == CellType::String && sharedString >= 0)
        m_values->addCell(row, column, SheetValues::Kind::String, sharedString);
    else
        m_values->addSheetCell(row, column, cell,
                               cell.type == CellType::Number && (cell.isoDate || isDateFormat(cell.format)));
}

bool XlsxReader::isDateFormat(const Format *format)
{
    if (!format)
        return false;
    const int index = format->index();
    if (index < 0 || index >= m_book->formatCount())
        return m_book->isDateFormat(format->numFormat());
    if (m_dateFormats.size() != m_book->formatCount())
        m_dateFormats.fill(-1, m_book->formatCount());
    qint8 &known = m_dateFormats[index];
    if (known < 0)
        known = m_book->isDateFormat(format->numFormat()) ? 1 : 0;
    return known == 1;
}

} // namespace

bool readXlsxValues(const QString &path, const SheetChoice &choice, SheetValues *values, int *chosen,
                    QString *error)
{
    Book book(Book::Xlsx);
    XlsxSource source;
    *values = SheetValues();
    *chosen = -1;
    XlsxReader reader(&book, &source, choice, values);
    if (reader.readValues(path, chosen, error))
        return true;
    *values = SheetValues();
    return false;
}

bool readXlsxRows(const QString &path, const SheetChoice &choice, SheetRowsRead *read)
{
    Book book(Book::Xlsx);
    XlsxSource source;
    SheetValues values;
    int chosen = -1;
    QString error;
    XlsxReader reader(&book, &source, choice, &values);
    reader.m_rows = read;
    return reader.readValues(path, &chosen, &error) && reader.m_rowsDone && chosen >= 0;
}

namespace {

// Fills book by read, which reads with the reader it is given, keeping what an update needs.
bool readIntoBook(Book *book, const SheetChoice &choice, ChosenCells cells,
                  const std::function<bool(XlsxReader &)> &read)
{
    auto source = std::make_unique<XlsxSource>();
    XlsxReader reader(book, source.get(), choice);
    reader.chosenCells = choice ? cells : ChosenCells::Read;
    if (!read(reader))
        return false;
    book->setSource(std::move(source));
    return true;
}

} // namespace

bool readXlsx(Book *book, const QByteArray &data, QString *error, const SheetChoice &choice,
              ChosenCells cells)
{
    return readIntoBook(book, choice, cells, [&](XlsxReader &reader) { return reader.read(data, error); });
}

bool readXlsxFile(Book *book, const QString &path, QString *error, const SheetChoice &choice,
                  ChosenCells cells)
{
    return readIntoBook(book, choice, cells,
                        [&](XlsxReader &reader) { return reader.readFile(path, error); });
}

} // namespace Spreadsheet
