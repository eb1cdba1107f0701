#include "signals.h"

#include <QtGlobal>

#include <csignal>

#if defined(Q_OS_UNIX)
namespace morvalen::startup {

namespace {

void (*cleanUpBeforeEnding)() = nullptr;

void CleanUpAndStop(int signal) {
    if (cleanUpBeforeEnding != nullptr) cleanUpBeforeEnding();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void CleanUpOnEndingSignals(void (*cleanUp)()) {
    cleanUpBeforeEnding = cleanUp;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, CleanUpAndStop);
}

}  // namespace morvalen::startup
#endif
