// SPDX-License-Identifier: MIT
// End requests from outside ask the program to end as ESC would: SIGINT, SIGTERM and SIGHUP
// on POSIX; Ctrl-C, Ctrl-Break, closing the console window, logging off and shutting down on
// Windows. The handler only records the request, and the host turns it into an ESC in the
// key buffer at its next event pump, so the scene ends, the closing screen is written whole
// and the program exits with 0.
//
// Signal and console handlers take no state, so the request is the process's one piece of
// global state: lock-free atomics.
#pragma once

#include <atomic>

namespace intro {

class EndSignals {
  public:
    // Installs the handlers; the previous ones come back when this is destroyed.
    EndSignals();
    // On Windows, a console close or log-off held until this point (the closing screen
    // written) is let go: the system ends the process once its handler returns.
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Whether a request came since the last call (and forgets it).
    bool take_request();

    // The signal number of the latest request, 0 before the first; never cleared. Windows
    // reports Ctrl-C as SIGINT, Ctrl-Break as SIGBREAK, and a close, log-off or shutdown as
    // SIGTERM.
    const std::atomic<int>& latest_signal() const;
};

}  // namespace intro
