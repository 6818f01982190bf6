// SPDX-License-Identifier: MIT
#include "study/study_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/font_8x14.h"
#include "hosts/picture/picture_shape.h"
#include "study/colour_trace.h"
#include "study/study_views.h"

namespace intro {

namespace {

// Paints a study session into one ARGB pixel buffer and maps window positions back onto it.
// draw_study_canvas sizes and clears the buffer, then paints from the picture up to the help, so
// that a later part covers an earlier one. The drawing functions share the buffer through a
// Painter and only read the session. layout_study_window places the parts of the canvas in a
// host's window, and canvas_point turns a window position into the canvas coordinates that
// draw_study_canvas takes as its pointer.
constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t text_colour = 0xFFD8D8D8u;
constexpr std::uint32_t dim_colour = 0xFF707070u;
constexpr std::uint32_t accent = 0xFFFFC040u;
constexpr std::uint32_t wire_colour = 0xFFFF4040u;
constexpr std::uint32_t frame_colour = 0xFF404040u;
constexpr int line_height = 14;

// Packs an opaque colour with red in the higher byte: 255, 192, 64 gives 0xFFFFC040, the accent
// colour.
std::uint32_t argb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

// Draws on a canvas it does not own. The shapes and the text go through pixel and are clipped
// there, so callers may pass positions partly or wholly off the canvas.
struct Painter {
    StudyCanvas& canvas;

    void pixel(int x, int y, std::uint32_t colour) {
        // Both ends of x need the test: a column past the right edge would otherwise land at the
        // start of the next row.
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
        // Stepping along the longer axis leaves no gaps: from (0, 0) to (4, 2) there are 4 steps,
        // with y going 0, 0, 1, 1, 2.
        const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
        for (int s = 0; s <= steps; ++s) {
            // Two equal end points give 0 steps, which draws the single point and must not reach
            // the division.
            const int x = steps == 0 ? x1 : x1 + (x2 - x1) * s / steps;
            const int y = steps == 0 ? y1 : y1 + (y2 - y1) * s / steps;
            pixel(x, y, colour);
        }
    }
    // Text in the 8x14 font, cut at `max_x`.
    void text(int x, int y, const std::string& s, std::uint32_t colour, int max_x = 1 << 30) {
        const Font& font = font_8x14();
        for (const char c : s) {
            // Only whole glyphs are drawn: with x 0 and max_x 80, ten characters fit and the
            // eleventh is dropped.
            if (x + 8 > max_x)
                return;
            // char may be signed, so without the cast a byte above 127 could become a negative
            // index.
            const Glyph& glyph = font[static_cast<std::uint8_t>(c)];
            // The high bit of a row byte is its leftmost pixel. Clear bits are not painted, so
            // whatever lies under the text shows through.
            for (int row = 0; row < font_glyph_rows; ++row)
                for (int bit = 0; bit < 8; ++bit)
                    if (glyph[static_cast<std::size_t>(row)] & (0x80 >> bit))
                        pixel(x + bit, y + row, colour);
            x += 8;
        }
    }
};

// Text longer than 127 characters is cut to fit the buffer.
std::string format(const char* pattern, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// The picture; with `lit`, the pixels of that entry as they are and every other a quarter as
// bright, so that the entry's pixels stand out.
void draw_picture(Painter& p, const VideoState& shown, std::optional<int> lit) {
    // The 256 colours are worked out once, and the pixels then need just a lookup.
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < 256; ++i) {
        // A shift by 2 divides each channel by four: 200 becomes 50. With `lit` empty nothing is
        // shifted.
        const int quarter = lit && static_cast<int>(i) != *lit ? 2 : 0;
        colours[i] = argb(six_bit_to_eight(shown.palette[i * 3]) >> quarter,
                          six_bit_to_eight(shown.palette[i * 3 + 1]) >> quarter,
                          six_bit_to_eight(shown.palette[i * 3 + 2]) >> quarter);
    }
    // The canvas is always at least the picture's size: rows are written whole.
    for (int y = 0; y < screen_height; ++y) {
        // These rows bypass the clipping of Painter::pixel, so the canvas must already have its
        // full size here.
        std::uint32_t* row = &p.canvas.pixels[static_cast<std::size_t>(y * p.canvas.width)];
        const std::uint8_t* source = &shown.screen[static_cast<std::size_t>(y * screen_width)];
        for (int x = 0; x < screen_width; ++x)
            row[study_picture_x + x] = colours[source[x]];
    }
}

// The colour each effect's changed pixels show in the difference; white where a pixel went
// back to the background.
constexpr std::array<std::uint32_t, layer_count> difference_colours{
    0xFFFF4040u,  // cube
    0xFFFF9020u,  // heat
    0xFFE0B080u,  // faces
    0xFF60A0FFu,  // stars
    0xFFE040E0u,  // logos
    0xFFFFFF40u,  // scroller
    0xFF40FF40u,  // pulse (it changes colours, never pixels)
};

// The difference over the picture: the changed pixels in their effect's colour, the rest a
// quarter as bright as shown.
void draw_difference(Painter& p, const VideoState& shown, const DifferenceView& difference) {
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * screen_width + x);
            // A pixel's kind is one of two markers, unchanged or erased, or else the number of the
            // layer that changed it.
            const std::uint8_t kind = difference.pixel[at];
            std::uint32_t colour;
            if (kind == difference_unchanged) {
                const std::size_t c = static_cast<std::size_t>(shown.screen[at]) * 3;
                colour = argb(six_bit_to_eight(shown.palette[c]) >> 2,
                              six_bit_to_eight(shown.palette[c + 1]) >> 2,
                              six_bit_to_eight(shown.palette[c + 2]) >> 2);
            } else if (kind == difference_erased) {
                colour = 0xFFFFFFFFu;
            } else {
                // What is left after the two markers is a layer number, so difference_colours must
                // stay in the order of Layer.
                colour = difference_colours[kind];
            }
            p.canvas.pixels[static_cast<std::size_t>(y * p.canvas.width + study_picture_x + x)] =
                colour;
        }
}

