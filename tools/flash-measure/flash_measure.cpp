// SPDX-License-Identifier: MIT
// Whether the intro flashes in a way that can harm (WCAG 2.3.1, tools/flash-measure/
// flash_rule.h): the scene run in virtual time, exactly as the capture runs it, from several
// start times (the start places the stars), over its opening and two rounds of the tune's
// loop, each frame shown as the display shows it. Prints the most general and red flashes
// in any one second for each start; exits 1 if any fails the rule.
//   flash_measure                     the starts below
//   flash_measure 12:00:00.00 ...     those starts
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/time_of_day_text.h"
#include "platform/video_state.h"
#include "study/study_machine.h"
#include "tools/flash-measure/flash_rule.h"

namespace {

using namespace intro;

// The opening (before the tune's loop comes round, frame 36) and two rounds of its 7 s.
constexpr long frames = 36 + 2 * 7 * study_frames_per_second;

const char* const default_starts[] = {"00:00:00.00", "06:30:00.00", "12:00:00.00", "18:45:30.50",
                                      "23:59:58.00"};

std::vector<std::uint8_t> shown_rgb(const VideoState& video) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(screen_bytes) * 3, 0);
    if (video.blanked || video.mode != DisplayMode::graphics_320x200)
        return rgb;
    for (int i = 0; i < screen_bytes; ++i) {
        const std::size_t entry = video.screen[static_cast<std::size_t>(i)];
        for (std::size_t c = 0; c < 3; ++c)
            rgb[3 * static_cast<std::size_t>(i) + c] =
                six_bit_to_eight(video.palette[3 * entry + c]);
    }
    return rgb;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> starts(argv + 1, argv + argc);
    if (starts.empty())
        starts.assign(std::begin(default_starts), std::end(default_starts));
    bool all_pass = true;
    std::printf("flashes in any one second (WCAG 2.3.1 allows 3), frames 1..%ld at %ld a second\n",
                frames, study_frames_per_second);
    for (const std::string& text : starts) {
        const std::optional<TimeOfDay> start = parse_time_of_day_text(text);
        if (!start) {
            std::fprintf(stderr, "flash_measure: %s is no HH:MM:SS.hh\n", text.c_str());
            return 2;
        }
        StudySettings settings;
        settings.start = *start;
        settings.nearby_snapshots = 0;
        StudyMachine machine(settings);
        FlashCounter counter(screen_width, screen_height,
                             static_cast<int>(study_frames_per_second));
        for (long f = 1; f <= frames && !machine.stopped(); ++f) {
            machine.seek(f);
            counter.add(shown_rgb(machine.video()));
        }
        const FlashFigures& figures = counter.figures();
        all_pass = all_pass && figures.passes();
        std::printf("start %s: general %d, red %d: %s\n", text.c_str(), figures.general,
                    figures.red, figures.passes() ? "passes" : "FAILS");
    }
    return all_pass ? 0 : 1;
}
