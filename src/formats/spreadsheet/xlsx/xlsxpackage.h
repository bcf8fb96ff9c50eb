#pragma once

#include "../book.h"
#include "../format.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QVector>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

class QTextDecoder;

namespace Spreadsheet {

class LateSheetScan;
class Sheet;

// Parts of an .xlsx package that the model does not hold, kept as read so that an update
// writes them back unchanged.

namespace XlsxNamespace {
const char *const main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char *const relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char *const package = "http://schemas.openxmlformats.org/package/2006/relationships";
const char *const contentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
} // namespace XlsxNamespace

namespace XlsxRelation {
const char *const officeDocument
    = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char *const worksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char *const chartsheet
    = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet";
const char *const dialogsheet
    = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/dialogsheet";
const char *const macrosheet = "http://schemas.microsoft.com/office/2006/relationships/xlMacrosheet";
const char *const styles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char *const sharedStrings
    = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
const char *const calcChain = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
const char *const hyperlink = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
} // namespace XlsxRelation

struct RawElement
{
    QString name; // local name
    QString xml;
};

struct Relationship
{
    QString id;
    QString type;
    QString target;
    QString targetMode;

    bool operator==(const Relationship &other) const
    {
        return id == other.id && type == other.type && target == other.target
            && targetMode == other.targetMode;
    }
};

// The root element of a part as it was written, with the prefix of its own namespace.
struct PartRoot
{
    QString startTag;
    QString qualifiedName;
    QString prefix;
};

struct XlsxSheetPart
{
    QString path;
    QString relationshipId;
    QString sheetElement; // the workbook's <sheet> element, as written
    PartRoot root;
    QVector<RawElement> keptElements;
    QVector<Relationship> relationships;
    // Where the rows carried through an update lie in the part's bytes (see Sheet::hasCarriedRows).
    qint64 carriedStart = 0;
    qint64 carriedEnd = 0;
    // Set where an update's scan of the rows it replaces goes on while the new ones are written.
    std::shared_ptr<LateSheetScan> lateScan;
};

struct ContentTypeEntry
{
    bool isDefault = false;
    QString key; // extension or part name
    QString contentType;
};

// The size and time of change of an open file, as the system tells them now.
struct OpenFileState
{
    qint64 size = -1;
    qint64 modifiedNanoseconds = -1;

    bool operator==(const OpenFileState &other) const
    {
        return size == other.size && modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!=(const OpenFileState &other) const { return !(*this == other); }
};
OpenFileState openFileState(const QFile &file);

class XlsxSource : public SourceData
{
public:
    // The file's bytes; or, where they were not read whole, the file held open, which is the one
    // read whatever happened at its path since, and its state then.
    QByteArray archive;
    std::unique_ptr<QFile> archiveFile;
    OpenFileState archiveState;
    QString workbookPath;
    PartRoot workbookRoot;
    QVector<RawElement> workbookElements;
    QVector<QXmlStreamAttribute> calcAttributes;
    bool date1904 = false;
    QVector<Relationship> workbookRelationships;
    QVector<ContentTypeEntry> contentTypes;
    QString stylesPath;
    PartRoot stylesRoot;
    QVector<RawElement> stylesElements;
    QVector<QString> fillXml;
    QVector<Fill> fills;
    QVector<QString> borderXml;
    QVector<Border> borders;
    QString sharedStringsPath;
    PartRoot sharedStringsRoot;
    QVector<QString> sharedStringXml;
    QVector<QString> sharedStrings;
    // The table was not read: its part stays as it is, and no text may be added to it.
    bool sharedStringsCarried = false;
    // The calculation chain lists cells of the sheet whose rows an update writes over.
    bool calcChainStale = false;
    QHash<const Sheet *, XlsxSheetPart> sheetParts;
};

// Reading with the raw text of elements at hand, or streamed from pieces without it.
class RawXmlReader
{
public:
    explicit RawXmlReader(const QByteArray &data);
    // Parses the pieces that next gives until it gives an empty one. The raw text is not
    // kept: raw elements are skipped and read as empty.
    explicit RawXmlReader(std::function<QByteArray()> next);
    ~RawXmlReader();

    QXmlStreamReader &xml() { return m_xml; }
    // The reader's own steps, which a streamed reader feeds with further pieces as it goes.
    QXmlStreamReader::TokenType readNext();
    bool readNextStartElement();
    void skipCurrentElement();
    QString readElementText(QXmlStreamReader::ReadElementTextBehaviour behaviour
                            = QXmlStreamReader::ErrorOnUnexpectedElement);
    // At a start element: its whole text, the reader left on its end.
    QString readRawElement();
    // At a start element: the start tag's text.
    QString startTagText() const;
    // At a start element: where its text begins. After its end: its text from there.
    int elementStart() const;
    QString textSince(int start) const;
    PartRoot root() const;
    // Why the parser stopped, naming the character it stopped at where its text is at hand.
    QString errorReason() const;

private:
    bool feed();

    QString m_text;
    // A streamed reader's piece fed last, and where it starts.
    QString m_piece;
    qint64 m_pieceStart = 0;
    QXmlStreamReader m_xml;
    std::function<QByteArray()> m_next;
    std::unique_ptr<QTextDecoder> m_decoder;
    bool m_started = false;
};

QString xlsxPartPath(const QString &sourcePart, const QString &target);
// The sheetId of a workbook's <sheet> element as written; 0 when it has none.
int sheetIdOf(const QString &sheetElement);
QString xlsxRelationshipsPath(const QString &part);
QString xlsxRelativeTarget(const QString &fromPart, const QString &toPart);
QVector<Relationship> parseRelationships(const QByteArray &data, bool *ok = nullptr);
QByteArray relationshipsXml(const QVector<Relationship> &relationships);
QString cellReference(int row, int column);
QString rangeReference(const CellRange &range);
bool parseCellReference(const QStringRef &reference, int *row, int *column);
// The same from the reference's bytes.
bool parseCellReference(const char *reference, int size, int *row, int *column);
bool parseRangeReference(const QString &reference, CellRange *range);
bool xmlBoolean(const QStringRef &value);

} // namespace Spreadsheet
