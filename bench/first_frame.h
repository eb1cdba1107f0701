#ifndef MORVALEN_BENCH_FIRST_FRAME_H
#define MORVALEN_BENCH_FIRST_FRAME_H

class QWidget;

namespace morvalen::bench {

// Watches `window` from before it is shown. Once every visible widget in it
// has been painted at least once and the event loop is next about to wait for
// events, writes "idle <CLOCK_MONOTONIC ns>" to stdout; then ends the event
// loop, unless `stay` is set.
void ReportFirstFrame(QWidget& window, bool stay);

// True when the program was started with --stay.
bool StayArgument(int argc, char* argv[]);

}  // namespace morvalen::bench

#endif
