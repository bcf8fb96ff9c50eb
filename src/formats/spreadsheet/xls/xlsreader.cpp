#include "xlsreader.h"

#include "../book.h"
#include "../font.h"
#include "../format.h"
#include "../sheet.h"
#include "../sheetvalues.h"
#include "biff.h"
#include "compoundfile.h"
#include "xlssource.h"

#include "core/sysinfo.h"
#include "services/memoryguard.h"
#include "services/settings.h"

#include <QFile>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace Spreadsheet {

namespace {

using namespace Biff;

// Records of the workbook part that are carried through unchanged: protection, window and
// calculation settings, names and links, styles and their extensions.
const QSet<quint16> carriedGlobals {WinProtect,
                                    Protect,
                                    ObjProtect,
                                    Password,
                                    Prot4Rev,
                                    Prot4RevPass,
                                    Window1,
                                    Backup,
                                    HideObj,
                                    CalcPrecision,
                                    RefreshAll,
                                    BookBool,
                                    Country,
                                    UsesElfs,
                                    InterfaceHdr,
                                    Mms,
                                    InterfaceEnd,
                                    WriteAccess,
                                    CodePage,
                                    Dsf,
                                    BuiltInFnGroupCount,
                                    Name,
                                    SupBook,
                                    ExternSheet,
                                    ExternName,
                                    Style,
                                    Palette,
                                    BookExt,
                                    Theme,
                                    XfCrc,
                                    XfExt,
                                    StyleExt,
                                    TableStyles,
                                    TableStyle,
                                    TableStyleElement,
                                    CompressPictures,
                                    Compat12,
                                    OleObjectSize,
                                    MtrSettings,
                                    ForceFullCalculation,
                                    Excel9File,
                                    RecalcId,
                                    CodeName,
                                    FileSharing,
                                    UserBView,
                                    UserSViewBegin,
                                    Dxf,
                                    DConn};

// Records of a sheet that are carried through unchanged: calculation, printing, protection,
// conditional formats, shared features and custom views.
const QSet<quint16> carriedSheet {CalcMode,
                                  CalcCount,
                                  CalcRefMode,
                                  CalcIter,
                                  CalcDelta,
                                  CalcSaveRecalc,
                                  PrintRowCol,
                                  PrintGrid,
                                  GridSet,
                                  Guts,
                                  DefaultRowHeight,
                                  WsBool,
                                  HorizontalPageBreaks,
                                  VerticalPageBreaks,
                                  Header,
                                  Footer,
                                  HCenter,
                                  VCenter,
                                  LeftMargin,
                                  RightMargin,
                                  TopMargin,
                                  BottomMargin,
                                  Setup,
                                  PrintSize,
                                  Protect,
                                  WinProtect,
                                  ObjProtect,
                                  ScenarioProtect,
                                  Password,
                                  DefColWidth,
                                  StandardWidth,
                                  CondFmt,
                                  Cf,
                                  CondFmt12,
                                  Cf12,
                                  CfEx,
                                  SheetExt,
                                  FeatHdr,
                                  Feat,
                                  FeatHdr11,
                                  Feature11,
                                  DropDownObjIds,
                                  PhoneticInfo,
                                  CodeName,
                                  Uncalced,
                                  FilterMode,
                                  AutoFilterInfo,
                                  HeaderFooter,
                                  StyleExt,
                                  LabelRanges,
                                  Sort,
                                  UserSViewBegin,
                                  UserSViewEnd,
                                  ScenMan,
                                  Scenario};
const QSet<quint16> windowRecords {Window2, Plv, Scl, Pane, Selection};
const QSet<quint16> validationRecords {DVal, Dv};
// A sheet's cells, and the records that complete a formula's.
const QSet<quint16> cellRecords {LabelSst, Label,    RString, Number, Rk,    MulRk,         BoolErr,
                                 Blank,    MulBlank, Formula, String, Array, SharedFormula, Table};
// Dropped on purpose: rebuilt on writing, or stream positions that move.
const QSet<quint16> rebuiltRecords {Bof, Eof, Dimensions, Index, DbCell, HlinkTooltip, TabId, ExtSst, Sst};

const uchar stdLinkUrlMoniker[16]
    = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11, 0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
const uchar fileMoniker[16]
    = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Bytes as Latin-1 text, NUL bytes included.
QString latin1Text(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// An OfficeArt record inside the drawing records: a header of version and instance, type and
// length, then its body, which for a container is a list of records again.
struct ArtRecord
{
    quint16 type = 0;
    quint16 options = 0;
    QByteArray body;
    bool isContainer() const { return (options & 0x0F) == 0x0F; }
};

// The records of an OfficeArt list; false when they do not fill it exactly.
bool artRecords(const QByteArray &data, QVector<ArtRecord> *records)
{
    int position = 0;
    while (position + 8 <= data.size()) {
        const uchar *header = reinterpret_cast<const uchar *>(data.constData()) + position;
        const quint32 length = qFromLittleEndian<quint32>(header + 4);
        if (length > quint32(data.size() - position - 8))
            return false;
        records->append({qFromLittleEndian<quint16>(header + 2), qFromLittleEndian<quint16>(header),
                         data.mid(position + 8, int(length))});
        position += 8 + int(length);
    }
    return position == data.size();
}

// The children of the one container that data holds, when it is of that type.
bool artChildren(const QByteArray &data, quint16 type, QVector<ArtRecord> *children)
{
    QVector<ArtRecord> top;
    return artRecords(data, &top) && top.size() == 1 && top.first().type == type && top.first().isContainer()
        && artRecords(top.first().body, children);
}

// A drawing group that holds no picture: other programs write one into every workbook.
bool isEmptyDrawingGroup(const QByteArray &data)
{
    const quint16 dggContainer = 0xF000, bstoreContainer = 0xF001;
    QVector<ArtRecord> children;
    if (!artChildren(data, dggContainer, &children))
        return false;
    return std::none_of(children.cbegin(), children.cend(),
                        [](const ArtRecord &child) { return child.type == bstoreContainer; });
}

// A sheet's drawing that holds the group of its shapes, and no shape in that group.
bool isEmptyDrawing(const QByteArray &data)
{
    const quint16 dgContainer = 0xF002, dg = 0xF008, spgrContainer = 0xF003, spContainer = 0xF004,
                  spgr = 0xF009, sp = 0xF00A;
    const quint32 patriarch = 0x04;
    QVector<ArtRecord> children, shapes, group;
    if (!artChildren(data, dgContainer, &children) || children.size() != 2 || children.at(0).type != dg
        || children.at(1).type != spgrContainer || !children.at(1).isContainer()
        || !artRecords(children.at(1).body, &shapes) || shapes.size() != 1
        || shapes.first().type != spContainer || !shapes.first().isContainer()
        || !artRecords(shapes.first().body, &group))
        return false;
    bool patriarchSeen = false;
    for (const ArtRecord &record : qAsConst(group)) {
        if (record.type == spgr)
            continue;
        if (record.type != sp || record.body.size() < 8)
            return false;
        const quint32 flags
            = qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(record.body.constData()) + 4);
        if (!(flags & patriarch))
            return false;
        patriarchSeen = true;
    }
    return patriarchSeen;
}

double rkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

Color paletteColor(int index)
{
    return index >= 64 ? Color() : Color::indexed(index);
}

int modelFontIndex(int biffIndex)
{
    return biffIndex < 4 ? biffIndex : biffIndex - 1;
}

QString utf16(RecordReader &reader, int count)
{
    QString text;
    for (int i = 0; i < count && !reader.failed(); ++i)
        text += QChar(reader.u16());
    const int end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

class XlsReader
{
public:
    // With values, the chosen sheet's cells go there instead of into its sheet, which is left
    // without them.
    XlsReader(Book *book, XlsSource *source, const SheetChoice &choice, SheetValues *values = nullptr)
        : m_book(book)
        , m_source(source)
        , m_choice(choice)
        , m_values(values)
    { }

    bool read(const QByteArray &data, QString *error);
    // The sheet read, -1 when the choice names none.
    int chosen() const { return m_chosen; }
    // Every sheet is read, the chosen one without its cells: an update that writes them anew.
    void skipChosenCells() { m_skipChosenCells = true; }

private:
    bool readGlobals(const QVector<Record> &records, QString *error);
    // The table of strings that readGlobals found, once.
    bool readStrings(QString *error);
    void readFont(const Record &record);
    void readFormat(const Record &record);
    // An empty text when the sheet was read, otherwise what is damaged.
    QString readSheet(Sheet *sheet, RecordWalk records, XlsSheetSource *source);
    // A formula's cell as its record gives it, its value the result last calculated.
    static Cell formulaCell(const Record &record, RecordReader &reader, Cell cell);
    void readRowRecord(Sheet *sheet, RecordReader &reader);
    void readColumnInfo(Sheet *sheet, RecordReader &reader);
    void readMerges(Sheet *sheet, RecordReader &reader);
    // A record of the sheet that is not a cell's: carried into an update where it can be.
    void keepSheetRecord(const Record &record, XlsSheetSource *source, bool cellsSeen);
    void store(Sheet *sheet, int row, int column, const Cell &cell);
    bool isDateFormat(const Format *format);
    void readHyperlink(Sheet *sheet, const Record &record);
    Format *formatAt(int index) const;

    struct SheetEntry
    {
        quint32 offset;
        quint8 visibility;
        quint8 type;
        QString name;
    };

    Book *m_book;
    XlsSource *m_source;
    const SheetChoice &m_choice;
    SheetValues *m_values;
    int m_chosen = -1;
    bool m_skipChosenCells = false;
    bool m_skippingCells = false;
    const Record *m_stringTable = nullptr;
    // Whether each format is one of dates: 1 yes, 0 no, -1 not known yet.
    std::vector<qint8> m_dateFormats;
    QVector<SheetEntry> m_sheets;
};

bool XlsReader::read(const QByteArray &data, QString *error)
{
    if (!CompoundFile::hasSignature(data)) {
        *error = data.startsWith("PK") ? QStringLiteral("not an .xls workbook (an .xlsx file?)")
                                       : QStringLiteral("not a workbook");
        return false;
    }
    // The values are read while the file's bytes are held, and nothing read outlives them.
    CompoundFile file;
    if (!file.read(data, m_values != nullptr)) {
        *error = file.errorString();
        return false;
    }
    if (file.stream(QStringLiteral("EncryptedPackage"))) {
        *error = QStringLiteral("encrypted workbook");
        return false;
    }
    const CompoundFile::Stream *workbook = file.stream(QStringLiteral("Workbook"));
    if (!workbook) {
        *error = file.stream(QStringLiteral("Book"))
            ? QStringLiteral("unsupported version (older than Excel 97)")
            : QStringLiteral("not a workbook");
        return false;
    }
    for (const CompoundFile::Stream &stream : file.streams()) {
        if (&stream != workbook)
            m_source->otherStreams.append(stream);
    }
    if (!file.storages().isEmpty())
        m_source->unkept = true;

    QVector<Record> globals;
    if (!readRecords(workbook->data, 0, &globals) || globals.isEmpty() || globals.first().type != Bof) {
        *error = QStringLiteral("damaged workbook stream");
        return false;
    }
    RecordReader bof(globals.first());
    if (bof.u16() != 0x0600) {
        *error = QStringLiteral("unsupported version (older than Excel 97)");
        return false;
    }
    // Where the chosen sheet's cells are left out, the table of strings is read only once another
    // sheet's cells point into it.
    if (!readGlobals(globals, error) || (!m_skipChosenCells && !readStrings(error)))
        return false;

    int wanted = -1;
    if (m_choice) {
        QStringList names;
        for (const SheetEntry &entry : qAsConst(m_sheets))
            names.append(entry.name);
        wanted = m_choice(names);
    }
    for (int i = 0; i < m_sheets.size(); ++i) {
        const SheetEntry &entry = m_sheets.at(i);
        SheetType type = SheetType::Worksheet;
        if (entry.type == 2)
            type = SheetType::Chart;
        else if (entry.type == 1 || entry.type == 6)
            type = SheetType::Macro;
        if (m_choice && i != wanted && !m_skipChosenCells) {
            m_book->appendSheet(entry.name, type);
            continue;
        }
        m_skippingCells = m_skipChosenCells && i == wanted;
        // A look at the headers first: whether the sheet is whole, and whether it is a dialog.
        const int offset = entry.offset < quint32(workbook->data.size()) ? int(entry.offset) : -1;
        RecordWalk scan(workbook->data, offset);
        bool startsWithBof = false;
        for (bool first = true; scan.next(scan.nextType() == WsBool); first = false) {
            const Record &record = scan.record();
            if (first)
                startsWithBof = record.type == Bof;
            if (record.type == WsBool && !record.data.isEmpty() && (record.data.at(0) & 0x10))
                type = SheetType::Dialog;
        }
        Sheet *sheet = m_book->appendSheet(entry.name, type);
        if (!m_choice || i == wanted)
            m_chosen = i;
        XlsSheetSource sheetSource;
        sheetSource.visibility = entry.visibility;
        if (type != SheetType::Worksheet) {
            m_source->unkept = true;
        } else if (!scan.complete() || !startsWithBof) {
            *error = QStringLiteral("damaged sheet '%1'").arg(entry.name);
            return false;
        } else {
            const QString damage = readSheet(sheet, RecordWalk(workbook->data, offset), &sheetSource);
            if (!damage.isEmpty()) {
                *error = QStringLiteral("damaged sheet '%1': %2").arg(entry.name, damage);
                return false;
            }
        }
        m_source->sheets.insert(sheet, sheetSource);
    }
    return true;
}

bool XlsReader::readGlobals(const QVector<Record> &records, QString *error)
{
    m_book->clearFontsAndFormats();
    QVector<QByteArray> *carried = &m_source->globalsHead;
    for (int i = 1; i < records.size(); ++i) {
        const Record &record = records.at(i);
        RecordReader reader(record);
        switch (record.type) {
        case FilePass:
            *error = QStringLiteral("encrypted workbook");
            return false;
        case DateMode:
            m_book->setDate1904(reader.u16() != 0);
            break;
        case FontRecord:
            readFont(record);
            break;
        case FormatRecord: {
            const int id = reader.u16();
            m_book->setCustomNumFormat(id, reader.unicodeString());
            break;
        }
        case Xf:
            readFormat(record);
            carried = &m_source->globalsStyles;
            break;
        case BoundSheet: {
            SheetEntry entry;
            entry.offset = reader.u32();
            entry.visibility = reader.u8();
            entry.type = reader.u8();
            entry.name = reader.unicodeString(true);
            m_sheets.append(entry);
            carried = &m_source->globalsTail;
            break;
        }
        case DrawingGroup:
            // Pictures make a group large enough to go on in a second record of its type.
            if (m_source->drawingGroup.isEmpty() && isEmptyDrawingGroup(record.data))
                m_source->drawingGroup = record.raw();
            else
                m_source->unkept = true;
            break;
        case Sst:
            m_stringTable = &record;
            break;
        default:
            if (rebuiltRecords.contains(record.type))
                break;
            if (!carriedGlobals.contains(record.type)) {
                m_source->unkept = true;
                break;
            }
            if (record.type == CodePage)
                m_source->hasCodePage = true;
            else if (record.type == Window1)
                m_source->hasWindow = true;
            else if (record.type == Style)
                m_source->hasStyles = true;
            carried->append(record.raw());
            break;
        }
    }
    if (m_book->fontCount() == 0)
        m_book->addFont();
    if (m_book->formatCount() == 0)
        m_book->addFormat();
    return true;
}

bool XlsReader::readStrings(QString *error)
{
    if (!m_stringTable)
        return true;
    const Record &record = *std::exchange(m_stringTable, nullptr);
    RecordReader reader(record);
    reader.u32();
    const quint32 unique = reader.u32();
    // A string takes three bytes at the least: a count the record can't hold is damage.
    const qint64 bytes = qint64(record.data.size()) - reader.position();
    if (qint64(unique) * 3 > bytes) {
        *error = QStringLiteral("damaged string table");
        return false;
    }
    // A string held, and a character for each byte left to its characters.
    const double gb = 1024.0 * 1024.0 * 1024.0;
    const double needed = double(unique) * sizeof(QString) + double(bytes - qint64(unique) * 3) * 2;
    const double left = std::max((appSettings()->maxMemoryUsage() - processMemoryGb()) * gb, 0.0);
    if (needed > left) {
        *error = QStringLiteral("the string table of %1 strings takes about %2, more than the %3 "
                                "left under the memory ceiling")
                     .arg(unique)
                     .arg(MemoryGuard::amountText(needed), MemoryGuard::amountText(left));
        return false;
    }
    m_source->sharedStrings.reserve(int(unique));
    for (quint32 s = 0; s < unique && !reader.atEnd() && !reader.failed(); ++s) {
        MemoryGuard::check();
        m_source->sharedStrings.append(reader.unicodeString());
    }
    if (reader.failed() || quint32(m_source->sharedStrings.size()) != unique) {
        *error = QStringLiteral("damaged string table");
        return false;
    }
    return true;
}

void XlsReader::readFont(const Record &record)
{
    RecordReader reader(record);
    Font *font = m_book->addFont();
    font->setSize(reader.u16() / 20.0);
    const quint16 options = reader.u16();
    font->setItalic(options & 0x02);
    font->setStrikeOut(options & 0x08);
    const quint16 color = reader.u16();
    font->setColor(color >= 64 ? Color() : Color::indexed(color));
    font->setBold(reader.u16() >= 700);
    reader.u16();
    const quint8 underline = reader.u8();
    font->setUnderline(underline == 0x21 ? 3 : underline == 0x22 ? 4 : underline <= 2 ? underline : 1);
    reader.skip(3);
    font->setName(reader.unicodeString(true));
    font->setSourceRecord(latin1Text(record.raw()));
}

void XlsReader::readFormat(const Record &record)
{
    RecordReader reader(record);
    Format *format = m_book->addFormat();
    if (Font *font = m_book->font(modelFontIndex(reader.u16())))
        format->setFont(font);
    format->setNumFormat(reader.u16());
    const quint16 protection = reader.u16();
    format->setLocked(protection & 0x01);
    format->setHidden(protection & 0x02);
    format->setStyleFormat(protection & 0x04);
    const quint8 alignment = reader.u8();
    format->setAlignH(Format::HorizontalAlignment(alignment & 0x07));
    format->setWrap(alignment & 0x08);
    format->setAlignV(Format::VerticalAlignment(std::min((alignment >> 4) & 0x07, 4)));
    format->setRotation(reader.u8());
    const quint8 indent = reader.u8();
    format->setIndent(indent & 0x0F);
    format->setShrinkToFit(indent & 0x10);
    reader.u8();
    const quint32 border1 = reader.u32();
    const quint32 border2 = reader.u32();
    const quint16 colors = reader.u16();
    Border border;
    border.left = BorderSide {int(border1 & 0x0F), paletteColor((border1 >> 16) & 0x7F)};
    border.right = BorderSide {int((border1 >> 4) & 0x0F), paletteColor((border1 >> 23) & 0x7F)};
    border.top = BorderSide {int((border1 >> 8) & 0x0F), paletteColor(border2 & 0x7F)};
    border.bottom = BorderSide {int((border1 >> 12) & 0x0F), paletteColor((border2 >> 7) & 0x7F)};
    format->setBorder(border);
    format->setFill(
        Fill {int((border2 >> 26) & 0x3F), paletteColor(colors & 0x7F), paletteColor((colors >> 7) & 0x7F)});
    format->setSourceRecord(latin1Text(record.raw()));
}

Format *XlsReader::formatAt(int index) const
{
    Format *format = m_book->format(index);
    return format ? format : m_book->defaultFormat();
}

bool XlsReader::isDateFormat(const Format *format)
{
    if (!format)
        return false;
    const int index = format->index();
    if (index < 0 || index >= m_book->formatCount())
        return m_book->isDateFormat(format->numFormat());
    if (int(m_dateFormats.size()) != m_book->formatCount())
        m_dateFormats.assign(size_t(m_book->formatCount()), -1);
    qint8 &known = m_dateFormats[size_t(index)];
    if (known < 0)
        known = m_book->isDateFormat(format->numFormat()) ? 1 : 0;
    return known == 1;
}

void XlsReader::store(Sheet *sheet, int row, int column, const Cell &cell)
{
    if (!m_values) {
        sheet->setCell(row, column, cell);
        return;
    }
    m_values->addSheetCell(row, column, cell, cell.type == CellType::Number && isDateFormat(cell.format));
}

QString XlsReader::readSheet(Sheet *sheet, RecordWalk records, XlsSheetSource *source)
{
    QString damage;
    bool cellsSeen = false;
    int depth = 0;
    // A formula's cell waits for the records that complete it.
    bool formulaPending = false;
    int formulaRow = 0, formulaColumn = 0;
    Cell formula;
    auto flushFormula = [&]() {
        if (formulaPending)
            store(sheet, formulaRow, formulaColumn, formula);
        formulaPending = false;
    };

    while (records.next()) {
        const Record &record = records.record();
        if (!damage.isEmpty())
            return damage;
        if (record.type == Bof) {
            if (++depth > 1)
                m_source->unkept = true; // a chart inside the sheet
            continue;
        }
        if (record.type == Eof) {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        if (formulaPending && record.type != String && record.type != SharedFormula && record.type != Array
            && record.type != Table)
            flushFormula();
        if (m_skippingCells && cellRecords.contains(record.type)) {
            cellsSeen = true;
            continue;
        }
        RecordReader reader(record);
        Cell cell;
        int row = 0, column = 0;
        auto cellHeader = [&]() {
            row = reader.u16();
            column = reader.u16();
            cell.format = formatAt(reader.u16());
            cellsSeen = true;
        };
        switch (record.type) {
        case LabelSst: {
            cellHeader();
            const quint32 index = reader.u32();
            if (m_stringTable && !readStrings(&damage))
                break;
            if (index >= quint32(m_source->sharedStrings.size())) {
                damage = QStringLiteral("string %1 is not in the string table").arg(index);
                break;
            }
            if (m_values) {
                // A shared string is kept once, by its place in the table.
                m_values->addKeyedTextCell(row, column, int(index), m_source->sharedStrings.at(int(index)));
                break;
            }
            cell.type = CellType::String;
            cell.text = m_source->sharedStrings.at(int(index));
            store(sheet, row, column, cell);
            break;
        }
        case Label:
        case RString:
            cellHeader();
            cell.type = CellType::String;
            cell.text = reader.unicodeString();
            store(sheet, row, column, cell);
            break;
        case Number:
            cellHeader();
            cell.type = CellType::Number;
            cell.number = reader.f64();
            store(sheet, row, column, cell);
            break;
        case Rk:
            cellHeader();
            cell.type = CellType::Number;
            cell.number = rkValue(reader.u32());
            store(sheet, row, column, cell);
            break;
        case MulRk: {
            row = reader.u16();
            column = reader.u16();
            const int count = (record.data.size() - 6) / 6;
            for (int i = 0; i < count; ++i) {
                Cell value;
                value.format = formatAt(reader.u16());
                value.type = CellType::Number;
                value.number = rkValue(reader.u32());
                store(sheet, row, column + i, value);
            }
            cellsSeen = true;
            break;
        }
        case BoolErr: {
            cellHeader();
            const quint8 value = reader.u8();
            if (reader.u8()) {
                cell.type = CellType::Error;
                cell.error = value;
            } else {
                cell.type = CellType::Boolean;
                cell.number = value ? 1 : 0;
            }
            store(sheet, row, column, cell);
            break;
        }
        case Blank:
            cellHeader();
            store(sheet, row, column, cell);
            break;
        case MulBlank: {
            row = reader.u16();
            column = reader.u16();
            const int count = (record.data.size() - 6) / 2;
            for (int i = 0; i < count; ++i) {
                Cell blank;
                blank.format = formatAt(reader.u16());
                store(sheet, row, column + i, blank);
            }
            cellsSeen = true;
            break;
        }
        case Formula:
            cellHeader();
            formula = formulaCell(record, reader, cell);
            formulaRow = row;
            formulaColumn = column;
            formulaPending = true;
            break;
        case String:
            if (formulaPending)
                formula.text = reader.unicodeString();
            break;
        case SharedFormula:
        case Array:
        case Table:
            if (formulaPending)
                formula.formulaAttributes += latin1Text(record.raw());
            break;
        case Row:
            readRowRecord(sheet, reader);
            cellsSeen = true;
            break;
        case ColInfo:
            readColumnInfo(sheet, reader);
            break;
        case MergedCells:
            readMerges(sheet, reader);
            break;
        case Hlink:
            readHyperlink(sheet, record);
            break;
        default:
            keepSheetRecord(record, source, cellsSeen);
            break;
        }
    }
    flushFormula();
    return damage;
}

Cell XlsReader::formulaCell(const Record &record, RecordReader &reader, Cell cell)
{
    const QByteArray result = record.data.mid(6, 8);
    cell.hasFormula = true;
    cell.formulaAttributes = latin1Text(record.raw());
    if (result.size() == 8 && uchar(result.at(6)) == 0xFF && uchar(result.at(7)) == 0xFF) {
        switch (uchar(result.at(0))) {
        case 0:
            cell.type = CellType::String;
            break;
        case 1:
            cell.type = CellType::Boolean;
            cell.number = result.at(2) ? 1 : 0;
            break;
        case 2:
            cell.type = CellType::Error;
            cell.error = quint8(result.at(2));
            break;
        case 3:
            cell.type = CellType::String;
            break;
        default:
            break;
        }
    } else {
        cell.type = CellType::Number;
        cell.number = reader.f64();
    }
    return cell;
}

void XlsReader::readRowRecord(Sheet *sheet, RecordReader &reader)
{
    const int rowIndex = reader.u16();
    reader.skip(4);
    const quint16 height = reader.u16();
    reader.skip(4);
    const quint32 options = reader.u32();
    const bool custom = options & 0x40;
    const bool hidden = options & 0x20;
    Format *rowFormat = (options & 0x80) ? formatAt((options >> 16) & 0x0FFF) : nullptr;
    const bool kept = custom || hidden || rowFormat || (options & 0x07);
    if (kept && !m_values)
        sheet->setRow(rowIndex, custom ? (height & 0x7FFF) / 20.0 : -1, rowFormat, hidden);
    else if (kept && rowIndex < m_book->maxRows())
        m_values->setRowHidden(rowIndex, hidden);
}

void XlsReader::readColumnInfo(Sheet *sheet, RecordReader &reader)
{
    const int first = reader.u16();
    const int last = std::min<int>(reader.u16(), m_book->maxColumns() - 1);
    const quint16 width = reader.u16();
    const quint16 formatIndex = reader.u16();
    const quint16 options = reader.u16();
    if (first > last)
        return;
    if (!m_values) {
        sheet->setCol(first, last, width / 256.0, formatIndex != 15 ? formatAt(formatIndex) : nullptr,
                      options & 0x01);
        return;
    }
    for (int c = first; c <= last; ++c)
        m_values->setColumnHidden(c, options & 0x01);
}

void XlsReader::readMerges(Sheet *sheet, RecordReader &reader)
{
    const int count = reader.u16();
    for (int i = 0; i < count && !reader.failed(); ++i) {
        const int firstRow = reader.u16(), lastRow = reader.u16();
        const int firstColumn = reader.u16(), lastColumn = reader.u16();
        if (!reader.failed() && !m_values)
            sheet->setMerge(firstRow, lastRow, firstColumn, lastColumn);
    }
}

void XlsReader::keepSheetRecord(const Record &record, XlsSheetSource *source, bool cellsSeen)
{
    if (record.type == Drawing) {
        // Shapes, comments and charts come as further drawings with their object records.
        if (source->drawing.isEmpty() && isEmptyDrawing(record.data))
            source->drawing = record.raw();
        else
            m_source->unkept = true;
        return;
    }
    if (rebuiltRecords.contains(record.type))
        return;
    if (windowRecords.contains(record.type))
        source->window.append(record.raw());
    else if (validationRecords.contains(record.type))
        source->validation.append(record.raw());
    else if (carriedSheet.contains(record.type))
        (cellsSeen ? source->tail : source->head).append(record.raw());
    else
        m_source->unkept = true;
}

void XlsReader::readHyperlink(Sheet *sheet, const Record &record)
{
    RecordReader reader(record);
    Hyperlink link;
    link.range.firstRow = reader.u16();
    link.range.lastRow = reader.u16();
    link.range.firstColumn = reader.u16();
    link.range.lastColumn = reader.u16();
    reader.skip(16 + 4);
    const quint32 options = reader.u32();
    if (options & 0x14)
        utf16(reader, int(reader.u32()));
    if (options & 0x80)
        utf16(reader, int(reader.u32()));
    if (options & 0x01) {
        if (options & 0x100) {
            link.target = utf16(reader, int(reader.u32()));
        } else {
            const QByteArray clsid = record.data.mid(reader.position(), 16);
            reader.skip(16);
            if (clsid == QByteArray::fromRawData(reinterpret_cast<const char *>(stdLinkUrlMoniker), 16)) {
                link.target = utf16(reader, int(reader.u32() / 2));
            } else if (clsid == QByteArray::fromRawData(reinterpret_cast<const char *>(fileMoniker), 16)) {
                const int up = reader.u16();
                const quint32 ansiLength = reader.u32();
                QByteArray ansi = record.data.mid(reader.position(), int(ansiLength));
                reader.skip(int(ansiLength));
                reader.skip(2 + 2 + 20);
                const quint32 unicodeSize = reader.u32();
                QString path;
                if (unicodeSize > 0) {
                    const quint32 bytes = reader.u32();
                    reader.u16();
                    path = utf16(reader, int(bytes / 2));
                } else {
                    const int end = ansi.indexOf('\0');
                    path = QString::fromLatin1(end < 0 ? ansi : ansi.left(end));
                }
                link.target = QStringLiteral("../").repeated(up) + path;
            }
        }
    }
    if (options & 0x08)
        link.target += QLatin1Char('#') + utf16(reader, int(reader.u32()));
    if (!reader.failed() && !link.target.isEmpty() && link.range.lastRow >= link.range.firstRow
        && link.range.lastColumn >= link.range.firstColumn && link.range.lastRow < m_book->maxRows()
        && link.range.lastColumn < m_book->maxColumns()) {
        if (m_values)
            m_values->addHyperlink(link);
        else
            sheet->addHyperlinkRecord(link);
    }
}

} // namespace

bool readXls(Book *book, const QByteArray &data, QString *error, const SheetChoice &choice, ChosenCells cells)
{
    auto source = std::make_unique<XlsSource>();
    XlsReader reader(book, source.get(), choice);
    if (choice && cells == ChosenCells::Skip)
        reader.skipChosenCells();
    if (!reader.read(data, error))
        return false;
    book->setSource(std::move(source));
    return true;
}

bool readXlsValues(const QString &path, const SheetChoice &choice, SheetValues *values, int *chosen,
                   QString *error)
{
    *values = SheetValues();
    *chosen = -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("can't open the file");
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    Book book(Book::Xls);
    XlsSource source;
    values->setBook(false, book.maxRows(), book.maxColumns());
    XlsReader reader(&book, &source, choice, values);
    if (!reader.read(data, error)) {
        *values = SheetValues();
        return false;
    }
    *chosen = reader.chosen();
    // The dates' base is known once the workbook part is read, before any sheet.
    values->setBook(book.isDate1904(), book.maxRows(), book.maxColumns());
    values->finish();
    return true;
}

} // namespace Spreadsheet
