// SPDX-License-Identifier: MIT
#include "study/study_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/font_8x14.h"
#include "study/study_views.h"

namespace intro {

namespace {

constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t text_colour = 0xFFD8D8D8u;
constexpr std::uint32_t dim_colour = 0xFF707070u;
constexpr std::uint32_t accent = 0xFFFFC040u;
constexpr std::uint32_t wire_colour = 0xFFFF4040u;
constexpr std::uint32_t frame_colour = 0xFF404040u;
constexpr int line_height = 14;
constexpr int palette_cell = 5;  // 16 x 16 entries, 80 x 80 pixels

std::uint32_t argb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

struct Painter {
    StudyCanvas& canvas;

    void pixel(int x, int y, std::uint32_t colour) {
        if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height)
            return;
        canvas.pixels[static_cast<std::size_t>(y * canvas.width + x)] = colour;
    }
    void box(int x, int y, int w, int h, std::uint32_t colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                pixel(i, j, colour);
    }
    void outline(int x, int y, int w, int h, std::uint32_t colour) {
        for (int i = x; i < x + w; ++i) {
            pixel(i, y, colour);
            pixel(i, y + h - 1, colour);
        }
        for (int j = y; j < y + h; ++j) {
            pixel(x, j, colour);
            pixel(x + w - 1, j, colour);
        }
    }
    void line(int x1, int y1, int x2, int y2, std::uint32_t colour) {
        const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
        for (int s = 0; s <= steps; ++s) {
            const int x = steps == 0 ? x1 : x1 + (x2 - x1) * s / steps;
            const int y = steps == 0 ? y1 : y1 + (y2 - y1) * s / steps;
            pixel(x, y, colour);
        }
    }
    // Text in the 8x14 font, cut at `max_x`.
    void text(int x, int y, const std::string& s, std::uint32_t colour, int max_x = 1 << 30) {
        const Font& font = font_8x14();
        for (const char c : s) {
            if (x + 8 > max_x)
                return;
            const Glyph& glyph = font[static_cast<std::uint8_t>(c)];
            for (int row = 0; row < font_glyph_rows; ++row)
                for (int bit = 0; bit < 8; ++bit)
                    if (glyph[static_cast<std::size_t>(row)] & (0x80 >> bit))
                        pixel(x + bit, y + row, colour);
            x += 8;
        }
    }
};

std::string format(const char* pattern, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

void draw_picture(Painter& p, const VideoState& shown) {
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] =
            argb(six_bit_to_eight(shown.palette[i * 3]), six_bit_to_eight(shown.palette[i * 3 + 1]),
                 six_bit_to_eight(shown.palette[i * 3 + 2]));
    // The canvas is always at least the picture's size: rows are written whole.
    for (int y = 0; y < screen_height; ++y) {
        std::uint32_t* row = &p.canvas.pixels[static_cast<std::size_t>(y * p.canvas.width)];
        const std::uint8_t* source = &shown.screen[static_cast<std::size_t>(y * screen_width)];
        for (int x = 0; x < screen_width; ++x)
            row[study_picture_x + x] = colours[source[x]];
    }
}

void draw_wire(Painter& p, const StudyMachine& machine) {
    const WireView wire = wire_view(machine);
    for (const auto& t : wire.triangles)
        for (int k = 0; k < 3; ++k) {
            const auto& a = wire.points[static_cast<std::size_t>(t[static_cast<std::size_t>(k)])];
            const auto& b =
                wire.points[static_cast<std::size_t>(t[static_cast<std::size_t>((k + 1) % 3)])];
            p.line(a.x, a.y, b.x, b.y, 0xFF803030u);
        }
    for (std::size_t i = 1; i < wire.points.size(); ++i) {
        const auto& q = wire.points[i];
        p.box(q.x - 1, q.y - 1, 3, 3, wire_colour);
    }
}

void draw_timeline(Painter& p, const StudySession& session) {
    const StudyMachine& machine = session.machine();
    const long span = session.timeline_frames();
    p.box(0, study_timeline_y, screen_width, study_timeline_height, frame_colour);
    // The stretch the machine has run through (its snapshots reach that far).
    const long reached =
        std::max(machine.frame(), machine.snapshot_count() == 0
                                      ? 0L
                                      : (static_cast<long>(machine.snapshot_count()) - 1) *
                                            machine.snapshot_interval());
    const int reached_x = static_cast<int>(std::min(span, reached) * (screen_width - 1) / span);
    p.box(0, study_timeline_y + 3, reached_x + 1, study_timeline_height - 6, 0xFF606060u);
    const int x = static_cast<int>(std::min(span, machine.frame()) * (screen_width - 1) / span);
    p.box(x - 1, study_timeline_y - 1, 3, study_timeline_height + 2, accent);
}

void draw_status(Painter& p, const StudySession& session, std::string_view note) {
    const StudyMachine& machine = session.machine();
    const ClockView clock = clock_view(machine);
    std::string state = session.playback.paused ? "paused" : "playing";
    state += " x" + std::string(session.playback.speed().name);
    p.text(0, study_status_y,
           format("frame %ld  %s  %s", machine.frame(), time_of_day_text(clock.time_of_day).c_str(),
                  state.c_str()),
           text_colour, screen_width);
    std::string hidden;
    for (int i = 0; i < layer_count; ++i)
        if (session.layers.is_hidden(static_cast<Layer>(i)))
            hidden +=
                (hidden.empty() ? "" : " ") + std::string(layer_names[static_cast<std::size_t>(i)]);
    if (!note.empty())
        p.text(0, study_status_y + 12, std::string(note), accent, p.canvas.width);
    else if (!hidden.empty())
        p.text(0, study_status_y + 12, "hidden: " + hidden, accent, screen_width);
}

void draw_palette(Painter& p, const StudyMachine& machine, int x0, int y0) {
    const PaletteView palette = palette_view(machine);
    for (int entry = 0; entry < 256; ++entry) {
        const std::size_t at = static_cast<std::size_t>(entry) * 3;
        const int x = x0 + entry % 16 * palette_cell;
        const int y = y0 + entry / 16 * palette_cell;
        p.box(x, y, palette_cell, palette_cell,
              argb(six_bit_to_eight(palette.loaded[at]), six_bit_to_eight(palette.loaded[at + 1]),
                   six_bit_to_eight(palette.loaded[at + 2])));
        if (palette.pulsed[static_cast<std::size_t>(entry)])
            p.pixel(x + palette_cell / 2, y + palette_cell / 2, accent);
    }
}

void draw_heat(Painter& p, const StudyMachine& machine, int x0, int y0) {
    const HeatView heat = heat_view(machine);
    for (int y = 0; y < heat.height; ++y)
        for (int x = 0; x < heat.width; ++x) {
            const int v = heat.values[static_cast<std::size_t>(y * heat.width + x)];
            const auto level = static_cast<std::uint8_t>(std::clamp(v, 0, 15) * 17);
            p.pixel(x0 + x, y0 + y, v > 15 ? accent : argb(level, level / 2, 0));
        }
}

// The queue as a lane: one bar per entry, as long as it lasts and as high as it sounds;
// the entry playing now first, in the accent colour.
void draw_music_lane(Painter& p, const MusicView& music, int x0, int y0, int width, int height) {
    p.box(x0, y0, width, height, 0xFF181818u);
    int x = x0;
    bool first = true;
    for (const QueueEntry& entry : music.waiting) {
        const int w = std::max(1, entry.duration_ticks / 4);
        if (entry.kind == 1 && entry.divisor > silent_divisor) {
            const double hz = pit_clock_hz / entry.divisor;
            // 65 Hz .. 2 kHz from the bottom to the top.
            const double rise = std::clamp(std::log2(hz / 65.0) / 5.0, 0.0, 1.0);
            const int y = y0 + height - 2 - static_cast<int>(rise * (height - 4));
            p.box(x, y, std::max(1, w - 1), 2, first ? accent : text_colour);
        }
        x += w;
        first = false;
        if (x >= x0 + width)
            break;
    }
}

void draw_panel(Painter& p, const StudySession& session, const VideoState& shown,
                std::optional<std::pair<int, int>> pointer) {
    const StudyMachine& machine = session.machine();
    const int x0 = study_panel_x;
    const int right = x0 + study_panel_width;
    draw_palette(p, machine, x0, 0);
    draw_heat(p, machine, x0 + 16 * palette_cell + 6, 0);
    p.text(x0, 84, format("pulse %d", machine.scene().dim_amount), text_colour);

    const MusicView music = music_view(machine);
    const int lane_y = 106;
    draw_music_lane(p, music, x0, lane_y, study_panel_width, 20);

    const ClockView clock = clock_view(machine);
    const WireView wire = wire_view(machine);
    int y = lane_y + 22;
    auto line = [&](const std::string& s, std::uint32_t colour = text_colour) {
        p.text(x0, y, s, colour, right);
        y += line_height;
    };
    line(format("virtual %.3f s  ticks %ld  next %.2f", clock.virtual_seconds, clock.scene_ticks,
                clock.seconds_to_next_tick));
    line(music.frequency_hz > 0
             ? format("tone %.1f Hz  queue %zu", music.frequency_hz, music.waiting.size())
             : format("tone off  queue %zu", music.waiting.size()));
    if (music.current_string >= 0)
        line(format("score %d/%zu %s", music.current_string + 1, music.score.size(),
                    music.score[static_cast<std::size_t>(music.current_string)].c_str()),
             dim_colour);
    else
        line("score not started", dim_colour);
    line(format("angles %d %d %d  points %zu", wire.angle_a, wire.angle_b, wire.angle_c,
                wire.points.empty() ? 0 : wire.points.size() - 1));

    // Under the pointer: the picture's pixel, or the heat image's cell.
    if (pointer) {
        int px = pointer->first;
        int py = pointer->second;
        const int heat_x0 = x0 + 16 * palette_cell + 6;
        const HeatView heat = heat_view(machine);
        if (px >= heat_x0 && px < heat_x0 + heat.width && py >= 0 && py < heat.height) {
            px = heat.left + (px - heat_x0);
            py = heat.top + py;
        }
        if (const auto pixel = pixel_view(machine, shown, px, py)) {
            const std::string owner =
                pixel->layer ? std::string(layer_names[static_cast<std::size_t>(*pixel->layer)])
                             : std::string("-");
            line(format("x %d y %d  index %d  by %s", pixel->x, pixel->y, pixel->index,
                        owner.c_str()),
                 accent);
            line(format("6-bit %d,%d,%d  8-bit %d,%d,%d", pixel->rgb6[0], pixel->rgb6[1],
                        pixel->rgb6[2], pixel->rgb8[0], pixel->rgb8[1], pixel->rgb8[2]),
                 accent);
            if (const auto value = heat.at(pixel->x, pixel->y))
                line(format("heat %d", *value), accent);
        }
    }
}

}  // namespace

long timeline_frame_at(const StudySession& session, int x) {
    const long span = session.timeline_frames();
    const int clamped = std::clamp(x, 0, screen_width - 1);
    return std::max(1L, clamped * span / (screen_width - 1));
}

void draw_study_canvas(const StudySession& session, std::optional<std::pair<int, int>> pointer,
                       StudyCanvas& canvas, std::string_view note) {
    canvas.width = study_canvas_width(session.panel_shown);
    canvas.height = study_canvas_height;
    canvas.pixels.assign(static_cast<std::size_t>(canvas.width * canvas.height), black);
    Painter p{canvas};
    const VideoState shown = session.shown();
    draw_picture(p, shown);
    if (session.panel_shown)
        draw_wire(p, session.machine());
    draw_timeline(p, session);
    draw_status(p, session, note);
    if (session.panel_shown)
        draw_panel(p, session, shown, pointer);
}

}  // namespace intro