// Draws the triangles' edges first and the corners over them, so that the lines do not cut through
// the corner marks.
void draw_wire(Painter& p, const StudyMachine& machine) {
    const WireView wire = wire_view(machine);
    for (const auto& t : wire.triangles)
        for (int k = 0; k < 3; ++k) {
            // Corner k is joined to the next one, and the remainder closes the triangle: after k =
            // 2 comes corner 0.
            const auto& a = wire.points[static_cast<std::size_t>(t[static_cast<std::size_t>(k)])];
            const auto& b =
                wire.points[static_cast<std::size_t>(t[static_cast<std::size_t>((k + 1) % 3)])];
            p.line(a.x, a.y, b.x, b.y, 0xFF803030u);
        }
    // Point 0 is not a corner to mark; draw_panel leaves it out of its count too.
    for (std::size_t i = 1; i < wire.points.size(); ++i) {
        const auto& q = wire.points[i];
        p.box(q.x - 1, q.y - 1, 3, 3, wire_colour);
    }
}

// The scene's marks on the timeline: the tune again yellow, a logo's slide blue, the
// scroller's message again white.
constexpr std::array<std::uint32_t, 3> scene_mark_colours{0xFFFFE040u, 0xFF6080FFu, 0xFFFFFFFFu};

// Over the picture's foot, where the pointer is on the timeline: the frame there as the
// nearest snapshot at or before it holds it, a quarter the size, with its frame number.
void draw_thumbnail(Painter& p, const StudySession& session, int x) {
    const long frame = timeline_frame_at(session, x);
    // Holding the shared pointer keeps the snapshot alive while it is drawn, even if the store
    // drops it meanwhile. With no snapshot at or before the frame nothing is drawn.
    const std::shared_ptr<const MachineSnapshot> near = session.machine().snapshot_near(frame);
    if (!near)
        return;
    const VideoState& video = near->video;
    constexpr int w = screen_width / 4;
    constexpr int h = screen_height / 4;
    // Centred on the pointer, but held inside the picture at both ends.
    const int left = std::clamp(x - w / 2, 0, screen_width - w);
    const int top = screen_height - h - 2;
    p.outline(left - 1, top - 1, w + 2, h + 2, accent);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Takes each fourth pixel of each fourth row without averaging. The snapshot's own
            // screen and palette are used, so layers hidden in the session still show here.
            const std::size_t c =
                static_cast<std::size_t>(
                    video.screen[static_cast<std::size_t>((j * 4) * screen_width + i * 4)]) *
                3;
            p.pixel(left + i, top + j,
                    argb(six_bit_to_eight(video.palette[c]), six_bit_to_eight(video.palette[c + 1]),
                         six_bit_to_eight(video.palette[c + 2])));
        }
    p.box(left, top, 8 * 7, 14, black);
    // This is the snapshot's frame, which can be earlier than the frame under the pointer.
    p.text(left, top, std::to_string(near->frame), text_colour, left + w);
}

