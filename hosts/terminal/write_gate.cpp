// SPDX-License-Identifier: MIT
#include "hosts/terminal/write_gate.h"

#include <time.h>

namespace intro {

bool WriteGate::enter() {
    if ((state_.fetch_or(writing_bit) & closed_bit) == 0)
        return true;
    state_.fetch_and(~writing_bit);
    return false;
}

void WriteGate::leave() {
    state_.fetch_and(~writing_bit);
}

void WriteGate::close(int longest_wait_ms) {
    state_.fetch_or(closed_bit);
    // nanosleep, as the handler may use no lock and no clock of the C++ library.
    const timespec step{0, 1'000'000};
    for (int waited_ms = 0; (state_.load() & writing_bit) != 0 && waited_ms < longest_wait_ms;
         ++waited_ms)
        nanosleep(&step, nullptr);
}

}  // namespace intro
