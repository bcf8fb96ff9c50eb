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
    Note = 0x001C,
    ExternSheet = 0x0017,
    Name = 0x0018,
    DateMode = 0x0022,
    FilePass = 0x002F,
    FontRecord = 0x0031,
    Continue = 0x003C,
    Window1 = 0x003D,
    CodePage = 0x0042,
    DefColWidth = 0x0055,
    Obj = 0x005D,
    ColInfo = 0x007D,
    ImageData = 0x007F,
    WsBool = 0x0081,
    BoundSheet = 0x0085,
    TabId = 0x013D,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    ObjProject = 0x00D3,
    RString = 0x00D6,
    DbCell = 0x00D7,
    Xf = 0x00E0,
    MergedCells = 0x00E5,
    DrawingGroup = 0x00EB,
    Drawing = 0x00EC,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    ExtSst = 0x00FF,
    SupBook = 0x01AE,
    TextObject = 0x01B6,
    Hlink = 0x01B8,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Row = 0x0208,
    Index = 0x020B,
    Array = 0x0221,
    Rk = 0x027E,
    Style = 0x0293,
    Table = 0x0236,
    Window2 = 0x023E,
    FormatRecord = 0x041E,
    SharedFormula = 0x04BC,
    Bof = 0x0809,
    HlinkTooltip = 0x0800,
};

// Record data is at most this long; longer data goes on in Continue records.
const int maxRecordData = 8224;

struct Record
{
    quint16 type = 0;
    QByteArray data; // with the data of the Continue records that follow
    QVector<int> breaks; // where each Continue record's data starts in data
    QByteArray raw; // the record and its Continue records as stored
    int offset = 0; // of the record in the stream
};

// The records of a stream from offset on, up to and including the end of the substream
// (an Eof at the same nesting depth). False when the stream is cut short.
bool readRecords(const QByteArray &stream, int offset, QVector<Record> *records);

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
    void record(quint16 type, const QByteArray &data);
    void raw(const QByteArray &bytes) { m_data += bytes; }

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