void draw_timeline(Painter& p, const StudySession& session) {
    const StudyMachine& machine = session.machine();
    // The span is a divisor below, so it must be above zero.
    const long span = session.timeline_frames();
    p.box(0, study_timeline_y, screen_width, study_timeline_height, frame_colour);
    // The stretch the machine has run through (its snapshots reach that far).
    const long reached =
        std::max(machine.frame(), machine.snapshot_count() == 0
                                      ? 0L
                                      : (static_cast<long>(machine.snapshot_count()) - 1) *
                                            machine.snapshot_interval());
    // Snapshots start at frame 0, so five of them at an interval of 100 reach frame 400, hence the
    // count less one above.
    const int reached_x = static_cast<int>(std::min(span, reached) * (screen_width - 1) / span);
    p.box(0, study_timeline_y + 3, reached_x + 1, study_timeline_height - 6, 0xFF606060u);
    // Frame `span` falls on the last column, and later frames are held there by the min.
    // timeline_frame_at goes the other way, so the two must keep the same scale.
    const auto column = [&](long frame) {
        return static_cast<int>(std::min(span, frame) * (screen_width - 1) / span);
    };
    // The A-B loop as a band, the bookmarks as ticks above.
    if (session.looping()) {
        // Both loop ends are dereferenced here, so looping() may hold only when both are set.
        const int a = column(*session.loop_a);
        p.box(a, study_timeline_y + study_timeline_height - 3,
              std::max(1, column(*session.loop_b) - a + 1), 3, 0xFF40A0FFu);
    }
    for (const long bookmark : session.bookmarks)
        p.box(column(bookmark), study_timeline_y, 1, 4, 0xFF80FF80u);
    // The scene's marks, as far as the run has been seen, under the bar.
    for (const SceneMarkAt& mark : machine.scene_marks())
        p.box(column(mark.frame), study_timeline_y + study_timeline_height, 1, 2,
              scene_mark_colours[static_cast<std::size_t>(mark.mark)]);
    // Painted last, so that the current position stays visible over the loop, the bookmarks and
    // the marks.
    const int x = column(machine.frame());
    p.box(x - 1, study_timeline_y - 1, 3, study_timeline_height + 2, accent);
}

