#ifndef MORVALEN_APP_DEADLINE_H
#define MORVALEN_APP_DEADLINE_H

#include <QString>

// The start has a deadline. A display server or bus that takes the program's
// connection and never answers leaves the main thread waiting inside Qt or a
// library where nothing can time it out; a watchdog beside it ends the start
// then, names what did not answer and says what to do, with status 1.
namespace morvalen::startup {

// Seconds the window may take to come up while the program waits on others.
// A start that is busy computing (a slow machine, a sanitizer build) gets
// longer, up to kBusyDeadlineSeconds.
inline constexpr int kStartDeadlineSeconds = 5;
inline constexpr int kBusyDeadlineSeconds = 30;

// What the start waits on, and what it says when that does not answer.
struct Awaited {
    QString reason;  // what did not answer
    QString advice;  // what to do
};

// Starts the watchdog, waiting on the display the session leads to.
void ArmStartDeadline();

// The start now waits on something else.
void Await(const Awaited& awaited);

// The start now waits on the display while the window is made.
void AwaitWindow();

// X connected no more: if the start hangs after this, Wayland was waited on.
void NoteXFailed();

// The window is up and the event loop runs: the watchdog ends.
void MeetStartDeadline();

}  // namespace morvalen::startup

#endif
