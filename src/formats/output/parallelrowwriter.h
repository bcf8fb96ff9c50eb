#pragma once

#include <QStringList>

#include <functional>

class TextSink;
class WriterFrame;

// Formats a writer's rows on several threads, a batch of rows each, into UTF-8 as the frame's
// sink would write them, and hands the batches to the frame in row order. The frame's progress
// and checks run for every row on the calling thread. The bytes written are those of formatting
// the rows one after another into the frame's sink.
class ParallelRowWriter
{
public:
    // When rows are formatted in parallel; threads 0 lets the machine decide.
    struct Settings
    {
        int minimumRows = 20000;
        int batchRows = 4096;
        int threads = 0;
    };
    // Tests make the batches small and choose the threads here.
    static Settings &settings();

    // What formatting a batch counted besides its bytes, handed on in row order.
    struct Counts
    {
        int count = 0;
        QStringList messages;
    };
    // Writes rows [first, end) into out. Runs on a worker thread: it may read a table from
    // Dataset::forConcurrentReads and nothing shared that changes.
    using FormatRows = std::function<void(TextSink &out, int first, int end, Counts &counts)>;
    using MergeCounts = std::function<void(const Counts &counts)>;

    // Whether write takes rows: the frame writes UTF-8 and the rows are many.
    static bool suits(WriterFrame &frame, int rowCount);
    // False once the frame refused a row; the frame's result then says why.
    static bool write(WriterFrame &frame, int rowCount, const FormatRows &format, const MergeCounts &merge);
};