void draw_status(Painter& p, const StudySession& session, std::string_view progress) {
    const StudyMachine& machine = session.machine();
    const ClockView clock = clock_view(machine);
    std::string state = session.playback.paused      ? "paused"
                        : session.playback.backwards ? "backwards"
                                                     : "playing";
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
    // A seek's progress: its first line in place of the hidden layers, the others (where the
    // canvas has room) in place of the timeline's own lines.
    std::vector<std::string> progress_lines;
    // Splits the text at line breaks; for the last line find gives npos, which the min turns into
    // the text's size. "a\nb" gives "a" from 0 to 1 and "b" from 2 to 3, then at = 4 ends the
    // loop. The test for empty text avoids one blank line.
    for (std::size_t at = 0; at <= progress.size() && !progress.empty();) {
        const std::size_t end = std::min(progress.find('\n', at), progress.size());
        progress_lines.emplace_back(progress.substr(at, end - at));
        at = end + 1;
    }
    // One row serves three uses, in this order of precedence. The typed target appears here just
    // on the bare canvas, because the taller one has its own row for it further down.
    if (!progress_lines.empty())
        p.text(0, study_status_y + 12, progress_lines[0], accent, screen_width);
    else if (session.typing && p.canvas.height <= study_bare_canvas_height)
        p.text(0, study_status_y + 12, "go to: " + *session.typing + "_", accent, screen_width);
    else if (!hidden.empty())
        p.text(0, study_status_y + 12, "hidden: " + hidden, accent, screen_width);
    if (p.canvas.height > study_bare_canvas_height && progress_lines.size() > 1) {
        // At most three more lines fit, at offsets 30, 44 and 58, the rows that the timeline's own
        // text uses otherwise.
        for (std::size_t i = 1; i < progress_lines.size() && i < 4; ++i)
            p.text(0, study_status_y + 16 + 14 * static_cast<int>(i), progress_lines[i], accent,
                   screen_width);
    } else if (p.canvas.height > study_bare_canvas_height) {
        const long span = session.timeline_frames();
        p.text(0, study_status_y + 30,
               format("timeline: 1..%ld, %ld:%02ld min, click", span,
                      span / study_frames_per_second / 60, span / study_frames_per_second % 60),
               dim_colour, screen_width);
        if (session.difference) {
            const DifferenceView& d = *session.difference;
            // Each name brings its own leading space, so the row reads like "by heat 12 stars 3";
            // layers without changed pixels are left out.
            std::string by;
            for (int i = 0; i < layer_count; ++i)
                if (d.by_layer[static_cast<std::size_t>(i)] > 0)
                    by += format(" %s %d",
                                 std::string(layer_names[static_cast<std::size_t>(i)]).c_str(),
                                 d.by_layer[static_cast<std::size_t>(i)]);
            p.text(0, study_status_y + 44,
                   format("changed: %d px, %d erased (white)", d.changed, d.erased), accent,
                   screen_width);
            p.text(0, study_status_y + 58, "by" + by, accent, screen_width);
        } else {
            // What the marks under the bar are, each in its colour.
            int x = 0;
            // Moves x on by 8 pixels a character, so that the next part follows directly in its
            // own colour.
            const auto part = [&](const char* text, std::uint32_t colour) {
                p.text(x, study_status_y + 44, text, colour, screen_width);
                x += 8 * static_cast<int>(std::string_view(text).size());
            };
            part("marks: ", dim_colour);
            part("tune again ", scene_mark_colours[0]);
            part("logo ", scene_mark_colours[1]);
            part("text again", scene_mark_colours[2]);
        }
        if (!session.difference)
            p.text(0, study_status_y + 62, "F1 or ?: every control", accent, screen_width);
        if (session.looping())
            p.text(0, study_status_y + 80,
                   format("A-B loop: frames %ld..%ld", *session.loop_a, *session.loop_b),
                   0xFF40A0FFu, screen_width);
        if (!session.bookmarks.empty()) {
            std::string marks = "bookmarks:";
            for (const long bookmark : session.bookmarks)
                marks += " " + std::to_string(bookmark);
            p.text(0, study_status_y + 94, marks, 0xFF80FF80u, screen_width);
        }
        // The typed target and the note share this row, and typing wins.
        if (session.typing)
            p.text(0, study_status_y + 112,
                   "go to (frame or HH:MM:SS.hh): " + *session.typing + "_", accent, screen_width);
        else if (!session.note.empty())
            p.text(0, study_status_y + 112, session.note, text_colour, screen_width);
    }
}

// Used both for drawing and by pointed_at, so a change here moves the heat image and its pointer
// test together.
constexpr int heat_image_x = study_panel_x + 16 * study_palette_cell + 6;
constexpr int legend_x = heat_image_x + 103 + 6;

