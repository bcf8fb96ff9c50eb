/*
 * Writes a table as delimited or plain text, and holds the frame and helpers that text writers
 * build on. A writer calls begin, which settles codec, byte order mark and line ending, writes its
 * header through the sink, hands writeRows a function for one row, and ends with finish. Rows run
 * either on ParallelRowWriter's threads or in a plain loop; both keep their counts in a RowRun,
 * which the merge function adds up. A failure is kept in the frame, and the writer returns it as
 * its result.
 */
#include "textwriters.h"

#include "core/dataset.h"
#include "core/quoting.h"
#include "parallelrowwriter.h"
#include "services/runcontrol.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSysInfo>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Longer rows go to the sink a value at a time: a row of long texts made whole first would hold
// them once more beside the table.
constexpr qsizetype longRecordCharacters = 1 << 20;

} // namespace

WriterFrame::WriterFrame(QTextStream &stream, ProgressSink *progress)
    : m_stream(stream)
    , m_out(stream)
    , m_progress(progress)
{ }

bool WriterFrame::begin(const QString &encoding, bool bom, LineEnding lineEnding)
{
    if (fatalShutdownRequested())
        return fail(QStringLiteral("Writing was stopped."));
    // The stream silently keeps its codec for a name it does not know, which would
    // write a file in another encoding than the one it declares.
    QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    if (!codec)
        return fail(QStringLiteral("Unknown encoding '%1'.").arg(encoding));
    m_stream.setCodec(codec);
    m_bom = bom;
    // Judged by the codec's own name, so an alias given as encoding counts as the codec it stands
    // for.
    m_unicode = isUtfEncoding(QString::fromLatin1(codec->name()));
    m_lineEnd = lineEndingText(lineEnding);
    constexpr int utf8Mib = 106;
    constexpr int utf32Mib = 1017; // in the machine's byte order
    constexpr int utf32BigEndianMib = 1018;
    constexpr int utf32LittleEndianMib = 1019;
    const int mib = codec->mibEnum();
    // UTF-8 and UTF-32 are started on the sink itself, but only with a device under the stream: a
    // stream over a string has none. 1017 names no fixed byte order, so it counts as big-endian
    // only where QSysInfo says the machine is. For other codecs the mark is left to the stream.
    if (mib == utf8Mib && m_stream.device())
        m_out.startUtf8(bom);
    else if ((mib == utf32Mib || mib == utf32BigEndianMib || mib == utf32LittleEndianMib)
             && m_stream.device())
        m_out.startUtf32(
            mib == utf32BigEndianMib || (mib == utf32Mib && QSysInfo::ByteOrder == QSysInfo::BigEndian), bom);
    else
        m_stream.setGenerateByteOrderMark(bom);
    return true;
}

// beforeRow calls this at the steps past the first row. The stop is asked first, so a stopped run
// reports the stop and not a device error.
bool WriterFrame::checkRow()
{
    if (fatalShutdownRequested())
        return fail(QStringLiteral("Writing was stopped."));
    return checkDevice();
}

// Both ways call writeRow with the same row and index and differ in the table, sink and run they
// pass. A writeRow must therefore count in run and not in captured state, which several threads
// would change at once.
bool WriterFrame::writeRows(const Dataset &dataset, int count, const std::vector<int> *rows,
                            const WriteRow &writeRow, const MergeRun &merge)
{
    const auto rowAt = [rows](int i) { return RowIndex(rows ? (*rows)[size_t(i)] : i); };
    if (ParallelRowWriter::suits(*this, count)) {
        // The progress reports let the window repaint, which may read the table meanwhile.
        const Dataset table = dataset.forConcurrentReads();
        return ParallelRowWriter::write(
            *this, count,
            [&](TextSink &sink, int i, RowRun &run) {
                const RowIndex row = rowAt(i);
                table.prefetchAhead(row);
                writeRow(table, row, i, sink, run);
            },
            merge);
    }
    // One run serves the whole loop, so its counts add up over the rows and merge is called once
    // at the end.
    RowRun run;
    bool written = true;
    for (int i = 0; i < count && written; ++i) {
        written = beforeRow(i, count);
        if (written) {
            const RowIndex row = rowAt(i);
            dataset.prefetchAhead(row);
            writeRow(dataset, row, i, m_out, run);
        }
    }
    // Also reached after a refusal, so merge still gets the counts of the rows written until then.
    if (merge)
        merge(run);
    return written;
}

