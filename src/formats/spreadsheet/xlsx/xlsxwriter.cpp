/*
 * Turns a Book into an xlsx package: a new archive, or a copy of the file the book was read from
 * with the changed parts replaced. writeXlsx makes an XlsxWriter for each try. Its write goes
 * through the sheets first, because they hand out part paths, relationship ids and shared string
 * numbers, and then writes the styles, strings, workbook, relationships and content types that
 * name them. Sheets with streamed or carried rows go in as a StreamedSheetPart, which gives its
 * bytes piece by piece as the archive asks for them. If old row records turn up after their rows
 * were made, the save starts over.
 */
#include "xlsxwriter.h"

#include "../book.h"
#include "../font.h"
#include "../format.h"
#include "../sheet.h"
#include "../sheetrows.h"
#include "core/batchpipeline.h"
#include "core/numbers.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "core/textutil.h"
#include "formats/output/textsink.h"
#include "formats/output/textwriters.h"
#include "knownsheetparts.h"
#include "latesheetscan.h"
#include "services/memoryguard.h"
#include "xlsxpackage.h"
#include "xlsxstyles.h"
#include "ziparchive.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace Spreadsheet {

namespace {

// These types go into [Content_Types].xml for parts that this save creates. Parts that an updated
// file already had keep the entries read from it.
const char *const contentTypeSheet
    = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char *const contentTypeWorkbook
    = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char *const contentTypeStyles
    = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
const char *const contentTypeStrings
    = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
const char *const contentTypeRelationships = "application/vnd.openxmlformats-package.relationships+xml";

// The order in which the schema wants the children of the workbook element. assembleChildren takes
// a name's position here as its rank, so a name generated by workbookXml has to be in the list: a
// missing one would get rank -1 and land before everything else.
const QStringList workbookOrder {"fileVersion",    "fileSharing",
                                 "workbookPr",     "workbookProtection",
                                 "bookViews",      "sheets",
                                 "functionGroups", "externalReferences",
                                 "definedNames",   "calcPr",
                                 "oleSize",        "customWorkbookViews",
                                 "pivotCaches",    "smartTagPr",
                                 "smartTagTypes",  "webPublishing",
                                 "fileRecoveryPr", "webPublishObjects",
                                 "extLst"};

// The same for the children of the style sheet. The names that stylesXml generates have to be
// listed here.
const QStringList stylesOrder {"numFmts",    "fonts", "fills",       "borders", "cellStyleXfs", "cellXfs",
                               "cellStyles", "dxfs",  "tableStyles", "colors",  "extLst"};

// The same for the children of a worksheet. sheetData stands after cols and before mergeCells and
// hyperlinks, so for a streamed sheet the text splits there into what goes before the rows and
// what follows them.
const QStringList sheetOrder {"sheetPr",
                              "dimension",
                              "sheetViews",
                              "sheetFormatPr",
                              "cols",
                              "sheetData",
                              "sheetCalcPr",
                              "sheetProtection",
                              "protectedRanges",
                              "scenarios",
                              "autoFilter",
                              "sortState",
                              "dataConsolidate",
                              "customSheetViews",
                              "mergeCells",
                              "phoneticPr",
                              "conditionalFormatting",
                              "dataValidations",
                              "hyperlinks",
                              "printOptions",
                              "pageMargins",
                              "pageSetup",
                              "headerFooter",
                              "rowBreaks",
                              "colBreaks",
                              "customProperties",
                              "cellWatches",
                              "ignoredErrors",
                              "smartTags",
                              "drawing",
                              "legacyDrawing",
                              "legacyDrawingHF",
                              "drawingHF",
                              "picture",
                              "oleObjects",
                              "controls",
                              "webPublishItems",
                              "tableParts",
                              "extLst"};

QString xlsxNumberText(double value)
{
    // The longest result is about 24 characters, such as a sign, 17 digits, a point and an
    // exponent of three digits with its e and sign, so 32 are enough. The length comes back as the
    // result, since no terminating zero is written.
    char chars[32];
    return QString::fromLatin1(chars, xlsxNumberChars(value, chars));
}

// Children of a rewritten part: the elements kept as read, in their order, with the
// generated ones in their places of the element order.
QString assembleChildren(const QVector<RawElement> &original, const QStringList &order,
                         QMap<QString, QString> generated)
{
    // One child element with the position that decides where it goes.
    struct Piece
    {
        int rank;
        QString xml;
    };
    QVector<Piece> pieces;
    // An element whose name the order doesn't know takes the rank of the known one before it and
    // so stays behind it. With cols (4), an unknown element and sheetData (5) as read, the unknown
    // one gets 4 and remains between the two.
    int rank = 0;
    for (const RawElement &element : original) {
        const int known = order.indexOf(element.name);
        if (known >= 0)
            rank = known;
        // take removes the generated text from the map, so the new element replaces the first old
        // one of that name and isn't added again below. An old element with empty xml and nothing
        // generated for it is left out.
        if (generated.contains(element.name)) {
            pieces.append(Piece {rank, generated.take(element.name)});
        } else if (!element.xml.isEmpty()) {
            pieces.append(Piece {rank, element.xml});
        }
    }
    // What is left had no counterpart among the elements read, so its place comes from the order
    // alone.
    for (auto it = generated.cbegin(); it != generated.cend(); ++it)
        pieces.append(Piece {int(order.indexOf(it.key())), it.value()});
    // The sort has to be stable: repeated elements such as conditionalFormatting share a rank, as
    // does an unknown element with the one before it, and both must keep the order they were read
    // in.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece &a, const Piece &b) { return a.rank < b.rank; });
    QString text;
    for (const Piece &piece : qAsConst(pieces))
        text += piece.xml;
    return text;
}

// Puts children between a start tag and its end tag. A part that was read keeps its own start tag
// with all its namespace declarations, so the end tag must use the qualified name that came with
// it. Otherwise the defaults are used, where defaultStartTag is a whole tag and defaultName a bare
// name.
QString partText(const PartRoot &root, const QString &defaultStartTag, const QString &defaultName,
                 const QString &children)
{
    const bool hasRoot = !root.startTag.isEmpty();
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    text += hasRoot ? root.startTag : defaultStartTag;
    text += children;
    text += QStringLiteral("</") + (hasRoot ? root.qualifiedName : defaultName) + QLatin1Char('>');
    return text;
}

QByteArray partXml(const PartRoot &root, const QString &defaultStartTag, const QString &defaultName,
                   const QString &children)
{
    return partText(root, defaultStartTag, defaultName, children).toUtf8();
}

// Generated elements must be in the namespace of the part's root, which a file may bind to a
// prefix. With the prefix x the name row becomes x:row; with none it stays row.
QString prefixed(const PartRoot &root, const char *name)
{
    return root.prefix.isEmpty() ? QString::fromLatin1(name)
                                 : root.prefix + QLatin1Char(':') + QLatin1String(name);
}

// The prefix that a root start tag binds to the relationships namespace; empty when none.
QString relationshipsPrefix(const PartRoot &root)
{
    // A part without a start tag of its own gets the default one, and the default tags of the
    // worksheet and the workbook both declare the prefix r.
    if (root.startTag.isEmpty())
        return QStringLiteral("r");
    // The namespace is escaped because its dots would otherwise match any character. Either kind
    // of quote is taken, as XML allows both.
    static const QRegularExpression declaration(
        QStringLiteral("xmlns:([A-Za-z_][\\w.-]*)\\s*=\\s*[\"']")
        + QRegularExpression::escape(QString::fromLatin1(XlsxNamespace::relationships))
        + QStringLiteral("[\"']"));
    const QRegularExpressionMatch match = declaration.match(root.startTag);
    return match.hasMatch() ? match.captured(1) : QString();
}

void writeRelationshipId(QXmlStreamWriter &xml, const QString &prefix, const QString &id)
{
    // With no prefix bound at the root, the element declares r for itself, so the id is valid
    // whatever the root looks like.
    if (prefix.isEmpty()) {
        xml.writeAttribute(QStringLiteral("xmlns:r"), QString::fromLatin1(XlsxNamespace::relationships));
        xml.writeAttribute(QStringLiteral("r:id"), id);
    } else {
        xml.writeAttribute(prefix + QStringLiteral(":id"), id);
    }
}

// Finds an id that no relationship in the list has. The counter belongs to the caller and moves on
// with each try, so a later call doesn't test the same numbers again: with rId1 and rId2 taken and
// the counter at 1, the result is rId3 and the counter is left at 4.
QString uniqueRelationshipId(const QVector<Relationship> &relationships, int *next)
{
    for (;;) {
        const QString id = QStringLiteral("rId%1").arg((*next)++);
        if (std::none_of(relationships.cbegin(), relationships.cend(),
                         [&](const Relationship &relationship) { return relationship.id == id; }))
            return id;
    }
}

// The attributes of a formula as read, as names and values.
QVector<QPair<QString, QString>> formulaAttributes(const QString &text)
{
    QVector<QPair<QString, QString>> attributes;
    // Matches values in double quotes. They are unescaped here because appendXmlText escapes them
    // again on writing; without that an ampersand would be escaped twice.
    static const QRegularExpression attribute(QStringLiteral("([\\w:]+)=\"([^\"]*)\""));
    auto it = attribute.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        attributes.append({match.captured(1), xmlUnescape(match.captured(2))});
    }
    return attributes;
}

// Where the rows of a streamed sheet go in the text of its part.
const QString sheetDataMark(1, QChar(0xFFFF));
// How much of a streamed sheet's rows is made before the archive takes it.
constexpr qsizetype streamedPieceBytes = 256 * 1024;

// Tests the ASCII ranges by hand, as QChar::isDigit would also accept the digits of other scripts.
bool isHexDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Whether XML must be told to keep the white space of a text once appendXmlText has written it.
bool keepsSpace(QStringView text)
{
    // QChar counts the vertical tab and the form feed as space, but in a cell's text they are
    // written as _x000B_ and _x000C_, which leaves no white space at the edge to keep.
    const auto space = [](QChar c) { return c.isSpace() && c != QChar(0x0B) && c != QChar(0x0C); };
    return !text.isEmpty() && (space(text.front()) || space(text.back()) || text.contains(QLatin1Char('\n')));
}

// text as XML character data; a carriage return is written as a reference so that reading gives
// it back. In an attribute, quotes and the other white space are references too. A cell's text
// writes a character that XML cannot hold as _xHHHH_, and a text that looks like such an escape
// has its underscore escaped.
// The ASCII characters that may need more than themselves in a cell's text or an attribute; past
// ASCII only U+FFFE and U+FFFF.
const std::array<bool, 0x80> &lookedCharacters()
{
    // Built on the first call. A local static is initialised once even when several threads arrive
    // together, which matters because rows are made on pool threads. Both appendXmlText and
    // MarkupRun::addPlain rely on the table: an ASCII character that needs a replacement must be
    // marked here, or both let it through as it stands.
    static const std::array<bool, 0x80> table = [] {
        std::array<bool, 0x80> looked {};
        for (int c = 0; c < 0x20; ++c)
            looked[size_t(c)] = true;
        for (const char c : {'&', '<', '>', '"', '\'', '_'})
            looked[size_t(c)] = true;
        return looked;
    }();
    return table;
}