// The panel's palette grid: every entry as loaded for this frame, a dot on the entries the
// pulse dims now, a box round the entry under the pointer (in the picture or the grid).
void draw_palette(Painter& p, const StudyMachine& machine, std::optional<int> marked) {
    const PaletteView palette = palette_view(machine);
    const int x0 = study_panel_x;
    const int y0 = study_palette_y;
    for (int entry = 0; entry < 256; ++entry) {
        const std::size_t at = static_cast<std::size_t>(entry) * 3;
        // Sixteen entries a row: entry 37 stands in column 5, row 2. palette_entry_at reverses
        // this and must change with it.
        const int x = x0 + entry % 16 * study_palette_cell;
        const int y = y0 + entry / 16 * study_palette_cell;
        p.box(x, y, study_palette_cell, study_palette_cell,
              argb(six_bit_to_eight(palette.loaded[at]), six_bit_to_eight(palette.loaded[at + 1]),
                   six_bit_to_eight(palette.loaded[at + 2])));
        if (palette.pulsed[static_cast<std::size_t>(entry)])
            p.pixel(x + study_palette_cell / 2, y + study_palette_cell / 2, accent);
    }
    // The box lies one pixel outside the cell, over its neighbours, so it has to wait until the
    // whole grid is painted.
    if (marked) {
        const int x = x0 + *marked % 16 * study_palette_cell;
        const int y = y0 + *marked / 16 * study_palette_cell;
        p.outline(x - 1, y - 1, study_palette_cell + 2, study_palette_cell + 2, 0xFFFFFFFFu);
    }
}

void draw_heat(Painter& p, const StudyMachine& machine, int x0, int y0) {
    const HeatView heat = heat_view(machine);
    for (int y = 0; y < heat.height; ++y)
        for (int x = 0; x < heat.width; ++x) {
            const int v = heat.values[static_cast<std::size_t>(y * heat.width + x)];
            // Heats 0 to 15 are spread over 0 to 255: heat 8 gives red 136 and green 68. The clamp
            // keeps a larger value from wrapping in the byte; such a value is drawn in the accent
            // colour instead.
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
        // Four ticks make one pixel, but even a shorter entry takes one, so that x keeps moving
        // on.
        const int w = std::max(1, entry.duration_ticks / 4);
        // An entry that fails this test draws no bar but still takes its width, which leaves a gap
        // for the silence.
        if (entry.kind == 1 && entry.divisor > silent_divisor) {
            const double hz = pit_clock_hz / entry.divisor;
            // 65 Hz .. 2 kHz from the bottom to the top.
            const double rise = std::clamp(std::log2(hz / 65.0) / 5.0, 0.0, 1.0);
            // Height follows octaves, five of them from 65 Hz up: 520 Hz is three octaves up, a
            // rise of 0.6, so in a lane 20 high the bar lies at y0 + 18 - 9 = y0 + 9.
            const int y = y0 + height - 2 - static_cast<int>(rise * (height - 4));
            // One pixel less than the entry's width separates it from the next bar, as long as the
            // width allows.
            p.box(x, y, std::max(1, w - 1), 2, first ? accent : text_colour);
        }
        x += w;
        first = false;
        if (x >= x0 + width)
            break;
    }
}

// What the pointer is over: a pixel of the picture (directly, or through the heat image's
// cell), or an entry of the palette grid.
struct PointedAt {
    // At most one of the two is set; both are empty when the pointer is over neither and there is
    // no probe.
    std::optional<std::pair<int, int>> pixel;
    std::optional<int> entry;
};

// Tries the picture, then the heat image, then the palette grid, and falls back on the session's
// probe. The pointer is in canvas coordinates.
PointedAt pointed_at(const StudySession& session, std::optional<std::pair<int, int>> pointer) {
    const StudyMachine& machine = session.machine();
    PointedAt at;
    if (!pointer) {
        at.pixel = session.probe;  // the probe, when the pointer points at nothing
        return at;
    }
    const auto [px, py] = *pointer;
    if (px >= 0 && px < screen_width && py >= 0 && py < screen_height) {
        at.pixel = *pointer;
        return at;
    }
    const HeatView heat = heat_view(machine);
    const int heat_y = study_palette_y;
    if (px >= heat_image_x && px < heat_image_x + heat.width && py >= heat_y &&
        py < heat_y + heat.height) {
        // The heat image is drawn one pixel a cell, so the offset inside it is also the offset
        // from the grid's corner on the screen: its third column stands for heat.left + 2.
        at.pixel = std::make_pair(heat.left + (px - heat_image_x), heat.top + (py - heat_y));
        return at;
    }
    at.entry = palette_entry_at(px, py);
    if (!at.entry)
        at.pixel = session.probe;
    return at;
}

