#include "signals.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)

#include <unistd.h>

#include <algorithm>
#include <csignal>

namespace morvalen::startup {

namespace {

void (*cleanUpBeforeEnding)() = nullptr;

// Every signal whose default action ends the program. The faults among them
// come back when the handler returns, to whatever handled them before (a
// sanitizer's report, or the default core dump).
constexpr int kEnding[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGABRT, SIGSEGV,
                           SIGBUS,    SIGFPE,  SIGILL,  SIGTRAP, SIGSYS};
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

struct sigaction before[NSIG];

bool IsFault(int signal) {
    return std::ranges::any_of(kFaults, [signal](int fault) { return fault == signal; });
}

void CleanUpAndStop(int signal) {
    if (cleanUpBeforeEnding != nullptr) cleanUpBeforeEnding();
    ::sigaction(signal, &before[signal], nullptr);
    // Sent to the process, not raised in this thread: a thread that ends
    // before the signal comes back (the start's watchdog) would take it along.
    if (!IsFault(signal)) ::kill(::getpid(), signal);
}

}  // namespace

void CleanUpOnEndingSignals(void (*cleanUp)()) {
    cleanUpBeforeEnding = cleanUp;
    struct sigaction handler {};
    handler.sa_handler = CleanUpAndStop;
    sigemptyset(&handler.sa_mask);
    for (const int signal : kEnding) {
        if (::sigaction(signal, nullptr, &before[signal]) != 0) continue;
        // Ignored from the start (nohup, a background job of a script): it
        // stays ignored. A handler already there (a sanitizer's) stays first
        // in line for the faults it reports, and is restored before them.
        if (before[signal].sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &handler, nullptr);
    }
}

void PassOverBrokenPipes() {
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace morvalen::startup

#endif
