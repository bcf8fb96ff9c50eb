#pragma once

#include <exception>

// The user chose to stop when the program passed its memory ceiling. It unwinds through ordinary
// frames only, never through a signal, to the item that ran, which ends the program.
class MaxMemoryException : public std::exception
{
public:
    const char *what() const noexcept override { return "Maximum memory exceeded"; }
};