// Paints the fixed parts at set rows first, then the running lines of text from y downward, ending
// with the explanation of what is pointed at.
void draw_panel(Painter& p, const StudySession& session, const PointedAt& at) {
    const StudyMachine& machine = session.machine();
    const int x0 = study_panel_x;
    const int right = x0 + study_panel_width;

    std::optional<ColourTrace> trace;
    if (at.pixel)
        trace = trace_colour(machine, session.layers, at.pixel->first, at.pixel->second);
    std::optional<int> marked = at.entry;
    // A pixel in a hidden layer is shown as entry 0, so that is the entry to box, not the index in
    // screen memory.
    if (trace)
        marked = trace->hidden ? 0 : trace->index;

    p.text(x0, 0, "palette", dim_colour);
    p.text(heat_image_x, 0, "heat grid", dim_colour);
    draw_palette(p, machine, marked);
    draw_heat(p, machine, heat_image_x, study_palette_y);
    // The empty string in this list only takes up a row, as a space between the palette's legend
    // and the heat grid's.
    int legend_y = study_palette_y;
    for (const char* legend : {"dot: pulsed", "box: pointed", "", "heat:", "black 0 to",
                               "orange 15,", "yellow: 255,", "burnt now"}) {
        p.text(legend_x, legend_y, legend, dim_colour, right);
        legend_y += 12;
    }
    const int dim = machine.scene().dim_amount;
    p.text(x0, 120, format("pulse %d: 1..30 x%d/256", dim, 256 - dim), text_colour, right);

    const MusicView music = music_view(machine);
    p.text(x0, 134, "music queue, yellow sounds", dim_colour, right);
    const int lane_y = 148;
    draw_music_lane(p, music, x0, lane_y, study_panel_width, 20);

    const ClockView clock = clock_view(machine);
    const WireView wire = wire_view(machine);
    int y = lane_y + 22;
    // Captures y by reference, so each call moves the next line down, and a line may be added
    // without renumbering the others.
    auto line = [&](const std::string& s, std::uint32_t colour = text_colour) {
        p.text(x0, y, s, colour, right);
        y += line_height;
    };
    line(format("virtual time %.3f s", clock.virtual_seconds));
    line(format("ticks %ld, next in %.2f s", clock.scene_ticks, clock.seconds_to_next_tick));
    line(music.frequency_hz > 0
             ? format("tone %.1f Hz = %.0f Hz/%d", music.frequency_hz, pit_clock_hz,
                      static_cast<int>(machine.demo().music.tone.divisor))
             : std::string("tone off: the speaker is silent"));
    // A negative current_string means that no score string is playing yet, so it must not be used
    // as an index. It counts from 0 and is printed from 1.
    if (music.current_string >= 0)
        line(format("queue %zu; score %d/%zu: %s", music.waiting.size(), music.current_string + 1,
                    music.score.size(),
                    music.score[static_cast<std::size_t>(music.current_string)].c_str()),
             dim_colour);
    else
        line(format("queue %zu; score not started", music.waiting.size()), dim_colour);
    // Point 0 is not counted. The test for an empty list comes first because 0 less one would wrap
    // to a huge unsigned number.
    line(format("angles %d,%d,%d deg; %zu points", wire.angle_a, wire.angle_b, wire.angle_c,
                wire.points.empty() ? 0 : wire.points.size() - 1));

    // Why the pixel pointed at has its colour, or what the entry pointed at holds.
    y += 4;
    // An entry under the pointer leaves at.pixel empty, so no trace exists and the second case
    // applies; with neither there are just the hints.
    if (trace) {
        for (const std::string& text : colour_trace_lines(*trace))
            line(text, accent);
    } else if (at.entry) {
        for (const std::string& text : palette_entry_lines(machine, session.layers, *at.entry))
            line(text, accent);
    } else {
        line("point at a pixel: why its colour", dim_colour);
        line("point at an entry: its pixels", dim_colour);
    }
}

