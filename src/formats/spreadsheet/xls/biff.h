#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace Spreadsheet {

// Records of binary workbooks (BIFF8).
namespace Biff {

enum RecordType : quint16 {
    Formula = 0x0006,
    Eof = 0x000A,
    CalcCount = 0x000C,
    CalcMode = 0x000D,
    CalcPrecision = 0x000E,
    CalcRefMode = 0x000F,
    CalcDelta = 0x0010,
    CalcIter = 0x0011,
    Protect = 0x0012,
    Password = 0x0013,
    Header = 0x0014,
    Footer = 0x0015,
    ExternSheet = 0x0017,
    Name = 0x0018,
    WinProtect = 0x0019,
    VerticalPageBreaks = 0x001A,
    HorizontalPageBreaks = 0x001B,
    Note = 0x001C,
    Selection = 0x001D,
    DateMode = 0x0022,
    ExternName = 0x0023,
    LeftMargin = 0x0026,
    RightMargin = 0x0027,
    TopMargin = 0x0028,
    BottomMargin = 0x0029,
    PrintRowCol = 0x002A,
    PrintGrid = 0x002B,
    FilePass = 0x002F,
    FontRecord = 0x0031,
    PrintSize = 0x0033,
    Continue = 0x003C,
    Window1 = 0x003D,
    Backup = 0x0040,
    Pane = 0x0041,
    CodePage = 0x0042,
    DefColWidth = 0x0055,
    FileSharing = 0x005B,
    WriteAccess = 0x005C,
    Obj = 0x005D,
    Uncalced = 0x005E,
    CalcSaveRecalc = 0x005F,
    ObjProtect = 0x0063,
    ColInfo = 0x007D,
    ImageData = 0x007F,
    Guts = 0x0080,
    WsBool = 0x0081,
    GridSet = 0x0082,
    HCenter = 0x0083,
    VCenter = 0x0084,
    BoundSheet = 0x0085,
    Country = 0x008C,
    HideObj = 0x008D,
    Sort = 0x0090,
    Palette = 0x0092,
    StandardWidth = 0x0099,
    FilterMode = 0x009B,
    BuiltInFnGroupCount = 0x009C,
    AutoFilterInfo = 0x009D,
    Scl = 0x00A0,
    Setup = 0x00A1,
    ScenMan = 0x00AE,
    Scenario = 0x00AF,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    Mms = 0x00C1,
    ObjProject = 0x00D3,
    RString = 0x00D6,
    DbCell = 0x00D7,
    BookBool = 0x00DA,
    ScenarioProtect = 0x00DD,
    OleObjectSize = 0x00DE,
    Xf = 0x00E0,
    InterfaceHdr = 0x00E1,
    InterfaceEnd = 0x00E2,
    MergedCells = 0x00E5,
    DrawingGroup = 0x00EB,
    Drawing = 0x00EC,
    PhoneticInfo = 0x00EF,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    ExtSst = 0x00FF,
    TabId = 0x013D,
    LabelRanges = 0x015F,
    UsesElfs = 0x0160,
    Dsf = 0x0161,
    UserBView = 0x01A9,
    UserSViewBegin = 0x01AA,
    UserSViewEnd = 0x01AB,
    SupBook = 0x01AE,
    Prot4Rev = 0x01AF,
    CondFmt = 0x01B0,
    Cf = 0x01B1,
    DVal = 0x01B2,
    TextObject = 0x01B6,
    RefreshAll = 0x01B7,
    Hlink = 0x01B8,
    CodeName = 0x01BA,
    Prot4RevPass = 0x01BC,
    Dv = 0x01BE,
    Excel9File = 0x01C0,
    RecalcId = 0x01C1,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Row = 0x0208,
    Index = 0x020B,
    Array = 0x0221,
    DefaultRowHeight = 0x0225,
    Table = 0x0236,
    Window2 = 0x023E,
    Rk = 0x027E,
    Style = 0x0293,
    FormatRecord = 0x041E,
    SharedFormula = 0x04BC,
    HlinkTooltip = 0x0800,
    Bof = 0x0809,
    SheetExt = 0x0862,
    BookExt = 0x0863,
    FeatHdr = 0x0867,
    Feat = 0x0868,
    FeatHdr11 = 0x0871,
    Feature11 = 0x0872,
    DConn = 0x0876,
    DropDownObjIds = 0x0878,
    CondFmt12 = 0x0879,
    Cf12 = 0x087A,
    CfEx = 0x087B,
    XfCrc = 0x087C,
    XfExt = 0x087D,
    Plv = 0x088B,
    Compat12 = 0x088C,
    Dxf = 0x088D,
    TableStyles = 0x088E,
    TableStyle = 0x088F,
    TableStyleElement = 0x0890,
    StyleExt = 0x0892,
    Theme = 0x0896,
    MtrSettings = 0x089A,
    CompressPictures = 0x089B,
    HeaderFooter = 0x089C,
    ForceFullCalculation = 0x08A3,
};

// Record data is at most this long; longer data goes on in Continue records.
const int maxRecordData = 8224;

struct Record
{
    quint16 type = 0;
    QByteArray data; // with the data of the Continue records that follow
    QVector<int> breaks; // where each Continue record's data starts in data
    int offset = 0; // of the record in the stream
    int rawSize = 0; // of the record and its Continue records as stored
    const QByteArray *stream = nullptr; // the stream read, which outlives the record

