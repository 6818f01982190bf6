// SPDX-License-Identifier: MIT
#include "apps/intro/terminal_study.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "apps/intro/study_frame_file.h"
#include "apps/intro/study_range_out.h"
#include "capture/output_file.h"
#include "demo/closing_screen.h"
#include "hosts/live/live_clock.h"
#include "hosts/picture/picture_shape.h"
#include "study/colour_trace.h"
#include "study/study_views.h"

namespace intro {

namespace {

// One retrace of the 70 Hz display, the terminal host's own pace.
constexpr std::int64_t retrace_ns = 1'000'000'000 / 70;
// A seek runs this long between two looks at the keys and a picture of how far it has come.
constexpr std::int64_t seek_slice_ns = 50'000'000;

std::string format(const char* pattern, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// The difference's colours by effect (cube, heat, faces, stars, logos, scroller, pulse), the
// window's, 6 bits a channel.
constexpr std::array<std::array<std::uint8_t, 3>, layer_count> difference_colours{{{63, 16, 16},
                                                                                   {63, 36, 8},
                                                                                   {56, 44, 32},
                                                                                   {24, 40, 63},
                                                                                   {56, 16, 56},
                                                                                   {63, 63, 16},
                                                                                   {16, 63, 16}}};
// Entries the scene never draws with (black in its palette): the terminal's picture of the
// difference shows the changed pixels in them, one an effect, and the erased in the last.
constexpr int first_free_entry = 224;
constexpr int erased_entry = 231;

// The picture the terminal shows: the frame as shown, or with the difference (D) the changed
// pixels in their effect's colour over the frame at a quarter of its brightness.
VideoState terminal_picture(const StudySession& session) {
    VideoState picture = session.shown();
    if (!session.difference || session.difference->frame != session.machine().frame())
        return picture;
    for (std::uint8_t& v : picture.palette)
        v = static_cast<std::uint8_t>(v / 4);
    for (int k = 0; k < layer_count; ++k)
        for (std::size_t c = 0; c < 3; ++c)
            picture.palette[static_cast<std::size_t>(first_free_entry + k) * 3 + c] =
                difference_colours[static_cast<std::size_t>(k)][c];
    for (std::size_t c = 0; c < 3; ++c)
        picture.palette[static_cast<std::size_t>(erased_entry) * 3 + c] = 63;
    for (std::size_t at = 0; at < picture.screen.size(); ++at) {
        const std::uint8_t kind = session.difference->pixel[at];
        if (kind == difference_erased)
            picture.screen[at] = erased_entry;
        else if (kind != difference_unchanged)
            picture.screen[at] = static_cast<std::uint8_t>(first_free_entry + kind);
    }
    return picture;
}

}  // namespace

std::vector<std::string> terminal_study_lines(const StudySession& session, const TerminalSize& size,
                                              const std::string& progress) {
    const StudyMachine& machine = session.machine();
    const ClockView clock = clock_view(machine);
    std::vector<std::string> lines;
    const std::string state = session.playing_on           ? "playing on (F5: study mode)"
                              : session.playback.paused    ? "paused"
                              : session.playback.backwards ? "backwards"
                                                           : "playing";
    lines.push_back(format("frame %ld  %s  %s x%s  F1: keys", clock.frame,
                           time_of_day_text(clock.time_of_day).c_str(), state.c_str(),
                           std::string(session.playback.speed().name).c_str()));
    if (session.playing_on)
        return lines;
    if (!progress.empty()) {
        // One line: the rows are the picture's.
        std::string line = progress;
        std::replace(line.begin(), line.end(), '\n', ' ');
        lines.push_back(line);
    } else if (session.typing)
        lines.push_back("go to (frame or HH:MM:SS.hh): " + *session.typing + "_");
    else
        lines.push_back(session.note);
    if (session.difference) {
        std::string by;
        for (int i = 0; i < layer_count; ++i)
            if (session.difference->by_layer[static_cast<std::size_t>(i)] > 0)
                by += " " + std::string(layer_names[static_cast<std::size_t>(i)]) + " " +
                      std::to_string(session.difference->by_layer[static_cast<std::size_t>(i)]);
        lines.push_back(format("changed since the frame before: %d px, %d erased (white); by",
                               session.difference->changed, session.difference->erased) +
                        by);
    }
    // The rest as the rows allow, leaving the picture at least half of them.
    const int room = size.rows / 2 - static_cast<int>(lines.size());
    std::vector<std::string> more;
    if (session.help_shown) {
        for (const StudyControl& control : study_controls) {
            std::string keys = study_keys_text(control);
            keys.resize(std::max<std::size_t>(keys.size(), 12), ' ');
            more.push_back(keys + std::string(control.what));
        }
    } else if (session.panel_shown) {
        const MusicView music = music_view(machine);
        const WireView wire = wire_view(machine);
        more.push_back(format("virtual time %.3f s  ticks %ld, next in %.2f s  pulse %d",
                              clock.virtual_seconds, clock.scene_ticks, clock.seconds_to_next_tick,
                              machine.scene().dim_amount));
        more.push_back(
            music.frequency_hz > 0
                ? format("tone %.1f Hz  queue %zu  angles %d,%d,%d deg", music.frequency_hz,
                         music.waiting.size(), wire.angle_a, wire.angle_b, wire.angle_c)
                : format("tone off  queue %zu  angles %d,%d,%d deg", music.waiting.size(),
                         wire.angle_a, wire.angle_b, wire.angle_c));
        if (session.probe)
            if (const auto trace = trace_colour(machine, session.layers, session.probe->first,
                                                session.probe->second))
                for (const std::string& line : colour_trace_lines(*trace))
                    more.push_back(line);
    }
    for (int i = 0; i < room && i < static_cast<int>(more.size()); ++i)
        lines.push_back(more[static_cast<std::size_t>(i)]);
    return lines;
}

// Opened at the first frame and gone on from there as a seek in slices (run), so that a far
// frame shows its progress and stops at once when asked.
TerminalStudy::TerminalStudy(const TerminalStudyOptions& options)
    : options_(options), session_(options.settings, 1) {}

std::string TerminalStudy::progress() const {
    return session_.seeking() ? seek_slices_.progress_text() : std::string();
}

void TerminalStudy::seek_begun() {
    seek_slices_.begin(monotonic_ns());
}

void TerminalStudy::save() {
    try {
        const std::string path = save_shown_frame(session_, options_.save_folder);
        reports_.push_back("saved " + path);
        if (session_.layers.all_shown())
            reports_.push_back("  the same frame: " +
                               capture_command_for(session_.machine(), options_.save_folder));
        session_.note = "saved " + path;
    } catch (const OutputError& error) {
        reports_.push_back(error.what());
        session_.note = "not saved: " + std::string(error.what());
    }
}

void TerminalStudy::finish_range_out() {
    const std::vector<std::string> report = range_out_->report();
    reports_.insert(reports_.end(), report.begin(), report.end());
    session_.note = report.front();
    range_out_.reset();
}

bool TerminalStudy::key(const Key& key) {
    const std::optional<std::string> name = study_key_name(key);
    if (!name)
        return true;
    if (session_.typing) {
        // The place being typed takes the keys; Escape gives it up rather than ending.
        if (*name == "Enter") {
            if (session_.begin_go_to_typed())
                seek_begun();
        } else if (*name == "Escape")
            session_.cancel_typed();
        else if (*name == "Backspace")
            session_.erase_typed();
        else
            session_.type(std::string(1, static_cast<char>(key.code)));
        return true;
    }
    if (*name == "Escape")
        return false;
    const std::optional<StudyAction> action = study_action_of_key(*name);
    if (!action)
        return true;
    if (session_.playing_on) {
        // Playing on, as the live run: F5 comes back; the other keys are dropped.
        if (*action == StudyAction::enter_or_leave)
            session_.back_to_study();
        return true;
    }
    if (*action == StudyAction::stop_seek)
        save_on_arrival_ = false;
    const StudyHostTask task = session_.apply(*action);
    switch (task) {
        case StudyHostTask::leave:
            session_.play_on();
            break;
        case StudyHostTask::save_frame:
            // S during a seek saves the frame it goes to, once there.
            if (session_.seeking())
                save_on_arrival_ = true;
            else
                save();
            break;
        case StudyHostTask::range_out:
        case StudyHostTask::range_video:
            if (range_out_)
                finish_range_out();  // E or V again stops it
            else
                range_out_ = start_range_out(session_, task, options_.save_folder);
            break;
        case StudyHostTask::none:
            break;
    }
    return true;
}

int TerminalStudy::run(Platform& platform) {
    VideoState shown = session_.shown();
    shown.mode = DisplayMode::graphics_320x200;
    platform.open_display(shown);
    platform.set_display_mode(DisplayMode::graphics_320x200);
    session_.begin_go_to(options_.frame, true);
    seek_begun();
    if (options_.sound)
        sound_ =
            std::make_unique<StudyWindowSound>(session_.machine(), options_.sound_settings, true);
    for (bool going = true; going;) {
        Key key;
        const long before = session_.machine().frame();
        while (going && platform.take_key(key))
            going = this->key(key);
        if (!going)
            break;
        if (session_.machine().frame() != before || session_.seeking())
            jumped_ = true;
        if (session_.seeking()) {
            if (seek_slices_.run(session_, seek_slice_ns, monotonic_ns)) {
                // The frame reached so far, its progress in the status line, and a look at
                // the keys. (How long it takes is said there: standard error waits until
                // the terminal is given back.)
                const VideoState next = session_.shown();
                shown.screen = next.screen;
                shown.palette = next.palette;
                platform.wait_retrace();
                continue;
            }
            if (save_on_arrival_)
                save();
            save_on_arrival_ = false;
            jumped_ = true;
        }
        // A jump starts the sound again from the frame jumped to, before playing on.
        if (sound_ && jumped_)
            sound_->update(session_.playback.sounding(), true);
        jumped_ = false;
        session_.update_difference();
        const VideoState next = terminal_picture(session_);
        shown.screen = next.screen;
        shown.palette = next.palette;
        // A frame of the scene is two retraces; the host sends the picture at every second.
        platform.wait_retrace();
        platform.wait_retrace();
        if (sound_ && options_.current_sound) {
            const SoundSettings now = options_.current_sound();
            const SoundSettings& was = options_.sound_settings;
            if (now.voice != was.voice || now.volume != was.volume || now.muted != was.muted) {
                options_.sound_settings = now;
                sound_->set_sound(now);
            }
        }
        const long loop_jumps = session_.loop_jumps;
        session_.advance(2 * retrace_ns);
        if (sound_)
            sound_->update(session_.playback.sounding(), session_.loop_jumps != loop_jumps);
        if (range_out_) {
            if (range_out_->step(4))
                session_.note = range_out_->progress_note();
            else
                finish_range_out();
        }
    }
    // ESC or an end asked from outside (Ctrl-C, a signal): the closing screen, as the scene's.
    TextConsole console;
    reset_text_screen(console);
    write_closing_screen(console);
    platform.set_display_mode(DisplayMode::text);
    platform.show_text_console(console);
    platform.shutdown();
    return 0;
}

}  // namespace intro