void WriterFrame::writeMarkAlone()
{
    if (m_bom && m_unicode)
        m_out.writeMark();
}

WriteResult WriterFrame::finish()
{
    // After an earlier failure the device is not checked again, since another fail would replace
    // the first reason.
    if (m_result)
        checkDevice();
    return m_result;
}

bool WriterFrame::checkDevice()
{
    // The flush comes first because errors of buffered bytes show in the stream's status and the
    // file's error only once they are written out.
    const bool written = m_out.flush();
    QIODevice *device = m_stream.device();
    // Null for a device that is not a file, such as a buffer; then the flush and the stream's
    // status alone decide.
    const auto *file = qobject_cast<const QFileDevice *>(device);
    if (written && m_stream.status() == QTextStream::Ok && (!file || file->error() == QFileDevice::NoError))
        return true;
    return fail(device ? deviceFailureReason(*device, m_out.systemError()) : QString());
}

bool WriterFrame::fail(const QString &reason)
{
    m_result = WriteResult::failure(reason);
    return false;
}

QString deviceFailureReason(const QIODevice &device, int systemError)
{
    const QString text = device.errorString();
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    // A file that reports NoError although something failed has a text that says nothing about the
    // failure, so it counts as vague whatever it holds.
    const bool vague = text.isEmpty() || text == QLatin1String("Unknown error")
        || (file && file->error() == QFileDevice::NoError);
    // With a systemError of 0 there is no system reason to give, and the device's text is returned
    // even when vague or empty.
    if (vague && systemError != 0)
        return QString::fromLocal8Bit(std::strerror(systemError));
    return text;
}

QString openFailureReason(const QString &path, const QIODevice &device, int systemError)
{
    // Asked from the outside in: the folder must exist before it matters whether it is one, and
    // only then is the path itself looked at. For /data/out/a.csv with out missing, the message
    // names /data/out.
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return QStringLiteral("The folder '%1' does not exist.").arg(folder.filePath());
    if (!folder.isDir())
        return QStringLiteral("'%1' is not a folder.").arg(folder.filePath());
    if (target.isDir())
        return QStringLiteral("'%1' is a folder.").arg(path);
    return deviceFailureReason(device, systemError);
}

QStringList writerColumnNames(const Dataset &dataset)
{
    QStringList names = dataset.headers();
    const int columnCount = dataset.columnCount();
    // A header shorter than the table (or none at all, header on) names the rest by number.
    while (names.size() < columnCount)
        names.append(QString::number(names.size() + 1));
    // Cuts a header longer than the table, so the list has exactly columnCount names. With three
    // columns, a header holding only id gives id, 2, 3.
    return names.mid(0, columnCount);
}

std::vector<int> rowsToWrite(const Dataset &dataset, bool skipEmpty)
{
    std::vector<int> rows;
    rows.reserve(size_t(dataset.rowCount()));
    for (int r = 0; r < dataset.rowCount(); ++r) {
        if (!skipEmpty || !dataset.isRowEmpty(RowIndex(r)))
            rows.push_back(r);
    }
    return rows;
}

QStringList writerKeyNames(const Dataset &dataset)
{
    QStringList names = writerColumnNames(dataset);
    if (!dataset.hasHeader()) {
        for (QString &name : names)
            name.prepend(QLatin1String("value"));
    }
    return names;
}

bool isUtfEncoding(const QString &encoding)
{
    return encoding.contains(QLatin1String("utf"), Qt::CaseInsensitive);
}

