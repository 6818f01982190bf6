// SPDX-License-Identifier: MIT
// Measures the intro in its window: runs the whole program on the desktop host, and after
// a warm-up of two seconds takes SECONDS (default 10) of frames, retraces, CPU time and
// sound callbacks; then ends the program with SIGTERM (as a user's kill would) and prints
// the figures after the closing screen.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "demo/program_flow.h"
#include "hosts/live/live_clock.h"
#include "hosts/sdl/sdl_host.h"
#include "tools/desktop-timing/cpu_time.h"

namespace {

// Summary of one series of figures. For an empty series all fields stay at zero, so it still
// prints.
struct Spread {
    double mean = 0, deviation = 0, largest = 0;
    long count = 0;
};

// Takes two passes, since the deviations need the finished mean. The divisor is the full count,
// not count - 1: for 10 and 14 the mean is 12, the squares sum to 8, and the deviation is sqrt(8 /
// 2) = 2.
template <typename Values>
Spread spread_of(const Values& values) {
    Spread s;
    for (double v : values) {
        s.mean += v;
        s.largest = std::max(s.largest, v);
        ++s.count;
    }
    if (s.count == 0)
        return s;
    s.mean /= static_cast<double>(s.count);
    for (double v : values)
        s.deviation += (v - s.mean) * (v - s.mean);
    s.deviation = std::sqrt(s.deviation / static_cast<double>(s.count));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    intro::SdlHost host;
    intro::SdlTimingLog log;
    log.retrace_due_ns.reserve(100'000);
    log.retrace_shown_ns.reserve(100'000);
    log.frame_ns.reserve(50'000);
    host.set_timing_log(&log);

    std::int64_t from_ns = 0, to_ns = 0;
    double cpu_from = 0, cpu_to = 0;
    intro::AudioStats audio_from, audio_to;
    // Sampling needs its own thread because run_program holds the main one until the program ends.
    // The thread writes locals captured by reference, which main reads only after join().
    std::thread measure([&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        from_ns = intro::monotonic_ns();
        cpu_from = intro::cpu_seconds();
        audio_from = host.audio_stats();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        to_ns = intro::monotonic_ns();
        cpu_to = intro::cpu_seconds();
        audio_to = host.audio_stats();
        // Sent only after the closing figures are taken, so that shutdown is left out of them.
        kill(getpid(), SIGTERM);
    });
    intro::run_program(host);
    measure.join();

    long frames = 0;
    std::vector<double> frame_gaps_ms;
    for (std::size_t i = 0; i < log.frame_ns.size(); ++i) {
        if (log.frame_ns[i] < from_ns || log.frame_ns[i] > to_ns)
            continue;
        ++frames;
        // A gap counts only when both of its frames lie in the window, so 700 frames give 699
        // gaps.
        if (i > 0 && log.frame_ns[i - 1] >= from_ns)
            frame_gaps_ms.push_back(static_cast<double>(log.frame_ns[i] - log.frame_ns[i - 1]) /
                                    1e6);
    }
    std::vector<double> lateness_ms;
    for (std::size_t i = 0; i < log.retrace_due_ns.size(); ++i) {
        // Entry i of both logs belongs to the same retrace. Its due time alone decides whether it
        // counts, even if it was shown after to_ns.
        if (log.retrace_due_ns[i] >= from_ns && log.retrace_due_ns[i] <= to_ns)
            lateness_ms.push_back(
                static_cast<double>(log.retrace_shown_ns[i] - log.retrace_due_ns[i]) / 1e6);
    }
    // Rates use the time that really passed between the readings, as sleep_for may run past the
    // length asked for.
    const double span = static_cast<double>(to_ns - from_ns) / 1e9;
    const Spread late = spread_of(lateness_ms);
    const Spread gaps = spread_of(frame_gaps_ms);
    std::printf("measured %.2f s\n", span);
    std::printf("frames per second: %.2f\n", static_cast<double>(frames) / span);
    std::printf("frame interval: mean %.3f ms, std dev %.3f ms, longest %.3f ms\n", gaps.mean,
                gaps.deviation, gaps.largest);
    std::printf(
        "retraces met: %ld, wake-up after the retrace's end: mean %.3f ms, std dev %.3f ms, "
        "largest %.3f ms\n",
        late.count, late.mean, late.deviation, late.largest);
    // Process time adds up all threads, so this can exceed 100 %; 0.5 s of CPU over a 10 s span
    // gives 5 %.
    std::printf("CPU: %.1f %% of one core\n", 100.0 * (cpu_to - cpu_from) / span);
    if (host.has_sound() || audio_to.callbacks > 0) {
        // Counts are differences across the window; the longest gap and callback come from the
        // second reading as they stand, since a maximum can't be subtracted.
        std::printf(
            "sound callbacks: %lld, late (device likely ran dry): %lld, longest gap %.2f ms, "
            "longest callback %.3f ms\n",
            static_cast<long long>(audio_to.callbacks - audio_from.callbacks),
            static_cast<long long>(audio_to.late_callbacks - audio_from.late_callbacks),
            static_cast<double>(audio_to.longest_gap_ns) / 1e6,
            static_cast<double>(audio_to.longest_callback_ns) / 1e6);
    } else {
        std::printf("no sound device\n");
    }
    return 0;
}
