// SPDX-License-Identifier: MIT
// What the study panel shows of a frame, read from the machine's state: the clocks, the
// palette and the pulse, the heat grid, the music, the wire object and the pixel under the
// pointer. Plain values; each host draws them its own way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/time_of_day_text.h"
#include "runtime/music_player.h"
#include "study/study_layers.h"
#include "study/study_machine.h"

namespace intro {

struct ClockView {
    long frame = 0;
    double virtual_seconds = 0;  // since the program started
    TimeOfDay time_of_day;
    long scene_ticks = 0;
    double seconds_to_next_tick = 0;  // of clock time; the tick runs in the first frame after
};
ClockView clock_view(const StudyMachine& machine);

struct PaletteView {
    std::array<std::uint8_t, palette_bytes> loaded{};  // as loaded for this frame, 6-bit
    int dim_amount = 0;                                // the pulse's dimming, 0..100
    std::array<bool, 256> pulsed{};                    // entries the pulse changes now
};
PaletteView palette_view(const StudyMachine& machine);

struct HeatView {
    int left = 0, top = 0;  // screen position of the grid's first cell
    int width = 0, height = 0;
    std::vector<std::int16_t> values;  // row by row
    // The value under screen point (x, y), when it is in the grid.
    std::optional<int> at(int x, int y) const;
};
HeatView heat_view(const StudyMachine& machine);

struct MusicView {
    // The score's strings in order, and the last one queued (-1 before the first).
    std::vector<std::string> score;
    int current_string = -1;
    std::vector<QueueEntry> waiting;  // the queue, oldest first
    double frequency_hz = 0;          // sounding now; 0 when the speaker is off
};
MusicView music_view(const StudyMachine& machine);

struct WireView {
    int angle_a = 0, angle_b = 0, angle_c = 0;
    struct Point {
        int x = 0, y = 0;
    };
    std::vector<Point> points;                  // the projected vertices
    std::vector<std::array<int, 3>> triangles;  // indices into points
};
WireView wire_view(const StudyMachine& machine);

struct PixelView {
    int x = 0, y = 0;
    int index = 0;
    std::array<std::uint8_t, 3> rgb6{};
    std::array<std::uint8_t, 3> rgb8{};
    std::optional<Layer> layer;  // the effect that drew it
};
// The pixel at (x, y) of the frame as shown; none outside the screen.
std::optional<PixelView> pixel_view(const StudyMachine& machine, const VideoState& shown, int x,
                                    int y);

}  // namespace intro
