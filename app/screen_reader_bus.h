#ifndef MORVALEN_APP_SCREEN_READER_BUS_H
#define MORVALEN_APP_SCREEN_READER_BUS_H

// Qt's accessibility bridge reaches screen readers over D-Bus: the session
// bus, and the accessibility bus whose address the session bus gives (or
// AT_SPI_BUS_ADDRESS). It connects to them on the main thread and waits
// without a bound, so a bus that takes the connection and never answers would
// keep the window from opening, or freeze it once open. Each bus is asked
// first, briefly; where one does not answer, the bridge stays off, the window
// opens without it, and standard error says so.
namespace morvalen::startup {

void KeepScreenReaderBusFromBlocking();

// The same for the address an X desktop gives on its root window (AT_SPI_BUS),
// which the bridge also connects to; once the application is on X.
void KeepScreenReaderBusOnDisplayFromBlocking();

}  // namespace morvalen::startup

#endif