// Copies the text in runs and breaks off only at a character that gets a replacement. cellText
// turns on the _xHHHH_ escapes, attribute the references for quotes, tabs and line feeds. For the
// text ab, carriage return, c, it gives ab and the reference together and then c as the last run.
void appendXmlText(TextSink &out, QStringView text, bool cellText, bool attribute)
{
    const std::array<bool, 0x80> &looked = lookedCharacters();
    // The first character not yet written; what lies between it and ch can go out unchanged.
    const QChar *run = text.begin();
    char escape[8];
    const EscapedQuotes quotes = attribute ? EscapedQuotes::Double : EscapedQuotes::None;
    for (const QChar *ch = run; ch != text.end(); ++ch) {
        const ushort c = ch->unicode();
        // Nearly every character leaves here: ASCII by the table, the others by being below
        // U+FFFE. Surrogates are below it too, so pairs pass through whole.
        if (c < 0x80 ? !looked[c] : c < 0xFFFE)
            continue;
        QLatin1String replacement = markupReference(c, quotes);
        if (replacement.data() == nullptr) {
            if (c == '\r') {
                replacement = QLatin1String("&#13;");
            } else if (attribute && c == '\n') {
                replacement = QLatin1String("&#10;");
            } else if (attribute && c == '\t') {
                replacement = QLatin1String("&#9;");
            } else if (cellText && ((c < 0x20 && c != '\t' && c != '\n') || c == 0xFFFE || c == 0xFFFF)) {
                static const char digits[] = "0123456789ABCDEF";
                escape[0] = '_';
                escape[1] = 'x';
                // Four hexadecimal digits from the highest down, by shifts of 12, 8, 4 and 0.
                // U+000B gives 0, 0, 0 and B, so the text becomes _x000B_, seven characters of the
                // eight in the buffer.
                for (int k = 0; k < 4; ++k)
                    escape[2 + k] = digits[(c >> (12 - 4 * k)) & 0xF];
                escape[6] = '_';
                // Points into escape, which the next such character overwrites. It is written out
                // before the loop goes on.
                replacement = QLatin1String(escape, 7);
            } else if (cellText && c == '_' && text.end() - ch >= 7 && ch[1] == QLatin1Char('x')
                       && isHexDigit(ch[2]) && isHexDigit(ch[3]) && isHexDigit(ch[4]) && isHexDigit(ch[5])
                       && ch[6] == QLatin1Char('_')) {
                // Replacing the underscore alone is enough: the text _x0041_ goes out as
                // _x005F_x0041_ and is read back as it was, while unescaped it would come back as
                // the letter A. The test for seven characters left keeps ch[6] inside the text.
                replacement = QLatin1String("_x005F_");
            } else {
                // Marked in the table but needing nothing here, such as an underscore that begins
                // no escape. It stays in the run.
                continue;
            }
        }
        // The run up to the character, then its replacement; the next run starts behind the
        // character.
        out << QStringView(run, ch) << replacement;
        run = ch + 1;
    }
    out << QStringView(run, text.end());
}

// The reference of a cell, "A1" for row 0 and column 0: the row's number is made once a row.
class CellReference
{
public:
    // row must not be negative: -1 would give no digits at all.
    explicit CellReference(int row)
    {
        char digits[12];
        int count = 0;
        // Counted unsigned, so that the last possible row, INT_MAX, gives 2147483648 instead of
        // overflowing. The digits come lowest first and are turned round below.
        for (unsigned n = unsigned(row) + 1; n > 0; n /= 10)
            digits[count++] = char('0' + n % 10);
        while (count > 0)
            m_rowDigits[m_rowLength++] = digits[--count];
    }

    // The reference in column, into buffer; its length.
    int text(int column, char *buffer) const
    {
        // An int gives at most seven letters, and a row at most ten digits, so buffer needs room
        // for 17 characters. No terminating zero is added.
        char letters[8];
        int count = 0;
        // Column letters count from 1 and have no zero, hence the n - 1 in both places. Column 27
        // starts with n = 28: 27 % 26 = 1 gives B, then n = 27 / 26 = 1 gives A, and reversed that
        // is AB.
        for (int n = column + 1; n > 0; n = (n - 1) / 26)
            letters[count++] = char('A' + (n - 1) % 26);
        int length = 0;
        while (count > 0)
            buffer[length++] = letters[--count];
        std::memcpy(buffer + length, m_rowDigits, size_t(m_rowLength));
        return length + m_rowLength;
    }

private:
    // Highest digit first, ready to be copied behind the letters of every column.
    char m_rowDigits[12];
    int m_rowLength = 0;
};

