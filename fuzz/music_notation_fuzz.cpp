// SPDX-License-Identifier: MIT
// Fuzz target of the music notation: any strings handed to play_music one after another,
// with the settings carried from one to the next as in the scene.
//
// Input: byte 0 holds flags (bit 0: the strings run in background mode, "MB" before the
// first; otherwise the player starts in foreground mode and its waits are exercised); the
// rest is cut at line feeds into the strings.
//
// The platform's timer runs the player whenever play_music waits, skipping the ticks of the
// entry that sounds, so a wait for room or for the queue to drain ends after as many waits
// as there are entries; a wait that never ends is caught by a bound. After every string
// the queue must be whole: its byte count a multiple of an entry, its positions agreeing
// with the count, every entry of kind 0 or 1 with a duration and an audible or silent
// divisor, the notes counted exactly; the settings in their ranges; in foreground mode at
// most the last note left; and a failure only ever "Illegal function call".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "runtime/music_player.h"
#include "runtime/runtime_error.h"

namespace {

using intro::MusicPlayer;

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

class DrainingPlatform : public intro::Platform {
  public:
    explicit DrainingPlatform(MusicPlayer& player) : player_(player) {}

    bool open_display(const intro::VideoState&) override { return false; }
    void set_display_mode(intro::DisplayMode) override {}
    void wait_retrace() override {}
    intro::TimeOfDay time_of_day() override { return {}; }
    bool take_key(intro::Key&) override { return false; }
    void attach_music_player(MusicPlayer&) override {}
    void show_text_console(const intro::TextConsole&) override {}

    void lock_timer() override {
        check(lock_depth_ == 0);
        ++lock_depth_;
    }
    void unlock_timer() override {
        check(lock_depth_ == 1);
        --lock_depth_;
    }
    void wait_timer_tick() override {
        check(lock_depth_ == 0);
        // Each wait takes at least one entry, and the queue holds at most 38: a wait loop
        // that runs far past that has stopped making progress.
        check(++waits_ < 1'000'000);
        // Time passes until the sounding entry has one tick left; this tick ends it.
        if (player_.ticks_left.load(std::memory_order_relaxed) > 1)
            player_.ticks_left.store(1, std::memory_order_relaxed);
        intro::player_tick(player_);
    }

    void start_string() { waits_ = 0; }
    bool unlocked() const { return lock_depth_ == 0; }

  private:
    MusicPlayer& player_;
    int lock_depth_ = 0;
    long waits_ = 0;
};

void check_queue(const MusicPlayer& player) {
    const int used = player.bytes_used;
    check(used >= 0 && used <= MusicPlayer::queue_bytes);
    check(used % MusicPlayer::entry_bytes == 0);
    check((player.read_position + used) % MusicPlayer::queue_bytes == player.write_position);
    int notes = 0;
    int at = player.read_position;
    auto next = [&] {
        const int byte = player.queue[static_cast<std::size_t>(at)];
        at = (at + 1) % MusicPlayer::queue_bytes;
        return byte;
    };
    for (int i = 0; i < used; i += MusicPlayer::entry_bytes) {
        const int kind = next();
        const int duration = next() | next() << 8;
        const int divisor = next() | next() << 8;
        check(kind == 0 || kind == 1);
        check(duration >= 1);
        check(divisor >= intro::silent_divisor);
        check(kind == 1 || divisor == intro::silent_divisor);
        notes += kind;
    }
    check(player.notes_waiting.load() == notes);
    check(player.ticks_left.load() >= 0);
    check(player.started.load() || player.ticks_left.load() == 0);

    const intro::MusicSettings& s = player.settings;
    check(s.octave >= 0 && s.octave <= 6);
    check(s.default_length >= 1 && s.default_length <= 64);
    check(s.tempo >= 32 && s.tempo <= 255);
}

void play_and_check(MusicPlayer& player, DrainingPlatform& platform, std::string_view text) {
    platform.start_string();
    bool failed = false;
    try {
        intro::play_music(player, platform, text);
    } catch (const intro::RuntimeError& error) {
        check(error.code() == intro::ErrorCode::illegal_function_call);
        failed = true;
    }
    check(platform.unlocked());
    check_queue(player);
    if (!failed && !player.settings.background) {
        check(player.notes_waiting.load() <= 1);
        check(player.ticks_left.load() <= 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const bool background = (data[0] & 1) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    MusicPlayer player;
    DrainingPlatform platform(player);
    if (background)
        play_and_check(player, platform, "MB");
    for (;;) {
        const std::size_t cut = rest.find('\n');
        play_and_check(player, platform, rest.substr(0, cut));
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut + 1);
    }
    // The program's end: whatever is queued goes at once.
    platform.lock_timer();
    intro::stop_player(player);
    platform.unlock_timer();
    check_queue(player);
    check(player.notes_waiting.load() == 0 && !player.started.load());
    return 0;
}
