// SPDX-License-Identifier: MIT
// What the CRT look costs the capture a frame, on one core: the look alone at the capture's
// sizes where it shows (1280x960 light, 1920x1440 and 2560x1920 full), and a whole CRT PNG
// at 1920x1440 (the look, then the truecolour encoding, written to /dev/null).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "capture/frame_painter.h"
#include "capture/output_file.h"
#include "capture/png_writer.h"
#include "demo/program_flow.h"
#include "hosts/headless/headless_host.h"

namespace intro {
namespace {

// The display as frame 300 left it: faces, fire, stars, a logo and the scroller.
VideoState frame_300() {
    HeadlessOptions options;
    options.escape_after_frames = 300;
    HeadlessHost host(options);
    VideoState shown;
    host.on_frame = [&](long frame, const VideoState& video) {
        if (frame == 300)
            shown = video;
    };
    run_program(host);
    return shown;
}

void crt_look(benchmark::State& state) {
    const VideoState video = frame_300();
    FramePainter painter(FrameLayout{static_cast<int>(state.range(0)), true, LookChoice::crt});
    std::vector<std::uint8_t> rgb;
    for (auto _ : state) {
        painter.rgb(video, rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(crt_look)->Arg(4)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

void crt_png(benchmark::State& state) {
    const VideoState video = frame_300();
    const FrameLayout layout{6, true, LookChoice::crt};
    FramePainter painter(layout);
    std::vector<std::uint8_t> rgb;
    for (auto _ : state) {
        painter.rgb(video, rgb);
        OutputFile file("/dev/null");
        write_png_rgb(file, layout.width(), layout.height(), rgb);
        file.publish();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(crt_png)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace intro

BENCHMARK_MAIN();
