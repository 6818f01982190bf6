// SPDX-License-Identifier: MIT
#include "hosts/web/web_host.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <string>

#include "hosts/common/code_page.h"
#include "hosts/common/host_keys.h"
#include "hosts/common/program_keys.h"
#include "timing/display_cadence.h"
#include "timing/machine_clock.h"

// The page's side of the host: Module.introPage, given by hosts/web/page/bridge.js when the
// player creates the module. Pointers are offsets into the module's memory.

// clang-format off
EM_JS(double, page_now_ms, (), {
    return performance.now();
});
EM_JS(void, page_local_time, (int* fields), {
    const d = new Date();
    HEAP32.set([d.getHours(), d.getMinutes(), d.getSeconds(), d.getMilliseconds()], fields >> 2);
});
EM_ASYNC_JS(void, page_sleep_ms, (double ms), {
    await Module.introPage.sleep(ms);
});
EM_JS(void, page_moment, (void* out), {
    Module.introPage.moment(out);
});
EM_JS(void, page_started, (double hundredths), {
    Module.introPage.started(hundredths);
});
EM_JS(void, page_seeking, (int on), {
    Module.introPage.seeking(on !== 0);
});
EM_JS(int, page_held, (), {
    return Module.introPage.hold() ? 1 : 0;
});
EM_ASYNC_JS(void, page_hold, (), {
    await Module.introPage.hold();
});
EM_JS(int, page_open_display, (const void* screen, const void* palette, const void* blanked,
                               const void* levels, double origin_ms), {
    return Module.introPage.openDisplay(screen, palette, blanked, levels, origin_ms) ? 1 : 0;
});
EM_JS(void, page_set_code_page, (const std::uint16_t* characters), {
    Module.introPage.setCodePage(characters);
});
EM_JS(void, page_set_text_colours, (const std::uint8_t* rgb), {
    Module.introPage.setTextColours(rgb);
});
EM_JS(void, page_set_display_mode, (int graphics), {
    Module.introPage.setDisplayMode(graphics !== 0);
});
EM_JS(void, page_frame_finished, (double retrace), {
    Module.introPage.frameFinished(retrace);
});
EM_JS(void, page_clock_origin, (double origin_ms), {
    Module.introPage.clockOrigin(origin_ms);
});
EM_JS(void, page_show_text, (const void* cells, int cursor_row, int cursor_column), {
    Module.introPage.showText(cells, cursor_row, cursor_column);
});
EM_JS(void, page_key_taken, (int code, int scan), {
    Module.introPage.keyTaken(code, scan);
});
EM_JS(int, page_sound_available, (), {
    return Module.introPage.soundAvailable() ? 1 : 0;
});
EM_JS(void, page_send_entries, (const void* bytes, int entries), {
    Module.introPage.sendEntries(bytes, entries);
});
EM_JS(void, page_hand_over, (const void* bytes, int entries, double entries_sent_before,
                            int started, int ticks_left, int speaker_on, int divisor), {
    Module.introPage.handOver(bytes, entries, entries_sent_before, {
        started: started !== 0, ticksLeft: ticks_left, speakerOn: speaker_on !== 0, divisor
    });
});
EM_JS(void, page_stop_sound, (), {
    Module.introPage.stopSound();
});
EM_JS(void, page_speaker_report, (void* out), {
    Module.introPage.speakerReport(out);
});
EM_JS(void, page_program_ended, (), {
    Module.introPage.programEnded();
});
// clang-format on