// Written by hand: it runs for every row and styled cell of a sheet.
template<typename Out>
void appendNumber(Out &out, qint64 value)
{
    // Room for a sign and the 19 digits of a qint64, filled from the end backwards.
    char digits[24];
    char *end = digits + sizeof(digits);
    char *p = end;
    // Counted as negative, so that the smallest value has its digits too.
    qint64 rest = value < 0 ? value : -value;
    // A do loop, so that zero still gets one digit. The remainder of a number not above zero is
    // zero or negative, so subtracting it from '0' gives the digit: for -42 it is -2 and then -4,
    // which writes 2 and 4 from the back before the sign goes in front.
    do {
        *--p = char('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--p = '-';
    out << QLatin1String(p, int(end - p));
}

// The markup of a row and its cells, many short pieces, gathered here and given to the sink at
// once before a text and at the row's end. Holds UTF-8.
class MarkupRun
{
public:
    // There is no destructor that writes the rest out, so whoever makes a MarkupRun has to call
    // flush before it goes. ascii must be false when a markup piece may hold anything past ASCII.
    MarkupRun(TextSink &out, bool ascii)
        : m_out(out)
        , m_ascii(ascii)
    { }
    // A copy would hold the same gathered bytes and could write them a second time.
    MarkupRun(const MarkupRun &) = delete;
    MarkupRun &operator=(const MarkupRun &) = delete;

    MarkupRun &operator<<(const QByteArray &bytes) { return add(bytes.constData(), bytes.size()); }
    MarkupRun &operator<<(QLatin1String text) { return add(text.data(), text.size()); }
    MarkupRun &operator<<(QLatin1Char ch)
    {
        // Adds a single byte, so ch has to be ASCII: the buffer is taken as UTF-8.
        const char c = ch.toLatin1();
        return add(&c, 1);
    }
    // The sink, with the markup gathered so far written to it: for what is not markup.
    TextSink &sink()
    {
        // Flushing first keeps the order. The sink handed out must not be written to again after
        // more markup was added here, because that markup is still in the buffer and would come
        // out behind it.
        flush();
        return m_out;
    }
    void flush()
    {
        if (m_size > 0)
            write(m_bytes, m_size);
        m_size = 0;
    }

    // Room for size bytes more without a flush in between; false where they can never fit.
    bool makeRoom(int size)
    {
        // After a true result, pieces of up to size bytes in total go in without a flush, which is
        // what makes a size() taken now usable in dropFrom. With 4000 bytes gathered and 200 asked
        // for, 4200 exceeds 4096 and the 4000 are written first; for 5000 the answer is false and
        // nothing is written.
        if (size > int(sizeof(m_bytes)))
            return false;
        if (m_size + size > int(sizeof(m_bytes)))
            flush();
        return true;
    }
    int size() const { return m_size; }
    // Drops what was added since size was mark, with no flush in between.
    void dropFrom(int mark) { m_size = mark; }

    // text where it is ASCII that XML and a cell take as it stands; false, with part of it added,
    // otherwise. Needs room for the whole text made beforehand.
    bool addPlain(QStringView text)
    {
        // Writes straight into the buffer without a check of its own, one byte for each character,
        // since anything past ASCII ends the loop.
        const std::array<bool, 0x80> &looked = lookedCharacters();
        char *to = m_bytes + m_size;
        for (const QChar ch : text) {
            const ushort c = ch.unicode();
            if (c >= 0x80 || looked[c])
                return false;
            *to++ = char(c);
        }
        // The size moves on once the whole text is in. When the loop stopped early, the bytes
        // already copied lie past m_size and don't count.
        m_size += int(text.size());
        return true;
    }

private:
    // Every flush falls between pieces, because add never splits one, so the buffer ends on a
    // whole character and can be decoded from UTF-8.
    void write(const char *bytes, int size)
    {
        if (m_ascii)
            m_out.writeAscii(bytes, size);
        else
            m_out << QString::fromUtf8(bytes, size);
    }

    MarkupRun &add(const char *bytes, int size)
    {
        // A piece that doesn't fit sends out what was gathered before it. One larger than the
        // whole buffer then goes directly to the sink, still in its place.
        if (m_size + size > int(sizeof(m_bytes))) {
            flush();
            if (size > int(sizeof(m_bytes))) {
                write(bytes, size);
                return *this;
            }
        }
        std::memcpy(m_bytes + m_size, bytes, size_t(size));
        m_size += size;
        return *this;
    }

    TextSink &m_out;
    // Whether the markup is ASCII, which the sink takes as it stands.
    bool m_ascii;
    int m_size = 0;
    // A row of ordinary cells at once.
    char m_bytes[4096];
};

// Where the text of a cell goes: into the table of strings shared across the book, there only
// where the table holds it already, or inline. For the rows a sheet streams, a shared table would
// hold every distinct text until the end.
enum class TextPlace { Shared, SharedIfHeld, Inline };

// Does one save. The string table, used paths, content types and streamed parts grow while write
// runs, so an object serves for a single call of it. The book and the source are held by reference
// and must outlive it.
class XlsxWriter
{
public:
    XlsxWriter(const Book &book, const XlsxSource &source, bool update)
        : m_book(book)
        , m_source(source)
        , m_update(update)
    { }

    // Returns false with a reason in error. Exceptions that end a save for the late scan of old
    // rows pass through it to the caller.
    bool write(const QString &path, QString *error);

private:
    // The index of text in the shared string table, added at the end when it isn't there yet.
    int stringIndex(const QString &text);
    // The whole text of a worksheet part. When streamed, a single mark stands where the rows go.
    // It also replaces part's relationships, which the caller has to write afterwards.
    QString sheetText(const Sheet *sheet, XlsxSheetPart *part, bool streamed);
    bool writeStreamedSheet(Sheet *sheet, XlsxSheetPart *part);
    // Waits for the scan of the rows that the sheet's new ones replace and puts what it found in;
    // throws OldRowsUnreadable for a damaged part.
    static void finishLateScan(Sheet *sheet, XlsxSheetPart *part);
    // Must run before the first appendRow of a sheet, as the row and cell markup comes from the
    // members it fills.
    void setElementNames(const PartRoot &root);
    // With shareTexts false it changes no member, which lets pool threads run it side by side.
    void appendRow(TextSink &out, const SheetRowWalker &rows, bool shareTexts);
    void appendCell(MarkupRun &out, const CellReference &row, int column, const Cell &cell, TextPlace place);
    QString sheetDataText(const PartRoot &root, const Sheet *sheet);
    QByteArray stylesXml();
    static void writeFont(QXmlStreamWriter &xml, const PartRoot &root, const Font &font);
    static void writeCellFormat(QXmlStreamWriter &xml, const PartRoot &root, const Format &format, int fill,
                                int border);
    QByteArray sharedStringsXml();
    QByteArray workbookXml(const QVector<QString> &sheetElements);
    QByteArray contentTypesXml();
    // pattern holds %1 for the number. The path is marked as used at once.
    QString newPartPath(const QString &pattern);
    // Writes the bytes of the file that an update reads into file, opened here.
    bool copySource(QFile &file, QString *error);
    // Whether formula cells were written or went, the rows of a sheet written over among them.
    bool formulasChanged() const { return m_book.formulasChanged() || m_source.calcChainStale; }

    // Const here, although the sheets it gives out are changed when a late scan is put in.
    const Book &m_book;
    const XlsxSource &m_source;
    // Whether the package starts as a copy of the file read. Parts that didn't change are then
    // left alone in the archive.
    bool m_update;
    // Where an update's copy of the file it reads lies, until the archive replaces it.
    QString m_copyPath;
    ZipArchive m_zip;
    // The sheets streamed into the archive, by part path, with their markup without rows where
    // their parts give it.
    std::vector<std::pair<QString, std::shared_ptr<QByteArray>>> m_streamedParts;
    // The entries of the archive as it was opened and the paths given out during this save, which
    // the archive may not hold yet.
    QSet<QString> m_usedPaths;
    // The markup of each string item, placed by its index. m_stringIndexes is the way back from a
    // text to that index, and stringIndex adds to both together.
    QVector<QString> m_stringXml;
    // Streamed rows look texts up here without adding any, so making them neither disturbs other
    // threads nor changes the table after it is written.
    QHash<QString, int> m_stringIndexes;
    // Starts as the entries read from the file; new parts add theirs, and the calculation chain
    // takes its own away.
    QVector<ContentTypeEntry> m_contentTypes;
    // The markup around the rows and cells of the sheet being written, with its prefix, in UTF-8:
    // it is written for every row and cell.
    QByteArray m_rowStart, m_rowEnd, m_cellStart, m_cellEnd, m_valueStart, m_valueEnd;
    // And around an inline text, for a streamed sheet.
    QByteArray m_inlineStart, m_inlineEnd;
    // From the end of a cell's reference to its value, by the index of the cell's format, for the
    // formats of the first few indexes: a number's, and an inline text's with no space to keep.
    std::vector<QByteArray> m_numberHeads, m_inlineHeads;
    // From the end of such a value to the cell's end.
    QByteArray m_numberTail, m_inlineTail;
    // Whether all of that markup is ASCII.
    bool m_markupAscii = true;
    // Kept as a QString because the formula goes to the sink directly and not through a MarkupRun.
    QString m_formulaName;
};

// Ends a save that made rows before the scan of the rows they replace found their records: it is
// made again with them.
struct RowsMadeBeforeTheirRecords
{
};

// How a streamed sheet's row is written into its part.
using AppendSheetRow = std::function<void(TextSink &, const SheetRowWalker &)>;

// The bytes of a range of rows are sized by what the range before made, a little more, so that
// they seldom grow and seldom stand unused.
constexpr qint64 rangeSlack = 64 * 1024;

// A range of a streamed sheet's rows, made into UTF-8 on a thread of the pool.
struct SheetRowBatch
{
    // The places of streamed rows and the span of row numbers that this batch has to cover.
    SheetRowRange range;
    // Whether making stopped before the range's end once the bytes reached the bound; the rest
    // starts at stopPlace and stopRow.
    bool stopped = false;
    // The first place not made yet. It is set to the end of the range when making didn't stop, so
    // a loop over the places made needs no test of stopped.
    int stopPlace = 0;
    int stopRow = 0;
    // Where the range's bytes are made: a spent buffer or a new one, then the bytes.
    QByteArray bytes;
};

// Buffers of bytes that went to the archive, kept to be made into again once the archive has let
// go of them: their pages are touched already.
class SpentBytes
{
public:
    // A buffer the archive is done with that holds capacity bytes, or a new one of at least that.
    QByteArray take(qint64 capacity, qint64 newCapacity)
    {
        // A buffer still shared with the archive isn't detached and is passed over. Taking it
        // would make the first write copy it instead of using its memory again.
        for (auto it = m_given.begin(); it != m_given.end(); ++it) {
            // The archive drops its copy on this thread once a piece is packed.
            if (it->isDetached() && it->capacity() >= capacity) {
                // Moved out before the entry is erased; the iterator is no longer valid after
                // that, so the function returns at once.
                QByteArray bytes = std::move(*it);
                m_given.erase(it);
                return bytes;
            }
        }
        QByteArray bytes;
        // newCapacity may be above what is needed now, so that the buffer also suits larger ranges
        // later.
        bytes.reserve(int(std::max(capacity, newCapacity)));
        return bytes;
    }
    void given(const QByteArray &bytes)
    {
        // Keeps a second reference to the same memory, which becomes usable once the archive drops
        // its own. When the list is full the bytes simply aren't kept.
        if (!bytes.isEmpty() && m_given.size() < mostKept)
            m_given.push_back(bytes);
    }

private:
    // More than the pieces in flight at once.
    static constexpr size_t mostKept = 64;
    // Used without a lock: buffers are taken and given back on the saving thread alone, never in
    // the work of a batch.
    std::vector<QByteArray> m_given;
};

// The work of one pool thread. It stops after the row that reaches boundBytes, so a batch can go
// over the bound by part of a row and still holds at least one row wherever the range has any.
void makeSheetRowBatch(SheetRowBatch &batch, const Sheet &sheet, const AppendSheetRow &appendRow,
                       qint64 boundBytes, qint64 capacity)
{
    // Each batch has its own stream and sink, so nothing is shared with batches on other threads
    // except what is read from the sheet.
    QTextStream stream;
    TextSink out(stream);
    out.startUtf8InMemory(qsizetype(capacity), std::move(batch.bytes));
    SheetRowWalker rows(sheet, batch.range);
    batch.stopped = false;
    batch.stopPlace = batch.range.endPlace;
    while (rows.next()) {
        appendRow(out, rows);
        MemoryGuard::check();
        if (out.bytesMade() >= boundBytes) {
            batch.stopped = true;
            // The rest begins behind the row just made, both by place and by row number, so that
            // no row comes twice and none is lost between the two batches.
            batch.stopPlace = rows.nextPlace();
            batch.stopRow = rows.row() + 1;
            break;
        }
    }
    batch.bytes = out.takeBytes();
}

// The part of a streamed sheet, made piece by piece as the archive reads it: the text before its
// rows, the rows carried from the file it updates, its other rows, the text after them. Where the
// rows can be made by place and are many, ranges of them are made on threads, a few ranges at a
// time, and taken in order; each range's places are checked on the saving thread as it is taken,
// as one pass would check them before making their rows.
class StreamedSheetPart
{
public:
    // late, where set, waits for what the rows replaced held and gives the part's text anew.
    StreamedSheetPart(const Sheet &sheet, const QString &text, int rowsAt, AppendSheetRow appendRow,
                      std::function<QByteArray()> carried, std::function<QString()> late)
        : m_head(text.leftRef(rowsAt).toUtf8())
        , m_tail(text.midRef(rowsAt + sheetDataMark.size()).toUtf8())
        , m_sheet(sheet)
        , m_out(m_stream)
        , m_appendRow(std::move(appendRow))
        , m_carried(std::move(carried))
        , m_late(std::move(late))
        , m_headMade(m_head)
    {
        // Threads come in where the sheet has streamed rows and the run's settings find their
        // number worth sharing out. Otherwise m_source stays null and nextPiece makes the rows in
        // one pass.
        SheetRows *source = sheet.streamedRows();
        const RunContext::ParallelWriting &chosen = RunContext::current().parallelWriting;
        if (source && RunContext::current().sharesOut(ThreadWork::SheetRows, source->placeCount())) {
            m_source = source;
            m_placeCount = source->placeCount();
            m_threads = RunContext::current().threadsFor(ThreadWork::SheetRows);
            // Pieces of a few times the one-pass size keep the memory in flight small.
            m_boundBytes = std::clamp<qint64>(chosen.batchBytes, 1, 2 * streamedPieceBytes);
            // At least one place, since a range without any would never move m_nextPlace on.
            m_rangePlaces = std::max(chosen.batchRows, 1);
            // The size of the first buffers, before any range has shown what it makes: at most 256
            // KiB and the slack of 64 KiB. nextRange adjusts it later.
            m_capacity = std::min<qint64>(streamedPieceBytes, m_boundBytes) + rangeSlack;
            m_ranges = std::make_unique<BatchPipeline<SheetRowBatch>>(m_threads);
        }
    }

    // Gives the part's next piece; an empty one ends the part. Stage 0 is the text before the
    // rows, 1 the carried rows, 2 the rows made here, 3 the late rows and the text after them.
    // Each call moves the stage on, and a stage that may have more sets it back to itself.
    QByteArray next()
    {
        switch (m_stage++) {
        case 0:
            return std::move(m_head);
        case 1:
            if (m_carried) {
                // Carried rows come before the others because they are copied as a block of bytes
                // from the old part.
                QByteArray piece = m_carried();
                if (!piece.isEmpty()) {
                    m_stage = 1;
                    return piece;
                }
            }
            // An empty piece would end the part too early, so a stage with nothing left passes on
            // to the next one instead of returning.
            return next();
        case 2: {
            // Rows made one after another wait for what the old rows held before the first.
            if (m_late && !m_source)
                takeLate(-1);
            // Ranges made on threads and rows made in one pass give the same thing: the next bytes
            // in row order, and nothing after the last row.
            QByteArray piece = m_source ? nextRange() : nextPiece();
            if (!piece.isEmpty()) {
                m_stage = 2;
                return piece;
            }
            return next();
        }
        case 3:
            if (m_late) {
                // takeLate clears m_late, so when stage 3 is entered again it goes straight to the
                // tail.
                QByteArray rest = lateRows();
                if (!rest.isEmpty()) {
                    m_stage = 3;
                    return rest;
                }
            }
            // Has to come before the tail is moved out below. The tail is the final one here, with
            // what a late scan brought already in it.
            if (m_markup && !m_carried && m_sheet.rowRecords().empty())
                *m_markup = m_headMade + m_tail;
            return std::move(m_tail);
        default:
            return QByteArray();
        }
    }

    // Once the whole part is given, into holds its bytes without the rows where no row was carried
    // and none had a record; it stays null otherwise.
    void giveMarkupWithoutRows(std::shared_ptr<QByteArray> into) { m_markup = std::move(into); }

private:
    // What the old rows held, put into the sheet: the rows up to walked were made without it, and
    // are made again where it holds their records, or where the text before the rows changed.
    void takeLate(int walked)
    {
        // Clears m_late before calling it, so the scan is waited for once even if the call throws.
        const QString text = std::exchange(m_late, nullptr)();
        const int rowsAt = text.indexOf(sheetDataMark);
        const std::map<int, RowRecord> &records = m_sheet.rowRecords();
        // Starts the save over in three cases: the new text has no mark, the text already given
        // before the rows has changed, or a record belongs to a row already made. With rows up to
        // 99 made, a first record at row 40 ends this try, while one at row 120 is still in time
        // for lateRows. With walked at -1 no record can be too early.
        if (rowsAt < 0 || text.leftRef(rowsAt).toUtf8() != m_headMade
            || (!records.empty() && records.cbegin()->first <= walked))
            throw RowsMadeBeforeTheirRecords {};
        // The text after the rows hasn't been given yet, so the new one can simply take its place.
        m_tail = text.midRef(rowsAt + sheetDataMark.size()).toUtf8();
    }

    // Rows made on threads went without the old rows' records: those of the rows after them.
    QByteArray lateRows()
    {
        // The last row made so far: the last one with a stored cell or the last streamed one,
        // whichever is further down, and -1 without either.
        int walked = m_sheet.cells().empty() ? -1 : m_sheet.cells().crbegin()->first;
        if (m_placeCount > 0)
            walked = std::max(walked, m_source->placeRow(m_placeCount - 1));
        takeLate(walked);
        // No row can follow, and walked + 1 would overflow.
        if (walked == INT_MAX)
            return QByteArray();
        m_out.startUtf8InMemory(streamedPieceBytes, QByteArray());
        // A range with no places, from the end to the end, so the walker meets only what the sheet
        // stores past the last row made. Those are the rows that have a record and no cells.
        SheetRowWalker rows(m_sheet, SheetRowRange {m_placeCount, m_placeCount, walked + 1, INT_MAX});
        while (rows.next())
            m_appendRow(m_out, rows);
        return m_out.takeBytes();
    }

    // About streamedPieceBytes of rows made one after another; empty after the last.
    QByteArray nextPiece()
    {
        // A quarter more than the piece aimed at, 320 KiB for 256 KiB, because the row that
        // crosses the limit is still finished in the same buffer.
        const qint64 capacity = streamedPieceBytes + streamedPieceBytes / 4;
        m_out.startUtf8InMemory(capacity, m_spent.take(capacity, capacity));
        // Made with the first piece and kept, so that each later piece goes on where the one
        // before stopped.
        if (!m_rows)
            m_rows = std::make_unique<SheetRowWalker>(m_sheet);
        // The size is tested before next is called. The other way round, the walker would step
        // onto a row when the piece is already full, and that row would be missing from the part.
        while (m_out.bytesMade() < streamedPieceBytes && m_rows->next())
            m_appendRow(m_out, *m_rows);
        QByteArray bytes = m_out.takeBytes();
        // The bytes go to the archive and stay known here, so that their memory can serve again.
        m_spent.given(bytes);
        return bytes;
    }

    // A batch of range's rows made on the pool.
    void start(std::unique_ptr<SheetRowBatch> batch, const SheetRowRange &range)
    {
        batch->range = range;
        // The buffer is taken here on the saving thread, since m_spent has no lock. A new one is
        // made for the full bound, so it fits any later range as well.
        batch->bytes = m_spent.take(m_capacity, m_boundBytes + rangeSlack);
        m_ranges->start(std::move(batch), work());
    }
    BatchPipeline<SheetRowBatch>::Work work() const
    {
        // The capacity is copied because nextRange changes m_capacity while batches run. What the
        // work reads through this, the sheet, the row function and the bound, stays the same from
        // the constructor on.
        return [this, capacity = m_capacity](SheetRowBatch &batch) {
            makeSheetRowBatch(batch, m_sheet, m_appendRow, m_boundBytes, capacity);
        };
    }

    // The bytes of the next range of rows in order; empty after the last.
    QByteArray nextRange()
    {
        // Keeps the pipeline full, then takes the oldest range. The loop runs again when that
        // range had no bytes, as an empty result means that the rows are at their end.
        for (;;) {
            while (m_nextPlace < m_placeCount && !m_ranges->isFull()) {
                const SheetRowRange range = m_source->rangeFrom(m_nextPlace, m_nextRow, m_rangePlaces);
                start(m_ranges->spare(), range);
                // The next range starts exactly where this one ends, by place and by row, so
                // stored rows between two streamed ones belong to one range only.
                m_nextPlace = range.endPlace;
                m_nextRow = range.toRow;
            }
            // Nothing was left to start and nothing is under way: every range has been taken.
            if (m_ranges->isEmpty())
                return QByteArray();
            const std::unique_ptr<SheetRowBatch> batch = m_ranges->takeFirst();
            // Covers the places this batch really made. Those behind stopPlace are checked when
            // the batch that makes them is taken, so each is checked once and in order.
            for (int place = batch->range.firstPlace; place < batch->stopPlace; ++place)
                m_source->beforePlace(place);
            QByteArray bytes = std::move(batch->bytes);
            // An eighth above what this range made, up to the bound, and the slack. After a range
            // of 160000 bytes the next buffers are asked for with 160000 + 20000 + 65536 = 245536
            // bytes.
            m_capacity = std::min<qint64>(bytes.size() + bytes.size() / 8, m_boundBytes) + rangeSlack;
            // The rest must be started before anything else is taken, or the rows of ranges
            // already under way would come before it.
            if (batch->stopped)
                startRest(*batch, bytes.size());
            if (!bytes.isEmpty()) {
                m_spent.given(bytes);
                return bytes;
            }
        }
    }

    // The rows left of a range that reached the byte bound go first, in ranges sized by what it
    // made: one for each thread and the rest behind them.
    void startRest(const SheetRowBatch &taken, qint64 madeBytes)
    {
        // How many places would have filled the bound at the size seen. With a bound of 524288
        // bytes and 100 places that made 600000, it is about 87.4. The lower limit of 1 keeps the
        // division defined.
        const double fitting = double(m_boundBytes) * (taken.stopPlace - taken.range.firstPlace)
            / std::max<double>(double(madeBytes), 1);
        // The number of places in a range can shrink here but not grow, and it stays at 1 or more.
        // The smaller value is chosen as a double first, so the conversion to int can't overflow.
        m_rangePlaces = std::clamp(int(std::min<double>(fitting, m_rangePlaces)), 1, m_rangePlaces);
        std::vector<std::unique_ptr<SheetRowBatch>> pieces;
        const auto addPiece = [&](const SheetRowRange &range) {
            std::unique_ptr<SheetRowBatch> &piece = pieces.emplace_back(m_ranges->spare());
            piece->range = range;
            piece->bytes = m_spent.take(m_capacity, m_boundBytes + rangeSlack);
        };
        // With 1000 places left, 87 to a range and 4 threads, four full ranges cover 348 places
        // and the piece added after the loop the other 652. That one may reach the bound again and
        // is then split in the same way.
        int place = taken.stopPlace;
        int fromRow = taken.stopRow;
        for (int k = 0; k < m_threads && taken.range.endPlace - place > m_rangePlaces; ++k) {
            addPiece(m_source->rangeFrom(place, fromRow, m_rangePlaces));
            place = pieces.back()->range.endPlace;
            fromRow = pieces.back()->range.toRow;
        }
        // Added even when no place is left, because stored rows can still lie between the last
        // place made and the end of the range's rows.
        addPiece(SheetRowRange {place, taken.range.endPlace, fromRow, taken.range.toRow});
        // Puts the pieces in front of the ranges already under way, as their rows come first in
        // the sheet.
        m_ranges->startAhead(std::move(pieces), work());
    }

    QByteArray m_head;
    QByteArray m_tail;
    // Set by giveMarkupWithoutRows and filled with the last piece. The writer holds the same
    // pointer and looks at it after the archive is closed.
    std::shared_ptr<QByteArray> m_markup;
    const Sheet &m_sheet;
    std::unique_ptr<SheetRowWalker> m_rows;
    // Declared before m_out, which is constructed on it: members are initialised in the order of
    // their declaration.
    QTextStream m_stream;
    TextSink m_out;
    AppendSheetRow m_appendRow;
    std::function<QByteArray()> m_carried;
    std::function<QString()> m_late;
    // The text before the rows as given: a late text must begin with it, and a kept markup does.
    QByteArray m_headMade;
    SpentBytes m_spent;
    // The stage that next works on: 0 to 3 give bytes, and anything above is the end.
    int m_stage = 0;
    // Making ranges on threads: the rows' source and the ranges under way, null where they are
    // made in one pass.
    SheetRows *m_source = nullptr;
    // Stays 0 when the rows are made in one pass.
    int m_placeCount = 0;
    int m_threads = 1;
    qint64 m_boundBytes = 0;
    int m_rangePlaces = 1;
    qint64 m_capacity = 0;
    int m_nextPlace = 0;
    // The lowest value, so that the first range also takes the stored rows before the first
    // streamed one.
    int m_nextRow = INT_MIN;
    // Last: its threads end before what their work uses goes.
    std::unique_ptr<BatchPipeline<SheetRowBatch>> m_ranges;
};

// Ends a save whose carried rows could not be read again from the file it updates.
struct CarriedRowsUnreadable
{
    // Becomes part of the error text in XlsxWriter::write.
    QString reason;
};

// The bytes from start to end of a part of the archive at archivePath, piece by piece, then an
// empty piece.
std::function<QByteArray()> partBytes(const QString &archivePath, const QString &path, qint64 start,
                                      qint64 end)
{
    // Behind a shared pointer because std::function needs something it can copy, and every copy
    // then reads on in the same opened entry.
    auto zip = std::make_shared<ZipArchive>();
    qint64 position = 0;
    bool opened = false;
    return [zip, archivePath, path, start, end, position, opened]() mutable {
        // Opened at the first call, so nothing is read until the archive asks for these rows, and
        // a failure comes as an exception from there.
        if (!opened) {
            opened = true;
            if (!zip->openForReading(archivePath) || !zip->openEntry(path))
                throw CarriedRowsUnreadable {zip->errorString()};
        }
        // The entry is read from its beginning, and what lies before start is dropped piece by
        // piece.
        while (position < end) {
            MemoryGuard::check();
            const QByteArray piece = zip->readEntry(1 << 18);
            // The entry ended or failed before end was reached. Giving an empty piece here would
            // pass for the end of the rows and leave some of them out.
            if (piece.isEmpty())
                throw CarriedRowsUnreadable {zip->errorString()};
            // The part of this piece that belongs to the range. For 300000 to 600000 in pieces of
            // 262144 bytes, the first is skipped, the second gives its bytes from 37856 on, 224288
            // of them, and the third its first 75712, together 300000.
            const qint64 from = std::max<qint64>(start - position, 0);
            const qint64 to = std::min<qint64>(end - position, piece.size());
            // Moved on before returning, since the position has to be right at the next call.
            position += piece.size();
            if (to > from)
                return from == 0 && to == piece.size() ? piece : piece.mid(int(from), int(to - from));
        }
        zip->closeEntry();
        return QByteArray();
    };
}

bool XlsxWriter::copySource(QFile &file, QString *error)
{
    // A write cut short (a full disk) fails without a reason of its own: the system's is kept.
    errno = 0;
    // Takes the reason from the device or from errno, which is why errno is cleared before opening
    // the file and before each write.
    const auto writeFailed = [&] {
        *error = QStringLiteral("can't write the file: %1").arg(deviceFailureReason(file, errno));
        return false;
    };
    // Unbuffered, so that a full disk shows in the result of write and not in a later flush.
    // Opening truncates the file, so it has to be another one than the file read from.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return writeFailed();
    // The archive was held in memory when it was read, so a single write makes the copy.
    if (!m_source.archiveFile)
        return file.write(m_source.archive) == m_source.archive.size() || writeFailed();
    // The entries kept are copied as the file held them when it was read.
    QFile &source = *m_source.archiveFile;
    // The offsets and sizes known from reading are valid for the file as it was then. If its state
    // differs, a copy could mix old knowledge with new bytes.
    if (openFileState(source) != m_source.archiveState || !source.seek(0)) {
        *error = QStringLiteral("the workbook was changed by another program while it was updated");
        return false;
    }
    // Copies a MiB at a time, so the size of the workbook doesn't decide how much memory the copy
    // takes.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(buffer.data(), buffer.size());
        if (read < 0) {
            *error = QStringLiteral("can't read the workbook again: %1").arg(source.errorString());
            return false;
        }
        if (read == 0)
            return true;
        // Reading may have left a value behind that would be given as the reason for a failed
        // write.
        errno = 0;
        if (file.write(buffer.constData(), read) != read)
            return writeFailed();
    }
}

// Counts up from 1 until a path is free. With sheet1.xml and sheet3.xml taken, the first call
// gives sheet2.xml and the next sheet4.xml.
QString XlsxWriter::newPartPath(const QString &pattern)
{
    for (int n = 1;; ++n) {
        const QString path = pattern.arg(n);
        if (!m_usedPaths.contains(path)) {
            m_usedPaths.insert(path);
            return path;
        }
    }
}

int XlsxWriter::stringIndex(const QString &text)
{
    // A text known from the file or from an earlier cell gives its old index, so each text added
    // in this save is in the table once.
    const auto it = m_stringIndexes.constFind(text);
    if (it != m_stringIndexes.cend())
        return it.value();
    QString item;
    {
        // Stream and sink live in their own scope and are flushed at its end, so item is complete
        // before it is stored.
        QTextStream stream(&item);
        TextSink out(stream);
        const QString itemName = prefixed(m_source.sharedStringsRoot, "si");
        const QString textName = prefixed(m_source.sharedStringsRoot, "t");
        out << QLatin1Char('<') << itemName << QLatin1String("><") << textName;
        if (keepsSpace(text))
            out << QLatin1String(" xml:space=\"preserve\"");
        out << QLatin1Char('>');
        appendXmlText(out, text, true, false);
        out << QLatin1String("</") << textName << QLatin1String("></") << itemName << QLatin1Char('>');
        out.flush();
    }
    // The new item's place at the end of the list is its index. Items are never removed or moved,
    // as cells already written refer to them by number.
    const int index = m_stringXml.size();
    m_stringXml.append(item);
    m_stringIndexes.insert(text, index);
    return index;
}

bool XlsxWriter::write(const QString &path, QString *error)
{
    if (m_update) {
        QFile file(path);
        if (!copySource(file, error))
            return false;
        // Closed before the archive opens the same path.
        file.close();
        m_copyPath = path;
    }
    if (!m_zip.openFile(path, !m_update)) {
        *error = m_zip.errorString();
        return false;
    }
    for (const QString &name : m_zip.entryNames())
        m_usedPaths.insert(name);
    m_stringXml = m_source.sharedStringXml;
    // Counted down so that a text the file holds twice ends with its lowest index, because insert
    // replaces an earlier entry. A text at 2 and at 7 is entered as 7 first and then as 2.
    for (int i = m_source.sharedStrings.size() - 1; i >= 0; --i)
        m_stringIndexes.insert(m_source.sharedStrings.at(i), i);
    // Tells later whether cells added strings; if none did, an update leaves the strings part as
    // it is.
    const int originalStrings = m_stringXml.size();
    m_contentTypes = m_source.contentTypes;
    // Every package needs these two defaults. An updated file brought its own entries.
    if (!m_update) {
        m_contentTypes.append(
            ContentTypeEntry {true, QStringLiteral("rels"), QString::fromLatin1(contentTypeRelationships)});
        m_contentTypes.append(
            ContentTypeEntry {true, QStringLiteral("xml"), QStringLiteral("application/xml")});
    }
    const QString workbookPath = m_update ? m_source.workbookPath : QStringLiteral("xl/workbook.xml");
    QVector<Relationship> workbookRelationships = m_source.workbookRelationships;
    int nextRelationship = 1;
    int nextSheetId = 1;
    // Starts above the highest id in the file, since sheet ids must be unique within the workbook.
    // With ids 1, 2 and 5 the first new sheet gets 6.
    for (const XlsxSheetPart &part : m_source.sheetParts)
        nextSheetId = std::max(nextSheetId, sheetIdOf(part.sheetElement) + 1);

    // One element for each sheet in the book's present order, which the workbook part then shows.
    // Reordering sheets therefore needs no change to their own parts.
    QVector<QString> sheetElements;
    for (int i = 0; i < m_book.sheetCount(); ++i) {
        Sheet *sheet = m_book.getSheet(i);
        const auto existing = m_source.sheetParts.constFind(sheet);
        if (existing != m_source.sheetParts.cend()) {
            sheetElements.append(existing->sheetElement);
            // The part stays as the archive holds it when nothing in the sheet changed, when it
            // isn't a worksheet, or when it has no part of its own. Its element is listed all the
            // same.
            if (!sheet->isModified() || sheet->type() != SheetType::Worksheet || existing->path.isEmpty())
                continue;
        }
        // Works on a copy, so that a save made again starts from the part as it was read.
        XlsxSheetPart part = existing != m_source.sheetParts.cend() ? *existing : XlsxSheetPart();
        // A finished scan costs no waiting, and a sheet without streamed rows has nothing to make
        // meanwhile. In the other case writeStreamedSheet starts on the rows and waits for the
        // scan later.
        if (part.lateScan && (part.lateScan->finished() || !sheet->streamedRows()))
            finishLateScan(sheet, &part);
        if (existing == m_source.sheetParts.cend()) {
            part.path = newPartPath(QStringLiteral("xl/worksheets/sheet%1.xml"));
            // The id has to be free among the workbook's relationships, because the sheet element
            // refers to it.
            part.relationshipId = uniqueRelationshipId(workbookRelationships, &nextRelationship);
            workbookRelationships.append(
                Relationship {part.relationshipId, QString::fromLatin1(XlsxRelation::worksheet),
                              xlsxRelativeTarget(workbookPath, part.path), QString()});
            m_contentTypes.append(ContentTypeEntry {false, QLatin1Char('/') + part.path,
                                                    QString::fromLatin1(contentTypeSheet)});
            QString element;
            QXmlStreamWriter xml(&element);
            xml.writeStartElement(prefixed(m_source.workbookRoot, "sheet"));
            xml.writeAttribute(QStringLiteral("name"), sheet->name());
            xml.writeAttribute(QStringLiteral("sheetId"), QString::number(nextSheetId++));
            writeRelationshipId(xml, relationshipsPrefix(m_source.workbookRoot), part.relationshipId);
            xml.writeEndElement();
            sheetElements.append(element);
        }
        // sheetText replaces the relationships, so the old ones are kept for the comparison below.
        const QVector<Relationship> oldRelationships = part.relationships;
        const QString relationshipsPath = xlsxRelationshipsPath(part.path);
        // Carried rows take the streamed way too, since they are copied from the old part and not
        // held in the sheet.
        bool ok = sheet->streamedRows() || sheet->hasCarriedRows()
            ? writeStreamedSheet(sheet, &part)
            : m_zip.write(part.path, sheetText(sheet, &part, false).toUtf8());
        // Comes after the sheet's text, which decides the ids. When the last relationship went,
        // the part that held them goes too, if there was one.
        if (part.relationships != oldRelationships) {
            if (!part.relationships.isEmpty())
                ok = ok && m_zip.write(relationshipsPath, relationshipsXml(part.relationships));
            else if (m_zip.contains(relationshipsPath))
                m_zip.remove(relationshipsPath);
        }
        if (!ok) {
            *error = m_zip.errorString();
            return false;
        }
    }

    QString stylesPath = m_source.stylesPath;
    if (stylesPath.isEmpty()) {
        // The usual name where it is free. An entry of that name which the workbook doesn't refer
        // to as its styles isn't written over.
        stylesPath = m_usedPaths.contains(QStringLiteral("xl/styles.xml"))
            ? newPartPath(QStringLiteral("xl/styles%1.xml"))
            : QStringLiteral("xl/styles.xml");
        m_usedPaths.insert(stylesPath);
        workbookRelationships.append(
            Relationship {uniqueRelationshipId(workbookRelationships, &nextRelationship),
                          QString::fromLatin1(XlsxRelation::styles),
                          xlsxRelativeTarget(workbookPath, stylesPath), QString()});
        m_contentTypes.append(
            ContentTypeEntry {false, QLatin1Char('/') + stylesPath, QString::fromLatin1(contentTypeStyles)});
    }
    // Comes after the sheets, but cells refer to formats by their index in the book, so the order
    // of the two doesn't matter to those numbers.
    if (m_source.stylesPath.isEmpty() || m_book.stylesChanged())
        m_zip.write(stylesPath, stylesXml());

    // Must follow the sheets, because their cells add to the table. A new file gets the part even
    // when no text was shared.
    if (m_stringXml.size() > originalStrings || (!m_update && m_source.sharedStringsPath.isEmpty())) {
        QString stringsPath = m_source.sharedStringsPath;
        if (stringsPath.isEmpty()) {
            stringsPath = QStringLiteral("xl/sharedStrings.xml");
            if (m_usedPaths.contains(stringsPath))
                stringsPath = newPartPath(QStringLiteral("xl/sharedStrings%1.xml"));
            m_usedPaths.insert(stringsPath);
            workbookRelationships.append(
                Relationship {uniqueRelationshipId(workbookRelationships, &nextRelationship),
                              QString::fromLatin1(XlsxRelation::sharedStrings),
                              xlsxRelativeTarget(workbookPath, stringsPath), QString()});
            m_contentTypes.append(ContentTypeEntry {false, QLatin1Char('/') + stringsPath,
                                                    QString::fromLatin1(contentTypeStrings)});
        }
        m_zip.write(stringsPath, sharedStringsXml());
    }

    if (formulasChanged()) {
        // The calculation chain lists formula cells; a stale one makes the file fail to open.
        for (int i = workbookRelationships.size() - 1; i >= 0; --i) {
            if (workbookRelationships.at(i).type != QLatin1String(XlsxRelation::calcChain))
                continue;
            // The target is given relative to the workbook part, so it is turned into a path
            // within the package first.
            const QString chainPath = xlsxPartPath(workbookPath, workbookRelationships.at(i).target);
            m_zip.remove(chainPath);
            // Removing an entry while counting down leaves the places of those still to be looked
            // at unchanged.
            workbookRelationships.remove(i);
            m_contentTypes.erase(std::remove_if(m_contentTypes.begin(), m_contentTypes.end(),
                                                [&](const ContentTypeEntry &entry) {
                                                    // An override names its part with a leading slash, a
                                                    // default only an extension, so the two can't be
                                                    // confused here.
                                                    return !entry.isDefault
                                                        && entry.key == QLatin1Char('/') + chainPath;
                                                }),
                                 m_contentTypes.end());
        }
    }

    if (!m_update) {
        m_contentTypes.append(ContentTypeEntry {false, QLatin1Char('/') + workbookPath,
                                                QString::fromLatin1(contentTypeWorkbook)});
        // The relationship at the root of the package is how a reader finds the workbook. An
        // updated file has it already.
        m_zip.write(QStringLiteral("_rels/.rels"),
                    relationshipsXml({Relationship {QStringLiteral("rId1"),
                                                    QString::fromLatin1(XlsxRelation::officeDocument),
                                                    workbookPath, QString()}}));
    }
    // These three come last, since the sheets, styles, strings and calculation chain all change
    // what they list.
    m_zip.write(workbookPath, workbookXml(sheetElements));
    m_zip.write(xlsxRelationshipsPath(workbookPath), relationshipsXml(workbookRelationships));
    m_zip.write(QStringLiteral("[Content_Types].xml"), contentTypesXml());
    try {
        // Closing can still ask a streamed sheet for bytes, so a failure to read carried rows is
        // caught here and becomes an ordinary error. The exceptions for old rows aren't caught,
        // and a save that must be made again ends through them.
        if (!m_zip.close()) {
            *error = m_zip.errorString();
            return false;
        }
    } catch (const CarriedRowsUnreadable &unreadable) {
        *error = QStringLiteral("can't read the rows kept from the file: %1").arg(unreadable.reason);
        return false;
    }
    // The next update of these sheets need not read their rows.
    for (const auto &[partPath, markup] : m_streamedParts) {
        ZipArchive::Fingerprint print;
        // The markup stays null where rows were carried or had records, because without the rows
        // it wouldn't tell the whole part. The fingerprint is asked for after closing, when the
        // streamed bytes are complete.
        if (!markup->isNull() && m_zip.streamedFingerprint(partPath, &print))
            KnownSheetParts::remember(print, *markup);
    }
    return true;
}

// Collects the elements that the sheet's present state decides, by name, and lets assembleChildren
// put them among those kept from the file. Elements generated here replace the old ones of the
// same name.
QString XlsxWriter::sheetText(const Sheet *sheet, XlsxSheetPart *part, bool streamed)
{
    const PartRoot &root = part->root;
    const QString relationshipPrefix = relationshipsPrefix(root);
    QMap<QString, QString> generated;
    // Writes one element with the root's prefix and stores it under its plain name, the name that
    // assembleChildren looks up in the order.
    auto element = [&](const char *name, const std::function<void(QXmlStreamWriter &)> &body) {
        QString text;
        QXmlStreamWriter xml(&text);
        xml.writeStartElement(prefixed(root, name));
        body(xml);
        xml.writeEndElement();
        generated.insert(QString::fromLatin1(name), text);
    };

    element("dimension", [&](QXmlStreamWriter &xml) {
        // lastRow and lastCol are one past the last used, so 1 is taken off: rows 0 to 10 and
        // columns 0 to 3 give A1:C10. In an empty sheet the subtraction would fall below the
        // first, and the maximum makes it a single cell.
        const CellRange used {sheet->firstRow(), std::max(sheet->lastRow() - 1, sheet->firstRow()),
                              sheet->firstCol(), std::max(sheet->lastCol() - 1, sheet->firstCol())};
        xml.writeAttribute(QStringLiteral("ref"), rangeReference(used));
    });
    // Only for a sheet without a part of its own; a sheet that was read keeps its views.
    if (part->root.startTag.isEmpty())
        element("sheetViews", [&](QXmlStreamWriter &xml) {
            xml.writeStartElement(prefixed(root, "sheetView"));
            xml.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
            xml.writeEndElement();
        });

    const auto &columns = sheet->columnRecords();
    if (!columns.empty()) {
        element("cols", [&](QXmlStreamWriter &xml) {
            for (auto it = columns.cbegin(); it != columns.cend();) {
                const int first = it->first;
                const ColumnRecord record = it->second;
                int last = first;
                // Neighbouring columns with equal settings share one element. Columns 2, 3 and 4
                // of the same width and format are written once with min 3 and max 5, as the file
                // counts from 1. A gap in the numbers ends the run.
                for (++it; it != columns.cend() && it->first == last + 1 && it->second.width == record.width
                     && it->second.hidden == record.hidden && it->second.format == record.format
                     && it->second.outlineLevel == record.outlineLevel;
                     ++it)
                    last = it->first;
                xml.writeStartElement(prefixed(root, "col"));
                xml.writeAttribute(QStringLiteral("min"), QString::number(first + 1));
                xml.writeAttribute(QStringLiteral("max"), QString::number(last + 1));
                // A negative width stands for none of its own: 8.43 is written then, and
                // customWidth is left out.
                xml.writeAttribute(QStringLiteral("width"),
                                   xlsxNumberText(record.width >= 0 ? record.width : 8.43));
                if (record.width >= 0)
                    xml.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
                if (record.format)
                    xml.writeAttribute(QStringLiteral("style"), QString::number(record.format->index()));
                if (record.hidden)
                    xml.writeAttribute(QStringLiteral("hidden"), QStringLiteral("1"));
                if (record.outlineLevel > 0)
                    xml.writeAttribute(QStringLiteral("outlineLevel"), QString::number(record.outlineLevel));
                xml.writeEndElement();
            }
        });
    }
    if (streamed)
        generated.insert(QStringLiteral("sheetData"),
                         QStringLiteral("<%1>%2</%1>").arg(prefixed(root, "sheetData"), sheetDataMark));
    else
        generated.insert(QStringLiteral("sheetData"), sheetDataText(root, sheet));
    if (sheet->mergeSize() > 0) {
        element("mergeCells", [&](QXmlStreamWriter &xml) {
            xml.writeAttribute(QStringLiteral("count"), QString::number(sheet->mergeSize()));
            for (const CellRange &range : sheet->merges()) {
                xml.writeStartElement(prefixed(root, "mergeCell"));
                xml.writeAttribute(QStringLiteral("ref"), rangeReference(range));
                xml.writeEndElement();
            }
        });
    }

    QVector<Relationship> relationships;
    // Hyperlink relationships are made anew from the sheet's links. The others stay with their
    // ids, because elements kept from the file, such as a drawing, refer to them.
    for (const Relationship &relationship : qAsConst(part->relationships)) {
        if (relationship.type != QLatin1String(XlsxRelation::hyperlink))
            relationships.append(relationship);
    }
    if (sheet->hyperlinkSize() > 0) {
        int next = 1;
        element("hyperlinks", [&](QXmlStreamWriter &xml) {
            for (const Hyperlink &link : sheet->hyperlinks()) {
                xml.writeStartElement(prefixed(root, "hyperlink"));
                xml.writeAttribute(QStringLiteral("ref"), rangeReference(link.range));
                // What follows the first # is a place inside the target. For book.xlsx#Sheet2!A1
                // the relationship holds book.xlsx and location the rest; for #Sheet2!A1 there is
                // no relationship, and location alone tells the place.
                const int hash = link.target.indexOf(QLatin1Char('#'));
                const QString target = hash < 0 ? link.target : link.target.left(hash);
                if (!target.isEmpty()) {
                    // Checked against the new list and the old one, so an id that a dropped link
                    // had isn't given to another.
                    const QString id = uniqueRelationshipId(relationships + part->relationships, &next);
                    // External tells readers that the target isn't a part of the package.
                    relationships.append(Relationship {id, QString::fromLatin1(XlsxRelation::hyperlink),
                                                       target, QStringLiteral("External")});
                    writeRelationshipId(xml, relationshipPrefix, id);
                }
                if (hash >= 0)
                    xml.writeAttribute(QStringLiteral("location"), link.target.mid(hash + 1));
                if (!link.tooltip.isEmpty())
                    xml.writeAttribute(QStringLiteral("tooltip"), link.tooltip);
                xml.writeEndElement();
            }
        });
    }
    // Replaced after the links are written, because the old list was still needed to choose free
    // ids. XlsxWriter::write compares it with the one before.
    part->relationships = relationships;
    if (part->root.startTag.isEmpty())
        element("pageMargins", [&](QXmlStreamWriter &xml) {
            // The element requires all six attributes, so a new sheet gets a full set, in inches.
            xml.writeAttribute(QStringLiteral("left"), QStringLiteral("0.7"));
            xml.writeAttribute(QStringLiteral("right"), QStringLiteral("0.7"));
            xml.writeAttribute(QStringLiteral("top"), QStringLiteral("0.75"));
            xml.writeAttribute(QStringLiteral("bottom"), QStringLiteral("0.75"));
            xml.writeAttribute(QStringLiteral("header"), QStringLiteral("0.3"));
            xml.writeAttribute(QStringLiteral("footer"), QStringLiteral("0.3"));
        });

    const QString defaultTag
        = QStringLiteral("<worksheet xmlns=\"%1\" xmlns:r=\"%2\">")
              .arg(QLatin1String(XlsxNamespace::main), QLatin1String(XlsxNamespace::relationships));
    return partText(root, defaultTag, QStringLiteral("worksheet"),
                    assembleChildren(part->keptElements, sheetOrder, generated));
}

void XlsxWriter::finishLateScan(Sheet *sheet, XlsxSheetPart *part)
{
    QString reason;
    // A damaged old part ends the save: nothing here catches this exception, and writeXlsx passes
    // it on to its caller.
    if (!part->lateScan->finish(sheet, part, &reason))
        throw OldRowsUnreadable {reason};
    // Told to the sheet after the scan's findings are in it.
    sheet->oldRowsKnown();
}

// Hands the archive a function that makes the part piece by piece. The text around the rows is
// made now, which also settles the relationships before the caller writes them.
bool XlsxWriter::writeStreamedSheet(Sheet *sheet, XlsxSheetPart *part)
{
    // The part as it was read, for its text made again once the old rows' scan is in.
    std::function<QString()> late;
    if (part->lateScan && !part->lateScan->finished()) {
        // Copies the part before sheetText below changes its relationships, so that the text made
        // again starts from the same state and gives out the same ids. The lambda is mutable
        // because both calls change this copy.
        late = [this, sheet, read = *part]() mutable {
            finishLateScan(sheet, &read);
            return sheetText(sheet, &read, true);
        };
    }
    const QString text = sheetText(sheet, part, true);
    const int rowsAt = text.indexOf(sheetDataMark);
    // Before any row can be asked for, since the row function reads the names from the members.
    setElementNames(part->root);
    std::function<QByteArray()> carried;
    // Reads the old rows from the copy, as that is the file at hand when the archive asks for
    // them.
    if (sheet->hasCarriedRows() && part->carriedEnd > part->carriedStart)
        carried = partBytes(m_copyPath, part->path, part->carriedStart, part->carriedEnd);
    // Shared, so that the function given to the archive keeps the part alive as long as it may be
    // called.
    auto streamed = std::make_shared<StreamedSheetPart>(
        *sheet, text, rowsAt,
        [this](TextSink &out, const SheetRowWalker &rows) { appendRow(out, rows, false); },
        std::move(carried), std::move(late));
    // Empty for now. The part fills it with its last piece, and write reads it after the archive
    // is closed.
    auto markup = std::make_shared<QByteArray>();
    streamed->giveMarkupWithoutRows(markup);
    m_streamedParts.emplace_back(part->path, std::move(markup));
    return m_zip.writeStreamed(part->path, [streamed] { return streamed->next(); });
}

// Makes the markup in UTF-8 once a sheet, so that rows and cells only copy bytes.
void XlsxWriter::setElementNames(const PartRoot &root)
{
    const QString row = prefixed(root, "row");
    const QString cell = prefixed(root, "c");
    const QString value = prefixed(root, "v");
    const QString inlineText = prefixed(root, "is");
    const QString text = prefixed(root, "t");
    // Ends inside the open quote of the r attribute, where the row number follows. The cell's
    // start below does the same for its reference.
    m_rowStart = (QLatin1Char('<') + row + QLatin1String(" r=\"")).toUtf8();
    m_rowEnd = (QLatin1String("</") + row + QLatin1Char('>')).toUtf8();
    m_cellStart = (QLatin1Char('<') + cell + QLatin1String(" r=\"")).toUtf8();
    m_cellEnd = (QLatin1String("</") + cell + QLatin1Char('>')).toUtf8();
    m_valueStart = (QLatin1Char('<') + value + QLatin1Char('>')).toUtf8();
    m_valueEnd = (QLatin1String("</") + value + QLatin1Char('>')).toUtf8();
    // Leaves the tag of the text open, because an attribute that keeps white space may have to
    // follow before it is closed.
    m_inlineStart = (QLatin1Char('<') + inlineText + QLatin1String("><") + text).toUtf8();
    m_inlineEnd
        = (QLatin1String("</") + text + QLatin1String("></") + inlineText + QLatin1Char('>')).toUtf8();
    m_formulaName = prefixed(root, "f");
    // Formats past these are rare enough to take the general path.
    constexpr int mostHeads = 256;
    const int heads = std::min(m_book.formatCount(), mostHeads);
    // At least one entry, so that index 0, which cells without a format use, exists even when the
    // book has no formats.
    m_numberHeads.assign(size_t(std::max(heads, 1)), QByteArray());
    m_inlineHeads.assign(m_numberHeads.size(), QByteArray());
    for (int index = 0; index < int(m_numberHeads.size()); ++index) {
        // Format 0 is the default and needs no attribute. For format 3, a number's head is the
        // closing quote of the reference, s="3", the end of the tag and the start of the value.
        const QByteArray style = index > 0 ? " s=\"" + QByteArray::number(index) + '"' : QByteArray();
        m_numberHeads[size_t(index)] = '"' + style + '>' + m_valueStart;
        // Closes the tag of the text at once, so this head fits only texts that have no white
        // space to keep. appendCell tests that before using it.
        m_inlineHeads[size_t(index)] = '"' + style + " t=\"inlineStr\">" + m_inlineStart + '>';
    }
    m_numberTail = m_valueEnd + m_cellEnd;
    m_inlineTail = m_inlineEnd + m_cellEnd;
    const auto ascii = [](const QByteArray &bytes) {
        return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
    };
    // A file may use a prefix with letters past ASCII, and the sink can't then take the bytes as
    // they stand. The prepared heads and tails are built from these pieces and ASCII, so they need
    // no test of their own.
    m_markupAscii = ascii(m_rowStart) && ascii(m_rowEnd) && ascii(m_cellStart) && ascii(m_cellEnd)
        && ascii(m_valueStart) && ascii(m_valueEnd) && ascii(m_inlineStart) && ascii(m_inlineEnd);
}

// shareTexts: the texts of the row's cells go to the table of shared strings; otherwise a text the
// sheet streams goes inline, and a stored cell's text is shared only where the table holds it.
void XlsxWriter::appendRow(TextSink &sink, const SheetRowWalker &rows, bool shareTexts)
{
    // Local to the call, so rows made on different threads gather their markup apart.
    MarkupRun out(sink, m_markupAscii);
    out << m_rowStart;
    // Widened before adding 1, so the last possible row number doesn't overflow.
    appendNumber(out, qint64(rows.row()) + 1);
    out << QLatin1Char('"');
    if (const RowRecord *record = rows.record()) {
        // Without customFormat readers take no notice of the row's style.
        if (record->format) {
            out << QLatin1String(" s=\"");
            appendNumber(out, record->format->index());
            out << QLatin1String("\" customFormat=\"1\"");
        }
        // A negative height stands for none, while 0 is a height and is written.
        if (record->height >= 0) {
            char height[32];
            out << QLatin1String(" ht=\"") << QLatin1String(height, xlsxNumberChars(record->height, height))
                << QLatin1String("\" customHeight=\"1\"");
        }
        if (record->hidden)
            out << QLatin1String(" hidden=\"1\"");
        if (record->outlineLevel > 0) {
            out << QLatin1String(" outlineLevel=\"");
            appendNumber(out, record->outlineLevel);
            out << QLatin1Char('"');
        }
    }
    // A row with a record and no cells is one closed tag. It has to be flushed here too, as out
    // writes nothing when it goes.
    if (rows.cells().empty()) {
        out << QLatin1String("/>");
        out.flush();
        return;
    }
    out << QLatin1Char('>');
    // The digits of the row are the same for all its cells, so they are made once.
    const CellReference reference(rows.row());
    for (const SheetRowWalker::Entry &entry : rows.cells())
        appendCell(out, reference, entry.column, *entry.cell,
                   shareTexts           ? TextPlace::Shared
                       : entry.streamed ? TextPlace::Inline
                                        : TextPlace::SharedIfHeld);
    out << m_rowEnd;
    out.flush();
}

// Tries two short ways for plain cells first and falls back to the general one, which handles
// everything. Whatever the short ways write must be the same as the general way would give, so a
// change to the markup has to be made in both.
void XlsxWriter::appendCell(MarkupRun &out, const CellReference &row, int column, const Cell &cell,
                            TextPlace place)
{
    char reference[24];
    const int referenceSize = row.text(column, reference);
    // Most cells are a number or an ordinary text with a format of the first few: their markup
    // is made beforehand.
    const int style = cell.format ? std::max(cell.format->index(), 0) : 0;
    // Formulas, dates kept as text and formats past the prepared heads need more than a head and a
    // tail.
    if (!cell.hasFormula && !cell.isoDate && size_t(style) < m_numberHeads.size()) {
        if (cell.type == CellType::Number && std::isfinite(cell.number)) {
            char number[32];
            const int numberSize = xlsxNumberChars(cell.number, number);
            const QByteArray &head = m_numberHeads[size_t(style)];
            // The sum must count every piece added below, so that a new piece in the line needs
            // its size here as well.
            if (out.makeRoom(m_cellStart.size() + referenceSize + head.size() + numberSize
                             + m_numberTail.size())) {
                out << m_cellStart << QLatin1String(reference, referenceSize) << head
                    << QLatin1String(number, numberSize) << m_numberTail;
                return;
            }
        } else if (cell.type == CellType::String && place == TextPlace::Inline) {
            const QStringView text(cell.text);
            const QByteArray &head = m_inlineHeads[size_t(style)];
            // Testing for blanks is enough: other ASCII white space is marked in the table and
            // white space past ASCII stops addPlain, so those texts take the general way, where
            // keepsSpace decides.
            const bool edgeSpace
                = !text.isEmpty() && (text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' '));
            if (!edgeSpace
                && out.makeRoom(m_cellStart.size() + referenceSize + head.size() + int(text.size())
                                + m_inlineTail.size())) {
                // Taken after makeRoom, which may flush and start the count again at 0.
                const int mark = out.size();
                out << m_cellStart << QLatin1String(reference, referenceSize) << head;
                if (out.addPlain(text)) {
                    out << m_inlineTail;
                    return;
                }
                // The text held something to escape, so the reference and head go too, and the
                // cell is written anew below.
                out.dropFrom(mark);
            }
        }
    }
    out << m_cellStart << QLatin1String(reference, referenceSize) << QLatin1Char('"');
    // Index 0 is what a cell without the attribute has, so it is left out.
    if (cell.format && cell.format->index() > 0) {
        out << QLatin1String(" s=\"");
        appendNumber(out, cell.format->index());
        out << QLatin1Char('"');
    }
    CellType type = cell.type;
    int error = cell.error;
    // An infinity or NaN isn't written as a number: the cell becomes an error cell, and its type
    // and code are changed in local copies only.
    if (type == CellType::Number && !std::isfinite(cell.number)) {
        type = CellType::Error;
        error = 0x24;
    }
    // Null means that no value is written, while a text that is empty but not null still gets its
    // element. The tests below therefore use isNull and not isEmpty.
    QString value;
    bool valueIsCellText = false;
    bool inlineText = false;
    // A number's characters, which need no escaping.
    char number[32];
    int numberSize = 0;
    switch (type) {
    case CellType::Number:
        // A date that came as ISO text goes back as that text. With no text, the number is written
        // instead.
        if (cell.isoDate && !cell.text.isEmpty()) {
            out << QLatin1String(" t=\"d\"");
            value = cell.text;
        } else {
            numberSize = xlsxNumberChars(cell.number, number);
        }
        break;
    case CellType::String:
        // The result of a formula stands in the value itself and doesn't go to the shared strings,
        // whatever place says.
        if (cell.hasFormula) {
            out << QLatin1String(" t=\"str\"");
            value = cell.text;
            valueIsCellText = true;
        } else if (place == TextPlace::Shared) {
            out << QLatin1String(" t=\"s\"");
            // The value is the text's number in the table. This is the one branch that can add to
            // the table, so it must not run on pool threads.
            value = QString::number(stringIndex(cell.text));
        } else if (const auto shared = m_stringIndexes.constFind(cell.text);
                   place == TextPlace::SharedIfHeld && shared != m_stringIndexes.cend()) {
            out << QLatin1String(" t=\"s\"");
            value = QString::number(shared.value());
        } else {
            out << QLatin1String(" t=\"inlineStr\"");
            inlineText = true;
        }
        break;
    case CellType::Boolean:
        out << QLatin1String(" t=\"b\"");
        value = cell.number != 0 ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case CellType::Error:
        out << QLatin1String(" t=\"e\"");
        value = errorText(error);
        break;
    // Other types have no value; such a cell is written for its format or its formula.
    default:
        break;
    }
    // Nothing goes inside the cell, so its tag is closed at once.
    if (!cell.hasFormula && value.isNull() && !inlineText && numberSize == 0) {
        out << QLatin1String("/>");
        return;
    }
    out << QLatin1Char('>');
    if (cell.hasFormula) {
        // Formulas and their attributes go through the escaping sink. Taking it flushes the
        // gathered markup, so the order stays right.
        TextSink &sink = out.sink();
        sink << QLatin1Char('<') << m_formulaName;
        for (const auto &[name, text] : formulaAttributes(cell.formulaAttributes)) {
            sink << QLatin1Char(' ') << name << QLatin1String("=\"");
            appendXmlText(sink, text, false, true);
            sink << QLatin1Char('"');
        }
        // A cell that takes part in a shared formula may have attributes alone, with the formula
        // text in another cell.
        if (cell.formula.isEmpty()) {
            sink << QLatin1String("/>");
        } else {
            sink << QLatin1Char('>');
            // Without the _xHHHH_ escapes, which belong to the text of cells and not to formulas.
            appendXmlText(sink, cell.formula, false, false);
            sink << QLatin1String("</") << m_formulaName << QLatin1Char('>');
        }
    }
    if (inlineText) {
        out << m_inlineStart;
        if (keepsSpace(cell.text))
            out << QLatin1String(" xml:space=\"preserve\"");
        out << QLatin1Char('>');
        appendXmlText(out.sink(), cell.text, true, false);
        out << m_inlineEnd;
    } else if (numberSize > 0) {
        out << m_valueStart << QLatin1String(number, numberSize) << m_valueEnd;
    } else if (!value.isNull()) {
        out << m_valueStart;
        // The cell escapes are used for a formula's text result only. Indexes, truth values, dates
        // and error texts go without them.
        appendXmlText(out.sink(), value, valueIsCellText, false);
        out << m_valueEnd;
    }
    out << m_cellEnd;
}

