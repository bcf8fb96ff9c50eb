#pragma once

#include "textwriters.h"

#include <functional>

class TextSink;

// Formats a writer's rows on several threads, a batch of rows each, into UTF-8 as the frame's
// sink would write them, and hands the batches to the frame in row order as they are done. The
// frame's progress and checks run for every row on the calling thread, each check after the bytes
// of the rows before it, as in one pass; the bytes written are those of formatting the rows one
// after another into the frame's sink. A batch ends at a count of rows or once its bytes reach a
// bound, so that the memory held stays bounded however large the rows. The current run's
// RunContext::parallelWriting says from how many rows, in what batches and on how many threads.
class ParallelRowWriter
{
public:
    // Writes the row at index into out. Runs on a worker thread: it may read a table from
    // Dataset::forConcurrentReads and nothing shared that changes.
    using FormatRow = std::function<void(TextSink &out, int index, RowRun &run)>;

    // Whether write takes rows: the frame writes UTF-8 and the rows are many.
    static bool suits(WriterFrame &frame, int rowCount);
    // False once the frame refused a row; the frame's result then says why.
    static bool write(WriterFrame &frame, int rowCount, const FormatRow &format,
                      const WriterFrame::MergeRun &merge);
};
