// SPDX-License-Identifier: MIT
// Study mode in the browser: the study machine and its session as a module of their own,
// called by the page's study panel (hosts/web/page/study-panel.js). Nothing here waits, so
// it needs no Asyncify. The panel reads the frame and the heat grid from the module's
// memory and everything else as one line of JSON a call.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apps/intro-web/page_sound_settings.h"
#include "study/colour_trace.h"
#include "study/study_controls.h"
#include "study/study_layers.h"
#include "study/study_session.h"
#include "study/study_sound.h"
#include "study/study_views.h"
#include "timing/machine_clock.h"

namespace {

using namespace intro;

struct Study {
    std::unique_ptr<StudySession> session;
    std::unique_ptr<StudySoundRender> sound;  // once the page has an audio context
    bool sound_restarted = false;
    VideoState shown;
    VideoState thumbnail;  // the timeline's, under the pointer
    HeatView heat;
    std::string text;  // the last JSON handed out
};

Study study;

void append(std::string& out, const char* pattern, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    out += buffer;
}

// A JSON string: the score's strings hold no quotes or backslashes, but nothing is assumed.
void append_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
            continue;
        out += c;
    }
    out += '"';
}

// The page's name of an action (its buttons are named so): the enumerator's own; null past
// the last action.
const char* action_name(StudyAction action) {
    switch (action) {
        case StudyAction::enter_or_leave:
            return "enter_or_leave";
        case StudyAction::play_or_pause:
            return "play_or_pause";
        case StudyAction::frame_back:
            return "frame_back";
        case StudyAction::frame_forward:
            return "frame_forward";
        case StudyAction::second_back:
            return "second_back";
        case StudyAction::second_forward:
            return "second_forward";
        case StudyAction::ten_seconds_back:
            return "ten_seconds_back";
        case StudyAction::ten_seconds_forward:
            return "ten_seconds_forward";
        case StudyAction::to_start:
            return "to_start";
        case StudyAction::slower:
            return "slower";
        case StudyAction::faster:
            return "faster";
        case StudyAction::panel:
            return "panel";
        case StudyAction::save_frame:
            return "save_frame";
        case StudyAction::show_every_layer:
            return "show_every_layer";
        case StudyAction::layer_cube:
            return "layer_cube";
        case StudyAction::layer_heat:
            return "layer_heat";
        case StudyAction::layer_faces:
            return "layer_faces";
        case StudyAction::layer_stars:
            return "layer_stars";
        case StudyAction::layer_logos:
            return "layer_logos";
        case StudyAction::layer_scroller:
            return "layer_scroller";
        case StudyAction::layer_pulse:
            return "layer_pulse";
        case StudyAction::help:
            return "help";
        case StudyAction::play_backwards:
            return "play_backwards";
        case StudyAction::play_forwards:
            return "play_forwards";
        case StudyAction::loop_start:
            return "loop_start";
        case StudyAction::loop_end:
            return "loop_end";
        case StudyAction::loop_clear:
            return "loop_clear";
        case StudyAction::bookmark:
            return "bookmark";
        case StudyAction::next_bookmark:
            return "next_bookmark";
        case StudyAction::previous_bookmark:
            return "previous_bookmark";
        case StudyAction::go_to_typed:
            return "go_to_typed";
        case StudyAction::probe_left:
            return "probe_left";
        case StudyAction::probe_right:
            return "probe_right";
        case StudyAction::probe_up:
            return "probe_up";
        case StudyAction::probe_down:
            return "probe_down";
        case StudyAction::stop_seek:
            return "stop_seek";
        case StudyAction::range_out:
            return "range_out";
        case StudyAction::range_video:
            return "range_video";
        case StudyAction::difference:
            return "difference";
        case StudyAction::split:
            return "split";
    }
    return nullptr;
}

}  // namespace

