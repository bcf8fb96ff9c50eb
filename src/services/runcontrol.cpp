#include "services/runcontrol.h"

#include "core/tempfiles.h"
#include "services/settings.h"

#include <QFile>
#include <QTextStream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVANE_LEAK_CHECKS 1
#endif
#endif
#ifdef __SANITIZE_ADDRESS__
#define MORVANE_LEAK_CHECKS 1
#endif
#ifdef MORVANE_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::atomic<bool> stopFlag {false};
std::atomic<bool> fatalShutdownFlag {false};
std::atomic<bool> commandLineFlag {false};

std::unique_ptr<QFile> &logFile()
{
    static std::unique_ptr<QFile> file;
    return file;
}

void writeStandardError(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void appendToLogFile(const QString &text)
{
    QFile *file = logFile().get();
    if (!commandLineFlag || !file)
        return;
    QTextStream stream(file);
    stream.setCodec("UTF-8");
    stream << text << '\n';
    stream.flush();
}

} // namespace

bool stopRequested()
{
    return stopFlag;
}

void setStopRequested(bool requested)
{
    stopFlag = requested;
}

bool fatalShutdownRequested()
{
    return fatalShutdownFlag;
}

void setFatalShutdownRequested(bool requested)
{
    fatalShutdownFlag = requested;
}

bool isCommandLineRun()
{
    return commandLineFlag;
}

void setCommandLineRun(bool commandLine)
{
    commandLineFlag = commandLine;
}

void logInfo(const QString &text)
{
    writeStandardError(text.toUtf8() + '\n');
    appendToLogFile(text);
}

void logError(const QString &text)
{
    writeStandardError("\033[31m " + text.toUtf8() + " \033[0m\n");
    appendToLogFile(text);
}

bool openLogFile(const QString &path)
{
    closeLogFile();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::Append | QIODevice::Text))
        return false;
    logFile() = std::move(file);
    return true;
}

void closeLogFile()
{
    logFile().reset();
}

void exitProcess(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    closeLogFile();
    // The store may hold preferences written during the run (remembered answers, counters).
    closeAppSettings();
    removeCreatedTempFiles();
#ifdef MORVANE_LEAK_CHECKS
    // exit() unwinds no frame: the window and the run are still held by them, and no static has
    // let go of what it owns yet, so only what nothing holds any more shows as a leak now. The
    // check at exit is skipped after this one.
    __lsan_do_leak_check();
#endif
    std::exit(code);
}

QString commandLineOptionName(const QString &argument)
{
    if (!argument.startsWith(QLatin1Char('-')))
        return QString();
    QString name = argument.toLower().mid(1);
    if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name;
}

bool isCliArgument(const QString &argument)
{
    return commandLineOptionName(argument) == QLatin1String("cli");
}

bool hasCliArgument(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString name = commandLineOptionName(QString::fromLocal8Bit(argv[i]));
        if (name == QLatin1String("cli"))
            return true;
        if (name == QLatin1String("log") || name == QLatin1String("file"))
            ++i;
    }
    return false;
}
