// SPDX-License-Identifier: MIT
// What the terminal host's picture costs per frame and how many bytes it sends: 35 recorded
// frames of the running scene converted in turn, each to the changed rows against the one
// before (symbols) or to a whole image (sixel, kitty), at 120x40 and 240x67 cells of 10x20
// pixels. The counters give the bytes per frame and per second at 35 frames a second.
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
#include "hosts/terminal/chafa_picture.h"
#include "hosts/terminal/changed_rows.h"

namespace intro {
namespace {

constexpr int recorded_frames = 35;

// A second of the scene after its start-up and 100 frames, as RGB frames.
const std::vector<RgbFrame>& recorded_scene() {
    static const std::vector<RgbFrame> frames = [] {
        HeadlessHost host;
        Demo demo(host, embedded_stream());
        SceneState scene;
        host.attach_music_player(demo.music);
        detect_vga(demo.kit);
        prepare_assets(demo);
        set_up_scene(demo, scene);
        for (int frame = 0; frame < 100; ++frame)
            run_frame(demo, scene);
        std::vector<RgbFrame> out(recorded_frames);
        for (RgbFrame& rgb : out) {
            run_frame(demo, scene);
            rgb_frame(demo.kit.video, rgb);
        }
        return out;
    }();
    return frames;
}

void picture(benchmark::State& state, TerminalPicture form, int columns, int rows) {
    const std::vector<RgbFrame>& frames = recorded_scene();
    OutputChoice choice;
    choice.picture = form;
    choice.colours = TerminalColours::full;
    ChafaPicture converter(choice);
    const TerminalSize size{columns, rows, columns * 10, rows * 20};
    const CellRect place = fit_picture(size, form == TerminalPicture::sixel ? 1 : 0);
    converter.set_size(place, picture_cell_pixels(form, size, place));
    DrawnRows drawn;
    std::size_t next = 0;
    double bytes = 0;
    for (auto _ : state) {
        const std::string printed = converter.print(frames[next]);
        std::string out;
        if (form == TerminalPicture::symbols)
            append_changed_rows(out, drawn, place, split_rows(printed));
        else
            out = printed;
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
BENCHMARK_CAPTURE(picture, symbols_240x67, TerminalPicture::symbols, 240, 67)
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
