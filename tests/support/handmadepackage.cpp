/*
 * Builds the parts of a small .xlsx workbook in memory, as a map from part path to bytes, and
 * packs such a map into a file. A caller starts from xlsxParts, may swap parts or call
 * addSecondSheet, and hands the map to writeXlsx. Contents are joined as raw bytes with no
 * escaping or checking, so broken XML reaches the file exactly as given.
 */
#include "handmadepackage.h"

#include "formats/spreadsheet/xlsx/ziparchive.h"

#include <QFile>

namespace HandmadePackage {

namespace {

// Shared by the workbook, worksheet, style and shared string parts. As this is a plain char
// pointer, each expression using it starts from a QByteArray: adding two char pointers would not
// compile.
const char *const mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

} // namespace

// The argument is pasted in unescaped and must bring its own row elements. An empty argument gives
// a sheet without rows.
QByteArray worksheet(const QByteArray &sheetData)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + mainNamespace
        + "\"><sheetData>" + sheetData + "</sheetData></worksheet>";
}

QMap<QString, QByteArray> xlsxParts(const QByteArray &sheetData)
{
    QMap<QString, QByteArray> parts;
    // Part names here start with a slash, while the map's keys do not. A part renamed in the map
    // has to be renamed here too.
    parts["[Content_Types].xml"]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/styles.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          "<Override PartName=\"/xl/sharedStrings.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
          "</Types>";
    parts["_rels/.rels"]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>";
    // The r:id of the sheet has to match a relationship Id in xl/_rels/workbook.xml.rels, which
    // leads to the sheet's part.
    parts["xl/workbook.xml"] = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"")
        + mainNamespace
        + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // Targets are relative to the xl folder: worksheets/sheet1.xml means the part
    // xl/worksheets/sheet1.xml. rId1 to rId3 are taken here, so addSecondSheet goes on with rId4.
    parts["xl/_rels/workbook.xml.rels"]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
          "Target=\"styles.xml\"/>"
          "<Relationship Id=\"rId3\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
          "Target=\"sharedStrings.xml\"/></Relationships>";
    // Cells pick a format by 0-based position in cellXfs: style 0 is the general format, style 1
    // the custom hh:mm, which shows 0.5 as 12:00.
    parts["xl/styles.xml"] = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"")
        + mainNamespace
        + "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"hh:mm\"/></numFmts>"
          "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
          "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"164\" "
          "fontId=\"0\"/></cellXfs>"
          "</styleSheet>";
    // Cells of type s refer to these by 0-based index: 0 is "first", 1 is "second".
    parts["xl/sharedStrings.xml"] = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"")
        + mainNamespace + "\"><si><t>first</t></si><si><t>second</t></si></sst>";
    parts["xl/worksheets/sheet1.xml"] = worksheet(sheetData);
    return parts;
}

// Changes the map in place and expects the workbook parts as xlsxParts makes them, since the new
// entries go in before their closing tags. Unlike there, sheetXml is the whole part, which
// worksheet() can make.
void addSecondSheet(QMap<QString, QByteArray> *parts, const QByteArray &sheetXml)
{
    QByteArray &workbook = (*parts)["xl/workbook.xml"];
    workbook.replace("</sheets>", "<sheet name=\"Other\" sheetId=\"2\" r:id=\"rId4\"/></sheets>");
    QByteArray &relationships = (*parts)["xl/_rels/workbook.xml.rels"];
    // The rId4 here and the one in the workbook's sheet entry must stay equal.
    relationships.replace("</Relationships>",
                          "<Relationship Id=\"rId4\" "
                          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                          "worksheet\" Target=\"worksheets/sheet2.xml\"/></Relationships>");
    (*parts)["xl/worksheets/sheet2.xml"] = sheetXml;
}

bool writeXlsx(const QString &path, const QMap<QString, QByteArray> &parts)
{
    // The result is ignored because there may be no earlier file to remove.
    QFile::remove(path);
    Spreadsheet::ZipArchive zip;
    if (!zip.openFile(path, true))
        return false;
    // QMap iterates in key order, so [Content_Types].xml is written first, then _rels/.rels, then
    // the parts under xl.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (!zip.write(it.key(), it.value()))
            return false;
    }
    // A failure while closing counts as a failed write too.
    return zip.close();
}

} // namespace HandmadePackage