UnencodableValues findUnencodableValues(const Dataset &dataset, bool withHeader, const QString &encoding)
{
    UnencodableValues found;
    QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    if (!codec || isUtfEncoding(QString::fromLatin1(codec->name())))
        return found;
    const auto check = [&](const QStringList &values, int row) {
        for (int c = 0; c < values.size(); ++c) {
            const QString &value = values.at(c);
            // Every encoding offered holds ASCII, so only other values go to the codec.
            const bool ascii
                = std::all_of(value.cbegin(), value.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
            if (ascii || codec->canEncode(value))
                continue;
            if (found.count++ == 0) {
                found.firstRow = row;
                found.firstColumn = c;
            }
        }
    };
    // The header is checked first, so a bad name is reported ahead of bad cells. A firstRow of -1
    // means the header only when count is above 0, since it is also the default.
    if (withHeader)
        check(writerColumnNames(dataset), -1);
    for (int r = 0; r < dataset.rowCount(); ++r)
        check(dataset.row(RowIndex(r)), r);
    return found;
}

QByteArray lineBreakBeforeAppend(const QString &filePath, const QString &encoding, LineEnding lineEnding)
{
    QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    // Only a regular file has an end to look at: reading a pipe would wait for a writer.
    if (!codec || !QFileInfo(filePath).isFile())
        return QByteArray();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QByteArray();
    // IgnoreHeader, with a fresh state for each text, keeps a byte order mark out of the encoded
    // bytes; with one in front, lf would not match a line break inside the file.
    const auto encoded = [codec](const QString &text) {
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        return codec->fromUnicode(text.constData(), text.size(), &state);
    };
    const QByteArray lf = encoded(QStringLiteral("\n"));
    const QByteArray cr = encoded(QStringLiteral("\r"));
    const QByteArray mark = encoded(QString(QChar(QChar::ByteOrderMark)));
    const qint64 size = file.size();
    // Enough bytes for the longer of the two comparisons: in UTF-8 a line feed takes 1 byte and
    // the mark 3, so 3 bytes are read, or fewer from a shorter file.
    const qint64 tailSize = qMin<qint64>(size, qMax(lf.size(), mark.size()));
    if (!file.seek(size - tailSize))
        return QByteArray();
    const QByteArray tail = file.read(tailSize);
    // A file that holds nothing but the mark counts as empty: its first row already starts a line.
    if (tail.endsWith(lf) || tail.endsWith(cr) || (size == mark.size() && tail == mark))
        return QByteArray();

    // Only the first 65536 bytes are searched for the file's own ending; a file whose first line
    // is longer gets lineEnding.
    constexpr qint64 headSize = 1 << 16;
    file.seek(0);
    const QByteArray head = file.read(headSize);
    const int firstLf = head.indexOf(lf);
    const int firstCr = head.indexOf(cr);
    // A carriage return found first is either a lone CR or the start of CR LF. For the bytes a, b,
    // CR, LF, c firstCr is 2 and firstLf 3; the byte after the CR is the LF, so both are returned.
    if (firstCr >= 0 && (firstLf < 0 || firstCr < firstLf))
        return head.mid(firstCr + cr.size(), lf.size()) == lf ? cr + lf : cr;
    if (firstLf >= 0)
        return lf;
    return encoded(lineEndingText(lineEnding));
}

WriteResult writeDelimited(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                           Delimiter delimiter, QChar customDelimiter, OutputQuoting quoting,
                           LineEnding lineEnding, bool writeHeader, QString *note, ProgressSink *node)
{
    const QString problem = delimiterProblem(delimiter, customDelimiter);
    if (!problem.isEmpty())
        return WriteResult::failure(problem);
    WriterFrame frame(stream, node);
    if (!frame.begin(encoding, bom, lineEnding))
        return frame.result();
    TextSink &out = frame.out();
    const QChar d = delimiterChar(delimiter, customDelimiter);
    int changed = 0;
    // Unquoted, a value that begins with a quote reads as a quoted one in other programs, which
    // then take its delimiters and line breaks, up to another quote, for its text.
    int quoteFirst = 0;
    const bool unquoted = quoting == OutputQuoting::Never;
    const auto countQuoteFirst = [unquoted](const auto &values, int &count) {
        if (!unquoted)
            return;
        for (int c = 0; c < values.size(); ++c) {
            if (values.at(c).startsWith(QLatin1Char('"')))
                ++count;
        }
    };
    if (writeHeader) {
        // A name at a time: a header of many long names, joined, would be a copy of all of them.
        const QStringList names = writerColumnNames(dataset);
        countQuoteFirst(names, quoteFirst);
        for (int c = 0; c < names.size(); ++c) {
            if (c > 0)
                out << d;
            if (writeDelimitedValue(out, names.at(c), d, quoting))
                ++changed;
        }
        out << frame.lineEnd();
    } else if (dataset.isEmpty())
        frame.writeMarkAlone();
    const QString &lineEnd = frame.lineEnd();
    // A record costs little more to make than its cells cost to read.
    frame.setRowWork(ThreadWork::DelimitedRecords);
    const bool written = frame.writeRows(
        dataset, dataset.rowCount(), nullptr,
        [&](const Dataset &table, RowIndex row, int, TextSink &sink, RowRun &run) {
            const Dataset::RowView cells = table.rowTexts(row);
            countQuoteFirst(cells, run.otherCount);
            qsizetype length = 0;
            for (int c = 0; c < cells.storedWidth(); ++c)
                length += cells.at(c).size();
            // Strictly longer: a row of exactly 1048576 characters, delimiters and quotes not
            // counted, is still made whole. Both branches must give the same bytes and the same
            // counts.
            if (length > longRecordCharacters) {
                for (int c = 0; c < cells.size(); ++c) {
                    if (c > 0)
                        sink << d;
                    // A copy of one long value is what would pass the ceiling.
                    if (writeDelimitedValue(sink, cells.at(c), d, quoting))
                        ++run.count;
                }
                sink << lineEnd;
                return;
            }
            // One text, its capacity kept, carries every other row to the sink.
            run.scratch.resize(0);
            appendDelimitedRecord(run.scratch, cells, d, quoting, &run.count);
            run.scratch += lineEnd;
            sink << run.scratch;
        },
        [&](const RowRun &run) {
            // Added to what the header counted, so the note covers names and cells together.
            changed += run.count;
            quoteFirst += run.otherCount;
        });
    if (!written)
        return frame.result();
    // The note is set before the final flush, so a failure that finish finds can come with one. A
    // refused row returns earlier, without a note.
    if ((changed > 0 || quoteFirst > 0) && note) {
        QString text;
        if (changed > 0)
            text = QStringLiteral("Delimiter, Line Feed or Carriage Return characters were found within %1 "
                                  "unquoted data value(s). These have been replaced with '%2'. ")
                       .arg(QString::number(changed), QString(delimiterReplacementChar(d)));
        if (quoteFirst > 0)
            text += QStringLiteral(
                        "%1 unquoted data value(s) begin with a '\"' character, which other programs "
                        "take for the start of a quoted value: they may read these values and the "
                        "lines after them otherwise. ")
                        .arg(quoteFirst);
        *note = text
            + QStringLiteral(
                  "You may want to use a 'Replace' transform to replace these characters or output "
                  "the file with 'Quoting' set to '%1'.")
                  .arg(outputQuotingName(OutputQuoting::AsNeeded));
    }
    return frame.finish();
}

// Names and cells are run together with no separator and no quoting, so a row of a, b and c gives
// the line abc. Nothing is counted, so no merge is passed and the run stays unused.
WriteResult writePlainText(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                           LineEnding lineEnding, bool writeHeader, ProgressSink *node)
{
    WriterFrame frame(stream, node);
    if (!frame.begin(encoding, bom, lineEnding))
        return frame.result();
    TextSink &out = frame.out();
    if (writeHeader) {
        for (const QString &name : writerColumnNames(dataset))
            out << name;
        out << frame.lineEnd();
    } else if (dataset.isEmpty()) {
        frame.writeMarkAlone();
    }
    const QString &lineEnd = frame.lineEnd();
    const bool written
        = frame.writeRows(dataset, dataset.rowCount(), nullptr,
                          [&lineEnd](const Dataset &table, RowIndex row, int, TextSink &sink, RowRun &) {
                              const Dataset::RowView cells = table.rowTexts(row);
                              for (int c = 0; c < cells.size(); ++c)
                                  sink << cells.at(c);
                              sink << lineEnd;
                          });
    if (!written)
        return frame.result();
    return frame.finish();
}