namespace intro {

namespace {

// Seeking runs this long at most before the browser has its turn.
constexpr double seek_breath_ms = 25;

// The fatal report's wait for a key: a short pause first, then the keys looked at this often.
constexpr double key_pause_ms = 500;
constexpr double key_poll_ms = 20;
// What the program yields while the audio side runs the timer: about one tick.
const double tick_period_ms = ms_from_ns(tick_time_ns(1));

// The local time now, as the system clock shows it, to the hundredth.
TimeOfDay local_time() {
    int fields[4] = {};
    page_local_time(fields);
    return time_of_day_reading(fields[0], fields[1], fields[2],
                               static_cast<std::int64_t>(fields[3]) * 1'000'000);
}

// The host of this module's run, which the page's keydowns go to (page_key_down): the page
// calls in with no way to name it, and a module runs one program.
WebHost* keys_host = nullptr;

// A keydown's KeyboardEvent.code and KeyboardEvent.key as the page writes them (UTF-8, each
// zero-ended within its row; page_key_text).
constexpr std::size_t key_text_size = 64;
char key_text[2][key_text_size];

std::string_view key_text_row(int row) {
    const char* text = key_text[row];
    std::size_t length = 0;
    while (length < key_text_size && text[length] != '\0')
        ++length;
    return {text, length};
}

}  // namespace

WebHost::WebHost() : clock_origin_ms_(page_now_ms()) {
    keys_host = this;
    // The text screen's characters, by code, and its colours, by attribute, as 8-bit red,
    // green and blue.
    page_set_code_page(code_page_characters().data());
    std::array<std::uint8_t, 3 * 16> colours{};
    for (std::size_t k = 0; k < text_colours.size(); ++k) {
        for (std::size_t c = 0; c < 3; ++c)
            colours[3 * k + c] = six_bit_to_eight(text_colours[k][c]);
    }
    page_set_text_colours(colours.data());
    std::int32_t moment[2] = {-1, 0};  // start in hundredths (-1: now), frame (0: none)
    page_moment(moment);
    start_ = moment[0] >= 0 ? time_of_day_from_hundredths(moment[0]) : local_time();
    page_started(static_cast<double>(hundredths_since_midnight(start_)));
    if (moment[1] > 0) {
        seek_.emplace(start_);
        seek_frame_ = moment[1];
        last_breath_ms_ = page_now_ms();
        page_seeking(1);
    }
}

std::int64_t WebHost::elapsed_ns() const {
    return ns_from_ms(page_now_ms() - clock_origin_ms_);
}

bool WebHost::open_display(const VideoState& video) {
    return page_open_display(video.screen.data(), video.palette.data(), &video.blanked,
                             six_bit_levels.data(), clock_origin_ms_) != 0;
}

void WebHost::set_display_mode(DisplayMode mode) {
    page_set_display_mode(mode == DisplayMode::graphics_320x200 ? 1 : 0);
}

void WebHost::wait_retrace() {
    if (seeking()) {
        seek_->wait_retrace(player_, no_tick_observer);
        breathe_while_seeking();
        return;
    }
    // Every host's retrace rule (docs/clock.md). Late, the program goes on at once, but
    // the page still has its turn: the program runs on the page's own thread.
    const RetraceWait wait = next_retrace(retraces_, elapsed_ns());
    if (!wait.sleep) {
        yield_for(0);
        return;
    }
    // A timer may wake a little early; the wait holds until the retrace has ended.
    for (std::int64_t now_ns = elapsed_ns(); now_ns < wait.until_ns; now_ns = elapsed_ns())
        yield_for(ms_from_ns(wait.until_ns - now_ns));
}

void WebHost::frame_finished() {
    // The retrace met last: the page keeps its frames on the display's refreshes by it.
    page_frame_finished(static_cast<double>(retraces_.last_met));
    ++frames_finished_;
    if (seeking()) {
        if (frames_finished_ < seek_frame_)
            return;
        end_seek();
    }
    hold_while_paused();
}

void WebHost::end_seek() {
    // The real clock takes over where the virtual one stands, and the page's timer where
    // the virtual ticks left off; the audio side takes the music at the next look.
    clock_origin_ms_ = page_now_ms() - ms_from_ns(seek_->now_ns());
    page_clock_origin(clock_origin_ms_);
    // The retraces the virtual run met are met: the next wait is for the one after.
    retraces_.last_met = retraces_ended(elapsed_ns());
    own_timer_.start(elapsed_ns(), seek_->ticks_run());
    seek_.reset();
    page_seeking(0);
}

void WebHost::hold_while_paused() {
    if (page_held() == 0)
        return;
    const double from = page_now_ms();
    page_hold();
    clock_origin_ms_ += page_now_ms() - from;
    page_clock_origin(clock_origin_ms_);
}

void WebHost::breathe_while_seeking() {
    if (page_now_ms() - last_breath_ms_ < seek_breath_ms)
        return;
    page_sleep_ms(0);
    last_breath_ms_ = page_now_ms();
}

TimeOfDay WebHost::time_of_day() {
    if (seeking())
        return seek_->time_of_day();
    // Whole hundredths since the start, as every host reads the time of day.
    return time_of_day_after(start_,
                             elapsed_ns() / (nanoseconds_per_second / hundredths_per_second));
}

WebHost::~WebHost() {
    if (keys_host == this)
        keys_host = nullptr;
}

void WebHost::press(Key key) {
    keys_.push(key);
}

bool WebHost::take_key(Key& key) {
    if (seeking())
        return false;  // keys made while seeking wait for the moment
    if (!keys_.pop(key))
        return false;
    page_key_taken(key.code, key.scan);
    return true;
}

void WebHost::attach_music_player(MusicPlayer& player) {
    player_ = &player;
}

void WebHost::lock_timer() {
    ++timer_locks_;
}

void WebHost::unlock_timer() {
    if (timer_locks_ > 0 && --timer_locks_ == 0 && !seeking())
        send_queued_entries();
}

void WebHost::wait_timer_tick() {
    if (seeking()) {
        seek_->wait_timer_tick(player_, no_tick_observer);
        breathe_while_seeking();
        return;
    }
    if (!own_timer_.running()) {
        // The audio side runs the ticks; its report comes in during the pause.
        yield_for(tick_period_ms);
        return;
    }
    // The wait ends with a tick here, or when the audio side takes the timer back.
    const std::int64_t before = own_timer_.ticks_run();
    while (own_timer_.running() && own_timer_.ticks_run() == before)
        yield_for(ms_from_ns(std::max<std::int64_t>(own_timer_.next_tick_ns() - elapsed_ns(), 0)));
}

void WebHost::show_text_console(const TextConsole& console) {
    static_assert(sizeof(TextCell) == 2 && sizeof(console.cells) == 2 * 80 * 25,
                  "the page reads the cells as character and attribute bytes, row by row");
    // A pending wrap (column 81) shows the cursor in column 80.
    page_show_text(console.cells.data(), console.cursor_row,
                   std::min(console.cursor_column, TextConsole::columns));
}

void WebHost::wait_for_key_if_interactive() {
    yield_for(key_pause_ms);
    keys_ = KeyBuffer{};
    Key key;
    while (!keys_.pop(key))
        yield_for(key_poll_ms);
}

void WebHost::shutdown() {
    if (ended_)
        return;
    ended_ = true;
    page_stop_sound();
    page_program_ended();
}

void WebHost::yield_for(double ms) {
    page_sleep_ms(ms);
    follow_music();
}

void WebHost::follow_music() {
    if (player_ == nullptr || ended_)
        return;
    const bool sound = page_sound_available() != 0;
    if (!own_timer_.running() && !sound) {
        // No sound (none could be had, or the audio clock stands still): the host becomes
        // the timer, from where the audio side's last report left the player. The program's
        // queue still holds all that the audio side had not taken.
        take_speaker_report();
        page_stop_sound();
        forget_sent_entries(mirror_);
        own_timer_.start(elapsed_ns(), own_timer_.ticks_run());
    } else if (own_timer_.running() && sound) {
        // The audio clock moves again: the ticks due so far run here, then the audio side
        // takes the player over as it stands, queue and all.
        own_timer_.run_due(player_, elapsed_ns());
        own_timer_.stop();
        hand_music_back();
        return;
    }
    if (own_timer_.running()) {
        own_timer_.run_due(player_, elapsed_ns());
        return;
    }
    take_speaker_report();
}

void WebHost::take_speaker_report() {
    std::int32_t report[3] = {0, 0, 0};  // entries taken, ticks left, running
    page_speaker_report(report);
    apply_speaker_report(*player_, mirror_, SpeakerReport{report[0], report[1], report[2] != 0});
}

void WebHost::hand_music_back() {
    const Handover handover = handover_to_audio(*player_, mirror_);
    page_hand_over(handover.entries.bytes.data(), handover.entries.entries,
                   static_cast<double>(handover.entries_sent_before),
                   handover.state.started ? 1 : 0, handover.state.ticks_left,
                   handover.state.tone.speaker_on ? 1 : 0, handover.state.tone.divisor);
}

void WebHost::send_queued_entries() {
    if (player_ == nullptr || own_timer_.running() || ended_)
        return;
    const AudioMessage message = message_after_unlock(*player_, mirror_);
    if (message.stop)
        page_stop_sound();
    if (message.entries.entries > 0)
        page_send_entries(message.entries.bytes.data(), message.entries.entries);
}

}  // namespace intro

