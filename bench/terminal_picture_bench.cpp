// SPDX-License-Identifier: MIT
// What the terminal host's picture costs per frame and how many bytes it sends: 35 recorded
// frames of the running scene taken in turn through the whole frame path (the picture and
// only what changed against the frame before), at 120x40, 160x50 and 240x67 cells of 10x20
// pixels, symbols also in 256 colours.
// The counters give the bytes per frame and per second at 35 frames a second.
#include <benchmark/benchmark.h>

#include <memory>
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

void picture(benchmark::State& state, TerminalPicture form, int columns, int rows,
             TerminalColours colours = TerminalColours::full) {
    const std::vector<VideoState>& frames = recorded_scene();
    OutputChoice choice;
    choice.picture = form;
    choice.colours = colours;
    PictureStream stream(choice);
    const TerminalSize size{columns, rows, columns * 10, rows * 20};
    std::size_t next = 0;
    double bytes = 0;
    for (auto _ : state) {
        const std::string out = stream.update(frames[next], size);
        bytes += static_cast<double>(out.size());
        benchmark::DoNotOptimize(out.data());
        next = (next + 1) % frames.size();
    }
    state.counters["bytes_per_frame"] =
        benchmark::Counter(bytes / static_cast<double>(state.iterations()));
    state.counters["bytes_per_second_at_35"] =
        benchmark::Counter(35 * bytes / static_cast<double>(state.iterations()));
}

BENCHMARK_CAPTURE(picture, symbols_120x40, TerminalPicture::symbols, 120, 40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(picture, symbols_160x50, TerminalPicture::symbols, 160, 50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(picture, symbols_240x67, TerminalPicture::symbols, 240, 67)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(picture, symbols_120x40_256, TerminalPicture::symbols, 120, 40,
                  TerminalColours::colours_256)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(picture, symbols_160x50_256, TerminalPicture::symbols, 160, 50,
                  TerminalColours::colours_256)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(picture, sixel_120x40, TerminalPicture::sixel, 120, 40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(picture, sixel_240x67, TerminalPicture::sixel, 240, 67)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(picture, kitty_120x40, TerminalPicture::kitty, 120, 40)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace intro

BENCHMARK_MAIN();
