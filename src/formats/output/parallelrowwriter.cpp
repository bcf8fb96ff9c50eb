#include "parallelrowwriter.h"

#include "core/batchpipeline.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "services/memoryguard.h"

#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A batch's bytes are sized by what the batch before made, a little more, so that they seldom grow
// (by doubling) and seldom stand unused; the first batch starts from firstBatchCapacity.
constexpr qint64 firstBatchCapacity = 256 * 1024;
constexpr qint64 batchSlack = 64 * 1024;

struct RowBatch
{
    int first = 0;
    int end = 0;
    // Where formatting stopped: end, or earlier once the bytes reached the bound.
    int stop = 0;
    // The bytes made, in the memory of a batch handed to the file before when one is spare.
    QByteArray bytes;
    // Where the rows at which the frame checks the device start in bytes, so that the rows before
    // each check reach the frame first, as in one pass.
    std::vector<std::pair<int, qint64>> checkedRows;
    RowRun run;
    // The room the bytes are made in first.
    qint64 capacity = 0;
};

void formatRowBatch(RowBatch &batch, const ProgressStep &steps, const ParallelRowWriter::FormatRow &format,
                    qint64 batchBytes)
{
    // Nothing goes through the stream: the rows are encoded straight into the batch's bytes.
    QTextStream stream;
    TextSink out(stream);
    out.startUtf8InMemory(qsizetype(batch.capacity), std::move(batch.bytes));
    int r = batch.first;
    while (r < batch.end) {
        // The frame's checks at the batch's first row come before any of its bytes.
        if (r != batch.first && steps.isDuePastStart(r))
            batch.checkedRows.emplace_back(r, out.bytesMade());
        format(out, r++, batch.run);
        MemoryGuard::check();
        if (out.bytesMade() >= batchBytes)
            break;
    }
    batch.stop = r;
    batch.bytes = out.takeBytes();
}

} // namespace

bool ParallelRowWriter::suits(WriterFrame &frame, int rowCount)
{
    return frame.out().writesUtf8() && RunContext::current().sharesOut(frame.rowWork(), rowCount);
}

bool ParallelRowWriter::write(WriterFrame &frame, int rowCount, const FormatRow &format,
                              const WriterFrame::MergeRun &merge)
{
    const RunContext::ParallelWriting &chosen = RunContext::current().parallelWriting;
    const int threads = RunContext::current().threadsFor(frame.rowWork());
    const qint64 batchBytes = std::max<qint64>(chosen.batchBytes, 1);
    // Lowered once a batch showed how many rows fill the byte bound.
    int batchRows = std::max(chosen.batchRows, 1);
    qint64 capacity = std::min(firstBatchCapacity, batchBytes) + batchSlack;
    const ProgressStep steps = WriterFrame::rowSteps(rowCount);

    // The bytes of batches handed to the file are kept for the next: fresh memory costs a page
    // fault a page, as much as encoding the bytes put in it.
    BatchPipeline<RowBatch> batches(threads);
    const auto ready = [&](RowBatch &batch, int first, int end) {
        batch.first = first;
        batch.end = end;
        batch.capacity = capacity;
        batch.checkedRows.clear();
        batch.run = RowRun();
    };
    const BatchPipeline<RowBatch>::Work work = [&steps, &format, batchBytes](RowBatch &batch) {
        formatRowBatch(batch, steps, format, batchBytes);
    };
    int nextRow = 0;
    return batches.run(
        [&](RowBatch &batch) {
            if (nextRow >= rowCount)
                return false;
            const int end = nextRow + std::min(batchRows, rowCount - nextRow);
            ready(batch, nextRow, end);
            nextRow = end;
            return true;
        },
        work,
        [&](RowBatch &batch) {
            qint64 handed = 0;
            auto checked = batch.checkedRows.cbegin();
            for (int r = batch.first; r < batch.stop; ++r) {
                if (checked != batch.checkedRows.cend() && checked->first == r) {
                    frame.out().appendUtf8(batch.bytes.constData() + handed, checked->second - handed);
                    handed = checked->second;
                    ++checked;
                }
                if (!frame.beforeRow(r, rowCount))
                    return false;
            }
            if (merge)
                merge(batch.run);
            frame.out().appendUtf8(batch.bytes.constData() + handed, batch.bytes.size() - handed);
            const double madeBytes = std::max<double>(batch.bytes.size(), 1);
            capacity = std::min<qint64>(batch.bytes.size() + batch.bytes.size() / 8, batchBytes) + batchSlack;
            // One that grew past the bound, for a row larger than it, is let go.
            if (batch.bytes.capacity() - batchSlack > batchBytes)
                batch.bytes = QByteArray();
            if (batch.stop == batch.end)
                return true;
            // The rows left of a batch that reached the byte bound go first, in batches sized by
            // what this one made: a piece for each thread and the rest behind them.
            const double fitting = double(batchBytes) * (batch.stop - batch.first) / madeBytes;
            batchRows = std::clamp(int(std::min<double>(fitting, batchRows)), 1, batchRows);
            std::vector<std::unique_ptr<RowBatch>> pieces;
            int next = batch.stop;
            for (int k = 0; k < threads && batch.end - next > batchRows; ++k, next += batchRows)
                ready(*pieces.emplace_back(batches.spare()), next, next + batchRows);
            ready(*pieces.emplace_back(batches.spare()), next, batch.end);
            batches.startAhead(std::move(pieces), work);
            return true;
        });
}