// The rows of a sheet that holds all its cells, their texts shared across the book.
QString XlsxWriter::sheetDataText(const PartRoot &root, const Sheet *sheet)
{
    // Needed here as well as in writeStreamedSheet, because appendRow reads these members.
    setElementNames(root);
    const QString name = prefixed(root, "sheetData");
    QString text;
    QTextStream stream(&text);
    TextSink out(stream);
    out << QLatin1Char('<') << name;
    SheetRowWalker rows(*sheet);
    bool empty = true;
    while (rows.next()) {
        // The start tag stays open until the first row comes, so a sheet without rows can close it
        // as an empty element below.
        if (empty)
            out << QLatin1Char('>');
        empty = false;
        // Texts can't join a table that was carried without being read.
        appendRow(out, rows, !m_source.sharedStringsCarried);
    }
    if (empty)
        out << QLatin1String("/>");
    else
        out << QLatin1String("</") << name << QLatin1Char('>');
    // Text still in the stream would be missing from the string returned.
    out.flush();
    return text;
}

void XlsxWriter::writeFont(QXmlStreamWriter &xml, const PartRoot &root, const Font &font)
{
    xml.writeStartElement(prefixed(root, "font"));
    // An absent element means off, so only flags that are on are written.
    auto flag = [&](const char *name, bool on) {
        if (on)
            xml.writeEmptyElement(prefixed(root, name));
    };
    flag("b", font.bold());
    flag("i", font.italic());
    flag("strike", font.strikeOut());
    if (font.underline() > 0) {
        // A plain element without val already means single, so underline 1 gets no attribute.
        // Values above 4 are written as the last name, which keeps the index inside the list.
        static const char *const underlines[]
            = {"none", "single", "double", "singleAccounting", "doubleAccounting"};
        xml.writeEmptyElement(prefixed(root, "u"));
        if (font.underline() != 1)
            xml.writeAttribute(QStringLiteral("val"),
                               QLatin1String(underlines[std::min(font.underline(), 4)]));
    }
    xml.writeEmptyElement(prefixed(root, "sz"));
    xml.writeAttribute(QStringLiteral("val"), xlsxNumberText(font.size()));
    // An automatic colour is expressed by leaving the element out.
    if (font.color().kind != Color::Automatic)
        writeColor(xml, prefixed(root, "color"), font.color());
    if (!font.name().isEmpty()) {
        xml.writeEmptyElement(prefixed(root, "name"));
        xml.writeAttribute(QStringLiteral("val"), font.name());
    }
    xml.writeEndElement();
}

