#pragma once

#include "core/progressstep.h"

#include <QtGlobal>

#include <algorithm>

// Where readers and writers report how far their work has come. The node implements it;
// onProcessed also applies the memory ceiling and may end the work by throwing.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;

    virtual void onProcessed(double fractionProcessed) = 0;

    // Loops call this once per item; it reports at the items of ProgressStep(total, from, to, every).
    virtual void reportProgress(qint64 done, qint64 total, qint64 every, double from, double to)
    {
        const ProgressStep step(total, from, to, every);
        if (step.isDue(done))
            onProcessed(step.fraction(done));
    }

    // For loops that would rather not call at every item: reportProgress at step's items only.
    void reportStep(const ProgressStep &step, qint64 done)
    {
        if (step.isDue(done))
            reportProgress(done, step.total(), step.every(), step.from(), step.to());
    }
    // For a count that grows by more than one at a time: reportProgress at each of step's items
    // after before, up to after and no further than the total.
    void reportPassed(const ProgressStep &step, qint64 before, qint64 after)
    {
        const qint64 last = std::min(after, step.total());
        for (qint64 done = step.dueAfter(before); done <= last; done += step.every())
            reportProgress(done, step.total(), step.every(), step.from(), step.to());
    }
};