extern "C" {

// Opens a session from `start_hundredths` after midnight, paused at `frame`.
EMSCRIPTEN_KEEPALIVE int study_open(int start_hundredths, int frame) {
    StudySettings settings;
    settings.start = time_of_day_from_hundredths(start_hundredths);
    study.sound.reset();  // it plays the machine of the session it was made for
    // Opened at the first frame and gone on from there in slices (study_seek_on), so that a
    // far frame shows its progress and a key stops it while the page stays alive.
    study.session = std::make_unique<StudySession>(settings, 1);
    study.session->begin_go_to(frame, true);
    return static_cast<int>(study.session->machine().frame());
}

EMSCRIPTEN_KEEPALIVE int study_frame() {
    return study.session ? static_cast<int>(study.session->machine().frame()) : 0;
}

// The timeline's move: a seek the page runs on in slices (study_seek_on).
EMSCRIPTEN_KEEPALIVE int study_go_to(int frame) {
    study.session->begin_go_to(frame);
    return study_frame();
}

// Runs a seek under way on by up to `frames` frames; 1 while it is still under way. (The page
// times its slices and words the progress itself: the window's runner would cost the module
// a clock and its texts.)
EMSCRIPTEN_KEEPALIVE int study_seek_on(int frames) {
    return study.session->go_on_seeking(frames) ? 0 : 1;
}

// The action of the controls' table by its number; returns what is left to the page: 0
// nothing, 1 leave study mode, 2 save the frame.
EMSCRIPTEN_KEEPALIVE int study_apply(int action) {
    return static_cast<int>(study.session->apply(static_cast<StudyAction>(action)));
}

EMSCRIPTEN_KEEPALIVE int study_advance(double elapsed_ms) {
    study.session->advance(static_cast<std::int64_t>(elapsed_ms * 1e6));
    return study_frame();
}

// Study mode's sound at `rate` samples a second, from the page's settings.
EMSCRIPTEN_KEEPALIVE void study_sound_open(int rate, int voice, int volume, int muted) {
    study.sound = std::make_unique<StudySoundRender>(study.session->machine(), rate,
                                                     sound_from(voice, volume, muted));
}

EMSCRIPTEN_KEEPALIVE void study_sound_set(int voice, int volume, int muted) {
    if (study.sound)
        study.sound->set_sound(sound_from(voice, volume, muted));
}

// The samples new since the last call (see StudySoundRender::update); their count, and
// whether the page drops what it still has queued.
EMSCRIPTEN_KEEPALIVE int study_sound_update(int jumped) {
    if (!study.sound)
        return 0;
    const auto& samples =
        study.sound->update(study.session->playback.sounding(), jumped != 0, study.sound_restarted);
    return static_cast<int>(samples.size());
}

EMSCRIPTEN_KEEPALIVE int study_sound_restarted() {
    return study.sound_restarted ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int study_sound_playing() {
    return study.sound && study.sound->playing() ? 1 : 0;
}

// The samples of the last update, 16-bit.
EMSCRIPTEN_KEEPALIVE const std::int16_t* study_sound_samples() {
    static const std::vector<std::int16_t> none;
    if (!study.sound)
        return none.data();
    return study.sound->last_samples().data();
}

// The frame as shown (hidden layers left out): 64000 indices, then 768 palette bytes.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* study_shown() {
    study.session->update_difference();
    study.shown = study.session->shown();
    static_assert(sizeof(VideoState::screen) + sizeof(VideoState::palette) ==
                  screen_bytes + palette_bytes);
    return study.shown.screen.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* study_shown_palette() {
    return study.shown.palette.data();
}

// For the timeline's thumbnail: the picture of the last snapshot at or before `frame` (at
// study_thumbnail_screen, its palette at study_thumbnail_palette), as the window's shows it.
// Its frame, or 0 when no snapshot is that early.
EMSCRIPTEN_KEEPALIVE int study_thumbnail(int frame) {
    const std::shared_ptr<const MachineSnapshot> near =
        study.session->machine().snapshot_near(frame);
    if (!near)
        return 0;
    study.thumbnail = near->video;
    return static_cast<int>(near->frame);
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* study_thumbnail_screen() {
    return study.thumbnail.screen.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* study_thumbnail_palette() {
    return study.thumbnail.palette.data();
}

// The heat grid's values, row by row, as 16-bit integers; its size is in study_views.
EMSCRIPTEN_KEEPALIVE const std::int16_t* study_heat() {
    study.heat = heat_view(study.session->machine());
    return study.heat.values.data();
}

// The controls' table as JSON: [[key, action number, what it does, second key], ...].
EMSCRIPTEN_KEEPALIVE const char* study_control_table() {
    std::string& out = study.text;
    out = "[";
    for (const StudyControl& control : study_controls) {
        if (out.size() > 1)
            out += ',';
        out += '[';
        append_string(out, control.key);
        append(out, ",%d,", static_cast<int>(control.action));
        append_string(out, control.what);
        out += ',';
        append_string(out, control.also);
        out += ']';
    }
    out += ']';
    return out.c_str();
}

// Leaving study mode plays the run on from the frame shown; back in study mode, paused.
EMSCRIPTEN_KEEPALIVE void study_play_on() {
    study.session->play_on();
}

EMSCRIPTEN_KEEPALIVE void study_back_to_study() {
    study.session->back_to_study();
}

// The difference's pixels (see study/study_difference.h), or null while it is not shown.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* study_difference_pixels() {
    return study.session->difference ? study.session->difference->pixel.data() : nullptr;
}

// A bookmark a link carried, at `frame` (1 or more).
EMSCRIPTEN_KEEPALIVE void study_add_bookmark(int frame) {
    std::vector<long>& marks = study.session->bookmarks;
    const auto at = std::lower_bound(marks.begin(), marks.end(), static_cast<long>(frame));
    if (frame >= 1 && (at == marks.end() || *at != frame))
        marks.insert(at, frame);
}

// The probe at screen pixel (x, y), as a tap sets it.
EMSCRIPTEN_KEEPALIVE void study_set_probe(int x, int y) {
    study.session->set_probe(x, y);
}

// The place to go to, typed in the page's own field one character at a time, then gone to:
// 1 when it named a frame or a time of day, 0 (with a note) when not.
EMSCRIPTEN_KEEPALIVE void study_type_start() {
    study.session->typing = std::string();
}

EMSCRIPTEN_KEEPALIVE void study_type(int character) {
    const char text[2] = {static_cast<char>(character), 0};
    study.session->type(text);
}

EMSCRIPTEN_KEEPALIVE int study_typed_go() {
    return study.session->begin_go_to_typed() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void study_typed_cancel() {
    study.session->cancel_typed();
}

// Everything else the panel shows, as JSON; (x, y) is the pointer's screen pixel, or
// outside the screen for none; `entry` the palette entry pointed at, or -1.
EMSCRIPTEN_KEEPALIVE const char* study_views(int x, int y, int entry) {
    const StudySession& session = *study.session;
    const StudyMachine& machine = session.machine();
    std::string& out = study.text;
    out.clear();
    const ClockView clock = clock_view(machine);
    append(out, "{\"frame\":%ld,\"virtualSeconds\":%.4f,\"timeOfDay\":", clock.frame,
           clock.virtual_seconds);
    append_string(out, time_of_day_text(clock.time_of_day));
    out += ",\"start\":";
    append_string(out, time_of_day_text(machine.settings().start));
    append(out, ",\"sceneTicks\":%ld,\"toNextTick\":%.2f", clock.scene_ticks,
           clock.seconds_to_next_tick);
    append(out, ",\"timeline\":%ld", session.timeline_frames());
    append(out, ",\"paused\":%s,\"speed\":", session.playback.paused ? "true" : "false");
    append_string(out, session.playback.speed().name);
    out += ",\"hidden\":[";
    bool first = true;
    for (int i = 0; i < layer_count; ++i)
        if (session.layers.is_hidden(static_cast<Layer>(i))) {
            out += first ? "" : ",";
            append_string(out, layer_names[static_cast<std::size_t>(i)]);
            first = false;
        }
    const PaletteView palette = palette_view(machine);
    append(out, "],\"dimAmount\":%d,\"pulsed\":[", palette.dim_amount);
    first = true;
    for (int entry = 0; entry < 256; ++entry)
        if (palette.pulsed[static_cast<std::size_t>(entry)]) {
            out += first ? "" : ",";
            append(out, "%d", entry);
            first = false;
        }
    const HeatView heat = heat_view(machine);
    append(out, "],\"heat\":{\"left\":%d,\"top\":%d,\"width\":%d,\"height\":%d}", heat.left,
           heat.top, heat.width, heat.height);
    const MusicView music = music_view(machine);
    append(out, ",\"music\":{\"frequency\":%.2f,\"current\":%d,\"score\":[", music.frequency_hz,
           music.current_string);
    for (std::size_t i = 0; i < music.score.size(); ++i) {
        out += i ? "," : "";
        append_string(out, music.score[i]);
    }
    out += "],\"waiting\":[";
    for (std::size_t i = 0; i < music.waiting.size(); ++i) {
        const QueueEntry& e = music.waiting[i];
        out += i ? "," : "";
        append(out, "[%d,%d,%d]", e.kind, e.duration_ticks, e.divisor);
    }
    const WireView wire = wire_view(machine);
    append(out, "]},\"wire\":{\"angles\":[%d,%d,%d],\"points\":[", wire.angle_a, wire.angle_b,
           wire.angle_c);
    for (std::size_t i = 1; i < wire.points.size(); ++i) {
        out += i > 1 ? "," : "";
        append(out, "[%d,%d]", wire.points[i].x, wire.points[i].y);
    }
    out += "],\"triangles\":[";
    for (std::size_t i = 0; i < wire.triangles.size(); ++i) {
        const auto& t = wire.triangles[i];
        out += i ? "," : "";
        append(out, "[%d,%d,%d]", t[0], t[1], t[2]);
    }
    out += "]}";
    if (const auto pixel = pixel_view(machine, study.shown, x, y)) {
        append(out, ",\"pixel\":{\"x\":%d,\"y\":%d,\"index\":%d,\"rgb6\":[%d,%d,%d],", pixel->x,
               pixel->y, pixel->index, pixel->rgb6[0], pixel->rgb6[1], pixel->rgb6[2]);
        append(out, "\"rgb8\":[%d,%d,%d],\"layer\":", pixel->rgb8[0], pixel->rgb8[1],
               pixel->rgb8[2]);
        if (pixel->layer)
            append_string(out, layer_names[static_cast<std::size_t>(*pixel->layer)]);
        else
            out += "null";
        if (const auto value = heat.at(x, y))
            append(out, ",\"heat\":%d", *value);
        out += "}";
    }
    out += ",\"command\":";
    append_string(out, capture_command_for(machine, "."));
    // Why the pixel pointed at (or the probe's) has its colour, or what the entry holds.
    const bool on_screen = x >= 0 && x < screen_width && y >= 0 && y < screen_height;
    std::vector<std::string> why;
    if (entry >= 0)
        why = palette_entry_lines(machine, session.layers, entry);
    else if (const auto trace = on_screen ? trace_colour(machine, session.layers, x, y)
                                : session.probe
                                    ? trace_colour(machine, session.layers, session.probe->first,
                                                   session.probe->second)
                                    : std::nullopt)
        why = colour_trace_lines(*trace);
    out += ",\"why\":[";
    for (std::size_t i = 0; i < why.size(); ++i) {
        out += i ? "," : "";
        append_string(out, why[i]);
    }
    out += "]";
    if (session.probe)
        append(out, ",\"probe\":[%d,%d]", session.probe->first, session.probe->second);
    // A seek under way: the frame it goes to and the frame it ran on from.
    if (const auto& seek = session.seek())
        append(out, ",\"seek\":[%ld,%ld]", seek->target, seek->started);
    else
        out += ",\"seek\":null";
    append(out, ",\"help\":%s,\"playingOn\":%s,\"backwards\":%s,\"typing\":%s",
           session.help_shown ? "true" : "false", session.playing_on ? "true" : "false",
           session.playback.backwards ? "true" : "false", session.typing ? "true" : "false");
    if (session.looping())
        append(out, ",\"loop\":[%ld,%ld]", *session.loop_a, *session.loop_b);
    // The difference to the frame before (D), its pixels at study_difference_pixels.
    if (session.difference) {
        const DifferenceView& d = *session.difference;
        append(out, ",\"difference\":{\"changed\":%d,\"erased\":%d,\"byLayer\":[", d.changed,
               d.erased);
        for (int i = 0; i < layer_count; ++i)
            append(out, "%s%d", i ? "," : "", d.by_layer[static_cast<std::size_t>(i)]);
        out += "]}";
    }
    // The scene's marks seen so far: [frame, kind] (0 the tune again, 1 a logo's slide, 2 the
    // scroller's message again).
    out += ",\"marks\":[";
    const std::vector<SceneMarkAt> marks = machine.scene_marks();
    for (std::size_t i = 0; i < marks.size(); ++i)
        append(out, "%s[%ld,%d]", i ? "," : "", marks[i].frame, static_cast<int>(marks[i].mark));
    out += "]";
    out += ",\"bookmarks\":[";
    for (std::size_t i = 0; i < session.bookmarks.size(); ++i)
        append(out, "%s%ld", i ? "," : "", session.bookmarks[i]);
    out += "],\"note\":";
    append_string(out, session.note);
    out += "}";
    return out.c_str();
}

// The actions' names in the order of their numbers, as JSON: the numbers study_apply and the
// control table use.
EMSCRIPTEN_KEEPALIVE const char* study_action_names() {
    std::string& out = study.text;
    out = "[";
    for (int number = 0; const char* name = action_name(static_cast<StudyAction>(number));
         ++number) {
        if (number > 0)
            out += ',';
        append_string(out, name);
    }
    out += ']';
    return out.c_str();
}

// The name the shown frame is saved under, as the window saves it.
EMSCRIPTEN_KEEPALIVE const char* study_shown_frame_name() {
    study.text = shown_frame_file_name(study.session->machine().frame(), study.session->layers);
    return study.text.c_str();
}

}  // extern "C"
