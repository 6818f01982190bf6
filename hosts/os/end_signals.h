// SIGINT, SIGTERM and SIGHUP ask the program to end as ESC would: the handler only records
// the request, and the host turns it into an ESC in the key buffer at its next event pump,
// so the scene ends, the closing screen is written whole and the program exits with 0.
//
// Signal handlers take no argument, so the request is the process's one piece of global
// state: a lock-free atomic counter.
#pragma once

#include <csignal>

namespace intro {

class EndSignals {
  public:
    // Installs the handlers; the previous ones come back when this is destroyed.
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Whether a signal came since the last call (and forgets it).
    bool take_request();

  private:
    struct sigaction previous_[3]{};
};

}  // namespace intro
