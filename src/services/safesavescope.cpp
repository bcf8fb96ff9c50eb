#include "services/safesavescope.h"

#include "services/runcontrol.h"

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace {

std::atomic<int> savesUnderWay {0};
std::atomic<int> signalWaiting {0};
// A save that does not reach its end in this time no longer holds the signal back.
constexpr unsigned saveGraceSeconds = 10;
const int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

void endBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onTerminationSignal(int signal)
{
    int none = 0;
    if (savesUnderWay.load() > 0 && signalWaiting.compare_exchange_strong(none, signal)) {
        setStopRequested(true);
        alarm(saveGraceSeconds);
        return;
    }
    endBySignal(signal);
}

// Only signals at their default action are taken over: one the program was told to ignore stays
// ignored, and one that has a handler of its own keeps it.
void installHandlers()
{
    for (const int signal : handledSignals) {
        struct sigaction current;
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

} // namespace

SafeSaveScope::SafeSaveScope()
{
    if (savesUnderWay++ == 0)
        installHandlers();
}

SafeSaveScope::~SafeSaveScope()
{
    if (--savesUnderWay == 0) {
        if (const int signal = signalWaiting.load())
            endBySignal(signal);
    }
}

int SafeSaveScope::pendingSignal()
{
    return signalWaiting.load();
}
