#pragma once

#include "core/enums.h"
#include "core/progressstep.h"
#include "core/runcontext.h"
#include "core/typedindex.h"
#include "formats/progresssink.h"
#include "textsink.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Dataset;
class QIODevice;
class QTextStream;

// What a writer hands back: whether everything was written and, when not, a short reason
// that the caller shows with its own failure message.
struct WriteResult
{
    bool written = true;
    QString reason;

    explicit operator bool() const { return written; }
    static WriteResult failure(const QString &reason) { return {false, reason}; }
};

// What writing a run of rows keeps besides its bytes: what it counted (values changed or refused,
// and the first messages about them), handed on in row order, and a text whose capacity the
// rows reuse.
struct RowRun
{
    int count = 0;
    // A second kind of value, for a writer that counts two.
    int otherCount = 0;
    QStringList messages;
    QString scratch;
};

// The steps every text writer shares: the codec chosen by name, the byte order mark, the
// line ending, progress before each row, and the checks that stop writing once the device
// fails or a fatal stop was requested. A writer calls begin, writes through out(), calls
// beforeRow for each data row, then finish; once begin or beforeRow answers false it writes
// nothing more and returns result(). UTF-8 goes straight to the stream's device.
class WriterFrame
{
public:
    static constexpr int RowStep = 1000;
    // Where rows report their progress and, past the first, flush and check the device and the
    // fatal stop (begin has checked before the first).
    static constexpr ProgressStep rowSteps(qint64 total) { return ProgressStep(total, 0.0, 1.0, RowStep); }

    WriterFrame(QTextStream &stream, ProgressSink *progress);

    // False, with nothing written, for an encoding no codec answers to or after a fatal stop.
    bool begin(const QString &encoding, bool bom, LineEnding lineEnding);
    const QString &lineEnd() const { return m_lineEnd; }
    TextSink &out() { return m_out; }

    // Before each data row of total: the checks and the progress of rowSteps.
    bool beforeRow(qint64 row, qint64 total)
    {
        const ProgressStep steps = rowSteps(total);
        if (steps.isDuePastStart(row) && !checkRow())
            return false;
        if (m_progress)
            m_progress->reportProgress(row, steps.total(), steps.every(), steps.from(), steps.to());
        return true;
    }

    // Writes the row of table at row, the index-th written. On a worker thread when rows are
    // written in parallel: it may read table and nothing else shared that changes.
    using WriteRow
        = std::function<void(const Dataset &table, RowIndex row, int index, TextSink &out, RowRun &run)>;
    using MergeRun = std::function<void(const RowRun &run)>;
    // Writes count rows, the i-th being rows[i] (row i without rows), each after beforeRow. In
    // UTF-8 and with many rows on several threads, in batches bounded by rows and by bytes; the
    // bytes are those of one pass either way. merge, when given, takes what the rows counted, in
    // row order. False once a row was refused.
    bool writeRows(const Dataset &dataset, int count, const std::vector<int> *rows, const WriteRow &writeRow,
                   const MergeRun &merge = {});
    // The work writeRows shares out to threads, which bounds how many it takes.
    void setRowWork(ThreadWork work) { m_rowWork = work; }
    ThreadWork rowWork() const { return m_rowWork; }

    // For a writer that has nothing else to write: the mark is written only together with a
    // character, so the mark asked for is written here on its own.
    void writeMarkAlone();

    // Flushes and checks the stream and its device.
    WriteResult finish();
    WriteResult result() const { return m_result; }

private:
    bool checkRow();
    bool checkDevice();
    bool fail(const QString &reason);

    QTextStream &m_stream;
    TextSink m_out;
    ProgressSink *m_progress;
    QString m_lineEnd;
    bool m_bom = false;
    bool m_unicode = false;
    ThreadWork m_rowWork = ThreadWork::FormattedRows;
    WriteResult m_result;
};

// Why a device failed, in the system's words: its own error text, or the system's last reason
// where the device gives none (a file that failed while buffered says only "Unknown error").
QString deviceFailureReason(const QIODevice &device, int systemError);
// Why a file at path could not be opened for writing: its folder missing, the path a folder, or
// the system's reason.
QString openFailureReason(const QString &path, const QIODevice &device, int systemError);

// The header names of the written columns, one per column: a header shorter than the table
// names the rest by number, as Dataset::headers() names empty ones.
QStringList writerColumnNames(const Dataset &dataset);

// The rows a writer writes: all, or with skipEmpty those holding a value.
std::vector<int> rowsToWrite(const Dataset &dataset, bool skipEmpty);

// The column names of the Markdown, YAML and vCard writers: the display names, or value1,
// value2, … for a dataset without a header.
QStringList writerKeyNames(const Dataset &dataset);
bool isUtfEncoding(const QString &encoding);

// The values that the encoding cannot hold and that the codec writes with substitutes: how many,
// and where the first is (row -1 for the header). Nothing for the Unicode encodings.
struct UnencodableValues
{
    qint64 count = 0;
    int firstRow = -1;
    int firstColumn = -1;
};
UnencodableValues findUnencodableValues(const Dataset &dataset, bool withHeader, const QString &encoding);

// The bytes to write before appending to the file so that the first new row starts a line of
// its own: nothing when the file is missing, empty or ends in a line break, else the file's own
// line ending in the encoding (the first one it holds, lineEnding when it holds none).
QByteArray lineBreakBeforeAppend(const QString &filePath, const QString &encoding, LineEnding lineEnding);

// note, when given, receives the note on values that Never quoting had to change or leaves for
// other programs to misread (those beginning with a quote character), and is left as it was
// otherwise.
WriteResult writeDelimited(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                           Delimiter delimiter, QChar customDelimiter, OutputQuoting quoting,
                           LineEnding lineEnding, bool writeHeader, QString *note, ProgressSink *node);

WriteResult writePlainText(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                           LineEnding lineEnding, bool writeHeader, ProgressSink *node);
