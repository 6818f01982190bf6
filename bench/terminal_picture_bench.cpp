// SPDX-License-Identifier: MIT
// What the terminal host's whole frame path costs (PictureStream::update: the picture in the
// chosen form and only what changed against the frame before) in every mode, at 120x40,
// 160x50 and 240x67 cells of 10x20 pixels, on a second of the running scene (35 recorded
// frames after its start-up and 100 frames). The frames are taken forwards then backwards
// (0..34, 33..1, ...), so that every update follows the frame next to it, as in the host.
//
// The time is the whole process's CPU time on the wall clock's iterations, since the path
// may run threads of its own. The counters: bytes a frame and a second at 35 frames a
// second, and the share of one core the path takes at 35 frames a second (100 = a core).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "data/embedded_stream.h"
#include "demo/demo_state.h"
#include "demo/program_flow.h"
#include "demo/scene.h"
#include "demo/scene_state.h"
#include "hosts/headless/headless_host.h"
#include "hosts/terminal/picture_stream.h"

namespace intro {
namespace {

constexpr int recorded_frames = 35;
constexpr double frames_per_second = 35;

// A second of the scene after its start-up and 100 frames.
const std::vector<VideoState>& recorded_scene() {
    static const std::vector<VideoState> frames = [] {
        HeadlessHost host;
        Demo demo(host, embedded_stream());
        SceneState scene;
        host.attach_music_player(demo.music);
        detect_vga(demo.kit);
        prepare_assets(demo);
        set_up_scene(demo, scene);
        for (int frame = 0; frame < 100; ++frame)
            run_frame(demo, scene);
        std::vector<VideoState> out(recorded_frames);
        for (VideoState& video : out) {
            run_frame(demo, scene);
            video = demo.kit.video;
        }
        return out;
    }();
    return frames;
}

// The frame of step `step` going forwards then backwards over `count` frames.
std::size_t back_and_forth(std::size_t step, std::size_t count) {
    const std::size_t period = 2 * (count - 1);
    const std::size_t at = step % period;
    return at < count ? at : period - at;
}

double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void frame_path(benchmark::State& state, TerminalPicture form, TerminalColours colours, int columns,
                int rows) {
    const std::vector<VideoState>& frames = recorded_scene();
    OutputChoice choice;
    choice.picture = form;
    choice.colours = colours;
    choice.synchronized_output = true;
    PictureStream stream(choice);
    const TerminalSize size{columns, rows, columns * 10, rows * 20};
    // The first picture is drawn whole: it is left out of the figures.
    benchmark::DoNotOptimize(stream.update(frames[0], size).data());
    std::size_t step = 1;
    double bytes = 0;
    const double cpu_before = process_cpu_seconds();
    for (auto _ : state) {
        const std::string out = stream.update(frames[back_and_forth(step, frames.size())], size);
        bytes += static_cast<double>(out.size());
        benchmark::DoNotOptimize(out.data());
        ++step;
    }
    const double cpu = process_cpu_seconds() - cpu_before;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bytes_per_frame"] = benchmark::Counter(bytes / iterations);
    state.counters["bytes_per_second_at_35"] =
        benchmark::Counter(frames_per_second * bytes / iterations);
    state.counters["core_percent_at_35"] =
        benchmark::Counter(100 * frames_per_second * cpu / iterations);
}

void sizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"columns", "rows"});
    bench->Args({120, 40})->Args({160, 50})->Args({240, 67});
    bench->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
}

void symbols_full(benchmark::State& state) {
    frame_path(state, TerminalPicture::symbols, TerminalColours::full,
               static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
void symbols_256(benchmark::State& state) {
    frame_path(state, TerminalPicture::symbols, TerminalColours::colours_256,
               static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
void symbols_16(benchmark::State& state) {
    frame_path(state, TerminalPicture::symbols, TerminalColours::colours_16,
               static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
void sixel(benchmark::State& state) {
    frame_path(state, TerminalPicture::sixel, TerminalColours::full,
               static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
void kitty(benchmark::State& state) {
    frame_path(state, TerminalPicture::kitty, TerminalColours::full,
               static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

BENCHMARK(symbols_full)->Apply(sizes);
BENCHMARK(symbols_256)->Apply(sizes);
BENCHMARK(symbols_16)->Apply(sizes);
BENCHMARK(sixel)->Apply(sizes);
BENCHMARK(kitty)->Apply(sizes);

}  // namespace
}  // namespace intro

BENCHMARK_MAIN();
