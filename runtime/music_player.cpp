// SPDX-License-Identifier: MIT
#include "runtime/music_player.h"

#include <algorithm>

#include "platform/platform.h"
#include "runtime/music_notation.h"
#include "runtime/runtime_error.h"

namespace intro {
namespace {

// Shares the error code that the notation reader raises, so a caller can't tell a bad command here
// from a bad number there.
[[noreturn]] void bad_notation() {
    raise_error(ErrorCode::illegal_function_call);
}

// Entries are 5 bytes and the ring is 192, not a multiple of 5, so an entry may straddle the end;
// wrapping after each byte, here and in get_byte, keeps it whole.
void put_byte(MusicPlayer& player, std::uint8_t byte) {
    player.queue[static_cast<std::size_t>(player.write_position)] = byte;
    player.write_position = (player.write_position + 1) % MusicPlayer::queue_bytes;
}

std::uint8_t get_byte(MusicPlayer& player) {
    const std::uint8_t byte = player.queue[static_cast<std::size_t>(player.read_position)];
    player.read_position = (player.read_position + 1) % MusicPlayer::queue_bytes;
    return byte;
}

// Writes one entry unless the queue is full. The caller holds the timer.
bool try_queue(MusicPlayer& player, const QueueEntry& entry) {
    // The fill grows in steps of 5: at 185 an entry still fits and makes 190, and at 190 the next
    // is refused, so 38 entries are the most. Fullness must come from bytes_used, since equal
    // positions alone would not tell it from emptiness.
    if (player.bytes_used > MusicPlayer::accept_limit_bytes)
        return false;
    // The order is kind, ticks low then high, divisor low then high; player_tick reads the bytes
    // back in the same order, so change both together.
    put_byte(player, entry.kind);
    put_byte(player, static_cast<std::uint8_t>(entry.duration_ticks & 0xFF));
    put_byte(player, static_cast<std::uint8_t>(entry.duration_ticks >> 8));
    put_byte(player, static_cast<std::uint8_t>(entry.divisor & 0xFF));
    put_byte(player, static_cast<std::uint8_t>(entry.divisor >> 8));
    player.bytes_used += MusicPlayer::entry_bytes;
    if (entry.kind == 1)
        player.notes_waiting.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// One parse of a music string: the player, the platform, and whether it queued anything.
struct Playing {
    MusicPlayer& player;
    Platform& platform;
    bool queued_any = false;

    // Queues one entry, waiting for the player to make room when the queue is full.
    void queue(std::uint8_t kind, int units, std::uint16_t divisor) {
        const QueueEntry entry{kind, duration_ticks(units), divisor};
        // The lock covers one attempt only. Waiting with it held would keep player_tick from
        // draining the ring, and the loop would never end.
        for (;;) {
            platform.lock_timer();
            const bool accepted = try_queue(player, entry);
            platform.unlock_timer();
            if (accepted) {
                queued_any = true;
                return;
            }
            // A string too long for the ring fills it before play_music reaches its own start; a
            // player that isn't started removes nothing, so it must be started here before
            // waiting.
            if (!player.started.load(std::memory_order_relaxed))
                start_player(player, platform);
            platform.wait_timer_tick();
        }
    }

    // A rest is queued as kind 1, so it counts as a waiting note, but it carries the silent
    // divisor; the speaker gate stays on throughout.
    void rest(int length, int dots) {
        queue(1, duration_units(player.settings.tempo, length, dots), silent_divisor);
    }

    void note(int semitone, int octave, int length, int dots) {
        const std::uint16_t divisor = tone_divisor(note_frequency(semitone, octave));
        const int units = duration_units(player.settings.tempo, length, dots);
        int sounding = units;
        int gap = 0;
        switch (player.settings.articulation) {
            case Articulation::legato:
                break;
            case Articulation::normal:
                // A quarter note at tempo 120 has 96000 / (120 * 4) = 200 units: 175 sounding and
                // 25 of gap, or 150 and 50 in staccato. Both divisions round down, so the two
                // parts may add up to slightly less than the whole.
                sounding = std::max(units * 7 / 8, 1);
                gap = units / 8;
                break;
            case Articulation::staccato:
                sounding = std::max(units * 3 / 4, 1);
                gap = units / 4;
                break;
        }
        // Gaps are queued as kind 0 and stay out of notes_waiting. A gap rounded down to nothing
        // is skipped, as an entry of zero ticks would still occupy the player until its next tick.
        queue(1, sounding, divisor);
        if (gap > 0)
            queue(0, gap, silent_divisor);
    }
};

// C D E F G A B as semitones of the octave, indexed from A.
constexpr int letter_semitone[7] = {10, 12, 1, 3, 5, 6, 8};

// Reads the accidental, then the length, then the dots, the one order accepted after a letter.
void play_note_letter(Playing& playing, NotationReader& reader, char letter) {
    int semitone = letter_semitone[letter - 'A'];
    const char accidental = reader.peek();
    if (accidental == '#' || accidental == '+') {
        reader.take();
        // B is semitone 12 and C is 1, so raising B or lowering C would leave the 1..12 that
        // note_frequency indexes its table with. E sharp and F flat are refused too.
        if (letter == 'B' || letter == 'E')
            bad_notation();
        ++semitone;
    } else if (accidental == '-') {
        reader.take();
        if (letter == 'C' || letter == 'F')
            bad_notation();
        --semitone;
    }
    MusicSettings& settings = playing.player.settings;
    int length = reader.optional_length();
    if (length > 64)
        bad_notation();
    // Both a missing length (-1) and an explicit 0 mean the default. Because the reader keeps only
    // the low eight bits, "C256" also arrives as 0.
    if (length <= 0)
        length = settings.default_length;
    const int dots = reader.dots();
    playing.note(semitone, settings.octave, length, dots);
}

void play_numbered_note(Playing& playing, NotationReader& reader) {
    const int n = reader.required_argument();
    if (n > 84)
        bad_notation();
    const int dots = reader.dots();
    const int length = playing.player.settings.default_length;
    // Numbers run from 1 through seven octaves regardless of the current one: 1 gives semitone 1
    // of octave 0, and 84 gives (83 % 12) + 1 = 12 in octave 83 / 12 = 6.
    if (n == 0)
        playing.rest(length, dots);
    else
        playing.note((n - 1) % 12 + 1, (n - 1) / 12, length, dots);
}

void set_mode(MusicSettings& settings, char what) {
    switch (what) {
        case 'F':
            settings.background = false;
            break;
        case 'B':
            settings.background = true;
            break;
        case 'N':
            settings.articulation = Articulation::normal;
            break;
        case 'L':
            settings.articulation = Articulation::legato;
            break;
        case 'S':
            settings.articulation = Articulation::staccato;
            break;
        default:
            bad_notation();
    }
}

// Consumes one command with its arguments. Settings change at once, so they affect later notes but
// not entries already queued, and they outlast the string, even one that fails further on.
void play_command(Playing& playing, NotationReader& reader) {
    MusicSettings& settings = playing.player.settings;
    const char command = reader.take();
    switch (command) {
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G':
            play_note_letter(playing, reader, command);
            break;
        case 'N':
            play_numbered_note(playing, reader);
            break;
        case 'O': {
            const int octave = reader.required_argument();
            if (octave > 6)
                bad_notation();
            settings.octave = octave;
            break;
        }
        case '<':
            // Stepping past either end leaves the octave as it is, whereas an "O" argument above 6
            // is an error.
            if (settings.octave > 0)
                --settings.octave;
            break;
        case '>':
            if (settings.octave < 6)
                ++settings.octave;
            break;
        case 'L': {
            const int length = reader.required_argument();
            // Zero must not get through: duration_units divides by tempo times length.
            if (length < 1 || length > 64)
                bad_notation();
            settings.default_length = length;
            break;
        }
        case 'T': {
            const int tempo = reader.required_argument();
            if (tempo < 32)
                bad_notation();
            settings.tempo = tempo;
            break;
        }
        case 'P': {
            const int length = reader.required_argument();
            if (length > 64)
                bad_notation();
            // The dots are taken even for "P0", which queues nothing; left unread, they would be
            // parsed as a command and fail.
            const int dots = reader.dots();
            if (length > 0)
                playing.rest(length, dots);
            break;
        }
        case 'M':
            set_mode(settings, reader.take());
            break;
        default:
            bad_notation();
    }
}

}  // namespace

void play_music(MusicPlayer& player, Platform& platform, std::string_view text) {
    Playing playing{player, platform};
    NotationReader reader{text};
    while (!reader.at_end())
        play_command(playing, reader);

    if (playing.queued_any && !player.started.load(std::memory_order_relaxed))
        start_player(player, platform);
    // Tested after parsing, so a mode command inside the string already decides whether this call
    // waits.
    if (player.settings.background)
        return;
    // Foreground: wait until at most the last note is left to sound.
    while (player.notes_waiting.load(std::memory_order_relaxed) > 1 ||
           player.ticks_left.load(std::memory_order_relaxed) > 1) {
        // Notes left queued by a string that failed would otherwise never drain.
        if (!player.started.load(std::memory_order_relaxed))
            start_player(player, platform);
        platform.wait_timer_tick();
    }
}

std::optional<QueueEntry> player_tick(MusicPlayer& player) {
    if (!player.started.load(std::memory_order_relaxed))
        return std::nullopt;
    // When the count reaches 0 the next entry is taken in the same tick, so an entry of 3 ticks
    // lasts exactly 3, with no idle tick between entries.
    int ticks = player.ticks_left.load(std::memory_order_relaxed);
    if (ticks > 0) {
        --ticks;
        player.ticks_left.store(ticks, std::memory_order_relaxed);
        if (ticks > 0)
            return std::nullopt;
    }
    if (player.bytes_used == 0) {
        stop_player(player);
        return std::nullopt;
    }
    QueueEntry entry;
    entry.kind = get_byte(player);
    // Each byte is fetched in its own statement because every get_byte call moves the read
    // position.
    entry.duration_ticks = get_byte(player);
    entry.duration_ticks = static_cast<std::uint16_t>(entry.duration_ticks | get_byte(player) << 8);
    entry.divisor = get_byte(player);
    entry.divisor = static_cast<std::uint16_t>(entry.divisor | get_byte(player) << 8);
    player.bytes_used -= MusicPlayer::entry_bytes;
    if (entry.kind == 1)
        player.notes_waiting.fetch_sub(1, std::memory_order_relaxed);
    player.ticks_left.store(entry.duration_ticks, std::memory_order_relaxed);
    player.tone.divisor = entry.divisor;
    return entry;
}

void start_player(MusicPlayer& player, Platform& platform) {
    platform.lock_timer();
    // Callers test the flag without the lock, so it is tested again here; restarting a running
    // player would zero ticks_left and cut the current entry short.
    if (!player.started.load(std::memory_order_relaxed)) {
        // The tone generator holds no tone until the first entry loads its divisor: the
        // silent divisor stands in for that, so no earlier tone sounds before the first tick.
        player.tone.divisor = silent_divisor;
        player.tone.speaker_on = true;
        player.ticks_left.store(0, std::memory_order_relaxed);
        player.started.store(true, std::memory_order_relaxed);
    }
    platform.unlock_timer();
}

// Takes no lock itself, so the caller must hold the timer. Settings are kept for the next string.
void stop_player(MusicPlayer& player) {
    player.notes_waiting.store(0, std::memory_order_relaxed);
    player.ticks_left.store(0, std::memory_order_relaxed);
    player.read_position = player.write_position;
    player.bytes_used = 0;
    player.tone.speaker_on = false;
    player.started.store(false, std::memory_order_relaxed);
}

}  // namespace intro
