#ifndef MORVALEN_APP_SIGNALS_H
#define MORVALEN_APP_SIGNALS_H

// The signals that end the program from outside (a session that ends, a
// terminal closed, Ctrl+C) stop it without its exit handlers; a clean-up that
// must run anyway runs from here.
namespace morvalen::startup {

// Runs cleanUp, which must be safe in a signal handler, before such a signal
// ends the program as it would have without it.
void CleanUpOnEndingSignals(void (*cleanUp)());

}  // namespace morvalen::startup

#endif
