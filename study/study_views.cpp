// SPDX-License-Identifier: MIT
#include "study/study_views.h"

#include <algorithm>

#include "data/data_stream.h"
#include "data/embedded_stream.h"
#include "demo/fire_setup.h"
#include "demo/music_feeder.h"
#include "demo/palette_pulse.h"
#include "demo/scene.h"
#include "timing/machine_clock.h"
#include "runtime/runtime_error.h"
#include "runtime/seconds_since_midnight.h"

namespace intro {

// Gathers what a study display needs from the machine into plain view values, through const
// access, so looking never changes the run. Each function reads the state as it stands after the
// last frame, and the views hold copies that do not follow the machine when it moves on. Arrays
// the scene may not have are tested before they are read. The music view also relies on a list of
// the score's strings, read once and shared by later calls.
ClockView clock_view(const StudyMachine& machine) {
    ClockView view;
    const HeadlessHost& host = machine.host();
    view.frame = machine.frame();
    view.virtual_seconds = static_cast<double>(host.now_units()) / virtual_units_per_second;
    view.time_of_day =
        time_of_day_after(machine.settings().start, hundredths_in_units(host.now_units()));
    view.scene_ticks = machine.scene_ticks();
    double since =
        static_cast<double>(seconds_since_midnight(view.time_of_day)) - machine.scene().tick_time;
    // The clock passed midnight after the last tick: a tick at 86399.5 s seen at 0.2 s gives
    // -86399.3, and adding a day makes it 0.7.
    if (since < 0)
        since += static_cast<double>(seconds_per_day);
    // More than the interval may have passed by the time a frame ends, and the wait then reads 0.
    view.seconds_to_next_tick = std::max(0.0, static_cast<double>(tick_interval) - since);
    return view;
}

PaletteView palette_view(const StudyMachine& machine) {
    PaletteView view;
    const Demo& demo = machine.demo();
    view.loaded = demo.kit.video.palette;
    view.dim_amount = machine.scene().dim_amount;
    const auto master = demo.palette_image();
    for (int entry = dim_first_entry; entry <= dim_last_entry; ++entry)
        for (int channel = 0; channel < 3; ++channel) {
            const std::size_t at = static_cast<std::size_t>(entry * 3 + channel);
            // One differing channel marks the entry. An entry whose pulsed colour happens to equal
            // the master's is not marked.
            if (view.loaded[at] != master[at])
                view.pulsed[static_cast<std::size_t>(entry)] = true;
        }
    return view;
}

std::optional<int> HeatView::at(int x, int y) const {
    if (x < left || x >= left + width || y < top || y >= top + height)
        return std::nullopt;
    // Values lie row by row: with left 5, top 20 and width 10, the cell (7, 21) is value 12.
    return values[static_cast<std::size_t>((y - top) * width + (x - left))];
}

HeatView heat_view(const StudyMachine& machine) {
    HeatView view;
    const DynamicArray<std::int16_t>& grid = machine.scene().heat_grid;
    if (!grid.exists)
        return view;
    view.left = grid.first.lower;
    view.top = grid.second.lower;
    // The grid's bounds are inclusive, hence the 1 added.
    view.width = grid.first.upper - grid.first.lower + 1;
    view.height = grid.second.upper - grid.second.lower + 1;
    view.values.reserve(static_cast<std::size_t>(view.width * view.height));
    // Rows must be the outer loop, because HeatView::at computes its index from that order.
    for (int y = grid.second.lower; y <= grid.second.upper; ++y)
        for (int x = grid.first.lower; x <= grid.first.upper; ++x)
            view.values.push_back(grid(x, y));
    return view;
}

namespace {

// The score's strings in the order the feeder reads them, each with where the stream's
// cursor stands after it. The score never changes, so it is read once.
struct ScoreString {
    std::string text;
    // Serves as the string's identity when music_view compares it with the machine's cursor.
    std::size_t cursor_after = 0;
};

const std::vector<ScoreString>& score_strings() {
    // A static local is initialised once, even if several threads make the first call.
    static const std::vector<ScoreString> strings = [] {
        std::vector<ScoreString> read;
        // A stream of its own, so reading the whole score leaves the machine's cursor where it is.
        DataStream score = open_data_stream(embedded_stream());
        restore_to(score, score_block);
        for (;;) {
            std::string text;
            try {
                read_string(score, text);
            } catch (const RuntimeError&) {
                // A failed read ends the list as the end marker does, keeping the strings read so
                // far.
                break;
            }
            if (text == music_end_marker)
                break;
            read.push_back({text, score.cursor});
        }
        return read;
    }();
    return strings;
}

}  // namespace

MusicView music_view(const StudyMachine& machine) {
    MusicView view;
    // The machine's cursor names the string last queued.
    const std::size_t cursor = machine.demo().stream.cursor;
    for (const ScoreString& string : score_strings()) {
        view.score.push_back(string.text);
        // If no string ends at the cursor, current_string keeps its default.
        if (string.cursor_after == cursor)
            view.current_string = static_cast<int>(view.score.size()) - 1;
    }
    const MusicPlayer& player = machine.demo().music;
    int at = player.read_position;
    // Counts whole entries only, so a partly filled one at the end is not decoded.
    for (int used = 0; used + MusicPlayer::entry_bytes <= player.bytes_used;
         used += MusicPlayer::entry_bytes) {
        // The queue is a ring, so an entry may begin near its end and continue at its start; each
        // byte's index is wrapped separately.
        auto byte = [&](int k) {
            return player.queue[static_cast<std::size_t>((at + k) % MusicPlayer::queue_bytes)];
        };
        QueueEntry entry;
        entry.kind = byte(0);
        // Low byte first: 0x34 followed by 0x12 gives 0x1234.
        entry.duration_ticks = static_cast<std::uint16_t>(byte(1) | byte(2) << 8);
        entry.divisor = static_cast<std::uint16_t>(byte(3) | byte(4) << 8);
        view.waiting.push_back(entry);
        at = (at + MusicPlayer::entry_bytes) % MusicPlayer::queue_bytes;
    }
    // A zero divisor would divide by zero, and a silent speaker has no pitch to show; both leave
    // the default frequency.
    if (player.tone.speaker_on && player.tone.divisor != 0)
        view.frequency_hz = pit_clock_hz / player.tone.divisor;
    return view;
}

WireView wire_view(const StudyMachine& machine) {
    WireView view;
    const SceneState& scene = machine.scene();
    view.angle_a = scene.angle_a;
    view.angle_b = scene.angle_b;
    view.angle_c = scene.angle_c;
    if (!scene.screen_points.exists)
        return view;
    // Row 0 is copied too, so that points[i] is row i of the scene's table.
    for (int i = 0; i <= scene.vertex_count; ++i)
        view.points.push_back(
            {scene.screen_points(i, point_screen_x), scene.screen_points(i, point_screen_y)});
    if (scene.triangle_table.exists)
        for (int t = 1; t <= scene.triangle_count; ++t) {
            std::array<int, 3> corners{};
            // The table counts corners from 1, the view's array from 0.
            for (int j = 1; j <= 3; ++j)
                corners[static_cast<std::size_t>(j - 1)] = scene.triangle_table(t, j);
            view.triangles.push_back(corners);
        }
    return view;
}

std::optional<PixelView> pixel_view(const StudyMachine& machine, const VideoState& shown, int x,
                                    int y) {
    if (x < 0 || x >= screen_width || y < 0 || y >= screen_height)
        return std::nullopt;
    PixelView view;
    view.x = x;
    view.y = y;
    const std::size_t at = static_cast<std::size_t>(y * screen_width + x);
    // Index and colours come from the picture shown, but the layer comes from the machine's own
    // frame. A pixel of a hidden layer therefore reads as index 0 and still names the effect that
    // drew it.
    view.index = shown.screen[at];
    for (std::size_t c = 0; c < 3; ++c) {
        view.rgb6[c] = shown.palette[static_cast<std::size_t>(view.index) * 3 + c];
        view.rgb8[c] = six_bit_to_eight(view.rgb6[c]);
    }
    view.layer = pixel_owner(machine.demo(), machine.scene(), x, y);
    return view;
}

}  // namespace intro