// The list of the controls, from the one table, over everything.
void draw_help(Painter& p) {
    p.box(0, 0, p.canvas.width, p.canvas.height, 0xFF101010u);
    p.text(8, 4, "study mode: the controls (F1 or ? again to close)", accent);
    const int rows = static_cast<int>(study_controls.size());
    // Rows move closer together when the list would not fit: 20 controls on a canvas 224 high get
    // (224 - 24) / 20 = 10 pixels each instead of 14. The max avoids a division by zero for an
    // empty table.
    const int step = std::min(line_height, (p.canvas.height - 24) / std::max(1, rows));
    int y = 22;
    for (const StudyControl& control : study_controls) {
        p.text(8, y, study_keys_text(control), accent);
        p.text(8 + 12 * 8, y, std::string(control.what), text_colour, p.canvas.width - 4);
        y += step;
    }
}

}  // namespace

// Positions beyond either end are pulled in: the last column gives exactly the span, and the first
// gives frame 1, never 0.
long timeline_frame_at(const StudySession& session, int x) {
    const long span = session.timeline_frames();
    const int clamped = std::clamp(x, 0, screen_width - 1);
    return std::max(1L, clamped * span / (screen_width - 1));
}

// Chooses a whole-number text scale first, then gives the picture the largest room that the panel,
// timeline and status leave.
StudyWindowLayout layout_study_window(int width, int height, bool panel_shown) {
    StudyWindowLayout layout;
    layout.canvas_height = panel_shown ? study_canvas_height : study_bare_canvas_height;
    // The panel's text as large as fits the height, and at most two fifths of the width.
    const int under = layout.canvas_height - study_timeline_y + 1;  // rows under the picture
    // Without the panel the text gets about half the scale that would fill the height, which
    // leaves the rest to the picture.
    int scale = panel_shown
                    ? std::min(height / study_canvas_height, width * 2 / 5 / study_panel_width)
                    : height / (2 * (screen_height + under));
    // In a small window the divisions above give 0, which would make the parts empty and
    // canvas_point divide by zero.
    scale = std::max(1, scale);
    layout.scale = scale;
    const int panel_width = panel_shown ? study_panel_width * scale : 0;
    const int gap = panel_shown ? (study_panel_x - screen_width) * scale : 0;
    // Never narrower than the picture's own size, so in a very small window the layout runs past
    // the edge rather than shrinking further.
    const int left_width = std::max(screen_width, width - panel_width - gap);
    const int status_rows = std::min(study_status_rows, layout.canvas_height - study_status_y);
    const int status_height = status_rows * scale;
    const int timeline_height = (study_status_y - screen_height) * scale;
    const int picture_room = std::max(screen_height, height - timeline_height - status_height);
    // The largest 4:3 rectangle of the room, at its top left.
    int picture_width = left_width;
    // The width is tried first and the height decides if that is too tall: a room of 800 by 500
    // would need 600 rows, so the picture becomes 666 by 500.
    int picture_height = picture_width * shown_aspect_height / shown_aspect_width;
    if (picture_height > picture_room) {
        picture_height = picture_room;
        picture_width = picture_height * shown_aspect_width / shown_aspect_height;
    }
    layout.picture = {0, 0, picture_width, picture_height};
    layout.timeline = {0, picture_height, picture_width, timeline_height};
    layout.status = {0, picture_height + timeline_height, screen_width * scale, status_height};
    // The panel keeps to the window's right edge, unless the picture reaches that far; then it
    // starts a gap to the right of the picture instead of covering it.
    if (panel_shown)
        layout.panel = {std::max(picture_width, width - panel_width - gap) + gap, 0, panel_width,
                        study_canvas_height * scale};
    return layout;
}

