#pragma once

#include <QtGlobal>

// Where readers and writers report how far their work has come. The node implements it;
// onProcessed also applies the memory ceiling and may end the work by throwing.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;

    virtual void onProcessed(double fractionProcessed) = 0;

    // Loops call this once per item; a fraction from..to is computed only when done is a
    // multiple of every. every must not be 0.
    virtual void reportProgress(qint64 done, qint64 total, qint64 every, double from, double to)
    {
        if (total != 0 && done % every == 0)
            onProcessed(from + (to - from) * double(done) / double(total));
    }
};
