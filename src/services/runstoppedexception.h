#pragma once

#include <exception>

// The user asked the run to stop. Thrown from a progress report of the running item and caught by
// that item, which keeps no result; like the memory stop it unwinds through ordinary frames only.
class RunStoppedException : public std::exception
{
public:
    const char *what() const noexcept override { return "Stopped by user"; }
};
