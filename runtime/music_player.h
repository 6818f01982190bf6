// SPDX-License-Identifier: MIT
// The background music player: music-macro strings become timed entries in a small ring
// queue; player_tick, run by the host at 1193182/2048 ticks a second, takes them out and
// sets the speaker's tone.
//
// Threads: play_music and music_queue_count run on the program's thread; player_tick runs
// where the host's timer is (the audio callback on the desktop). Queuing an entry holds the
// timer off through Platform::lock_timer, the way the original masked the timer interrupt.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace intro {

class Platform;

inline constexpr double pit_clock_hz = 1193182.0;
inline constexpr int player_tick_divisor = 2048;  // one player tick = 2048 PIT periods
inline constexpr std::uint16_t silent_divisor = 18;

enum class Articulation : std::uint8_t { normal, legato, staccato };

struct MusicSettings {
    int octave = 4;          // 0..6
    int default_length = 4;  // 1..64
    int tempo = 120;         // 32..255 quarter notes a minute
    Articulation articulation = Articulation::normal;
    bool background = false;
};

struct QueueEntry {
    std::uint8_t kind = 0;  // 1 note or rest, 0 gap after a note
    std::uint16_t duration_ticks = 0;
    std::uint16_t divisor = 0;
};

// The tone generator and the speaker gate as player_tick leaves them.
struct ToneState {
    bool speaker_on = false;
    std::uint16_t divisor = 0;

    friend bool operator==(const ToneState&, const ToneState&) = default;
};

struct MusicPlayer {
    static constexpr int queue_bytes = 192;
    static constexpr int entry_bytes = 5;
    static constexpr int accept_limit_bytes = 187;  // an entry is accepted up to this fill

    MusicSettings settings;

    // The ring: written by play_music, read by player_tick, guarded by the timer lock.
    std::array<std::uint8_t, queue_bytes> queue{};
    int write_position = 0;
    int read_position = 0;
    int bytes_used = 0;

    // Read without the lock by the program (music_queue_count) and the waits.
    std::atomic<int> notes_waiting{0};
    std::atomic<int> ticks_left{0};
    std::atomic<bool> started{false};

    ToneState tone;  // written by player_tick, start_player and stop_player
};

// Parse `text` and queue its entries; "Illegal function call" (error 5) on bad notation,
// with the entries queued before the error left queued. Waits (through the platform) for
// room when the queue is full and, in foreground mode, for the queue to drain.
void play_music(MusicPlayer& player, Platform& platform, std::string_view text);

// Notes and rests waiting, not counting the one sounding. One atomic load.
inline int music_queue_count(const MusicPlayer& player) {
    return player.notes_waiting.load(std::memory_order_relaxed);
}

// One timer tick. Returns the entry taken in this tick, if one was. The caller holds the
// timer (it is the timer), so it must not be called with Platform::lock_timer held elsewhere.
std::optional<QueueEntry> player_tick(MusicPlayer& player);

void start_player(MusicPlayer& player, Platform& platform);
// Empties the queue, zeroes the counters, switches the speaker off. Called from
// player_tick when the queue runs dry (timer held already) and at program end.
void stop_player(MusicPlayer& player);

}  // namespace intro
