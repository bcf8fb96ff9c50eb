#pragma once

#include <QtGlobal>

// Makes memory run out for the code under test: while the guard lives, the failAt-th
// allocation through operator new on this thread throws std::bad_alloc, once, as the first
// allocation that finds no memory does in the program; the others succeed. failAt 0 only counts.
// The test executables carry a replacement of the global operator new for this; the program
// keeps the standard one.
class FailingAllocation
{
public:
    explicit FailingAllocation(qint64 failAt);
    ~FailingAllocation();

    FailingAllocation(const FailingAllocation &) = delete;
    FailingAllocation &operator=(const FailingAllocation &) = delete;

    // The allocations made on this thread since the guard was made.
    qint64 count() const;
    // Whether the failing allocation was reached.
    bool failed() const;
};
