// SPDX-License-Identifier: MIT
// What study mode's views add to a frame in the window: the scene's frame alone, against the
// study canvas drawn with the panel, the wire, the timeline and the pointer's readings (a
// layer hidden, so the shown frame is composed too). Prints views / frame at the end.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "study/study_canvas.h"
#include "study/study_session.h"

namespace intro {
namespace {

double frame_seconds = 0;
double views_seconds = 0;

void scene_frame(benchmark::State& state) {
    StudySession session(StudySettings{}, 700);
    for (auto _ : state) {
        session.machine().step(1);
        benchmark::ClobberMemory();
    }
}

void study_views(benchmark::State& state) {
    StudySession session(StudySettings{}, 700);
    session.layers.toggle(Layer::stars);
    StudyCanvas canvas;
    for (auto _ : state) {
        draw_study_canvas(session, std::make_pair(160, 100), canvas);
        benchmark::DoNotOptimize(canvas.pixels.data());
        benchmark::ClobberMemory();
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double seconds = run.real_accumulated_time / run.iterations;
            if (run.run_name.function_name == "scene_frame")
                frame_seconds = seconds;
            else if (run.run_name.function_name == "study_views")
                views_seconds = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace
}  // namespace intro

BENCHMARK(intro::scene_frame)->Name("scene_frame");
BENCHMARK(intro::study_views)->Name("study_views");

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    intro::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (intro::frame_seconds > 0)
        std::printf("views / frame: %.2f\n", intro::views_seconds / intro::frame_seconds);
    benchmark::Shutdown();
    return 0;
}
