// SPDX-License-Identifier: MIT
// Study mode's seek: 200 random frames of the first ten minutes (21 000 frames), each reached
// from the one before by restoring the nearest snapshot and running on; the median and the
// worst, for a few snapshot intervals. The first run through the ten minutes, which takes
// the snapshots, is timed apart ("fill"). Then steps back far into a run, where the
// snapshots have thinned out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "study/study_machine.h"
#include "study/study_session.h"

namespace intro {
namespace {

constexpr long first_ten_minutes = 21000;
constexpr int targets = 200;

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void seek_in_ten_minutes(benchmark::State& state) {
    StudySettings settings;
    settings.snapshot_interval = state.range(0);
    StudyMachine machine(settings);
    const auto fill_start = std::chrono::steady_clock::now();
    machine.seek(first_ten_minutes);
    const double fill_ms = ms_since(fill_start);

    std::mt19937 random(24);  // the same targets every run
    std::uniform_int_distribution<long> frame(1, first_ten_minutes);
    std::vector<double> seek_ms;
    for (auto _ : state) {
        seek_ms.clear();
        for (int i = 0; i < targets; ++i) {
            const long target = frame(random);
            const auto start = std::chrono::steady_clock::now();
            machine.seek(target);
            seek_ms.push_back(ms_since(start));
        }
        // One step back, from a frame just past a snapshot: the worst case of a step.
        machine.seek(settings.snapshot_interval * 7);
        const auto step_start = std::chrono::steady_clock::now();
        machine.step(-1);
        state.counters["step_back_ms"] = ms_since(step_start);
    }
    std::sort(seek_ms.begin(), seek_ms.end());
    state.counters["median_ms"] = seek_ms[seek_ms.size() / 2];
    state.counters["worst_ms"] = seek_ms.back();
    state.counters["fill_ms"] = fill_ms;
    state.counters["snapshots_MB"] = static_cast<double>(machine.snapshots_bytes()) / (1 << 20);
}
BENCHMARK(seek_in_ten_minutes)
    ->Arg(350)
    ->Arg(100)
    ->Arg(50)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Far into a run, where the snapshots kept within their memory limit have thinned out
// (thousands of frames apart at frame 2 000 000): a frame back, held, and a second back, from
// where a long seek or playing left the machine. The run there is timed apart ("reach").
void step_back_far(benchmark::State& state) {
    const long far = state.range(0);
    StudySettings settings;
    StudyMachine machine(settings);
    const auto reach_start = std::chrono::steady_clock::now();
    machine.seek(far);
    const double reach_ms = ms_since(reach_start);
    std::vector<double> frame_ms;
    std::vector<double> second_ms;
    for (auto _ : state) {
        machine.seek(far);
        for (int i = 0; i < 100; ++i) {
            const auto start = std::chrono::steady_clock::now();
            machine.step(-1);
            frame_ms.push_back(ms_since(start));
        }
        for (int i = 0; i < 20; ++i) {
            const auto start = std::chrono::steady_clock::now();
            machine.step(-study_frames_per_second);
            second_ms.push_back(ms_since(start));
        }
    }
    std::sort(frame_ms.begin(), frame_ms.end());
    std::sort(second_ms.begin(), second_ms.end());
    state.counters["reach_s"] = reach_ms / 1000;
    state.counters["interval"] = static_cast<double>(machine.snapshot_interval());
    state.counters["frame_back_median_ms"] = frame_ms[frame_ms.size() / 2];
    state.counters["frame_back_worst_ms"] = frame_ms.back();
    state.counters["second_back_median_ms"] = second_ms[second_ms.size() / 2];
    state.counters["second_back_worst_ms"] = second_ms.back();
}
BENCHMARK(step_back_far)->Arg(2000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// From a cold start, as a person opens study mode: the session's second machine fills ahead
// on another core while the 200 seeks go on at once, then the same targets again once it has
// finished. Run on two cores.
void cold_start_with_filler(benchmark::State& state) {
    for (auto _ : state) {
        StudySettings settings;
        settings.fill_ahead_frames = first_ten_minutes;
        const auto open_start = std::chrono::steady_clock::now();
        StudySession session(settings, 1);
        std::mt19937 random(24);
        std::uniform_int_distribution<long> frame(1, first_ten_minutes);
        std::vector<long> chosen;
        std::vector<double> cold_ms;
        for (int i = 0; i < targets; ++i) {
            chosen.push_back(frame(random));
            const auto start = std::chrono::steady_clock::now();
            session.go_to(chosen.back());
            cold_ms.push_back(ms_since(start));
        }
        session.filler()->wait();
        state.counters["filled_after_ms"] = ms_since(open_start);
        std::vector<double> warm_ms;
        for (long target : chosen) {
            const auto start = std::chrono::steady_clock::now();
            session.go_to(target);
            warm_ms.push_back(ms_since(start));
        }
        std::sort(cold_ms.begin(), cold_ms.end());
        std::sort(warm_ms.begin(), warm_ms.end());
        state.counters["cold_median_ms"] = cold_ms[cold_ms.size() / 2];
        state.counters["cold_worst_ms"] = cold_ms.back();
        state.counters["median_ms"] = warm_ms[warm_ms.size() / 2];
        state.counters["worst_ms"] = warm_ms.back();
    }
}
BENCHMARK(cold_start_with_filler)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace intro

BENCHMARK_MAIN();
