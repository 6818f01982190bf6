// SPDX-License-Identifier: MIT
// What intro-capture spends per written frame: a frame as a PNG at scale 1 and 4 (the
// screens of the running scene, written to /dev/null), and a frame as the RGB picture the
// video pipe takes. The whole capture is measured as a process (see the README).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "capture/frame_image.h"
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

void png_frame(benchmark::State& state) {
    const VideoState video = frame_300();
    const FrameLayout layout{static_cast<int>(state.range(0)), false};
    std::vector<std::uint8_t> indices;
    for (auto _ : state) {
        scale_indices(layout, video.screen.data(), indices);
        OutputFile file("/dev/null");
        write_png_indexed(file, layout, indices, display_palette_rgb(video));
        file.publish();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(png_frame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void video_frame_rgb(benchmark::State& state) {
    const VideoState video = frame_300();
    const FrameLayout layout{static_cast<int>(state.range(0)), true};
    std::vector<std::uint8_t> rgb;
    for (auto _ : state) {
        frame_rgb(layout, video, rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(video_frame_rgb)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace intro

BENCHMARK_MAIN();
