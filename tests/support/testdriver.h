#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// One run of the program with the test transforms, in a process of its own whose settings and
// user folders live in a temporary folder.
struct TestDriverRun
{
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = -1;
    // Standard output and error together.
    QString output;
    // The text of the native settings file the run left behind.
    QString settingsText;
};

// The environment of a run whose settings and user folders live in home (the settings file
// home + "/xdg_config_home/Palvenor/Morvane.conf", written with the first-run welcome turned off):
// this process's, with QT_QPA_PLATFORM "offscreen", the driver's case when one is given, and the
// leak suppressions; entries of extra replace it, and an entry with an empty value is removed.
QProcessEnvironment testRunEnvironment(const QString &home, const QString &driverCase = {},
                                       const QProcessEnvironment &extra = {});
// Runs the driver with the case (see tests/support/driver/main.cpp) and arguments. The
// environment starts from this process's, with QT_QPA_PLATFORM "offscreen"; entries of extra
// replace it, and an entry with an empty value is removed.
// The run starts in workingFolder when one is given.
TestDriverRun runTestDriver(const QString &driverCase, const QStringList &arguments = {},
                            const QProcessEnvironment &extra = {}, const QString &workingFolder = {});
// A run of the driver left running, for tests that end it themselves (kill() ends it with
// SIGKILL). Its settings and user folders live in home, as those of runTestDriver.
struct RunningTestDriver
{
    QTemporaryDir home;
    QProcess process;
    // The lines read so far.
    QString output;

    // Reads lines until one starts with start; false when the run ends or the time passes first.
    bool waitForLine(const QString &start, int timeoutMs = 60000);
};

// Starts the driver as runTestDriver does, without waiting; null when it cannot be set up.
std::unique_ptr<RunningTestDriver> startTestDriver(const QString &driverCase,
                                                   const QStringList &arguments = {},
                                                   const QProcessEnvironment &extra = {});
// Runs the shipped program, which has no test transforms, the same way. A fileSizeLimit above 0
// limits the size of the files it may write, in bytes, with SIGXFSZ at its default action.
TestDriverRun runProgram(const QStringList &arguments = {}, const QProcessEnvironment &extra = {},
                         const QString &workingFolder = {}, qint64 fileSizeLimit = 0);

// Writes the document of an empty graph to path. False when it could not be written.
bool writeEmptyDocument(const QString &path);
// The arguments with every "DOC" replaced by a document of an empty graph written into folder:
// a command-line run needs a document even when it runs no items.
QStringList withEmptyDocument(QStringList arguments, const QString &folder);
