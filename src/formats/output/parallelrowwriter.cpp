#include "parallelrowwriter.h"

#include "formats/taskpool.h"
#include "textwriters.h"

#include <QBuffer>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <deque>
#include <future>

namespace {

// More threads than this wait on the one that hands the batches to the file.
constexpr int maximumWriterThreads = 4;

struct RowBatch
{
    int first = 0;
    int end = 0;
    QByteArray bytes;
    ParallelRowWriter::Counts counts;
    std::future<void> formatted;
};

void formatRowBatch(RowBatch &batch, const ParallelRowWriter::FormatRows &format)
{
    QBuffer buffer(&batch.bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    TextSink out(stream);
    out.startUtf8(false);
    format(out, batch.first, batch.end, batch.counts);
    out.flush();
}

} // namespace

ParallelRowWriter::Settings &ParallelRowWriter::settings()
{
    static Settings value;
    return value;
}

bool ParallelRowWriter::suits(WriterFrame &frame, int rowCount)
{
    return frame.out().writesUtf8() && rowCount >= settings().minimumRows;
}

bool ParallelRowWriter::write(WriterFrame &frame, int rowCount, const FormatRows &format, const MergeCounts &merge)
{
    const Settings &chosen = settings();
    const int threads
        = chosen.threads > 0 ? chosen.threads : std::clamp(QThread::idealThreadCount(), 1, maximumWriterThreads);
    const int batchRows = std::max(chosen.batchRows, 1);
    const size_t mostFormatting = size_t(threads) * 2;

    // References to a deque's elements outlive pushes at its end and pops at its front.
    std::deque<RowBatch> batches;
    TaskPool pool(threads);

    int nextRow = 0;
    auto dispatch = [&] {
        RowBatch &batch = batches.emplace_back();
        batch.first = nextRow;
        batch.end = std::min(rowCount, nextRow + batchRows);
        nextRow = batch.end;
        batch.formatted = pool.start([&batch, &format] { formatRowBatch(batch, format); });
    };

    while (nextRow < rowCount || !batches.empty()) {
        while (nextRow < rowCount && batches.size() < mostFormatting)
            dispatch();
        RowBatch &batch = batches.front();
        // Rethrows what a thread ran into, running out of memory above all.
        batch.formatted.get();
        for (int r = batch.first; r < batch.end; ++r) {
            if (!frame.beforeRow(r, rowCount))
                return false;
        }
        merge(batch.counts);
        frame.out().appendUtf8(batch.bytes.constData(), batch.bytes.size());
        batches.pop_front();
    }
    return true;
}
