// SPDX-License-Identifier: MIT
#include "hosts/os/end_signals.h"

#include <signal.h>

namespace intro {

namespace {

constexpr int end_signal_numbers[3] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> end_requests{0};
std::atomic<int> latest_end_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

// The handlers that were there before, put back when the EndSignals goes. Signal
// dispositions belong to the process, so this is the process's too.
struct sigaction previous_actions[3]{};

extern "C" void record_end_request(int signal_number) {
    latest_end_signal.store(signal_number, std::memory_order_relaxed);
    end_requests.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

EndSignals::EndSignals() {
    struct sigaction action {};
    action.sa_handler = record_end_request;
    sigemptyset(&action.sa_mask);
    for (int signal_number : end_signal_numbers)
        sigaddset(&action.sa_mask, signal_number);
    // Interrupted writes and reads carry on: the closing screen is written whole.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(end_signal_numbers[i], &action, &previous_actions[i]);
}

EndSignals::~EndSignals() {
    for (int i = 0; i < 3; ++i)
        sigaction(end_signal_numbers[i], &previous_actions[i], nullptr);
}

bool EndSignals::take_request() {
    return end_requests.exchange(0, std::memory_order_relaxed) != 0;
}

const std::atomic<int>& EndSignals::latest_signal() const {
    return latest_end_signal;
}

}  // namespace intro