// A cell format of the workbook's own, with the fill and border numbers its tables gave it.
void XlsxWriter::writeCellFormat(QXmlStreamWriter &xml, const PartRoot &root, const Format &format, int fill,
                                 int border)
{
    xml.writeStartElement(prefixed(root, "xf"));
    xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(format.numFormat()));
    // A format without a font refers to font 0, the first in the table.
    xml.writeAttribute(QStringLiteral("fontId"), QString::number(format.font() ? format.font()->index() : 0));
    xml.writeAttribute(QStringLiteral("fillId"), QString::number(fill));
    xml.writeAttribute(QStringLiteral("borderId"), QString::number(border));
    // Refers to the first entry of cellStyleXfs, which stylesXml adds where the file has none.
    xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
    // The apply attributes tell readers that the format has its own setting in place of the one
    // from its style. Number 0 of each table is the default, so it needs none.
    if (format.numFormat() != 0)
        xml.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
    if (format.font() && format.font()->index() != 0)
        xml.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
    if (fill != 0)
        xml.writeAttribute(QStringLiteral("applyFill"), QStringLiteral("1"));
    if (border != 0)
        xml.writeAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
    // General, bottom and zeros are what a reader assumes, so the alignment element appears only
    // when something differs.
    const bool aligned = format.alignH() != Format::AlignGeneral || format.alignV() != Format::AlignBottom
        || format.wrap() || format.rotation() != 0 || format.indent() != 0 || format.shrinkToFit();
    // Cells are locked and not hidden by default; anything else needs the protection element.
    const bool protectedDifferently = !format.locked() || format.hidden();
    // Both attributes come before the first child element: once that is started, the writer can't
    // add to the xf tag any more.
    if (aligned)
        xml.writeAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
    if (protectedDifferently)
        xml.writeAttribute(QStringLiteral("applyProtection"), QStringLiteral("1"));
    if (aligned) {
        xml.writeStartElement(prefixed(root, "alignment"));
        if (format.alignH() != Format::AlignGeneral)
            xml.writeAttribute(QStringLiteral("horizontal"), horizontalAlignmentName(format.alignH()));
        if (format.alignV() != Format::AlignBottom)
            xml.writeAttribute(QStringLiteral("vertical"), verticalAlignmentName(format.alignV()));
        if (format.rotation() != 0)
            xml.writeAttribute(QStringLiteral("textRotation"), QString::number(format.rotation()));
        if (format.wrap())
            xml.writeAttribute(QStringLiteral("wrapText"), QStringLiteral("1"));
        if (format.indent() != 0)
            xml.writeAttribute(QStringLiteral("indent"), QString::number(format.indent()));
        if (format.shrinkToFit())
            xml.writeAttribute(QStringLiteral("shrinkToFit"), QStringLiteral("1"));
        xml.writeEndElement();
    }
    // Comes after the alignment, as the schema orders the two.
    if (protectedDifferently) {
        xml.writeStartElement(prefixed(root, "protection"));
        xml.writeAttribute(QStringLiteral("locked"),
                           format.locked() ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("hidden"),
                           format.hidden() ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Fonts, fills, borders and cell formats refer to each other by position. Records read from the
// file therefore go back unchanged in their old places, and new ones are added behind them.
QByteArray XlsxWriter::stylesXml()
{
    const PartRoot &root = m_source.stylesRoot;
    QMap<QString, QString> generated;
    // body gets the string as well as the writer, because records kept from the file are appended
    // to it as raw text between what the writer puts out.
    auto element
        = [&](const char *name, int count, const std::function<void(QXmlStreamWriter &, QString &)> &body) {
              QString text;
              {
                  QXmlStreamWriter xml(&text);
                  xml.writeStartElement(prefixed(root, name));
                  xml.writeAttribute(QStringLiteral("count"), QString::number(count));
                  // The writer keeps a start tag open until something follows. Writing an empty
                  // text closes it, so raw text appended afterwards lands inside the element and
                  // not in its tag.
                  xml.writeCharacters(QString());
                  body(xml, text);
                  xml.writeEndElement();
              }
              generated.insert(QString::fromLatin1(name), text);
          };

    const QMap<int, QString> &codes = m_book.customNumFormats();
    if (!codes.isEmpty()) {
        element("numFmts", codes.size(), [&](QXmlStreamWriter &xml, QString &) {
            for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
                xml.writeStartElement(prefixed(root, "numFmt"));
                xml.writeAttribute(QStringLiteral("numFmtId"), QString::number(it.key()));
                xml.writeAttribute(QStringLiteral("formatCode"), it.value());
                xml.writeEndElement();
            }
        });
    }
    element("fonts", m_book.fontCount(), [&](QXmlStreamWriter &xml, QString &text) {
        // All fonts are written, used or not, since a format names its font by position and
        // leaving one out would shift the rest.
        for (int i = 0; i < m_book.fontCount(); ++i) {
            const Font *font = m_book.font(i);
            if (!font->sourceRecord().isEmpty()) {
                // Makes the writer finish any tag it still has open before text is added behind
                // its back.
                xml.writeCharacters(QString());
                text += font->sourceRecord();
                continue;
            }
            writeFont(xml, root, *font);
        }
    });

    // Copies, with two lists for fills and two for borders kept in step: a record's markup stands
    // at the same index as its value, or is empty where this save has to write it.
    QVector<QString> fillXml = m_source.fillXml;
    QVector<Fill> fills = m_source.fills;
    QVector<QString> borderXml = m_source.borderXml;
    QVector<Border> borders = m_source.borders;
    if (fills.isEmpty()) {
        // Readers take the first two fills as reserved, so both are there before any format adds
        // its own, and the first one added gets number 2.
        fills = {Fill(), Fill {17, Color(), Color()}};
        fillXml = {QString(), QString()};
    }
    if (borders.isEmpty()) {
        // Number 0 has to exist, because the style format written below refers to it.
        borders = {Border()};
        borderXml = {QString()};
    }
    // -1 stays for formats written from their source record, which holds its own numbers. Their
    // entries aren't used.
    QVector<int> formatFill(m_book.formatCount(), -1), formatBorder(m_book.formatCount(), -1);
    for (int i = 0; i < m_book.formatCount(); ++i) {
        const Format *format = m_book.format(i);
        if (!format->sourceRecord().isEmpty())
            continue;
        // Equal fills share one number. With fills 0 and 1 present, two formats with the same new
        // fill get 2 both times, and the list grows once.
        formatFill[i] = int(fills.indexOf(format->fill()));
        if (formatFill[i] < 0) {
            formatFill[i] = fills.size();
            fills.append(format->fill());
            fillXml.append(QString());
        }
        // The same for borders. Adding at the end leaves the numbers inside source records valid.
        formatBorder[i] = int(borders.indexOf(format->border()));
        if (formatBorder[i] < 0) {
            formatBorder[i] = borders.size();
            borders.append(format->border());
            borderXml.append(QString());
        }
    }
    element("fills", fills.size(), [&](QXmlStreamWriter &xml, QString &text) {
        for (int i = 0; i < fills.size(); ++i) {
            if (!fillXml.at(i).isEmpty()) {
                xml.writeCharacters(QString());
                text += fillXml.at(i);
                continue;
            }
            const Fill &fill = fills.at(i);
            xml.writeStartElement(prefixed(root, "fill"));
            xml.writeStartElement(prefixed(root, "patternFill"));
            xml.writeAttribute(QStringLiteral("patternType"), fillPatternName(fill.pattern));
            // A fill without a pattern has no use for colours.
            if (fill.pattern > 0) {
                if (fill.foreground.kind != Color::Automatic)
                    writeColor(xml, prefixed(root, "fgColor"), fill.foreground);
                if (fill.background.kind != Color::Automatic)
                    writeColor(xml, prefixed(root, "bgColor"), fill.background);
            }
            xml.writeEndElement();
            xml.writeEndElement();
        }
    });
    element("borders", borders.size(), [&](QXmlStreamWriter &xml, QString &text) {
        for (int i = 0; i < borders.size(); ++i) {
            if (!borderXml.at(i).isEmpty()) {
                xml.writeCharacters(QString());
                text += borderXml.at(i);
                continue;
            }
            const Border &border = borders.at(i);
            xml.writeStartElement(prefixed(root, "border"));
            // A side without a style still gets its empty element, and the calls below follow the
            // order of the schema.
            auto side = [&](const char *name, const BorderSide &value) {
                xml.writeStartElement(prefixed(root, name));
                if (value.style > 0) {
                    xml.writeAttribute(QStringLiteral("style"), borderStyleName(value.style));
                    if (value.color.kind != Color::Automatic)
                        writeColor(xml, prefixed(root, "color"), value.color);
                }
                xml.writeEndElement();
            };
            side("left", border.left);
            side("right", border.right);
            side("top", border.top);
            side("bottom", border.bottom);
            xml.writeEmptyElement(prefixed(root, "diagonal"));
            xml.writeEndElement();
        }
    });
    // Every xf written here has xfId 0, so there must be at least one style format. Where the file
    // brings none, one is added together with the style named Normal that uses it.
    const bool hasStyleFormats = std::any_of(
        m_source.stylesElements.cbegin(), m_source.stylesElements.cend(),
        [](const RawElement &element) { return element.name == QLatin1String("cellStyleXfs"); });
    if (!hasStyleFormats) {
        generated.insert(
            QStringLiteral("cellStyleXfs"),
            QStringLiteral(
                "<%1 count=\"1\"><%2 numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></%1>")
                .arg(prefixed(root, "cellStyleXfs"), prefixed(root, "xf")));
        generated.insert(
            QStringLiteral("cellStyles"),
            QStringLiteral("<%1 count=\"1\"><%2 name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></%1>")
                .arg(prefixed(root, "cellStyles"), prefixed(root, "cellStyle")));
    }
    // A cell's s attribute is a position in this list, so each format must be written at its
    // index, the ones kept from the file included.
    element("cellXfs", m_book.formatCount(), [&](QXmlStreamWriter &xml, QString &text) {
        for (int i = 0; i < m_book.formatCount(); ++i) {
            const Format *format = m_book.format(i);
            if (!format->sourceRecord().isEmpty()) {
                xml.writeCharacters(QString());
                text += format->sourceRecord();
                continue;
            }
            writeCellFormat(xml, root, *format, formatFill.at(i), formatBorder.at(i));
        }
    });
    const QString defaultTag
        = QStringLiteral("<styleSheet xmlns=\"%1\">").arg(QLatin1String(XlsxNamespace::main));
    return partXml(root, defaultTag, QStringLiteral("styleSheet"),
                   assembleChildren(m_source.stylesElements, stylesOrder, generated));
}

QByteArray XlsxWriter::sharedStringsXml()
{
    QString children;
    // The order of the list is the numbering that the cells use.
    for (const QString &item : qAsConst(m_stringXml))
        children += item;
    // A copy, because the start tag is changed while the source stays const.
    PartRoot root = m_source.sharedStringsRoot;
    if (!root.startTag.isEmpty()) {
        // The counts of the old root no longer hold.
        static const QRegularExpression counts(QStringLiteral("\\s(count|uniqueCount)=\"\\d*\""));
        root.startTag.remove(counts);
        // Goes in before the closing bracket, the last character of the start tag. Only the number
        // of distinct strings is given, since nobody counts here how often cells use them.
        root.startTag.insert(root.startTag.size() - 1,
                             QStringLiteral(" uniqueCount=\"%1\"").arg(m_stringXml.size()));
    }
    const QString defaultTag = QStringLiteral("<sst xmlns=\"%1\" uniqueCount=\"%2\">")
                                   .arg(QLatin1String(XlsxNamespace::main))
                                   .arg(m_stringXml.size());
    return partXml(root, defaultTag, QStringLiteral("sst"), children);
}

QByteArray XlsxWriter::workbookXml(const QVector<QString> &sheetElements)
{
    const PartRoot &root = m_source.workbookRoot;
    QMap<QString, QString> generated;
    QString sheets = QLatin1Char('<') + prefixed(root, "sheets") + QLatin1Char('>');
    // The elements come ready made, those of sheets from the file as they were read.
    for (const QString &element : sheetElements)
        sheets += element;
    sheets += QStringLiteral("</") + prefixed(root, "sheets") + QLatin1Char('>');
    generated.insert(QStringLiteral("sheets"), sheets);
    // An update touches workbookPr only when the date system changed, and then writes it for 0 as
    // well, to overrule the old value. A new file needs it for the 1904 system alone, as 1900 is
    // the default.
    if (!m_update || m_book.isDate1904() != m_source.date1904) {
        if (m_book.isDate1904() || m_update)
            generated.insert(QStringLiteral("workbookPr"),
                             QStringLiteral("<%1 date1904=\"%2\"/>")
                                 .arg(prefixed(root, "workbookPr"),
                                      m_book.isDate1904() ? QStringLiteral("1") : QStringLiteral("0")));
    }
    if (!m_update)
        generated.insert(QStringLiteral("bookViews"),
                         QStringLiteral("<%1><%2/></%1>")
                             .arg(prefixed(root, "bookViews"), prefixed(root, "workbookView")));
    // calcPr is written again where the file had one, and added where formulas changed.
    const bool hadCalc
        = std::any_of(m_source.workbookElements.cbegin(), m_source.workbookElements.cend(),
                      [](const RawElement &element) { return element.name == QLatin1String("calcPr"); });
    if (hadCalc || formulasChanged()) {
        QString calc;
        QXmlStreamWriter xml(&calc);
        xml.writeStartElement(prefixed(root, "calcPr"));
        for (const QXmlStreamAttribute &attribute : m_source.calcAttributes) {
            // fullCalcOnLoad is skipped when it is about to be written below, as an attribute
            // given twice makes the XML invalid.
            if (attribute.qualifiedName() != QLatin1String("fullCalcOnLoad") || !formulasChanged())
                xml.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        }
        // Has formulas calculated on opening, because stored results may not fit the changed ones.
        if (formulasChanged())
            xml.writeAttribute(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
        xml.writeEndElement();
        generated.insert(QStringLiteral("calcPr"), calc);
    }
    const QString defaultTag
        = QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\">")
              .arg(QLatin1String(XlsxNamespace::main), QLatin1String(XlsxNamespace::relationships));
    return partXml(root, defaultTag, QStringLiteral("workbook"),
                   assembleChildren(m_source.workbookElements, workbookOrder, generated));
}

QByteArray XlsxWriter::contentTypesXml()
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("Types"));
    // Called while the start tag is still open, so the declaration becomes part of it.
    xml.writeDefaultNamespace(QString::fromLatin1(XlsxNamespace::contentTypes));
    // The first pass writes the defaults and the second the overrides, each group in the order of
    // its entries.
    for (int pass = 0; pass < 2; ++pass) {
        for (const ContentTypeEntry &entry : qAsConst(m_contentTypes)) {
            if (entry.isDefault != (pass == 0))
                continue;
            xml.writeStartElement(entry.isDefault ? QStringLiteral("Default") : QStringLiteral("Override"));
            xml.writeAttribute(entry.isDefault ? QStringLiteral("Extension") : QStringLiteral("PartName"),
                               entry.key);
            xml.writeAttribute(QStringLiteral("ContentType"), entry.contentType);
            xml.writeEndElement();
        }
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

} // namespace

