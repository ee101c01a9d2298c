#pragma once

// Logout, shutdown and Ctrl+C (SIGTERM, SIGHUP, SIGINT) end the running event loop as the program's
// own exit does, so that what follows the loop (closing the database) still runs. The handler only
// writes a byte to a socket pair; the event loop reads it. Call once, after the application object
// exists and before its event loop starts.
void endEventLoopOnTerminationSignals();