extern "C" {

// Where the page writes a keydown's KeyboardEvent.code (the first row) and KeyboardEvent.key
// (the second), each zero-ended, before it calls page_key_down.
EMSCRIPTEN_KEEPALIVE char* page_key_text() {
    return &intro::key_text[0][0];
}

// The scene's frames a second: one frame every two retraces of the display's 70 (the
// capture's frames, and the player's currentTime, count them so).
EMSCRIPTEN_KEEPALIVE int page_frames_per_second() {
    return static_cast<int>(intro::retraces_per_second / intro::retraces_per_frame);
}

// A keydown for the program, its code and key written at page_key_text, with its modifiers
// (1 Ctrl, 2 Shift, 4 Alt without AltGraph, 8 Num Lock): the shared key rule makes it the
// program's key, kept in the keyboard buffer. 1 when it made a key, 0 when it made none.
EMSCRIPTEN_KEEPALIVE int page_key_down(int modifiers) {
    intro::WebKeyDown down;
    down.code = intro::key_text_row(0);
    down.key = intro::key_text_row(1);
    down.ctrl = (modifiers & 1) != 0;
    down.shift = (modifiers & 2) != 0;
    down.alt = (modifiers & 4) != 0;
    down.num_lock = (modifiers & 8) != 0;
    const std::optional<intro::Key> key = intro::key_of_web_key_down(down);
    if (!key)
        return 0;
    if (intro::keys_host != nullptr)
        intro::keys_host->press(*key);
    return 1;
}

// The host's key a keydown is (its code written at page_key_text; modifiers as
// page_key_down's), by the rule of every host (hosts/common/host_keys.h): -1 for none, else
// its kind (0 fullscreen, 1 study mode, 2 a sound key, 3 the scaling) + 4 * the sound key's
// control + 64 when the press acts (a held key's repeat acts for the volume keys only); the
// CRT look's key (F4) is 128, + 64 when it acts.
EMSCRIPTEN_KEEPALIVE int page_host_key(int modifiers, int repeat) {
    const std::optional<intro::HostKey> key =
        intro::host_key_of_web_code(intro::key_text_row(0), (modifiers & 4) != 0);
    if (!key)
        return -1;
    if (key->kind == intro::HostKeyKind::look)
        return 128 + (intro::host_key_acts(*key, repeat != 0) ? 64 : 0);
    return static_cast<int>(key->kind) + 4 * static_cast<int>(key->control) +
           (intro::host_key_acts(*key, repeat != 0) ? 64 : 0);
}

}  // extern "C"