std::optional<std::pair<int, int>> canvas_point(const StudyWindowLayout& layout, int x, int y) {
    const StudyWindowLayout& l = layout;
    // The picture is stretched by any ratio, so its position is scaled by proportion, multiplying
    // before dividing to keep precision. Status and panel are enlarged by a whole number and need
    // just a division by it.
    if (l.picture.contains(x, y))
        return std::make_pair((x - l.picture.x) * screen_width / l.picture.width,
                              (y - l.picture.y) * screen_height / l.picture.height);
    // Across, the timeline is as wide as the picture and scales with it; down, it uses the text
    // scale. The two directions therefore differ.
    if (l.timeline.contains(x, y))
        return std::make_pair((x - l.timeline.x) * screen_width / l.timeline.width,
                              screen_height + (y - l.timeline.y) / l.scale);
    if (l.status.contains(x, y))
        return std::make_pair((x - l.status.x) / l.scale,
                              study_status_y + (y - l.status.y) / l.scale);
    if (l.panel.contains(x, y))
        return std::make_pair(study_panel_x + (x - l.panel.x) / l.scale, (y - l.panel.y) / l.scale);
    return std::nullopt;
}

std::optional<int> palette_entry_at(int x, int y) {
    const int column = (x - study_panel_x) / study_palette_cell;
    const int row = (y - study_palette_y) / study_palette_cell;
    // x and y are tested themselves because integer division rounds toward zero: a point one pixel
    // left of the grid would otherwise count as column 0.
    if (x < study_panel_x || y < study_palette_y || column >= 16 || row >= 16)
        return std::nullopt;
    return row * 16 + column;
}

// Rebuilds the canvas from nothing on each call, its size included, so a host must read width and
// height again afterwards.
void draw_study_canvas(const StudySession& session, std::optional<std::pair<int, int>> pointer,
                       StudyCanvas& canvas, std::string_view progress) {
    if (session.playing_on) {
        // Out of study mode: the picture alone, as the live run shows it.
        canvas.width = screen_width;
        canvas.height = screen_height;
        canvas.pixels.assign(static_cast<std::size_t>(canvas.width * canvas.height), black);
        Painter p{canvas};
        draw_picture(p, session.shown(), std::nullopt);
        return;
    }
    // The help takes the whole panel's room, shown or not.
    const bool panel = session.panel_shown || session.help_shown;
    canvas.width = study_canvas_width(panel);
    canvas.height = panel ? study_canvas_height : study_bare_canvas_height;
    canvas.pixels.assign(static_cast<std::size_t>(canvas.width * canvas.height), black);
    Painter p{canvas};
    // Without the panel there is nothing to point at, so no entry dims the rest of the picture.
    const PointedAt at = session.panel_shown ? pointed_at(session, pointer) : PointedAt{};
    // A difference is shown over the frame it was made for; once the machine stands elsewhere, the
    // plain picture returns.
    if (session.difference && session.difference->frame == session.machine().frame())
        draw_difference(p, session.shown(), *session.difference);
    else
        draw_picture(p, session.shown(), at.entry);
    if (session.panel_shown)
        draw_wire(p, session.machine());
    if (session.panel_shown && session.probe) {
        // The probe's pixel framed, itself left as it is.
        const auto [x, y] = *session.probe;
        p.outline(x - 2, y - 2, 5, 5, 0xFFFFFFFFu);
        // The two black pixels, in the middle of the top and bottom edges, keep the white frame
        // visible on a white ground.
        p.pixel(x, y - 2, black);
        p.pixel(x, y + 2, black);
    }
    draw_timeline(p, session);
    // Comes after the picture and the timeline, because it lies over the picture's foot.
    if (pointer && on_timeline(pointer->first, pointer->second))
        draw_thumbnail(p, session, pointer->first);
    draw_status(p, session, progress);
    if (session.panel_shown)
        draw_panel(p, session, at);
    // Has to stay last: it fills the whole canvas and hides what was drawn before.
    if (session.help_shown)
        draw_help(p);
}

}  // namespace intro
