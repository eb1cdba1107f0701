#ifndef MORVALEN_APP_SIGNALS_H
#define MORVALEN_APP_SIGNALS_H

// The signals that end the program from outside (a session that ends, a
// terminal closed, Ctrl+C, a kill) stop it without its exit handlers; a
// clean-up that must run anyway runs from here. Unix only.
namespace morvalen::startup {

// Runs cleanUp, which must be safe in a signal handler, before any signal
// that ends the program ends it as it would have without it. Signals ignored
// from the start stay ignored.
void CleanUpOnEndingSignals(void (*cleanUp)());

// A write to a pipe nobody reads (standard error, say) fails instead of ending
// the program, which has nothing to say there that matters more than its
// window.
void PassOverBrokenPipes();

}  // namespace morvalen::startup

#endif
