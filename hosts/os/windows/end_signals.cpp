// SPDX-License-Identifier: MIT
#include "hosts/os/end_signals.h"

#include <windows.h>

#include <csignal>

namespace intro {

namespace {

std::atomic<int> end_requests{0};
std::atomic<int> latest_end_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the console handler needs a lock-free flag");

// Set when the EndSignals goes: the closing screen is written, and a console close may
// proceed. Windows ends the process as soon as the handler returns from a close, log-off or
// shutdown, so the handler holds until this is set, or nearly the 5 s the system allows.
HANDLE closing_done = nullptr;
constexpr DWORD close_hold_ms = 4500;

BOOL WINAPI record_end_request(DWORD event) {
    int signal_number = 0;
    switch (event) {
        case CTRL_C_EVENT:
            signal_number = SIGINT;
            break;
        case CTRL_BREAK_EVENT:
            signal_number = SIGBREAK;
            break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            signal_number = SIGTERM;
            break;
        default:
            return FALSE;
    }
    latest_end_signal.store(signal_number, std::memory_order_relaxed);
    end_requests.fetch_add(1, std::memory_order_relaxed);
    if (signal_number == SIGTERM && closing_done != nullptr)
        WaitForSingleObject(closing_done, close_hold_ms);
    return TRUE;
}

}  // namespace

EndSignals::EndSignals() {
    if (closing_done == nullptr)
        closing_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    else
        ResetEvent(closing_done);
    SetConsoleCtrlHandler(record_end_request, TRUE);
}

EndSignals::~EndSignals() {
    if (closing_done != nullptr)
        SetEvent(closing_done);
    SetConsoleCtrlHandler(record_end_request, FALSE);
}

bool EndSignals::take_request() {
    return end_requests.exchange(0, std::memory_order_relaxed) != 0;
}

const std::atomic<int>& EndSignals::latest_signal() const {
    return latest_end_signal;
}

}  // namespace intro
