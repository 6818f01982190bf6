// SPDX-License-Identifier: MIT
// What a frame of the scene costs against the floor of its largest part: one whole frame
// on the headless host (no capture, no output), the fire pass alone, and a bare loop doing
// the same diffusion arithmetic over the same grid. Prints whole frame / floor at the end.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "data/embedded_stream.h"
#include "demo/demo_state.h"
#include "demo/diffuse_heat.h"
#include "demo/fire_setup.h"
#include "demo/program_flow.h"
#include "demo/scene.h"
#include "demo/scene_state.h"
#include "hosts/headless/headless_host.h"

namespace intro {
namespace {

// A scene after its start-up and 100 frames, so that the fire burns and the music plays.
struct RunningScene {
    RunningScene() : demo(host, embedded_stream()) {
        host.attach_music_player(demo.music);
        detect_vga(demo.kit);
        prepare_assets(demo);
        set_up_scene(demo, scene);
        for (int frame = 0; frame < 100; ++frame)
            run_frame(demo, scene);
    }
    HeadlessHost host;
    Demo demo;
    SceneState scene;
};

void whole_frame(benchmark::State& state) {
    RunningScene running;
    for (auto _ : state) {
        run_frame(running.demo, running.scene);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(whole_frame)->Name("whole_frame");

// The fire pass over the same warm grid every time: the grid of a running scene is put
// back before each pass (in the floor too), so that the passes do not cool it to nothing.
void fire_pass(benchmark::State& state) {
    RunningScene running;
    const std::vector<std::int16_t> warm = running.scene.heat_grid.elements;
    for (auto _ : state) {
        running.scene.heat_grid.elements = warm;
        diffuse_heat(running.demo, running.scene);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(fire_pass)->Name("fire_pass");

constexpr int grid_side = 103;

// The diffusion alone: the same in-place sums, look-ups and clamp on a plain array of the
// same layout, with no screen, no music and no table bounds.
void diffusion_floor(benchmark::State& state) {
    RunningScene running;
    const std::vector<std::int16_t> warm = running.scene.heat_grid.elements;
    std::vector<std::int16_t> grid = warm;
    const std::vector<std::int16_t> lut = running.scene.heat_lut.elements;
    for (auto _ : state) {
        grid = warm;
        for (int y = 1; y <= grid_side - 2; ++y) {
            std::int16_t* cell = grid.data() + grid_side + y;
            int left = cell[-grid_side];
            for (int x = 1; x <= grid_side - 2; ++x, cell += grid_side) {
                const int sum = (cell[0] + cell[grid_side] + cell[-1] + cell[1]) + left;
                int heat = lut[static_cast<std::size_t>(sum)];
                if (heat > 15)
                    heat = 15;
                *cell = static_cast<std::int16_t>(heat);
                left = heat;
            }
        }
        benchmark::DoNotOptimize(grid.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(diffusion_floor)->Name("diffusion_floor");

// Keeps each benchmark's time per iteration for the ratio (run with
// --benchmark_repetitions=N to take the fastest of N).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // The fastest repetition: the one least disturbed by the rest of the machine.
                const double seconds = run.real_accumulated_time / run.iterations;
                const std::string name = run.run_name.function_name;
                const auto it = seconds_.find(name);
                if (it == seconds_.end() || seconds < it->second)
                    seconds_[name] = seconds;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    double seconds(const std::string& name) const {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0.0 : it->second;
    }

  private:
    std::map<std::string, double> seconds_;
};

}  // namespace
}  // namespace intro

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    intro::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.seconds("whole_frame");
    const double fire = reporter.seconds("fire_pass");
    const double floor = reporter.seconds("diffusion_floor");
    if (floor > 0) {
        std::printf("fire pass / floor:   %.2f\n", fire / floor);
        std::printf("whole frame / floor: %.2f (target 1.5 at most)\n", frame / floor);
    }
    benchmark::Shutdown();
    return 0;
}
