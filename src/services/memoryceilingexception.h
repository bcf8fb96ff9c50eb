#pragma once

#include <exception>

// The memory guard saw the process pass its ceiling while an item ran. It unwinds through
// ordinary frames (or a worker's future) to the item, which releases what it made and ends in
// error; the program goes on.
class MemoryCeilingException : public std::exception
{
public:
    const char *what() const noexcept override { return "Memory ceiling passed"; }
};