// Writes the shortest digits that give the value back, plain or with an exponent, and returns
// their number without a terminating zero. value must be finite; appendCell turns others into
// errors before. buffer needs about 24 characters, and the callers here give 32.
int xlsxNumberChars(double value, char *buffer)
{
    char *out = buffer;
    // Zero is "0", whatever its sign.
    if (value == 0) {
        *out = '0';
        return 1;
    }
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    // A whole number below 10^15 is its own shortest digits: written as they are unless six or
    // more trailing zeros put it into the exponent form below.
    if (value < 1e15 && value == std::floor(value)) {
        // A value below 10^15 has at most 15 digits, and they are filled in from the end.
        char whole[16];
        char *end = whole + sizeof(whole);
        char *first = end;
        for (quint64 n = quint64(value); n > 0; n /= 10)
            *--first = char('0' + n % 10);
        int zeros = 0;
        // Ends by itself, since the value isn't zero and so has another digit somewhere.
        while (end[-1 - zeros] == '0')
            ++zeros;
        // This limit must agree with the one for exponents below. 1500000 has five zeros and is
        // written out; 1000000 has six, and further on one digit with exponent 6 meets 6 >= 1 + 5
        // and gives 1e+06.
        if (zeros < 6) {
            std::memcpy(out, first, size_t(end - first));
            return int(out - buffer) + int(end - first);
        }
    }
    char digits[24];
    int exponent = 0;
    // exponent is the power of ten of the first digit: 1234.5 gives the digits 12345 and exponent
    // 3.
    const int count = shortestDigits(value, digits, &exponent);
    if (exponent < -4 || exponent >= count + 5) {
        // "1.5e+06", "1e-05": at least two digits of exponent.
        *out++ = digits[0];
        // A single digit has no point after it: 1e-05, but 1.5e+07.
        if (count > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, size_t(count - 1));
            out += count - 1;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        // The hundreds are written only when there are any; the two digits after them always are,
        // so 5 becomes 05.
        if (magnitude >= 100)
            *out++ = char('0' + magnitude / 100);
        *out++ = char('0' + magnitude / 10 % 10);
        *out++ = char('0' + magnitude % 10);
    } else if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        // One zero less than the exponent's size: 0.00015 has the digits 15 and exponent -4, so
        // three zeros follow the point.
        for (int k = exponent + 1; k < 0; ++k)
            *out++ = '0';
        std::memcpy(out, digits, size_t(count));
        out += count;
    } else if (exponent >= count - 1) {
        // A whole number, filled up with zeros to its size. There are at most five, because more
        // would have gone into the exponent form.
        std::memcpy(out, digits, size_t(count));
        out += count;
        for (int k = count - 1; k < exponent; ++k)
            *out++ = '0';
    } else {
        // The point falls inside the digits: for 12345 and exponent 3, four digits go before it
        // and the 5 after it.
        std::memcpy(out, digits, size_t(exponent + 1));
        out += exponent + 1;
        *out++ = '.';
        std::memcpy(out, digits + exponent + 1, size_t(count - exponent - 1));
        out += count - exponent - 1;
    }
    return int(out - buffer);
}

bool writeXlsx(const Book &book, const QString &path, QString *error)
{
    // Null when the book is new or came from another format, and then a whole package is written.
    // Otherwise the file it was read from is updated.
    const auto *source = dynamic_cast<const XlsxSource *>(book.source());
    // Outside the loop because the writer keeps a reference to it.
    const XlsxSource empty;
    for (;;) {
        // A new writer for each try, as the strings, paths and content types gathered by the one
        // before belong to the save that was given up. It also opens path afresh.
        XlsxWriter writer(book, source ? *source : empty, source != nullptr);
        try {
            return writer.write(path, error);
        } catch (const RowsMadeBeforeTheirRecords &) {
            // The old rows' records are in the sheet now.
        }
    }
}

} // namespace Spreadsheet
