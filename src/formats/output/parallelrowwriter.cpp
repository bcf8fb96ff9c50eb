#include "parallelrowwriter.h"

#include "core/runcontext.h"
#include "core/taskpool.h"
#include "services/memoryguard.h"

#include <QTextStream>

#include <algorithm>
#include <deque>
#include <future>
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
    std::future<void> formatted;
};

void formatRowBatch(RowBatch &batch, const ProgressStep &steps, const ParallelRowWriter::FormatRow &format,
                    qint64 batchBytes, qint64 capacity)
{
    // Nothing goes through the stream: the rows are encoded straight into the batch's bytes.
    QTextStream stream;
    TextSink out(stream);
    out.startUtf8InMemory(qsizetype(capacity), std::move(batch.bytes));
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
    const size_t mostFormatting = size_t(threads) * 2;
    // Lowered once a batch showed how many rows fill the byte bound.
    int batchRows = std::max(chosen.batchRows, 1);
    qint64 capacity = std::min(firstBatchCapacity, batchBytes) + batchSlack;
    const ProgressStep steps = WriterFrame::rowSteps(rowCount);

    // References to a deque's elements outlive pushes and pops at either end.
    std::deque<RowBatch> batches;
    // The memory of batches handed to the file, kept for the next: fresh memory costs a page fault
    // a page, as much as encoding the bytes put in it.
    std::vector<QByteArray> spare;
    TaskPool pool(threads);

    const auto start = [&](RowBatch &batch, int first, int end) {
        batch.first = first;
        batch.end = end;
        if (!spare.empty()) {
            batch.bytes.swap(spare.back());
            spare.pop_back();
        }
        batch.formatted = pool.start([&batch, &steps, &format, batchBytes, capacity] {
            formatRowBatch(batch, steps, format, batchBytes, capacity);
        });
    };
    int nextRow = 0;
    while (nextRow < rowCount || !batches.empty()) {
        while (nextRow < rowCount && batches.size() < mostFormatting) {
            const int end = nextRow + std::min(batchRows, rowCount - nextRow);
            start(batches.emplace_back(), nextRow, end);
            nextRow = end;
        }
        RowBatch &batch = batches.front();
        // Rethrows what a thread ran into, running out of memory above all.
        batch.formatted.get();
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
        const int first = batch.first;
        const int stop = batch.stop;
        const int end = batch.end;
        const double madeBytes = std::max<double>(batch.bytes.size(), 1);
        capacity = std::min<qint64>(batch.bytes.size() + batch.bytes.size() / 8, batchBytes) + batchSlack;
        // One that grew past the bound, for a row larger than it, is let go.
        if (batch.bytes.capacity() - batchSlack <= batchBytes && spare.size() < mostFormatting)
            spare.push_back(std::move(batch.bytes));
        batches.pop_front();
        if (stop == end)
            continue;
        // The rows left of a batch that reached the byte bound go first, in batches sized by what
        // this one made: a piece for each thread and the rest behind them.
        const double fitting = double(batchBytes) * (stop - first) / madeBytes;
        batchRows = std::clamp(int(std::min<double>(fitting, batchRows)), 1, batchRows);
        std::vector<std::pair<int, int>> pieces;
        int next = stop;
        for (int k = 0; k < threads && end - next > batchRows; ++k, next += batchRows)
            pieces.emplace_back(next, next + batchRows);
        pieces.emplace_back(next, end);
        for (size_t k = 0; k < pieces.size(); ++k)
            batches.emplace_front();
        for (size_t k = 0; k < pieces.size(); ++k)
            start(batches[k], pieces[k].first, pieces[k].second);
    }
    return true;
}
