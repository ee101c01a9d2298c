#pragma once

#include <functional>

// The signals that ask a desktop program to end.
enum class TerminationSignal {
    // Logout, shutdown (SIGTERM) and a closed terminal (SIGHUP): the session asks the program to end,
    // and the user may still be asked about unsaved work.
    SessionEnd,
    // Ctrl+C in the terminal (SIGINT).
    Interrupt,
};

// Hands every termination signal to `handler` on the event loop, never inside the signal itself: the
// signal only writes a byte to a socket pair, and the event loop reads it. Signals that arrive while
// the program works between two looks at its event queue wait for the next look. Call after the
// application object exists and before its event loop starts; a second call replaces the handler
// and takes the signals again.
void watchTerminationSignals(std::function<void(TerminationSignal)> handler);
