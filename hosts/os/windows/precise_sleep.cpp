// SPDX-License-Identifier: MIT
#include "hosts/os/precise_sleep.h"

#include <windows.h>

#include <time.h>

namespace intro {

namespace {

std::int64_t monotonic_now_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

PreciseSleeper::PreciseSleeper() {
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif
    // A high-resolution timer (Windows 10 1803 and later) wakes to well under a millisecond;
    // an ordinary one to the system's timer period.
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
    if (timer_ == nullptr)
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

PreciseSleeper::~PreciseSleeper() {
    if (timer_ != nullptr)
        CloseHandle(timer_);
}

void PreciseSleeper::sleep_until(std::int64_t monotonic_target_ns) {
    for (;;) {
        const std::int64_t left_ns = monotonic_target_ns - monotonic_now_ns();
        if (left_ns <= 0)
            return;
        // Negative: relative, in units of 100 ns, rounded up so that it never wakes early.
        LARGE_INTEGER due{};
        due.QuadPart = -((left_ns + 99) / 100);
        if (timer_ == nullptr || SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) == 0) {
            Sleep(static_cast<DWORD>((left_ns + 999'999) / 1'000'000));
            continue;
        }
        WaitForSingleObject(timer_, INFINITE);
    }
}

}  // namespace intro
