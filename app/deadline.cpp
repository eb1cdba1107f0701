#include "deadline.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "exit_status.h"
#include "runtime_folder.h"
#include "tell.h"
#include "words.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <ctime>
#endif

namespace morvalen::startup {

namespace {

using Clock = std::chrono::steady_clock;

struct Watchdog {
    std::mutex mutex;
    std::condition_variable met;
    bool done = false;
    Awaited awaited;
    std::thread thread;
};

Watchdog& TheWatchdog() {
    static Watchdog watchdog;
    return watchdog;
}

std::atomic<bool> xFailed{false};

// The process's processor time, all threads.
std::chrono::duration<double> BusyTime() {
#if defined(Q_OS_WIN)
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return {};
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return std::chrono::duration<double>((ticks(kernel) + ticks(user)) / 1e7);
#else
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return std::chrono::duration<double>(static_cast<double>(used.tv_sec) + used.tv_nsec / 1e9);
#endif
}

bool Set(const char* variable) { return !qEnvironmentVariableIsEmpty(variable); }

QString Variable(const char* variable) { return qEnvironmentVariable(variable); }

// The display server the platform list leads to first, as the user knows it.
Awaited DisplayAwaited(bool xHasFailed) {
    const QString platforms = Variable("QT_QPA_PLATFORM");
    QString first = platforms.section(u';', xHasFailed ? 1 : 0, xHasFailed ? 1 : 0);
    // Only on Windows does the start leave the platform to Qt.
    if (first.isEmpty()) first = QStringLiteral("windows");
    const QString seconds = QString::number(kStartDeadlineSeconds);
    if (first.startsWith(QLatin1String("xcb")))
        return {Words::tr("the X display %1 did not answer within %2 seconds")
                    .arg(Variable("DISPLAY"), seconds),
                Words::tr("its X server may be stopped or hung; start it again, or run the "
                          "program on a virtual display with: xvfb-run morvalen")};
    if (first.startsWith(QLatin1String("wayland")))
        return {Words::tr("the Wayland compositor at %1 did not answer within %2 seconds")
                    .arg(Set("WAYLAND_DISPLAY") ? Variable("WAYLAND_DISPLAY")
                                                : QStringLiteral("wayland-0"),
                         seconds),
                Words::tr("the compositor may be stopped or hung; log in to the desktop again, "
                          "or run the program on a virtual display with: xvfb-run morvalen")};
    return {
        Words::tr("the display platform %1 did not answer within %2 seconds").arg(first, seconds),
        Words::tr("restart the desktop session, and check QT_QPA_PLATFORM")};
}

[[noreturn]] void EndStart(const Awaited& awaited) {
    SayCannotOpen(awaited.reason, awaited.advice);
    RemoveRuntimeFolder();
    std::_Exit(kCannotOpenWindow);
}

void Watch() {
    Watchdog& watchdog = TheWatchdog();
    const Clock::time_point began = Clock::now();
    std::chrono::duration<double> busyBefore = BusyTime();
    std::unique_lock lock(watchdog.mutex);
    for (;;) {
        if (watchdog.met.wait_for(lock, std::chrono::seconds(1), [&] { return watchdog.done; }))
            return;
        const auto waited = Clock::now() - began;
        const std::chrono::duration<double> busy = BusyTime();
        // A start that used most of the last second computing is slow, not waiting.
        const bool working = busy - busyBefore > std::chrono::milliseconds(500);
        busyBefore = busy;
        if (waited >= std::chrono::seconds(kBusyDeadlineSeconds) ||
            (waited >= std::chrono::seconds(kStartDeadlineSeconds) && !working)) {
            Awaited awaited = watchdog.awaited;
            if (awaited.reason.isEmpty()) awaited = DisplayAwaited(xFailed);
            EndStart(awaited);
        }
    }
}

}  // namespace

void ArmStartDeadline() { TheWatchdog().thread = std::thread(Watch); }

void Await(const Awaited& awaited) {
    const std::lock_guard lock(TheWatchdog().mutex);
    TheWatchdog().awaited = awaited;
}

void AwaitWindow() {
    const QString platform = QGuiApplication::platformName();
    QString reason = Words::tr("the display stopped answering while the window was being made");
    if (platform == QLatin1String("xcb"))
        reason = Words::tr("the X display %1 stopped answering while the window was being made")
                     .arg(Variable("DISPLAY"));
    else if (platform.startsWith(QLatin1String("wayland")))
        reason = Words::tr(
            "the Wayland compositor stopped answering while the window was being "
            "made");
    Await({reason, Words::tr("start the program again; if it happens again, restart the desktop "
                             "session")});
}

void NoteXFailed() { xFailed = true; }

void MeetStartDeadline() {
    Watchdog& watchdog = TheWatchdog();
    if (!watchdog.thread.joinable()) return;
    {
        const std::lock_guard lock(watchdog.mutex);
        watchdog.done = true;
    }
    watchdog.met.notify_one();
    watchdog.thread.join();
}

}  // namespace morvalen::startup
