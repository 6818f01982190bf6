/*
 * Counts SIGINT, SIGTERM and SIGHUP in one atomic that the handler raises and take_request
 * empties. The handlers are installed for the object's lifetime, and the earlier ones return with
 * its destructor.
 */
#include "hosts/os/end_signals.h"

#include <atomic>

namespace intro {

namespace {

constexpr int end_signal_numbers[3] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> end_requests{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void record_end_request(int) {
    end_requests.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

EndSignals::EndSignals() {
    struct sigaction action {};
    action.sa_handler = record_end_request;
    sigemptyset(&action.sa_mask);
    // All three are blocked while the handler runs, so none of them interrupts it.
    for (int signal : end_signal_numbers)
        sigaddset(&action.sa_mask, signal);
    // Interrupted writes and reads carry on: the closing screen is written whole.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(end_signal_numbers[i], &action, &previous_[i]);
}

EndSignals::~EndSignals() {
    for (int i = 0; i < 3; ++i)
        sigaction(end_signal_numbers[i], &previous_[i], nullptr);
}

bool EndSignals::take_request() {
    // Reading and clearing are one step, so a signal arriving in between is not lost; three
    // signals before a call give a single true.
    return end_requests.exchange(0, std::memory_order_relaxed) != 0;
}

}  // namespace intro
