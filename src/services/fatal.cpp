/*
 * Ends the program after a failure that nothing else handled, in an order that frees memory before
 * the last work needs it: stop flags, memory reserve, data, then report and recovery copy.
 * exitForEscapedException() sorts an exception into a kind and passes it to fatalExit(), or to
 * abortOutOfMemory() when an allocation failed in a window run. The reserve is shared by these
 * paths and the new-handler, and is only there to free if reserveMemory() ran before.
 */
#include "services/fatal.h"

#include "core/numbers.h"
#include "core/sysinfo.h"
#include "services/maxmemoryexception.h"
#include "services/memoryguard.h"
#include "services/promptservice.h"
#include "services/runcontrol.h"
#include "services/shellservices.h"

#include <QDebug>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Several threads may run out of memory together: whoever takes the block frees it, once.
std::atomic<char *> memoryReserve {nullptr};

const QString programName = QStringLiteral("Morvane");

} // namespace

void abortOutOfMemory()
{
    setStopRequested(true);
    setFatalShutdownRequested(true);
    releaseMemoryReserve();
    // Clearing, logging and saving may throw when memory is short. Whatever they throw is dropped
    // here, so that the abort is still reached.
    try {
        if (ShellServices *shell = shellServices())
            shell->clearAllNodeData();
        qWarning("Out of memory");
        if (ShellServices *shell = shellServices())
            shell->saveAutoRecoveryBeforeExit();
    } catch (...) { }
    std::abort();
}

int fatalExitCode(FatalKind kind)
{
    switch (kind) {
    case FatalKind::MemoryCeiling:
        return 1;
    case FatalKind::StdException:
        return 2;
    // Unknown leaves the switch and shares code 3 with any value outside the enum. Without a
    // default label, the compiler can warn when a new kind is not handled.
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

QString commandLineCeilingText(const QString &item)
{
    const double bytesPerGb = 1024.0 * 1024.0 * 1024.0;
    // With no item the sentence closes up without a gap; the item "Import" adds " while Import
    // ran".
    const QString ran = item.isEmpty() ? QString() : QStringLiteral(" while %1 ran").arg(item);
    // One arg() call with several strings replaces the placeholders in a single pass, so a "%2"
    // inside an item's name stays plain text.
    return QStringLiteral("The run ended: %1 passed the memory ceiling of %2 GB set in 'Preferences' (%3 in "
                          "use)%4, and what it held could not be released.")
        .arg(programName, formatNumber(MemoryGuard::ceilingGb(), true),
             MemoryGuard::amountText(processMemoryGb() * bytesPerGb), ran);
}

QString supportAddress()
{
    return QStringLiteral("support@palvenor.example");
}

void reserveMemory()
{
    if (memoryReserve.load())
        return;
    char *block = new char[memoryReserveBytes];
    char *none = nullptr;
    // Another thread may have stored its block since the test above. The exchange then fails and
    // this block is freed, so at most one is held.
    if (!memoryReserve.compare_exchange_strong(none, block))
        delete[] block;
}

void releaseMemoryReserve()
{
    // The exchange takes the pointer out in one step, so two threads cannot free the same block;
    // deleting null does nothing, which allows repeated calls.
    delete[] memoryReserve.exchange(nullptr);
}

bool hasMemoryReserve()
{
    return memoryReserve.load() != nullptr;
}

void outOfMemoryHandler()
{
    // operator new calls its handler again and again until the allocation succeeds or the handler
    // throws. Returning is therefore right only after memory was freed; with the reserve gone, a
    // plain return would loop forever.
    if (char *block = memoryReserve.exchange(nullptr)) {
        delete[] block;
        return;
    }
    // Nothing here may allocate.
    std::fputs("Out of memory\n", stderr);
    throw std::bad_alloc();
}

void exitForEscapedException(std::exception_ptr exception)
{
    FatalKind kind = FatalKind::Unknown;
    QString what;
    try {
        // Rethrowing brings back the exception's type for the catch clauses to sort. The pointer
        // must not be null. std::bad_alloc and MaxMemoryException are standard exceptions
        // themselves, so their clauses have to come before the general one.
        std::rethrow_exception(exception);
    } catch (const std::bad_alloc &failure) {
        // abortOutOfMemory() does not return, so the lines below serve command-line runs alone.
        if (!isCommandLineRun())
            abortOutOfMemory();
        kind = FatalKind::StdException;
        what = QString::fromLocal8Bit(failure.what());
    } catch (const MaxMemoryException &) {
        kind = FatalKind::MemoryCeiling;
    } catch (const std::exception &failure) {
        kind = FatalKind::StdException;
        what = QString::fromLocal8Bit(failure.what());
    } catch (...) {
        kind = FatalKind::Unknown;
    }
    // Handled outside the catch blocks: the closing message runs an event loop of its own.
    fatalExit(kind, what);
}

void fatalExit(FatalKind kind, const QString &what)
{
    // Never reset, since this function does not return.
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
    if (isCommandLineRun() && kind == FatalKind::MemoryCeiling) {
        // No one is asked anything: one line says what happened.
        logError(commandLineCeilingText(what));
    } else if (isCommandLineRun()) {
        logError(fatalLogText(kind, what));
        promptService()->showCriticalMessage(nullptr, fatalMessageText(kind));
    } else {
        qWarning().noquote() << fatalLogText(kind, what);
        promptService()->showCriticalMessage(nullptr, fatalMessageText(kind));
    }
    // The shell is asked for anew, because the closing message may have run an event loop since
    // the last lookup.
    if (ShellServices *shell = shellServices())
        shell->saveAutoRecoveryBeforeExit();
    exitProcess(code);
}