    // The record and its Continue records as stored, which follow one another in the stream:
    // taken from it where kept, as few records are.
    QByteArray raw() const { return stream->mid(offset, rawSize); }
};

// The records of a stream from offset on, up to and including the end of the substream
// (an Eof at the same nesting depth). False when the stream is cut short.
bool readRecords(const QByteArray &stream, int offset, QVector<Record> *records);

// The records of a substream one at a time, as readRecords lists them, without holding them all:
// a record's data views the stream unless Continue records follow it.
class RecordWalk
{
public:
    RecordWalk(const QByteArray &stream, int offset);

    // Moves to the next record; false after the substream's Eof, or where the stream is cut
    // short (complete() tells which). Without data only the record's type and place are read.
    bool next(bool withData = true);
    const Record &record() const { return m_record; }
    // The type of the record that next() would read; 0 at the end.
    quint16 nextType() const;
    bool complete() const { return m_complete; }

private:
    const QByteArray &m_stream;
    int m_position;
    int m_depth = 0;
    bool m_ended = false;
    bool m_complete = false;
    Record m_record;
};

// Reads values across the Continue boundaries of a record, where each part of a string's
// characters starts with a new option byte.
class RecordReader
{
public:
    explicit RecordReader(const Record &record)
        : m_record(record)
    { }

    bool atEnd() const { return m_position >= m_record.data.size(); }
    bool failed() const { return m_failed; }
    int position() const { return m_position; }
    void skip(int count);
    quint8 u8();
    quint16 u16();
    quint32 u32();
    double f64();
    // A string of count characters after its option byte has been read.
    QString characters(int count, bool wide);
    // Length in 16 bits (or 8 with shortLength), options, characters; rich runs and phonetic
    // data are skipped.
    QString unicodeString(bool shortLength = false);

private:
    int nextBreak() const;

    const Record &m_record;
    int m_position = 0;
    bool m_failed = false;
};

// Building a stream of records.
class StreamWriter
{
public:
    int size() const { return m_data.size(); }
    const QByteArray &data() const { return m_data; }
    // For what is filled in after it was written.
    QByteArray &bytes() { return m_data; }
    // Data longer than maxRecordData is split into Continue records.
    void record(quint16 type, const QByteArray &data);
    void raw(const QByteArray &bytes) { m_data += bytes; }
    void raw(const char *bytes, int size) { m_data.append(bytes, size); }
    // Appends the header of a record of length bytes, at most maxRecordData, and room for its
    // data, which the caller writes where this points.
    uchar *append(quint16 type, int length);
    // Room kept for size bytes: clear() then keeps it too.
    void reserve(int size) { m_data.reserve(size); }
    void clear() { m_data.resize(0); }

private:
    QByteArray m_data;
};

// Little-endian data of a record.
class DataWriter
{
public:
    QByteArray &data() { return m_data; }
    DataWriter &u8(quint8 value);
    DataWriter &u16(quint16 value);
    DataWriter &u32(quint32 value);
    DataWriter &f64(double value);
    DataWriter &bytes(const QByteArray &value);
    // Length (8 or 16 bits), option byte and characters, compressed when every character fits.
    DataWriter &unicodeString(const QString &text, bool shortLength = false);

private:
    QByteArray m_data;
};

bool fitsCompressed(const QString &text);

} // namespace Biff

} // namespace Spreadsheet
