#pragma once

#include <QString>

// Process-wide run state: the stop and fatal-shutdown flags that runs, batch loops and writers
// check, whether this is a command-line run, the report lines of such runs, and the one way the
// program ends outside main's return.

bool stopRequested();
void setStopRequested(bool requested);
inline bool runStopRequested()
{
    return stopRequested();
}

// Set by a fatal path before any data is cleared; nothing more may be written once it is set.
bool fatalShutdownRequested();
void setFatalShutdownRequested(bool requested);

bool isCommandLineRun();
void setCommandLineRun(bool commandLine);

// Report lines on standard error; in a command-line run with a log file, also appended to it as
// plain text. An error line shows in red on a terminal.
void logInfo(const QString &text);
void logError(const QString &text);

// Opens the log file for appending; false when it cannot be opened (no file is kept then).
bool openLogFile(const QString &path);
void closeLogFile();

// Flushes the report streams and the settings store, closes the log file, deletes the temporary
// files this process created, and ends the process with the code.
[[noreturn]] void exitProcess(int code);

// The option name of a command-line argument: lower-cased, without one or two leading dashes;
// empty for an argument that is no option.
QString commandLineOptionName(const QString &argument);
bool isCliArgument(const QString &argument);
// Whether "cli" is among the options, for main before the application object exists. The
// arguments that "log" and "file" take as values are skipped.
bool hasCliArgument(int argc, const char *const *argv);
