#include "app/fatal.h"

#include "app/application.h"
#include "app/maxmemoryexception.h"
#include "app/promptservice.h"
#include "app/runcontrol.h"
#include "app/shellservices.h"

#include <QDebug>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

char *memoryReserve = nullptr;

const QString programName = QStringLiteral("Morvane");

// An allocation failure that still reached the event loop. The data is dropped first, which gives
// the auto-recovery save the memory it needs; whatever happens then, the process aborts.
[[noreturn]] void abortOutOfMemory()
{
    setStopRequested(true);
    setFatalShutdownRequested(true);
    releaseMemoryReserve();
    try {
        if (ShellServices *shell = shellServices())
            shell->clearAllNodeData();
        qWarning("Out of memory");
        if (ShellServices *shell = shellServices())
            shell->saveAutoRecoveryBeforeExit();
    } catch (...) { }
    std::abort();
}

} // namespace

int fatalExitCode(FatalKind kind)
{
    switch (kind) {
    case FatalKind::MemoryCeiling:
        return 1;
    case FatalKind::StdException:
        return 2;
    case FatalKind::Unknown:
        break;
    }
    return 3;
}

QString fatalLogText(FatalKind kind, const QString &what)
{
    switch (kind) {
    case FatalKind::MemoryCeiling:
        return QStringLiteral("Maximum memory exceeded");
    case FatalKind::StdException:
        return QStringLiteral("exception: ") + what;
    case FatalKind::Unknown:
        break;
    }
    return QStringLiteral("exception");
}

QString fatalMessageText(FatalKind kind)
{
    switch (kind) {
    case FatalKind::MemoryCeiling:
        return QStringLiteral("%1 has exceeded the memory allocation set in 'Preferences' and will close.")
            .arg(programName);
    case FatalKind::StdException:
        return QStringLiteral("%1 has to close due to an exception. Please contact support at %2.")
            .arg(programName, supportAddress());
    case FatalKind::Unknown:
        break;
    }
    return QStringLiteral("%1 has to close. Please contact support at %2.")
        .arg(programName, supportAddress());
}

QString supportAddress()
{
    return QStringLiteral("support@palvenor.example");
}

void reserveMemory()
{
    if (!memoryReserve)
        memoryReserve = new char[memoryReserveBytes];
}

void releaseMemoryReserve()
{
    delete[] memoryReserve;
    memoryReserve = nullptr;
}

bool hasMemoryReserve()
{
    return memoryReserve != nullptr;
}

void outOfMemoryHandler()
{
    if (hasMemoryReserve()) {
        releaseMemoryReserve();
        return;
    }
    // Nothing here may allocate.
    std::fputs("Out of memory\n", stderr);
    throw std::bad_alloc();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    FatalKind kind = FatalKind::Unknown;
    QString what;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        abortOutOfMemory();
    } catch (const MaxMemoryException &) {
        kind = FatalKind::MemoryCeiling;
    } catch (const std::exception &exception) {
        kind = FatalKind::StdException;
        what = QString::fromLocal8Bit(exception.what());
    } catch (...) {
        kind = FatalKind::Unknown;
    }
    // Handled outside the catch blocks: the closing message runs an event loop of its own.
    fatalExit(kind, what);
}

void Application::fatalExit(FatalKind kind, const QString &what)
{
    static bool running = false;
    const int code = fatalExitCode(kind);
    // A second failure while the first is being handled ends the program at once.
    if (running)
        exitProcess(code);
    running = true;

    // Runs, batch loops and writers stop before any data is cleared, so nothing is written over
    // emptied datasets.
    setStopRequested(true);
    setFatalShutdownRequested(true);
    releaseMemoryReserve();
    if (ShellServices *shell = shellServices())
        shell->clearAllNodeData();
    qWarning().noquote() << fatalLogText(kind, what);
    promptService()->showCriticalMessage(nullptr, fatalMessageText(kind));
    if (ShellServices *shell = shellServices())
        shell->saveAutoRecoveryBeforeExit();
    exitProcess(code);
}
