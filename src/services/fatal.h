#pragma once

#include <QString>

#include <exception>

// How a fatal path ends the program; each has its own exit code.
enum class FatalKind {
    MemoryCeiling, // the user chose to stop at the memory ceiling: 1
    StdException, // a standard exception reached the event loop: 2
    Unknown // anything else was thrown: 3
};

int fatalExitCode(FatalKind kind);
// The warning line written to the log.
QString fatalLogText(FatalKind kind, const QString &what);
// The text of the closing message box.
QString fatalMessageText(FatalKind kind);
// The one line a command-line run ends with at the memory ceiling; item names what ran, if known.
QString commandLineCeilingText(const QString &item);

// Stops every run, clears the data, tells the user, saves the auto-recovery copy and ends the
// process with the kind's exit code. What is the exception's text, or for the memory ceiling the
// item that ran.
[[noreturn]] void fatalExit(FatalKind kind, const QString &what = QString());
// An allocation failure that still reached the event loop. The data is dropped first, which gives
// the auto-recovery save the memory it needs; whatever happens then, the process aborts.
[[noreturn]] void abortOutOfMemory();
// Ends the program for an exception that escaped event delivery or a command-line run: the memory
// ceiling, any other standard exception and anything else take the fatal path with their exit
// codes. An allocation failure aborts a window run; a command-line run, which has no recovery copy
// to save, ends it as the standard exception it is.
[[noreturn]] void exitForEscapedException(std::exception_ptr exception);

// Where the closing messages send the user.
QString supportAddress();

// A block of memory held back so that the fatal paths can still save and report.
constexpr int memoryReserveBytes = 256 * 1024;
void reserveMemory();
void releaseMemoryReserve();
bool hasMemoryReserve();

// The new-handler. While the reserve is held it frees it and returns, so that the failed
// allocation is retried; afterwards it writes "Out of memory" and throws std::bad_alloc, which
// the readers catch to report a file too big to read.
void outOfMemoryHandler();
