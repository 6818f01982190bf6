// SPDX-License-Identifier: MIT
#include "hosts/web/music_mirror.h"

#include <algorithm>

namespace intro {

namespace {

constexpr int entry_bytes = MusicPlayer::entry_bytes;
constexpr int queue_bytes = MusicPlayer::queue_bytes;
constexpr std::uint8_t kind_note = 1;

int ring_position(int position) {
    return position % queue_bytes;
}

// The program's queued entries from the `skip`th on, in queue order.
EntryBatch queued_entries(const MusicPlayer& player, int skip) {
    // The skip must not exceed the entries queued, or the count turns negative;
    // message_after_unlock sets the number on the way to 0 before that could happen.
    EntryBatch batch;
    batch.entries = player.bytes_used / entry_bytes - skip;
    // The ring's bytes wrap one at a time, so an entry may straddle the wrap.
    const int first = ring_position(player.read_position + skip * entry_bytes);
    for (int i = 0; i < batch.entries * entry_bytes; ++i)
        batch.bytes[static_cast<std::size_t>(i)] =
            player.queue[static_cast<std::size_t>(ring_position(first + i))];
    return batch;
}

void queue_entries(SoundingPlayer& sounding, const std::uint8_t* bytes, int entries) {
    MusicPlayer& player = sounding.player;
    for (int e = 0; e < entries; ++e) {
        // An entry counts as received even when it is dropped below, and a dropped one counts as
        // taken too, so both totals keep step with the program's entries_sent.
        ++sounding.received;
        if (player.bytes_used > MusicPlayer::accept_limit_bytes) {
            ++sounding.taken;
            continue;
        }
        const std::uint8_t* entry = bytes + static_cast<std::ptrdiff_t>(e) * entry_bytes;
        for (int i = 0; i < entry_bytes; ++i) {
            player.queue[static_cast<std::size_t>(player.write_position)] = entry[i];
            player.write_position = ring_position(player.write_position + 1);
        }
        player.bytes_used += entry_bytes;
        if (entry[0] == kind_note)
            player.notes_waiting.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

AudioMessage message_after_unlock(const MusicPlayer& player, MusicMirror& mirror) {
    AudioMessage message;
    const int queued = player.bytes_used / entry_bytes;
    // Entries on the way stay in the program's queue until they are reported taken, so a queue
    // shorter than their number was emptied in between. Forgetting them makes the skip below 0,
    // and all that is queued now goes out after the stop.
    if (queued < mirror.entries_sent - mirror.entries_taken) {
        message.stop = true;
        forget_sent_entries(mirror);
    }
    // With 10 sent and 6 taken, the oldest 4 queued entries are on the way: of 7 queued, the last
    // 3 go into the message and entries_sent becomes 13.
    const auto on_the_way = static_cast<int>(mirror.entries_sent - mirror.entries_taken);
    message.entries = queued_entries(player, on_the_way);
    mirror.entries_sent += message.entries.entries;
    return message;
}

void apply_speaker_report(MusicPlayer& player, MusicMirror& mirror, const SpeakerReport& report) {
    // The audio side can only have taken what it was sent.
    const std::int64_t taken = std::min(report.entries_taken, mirror.entries_sent);
    // The report carries a running total, not a difference. One at or below entries_taken, such as
    // a report made before a stop, removes nothing.
    for (; mirror.entries_taken < taken; ++mirror.entries_taken) {
        const std::uint8_t kind = player.queue[static_cast<std::size_t>(player.read_position)];
        player.read_position = ring_position(player.read_position + entry_bytes);
        player.bytes_used -= entry_bytes;
        if (kind == kind_note)
            player.notes_waiting.fetch_sub(1, std::memory_order_relaxed);
    }
    player.ticks_left.store(report.ticks_left, std::memory_order_relaxed);
    // A player reported as standing still may not have received the entries on the way yet, so the
    // program's player stops only when none are left there or in its queue.
    const bool nothing_on_the_way = mirror.entries_taken == mirror.entries_sent;
    if (!report.running && nothing_on_the_way && player.bytes_used == 0 &&
        player.started.load(std::memory_order_relaxed)) {
        stop_player(player);
    }
}

// Only the count moves: entries still in the player's queue stay there, and the next message or
// handover sends them again.
void forget_sent_entries(MusicMirror& mirror) {
    mirror.entries_taken = mirror.entries_sent;
}

// Forgetting comes first, so that the whole queue counts as unsent. With 20 sent, 17 taken and 3
// queued, entries_sent_before is 20, the 3 entries go out again and entries_sent becomes 23, the
// total the audio side reaches once it has taken them.
Handover handover_to_audio(const MusicPlayer& player, MusicMirror& mirror) {
    forget_sent_entries(mirror);
    Handover handover;
    handover.state = PlayerState{player.started.load(std::memory_order_relaxed),
                                 player.ticks_left.load(std::memory_order_relaxed), player.tone};
    handover.entries_sent_before = mirror.entries_sent;
    handover.entries = queued_entries(player, 0);
    mirror.entries_sent += handover.entries.entries;
    return handover;
}

void receive_entries(SoundingPlayer& sounding, const std::uint8_t* bytes, int entries,
                     Platform& timer) {
    queue_entries(sounding, bytes, entries);
    MusicPlayer& player = sounding.player;
    if (player.bytes_used > 0 && !player.started.load(std::memory_order_relaxed))
        start_player(player, timer);
}

void stop_sounding(SoundingPlayer& sounding) {
    stop_player(sounding.player);
    // This matches forget_sent_entries on the program's side, so later reports count on from the
    // same total.
    sounding.taken = sounding.received;
}

void take_handover(SoundingPlayer& sounding, const PlayerState& state,
                   std::int64_t entries_sent_before, const std::uint8_t* bytes, int entries,
                   Platform& timer) {
    // The stop has to come before the counts and the state are set, as it changes both.
    stop_sounding(sounding);
    sounding.received = entries_sent_before;
    sounding.taken = entries_sent_before;
    MusicPlayer& player = sounding.player;
    if (state.started) {
        // The entry sounding goes on for the ticks it has left, in its tone.
        player.tone = state.tone;
        player.ticks_left.store(state.ticks_left, std::memory_order_relaxed);
        // With started set here, receive_entries does not start the player anew and the entry
        // sounding keeps its remaining ticks. A player handed over standing still is started there
        // if entries came with it.
        player.started.store(true, std::memory_order_relaxed);
    }
    receive_entries(sounding, bytes, entries, timer);
}

void count_taken(SoundingPlayer& sounding, const std::optional<QueueEntry>& taken) {
    if (taken)
        ++sounding.taken;
}

std::optional<QueueEntry> sounding_tick(SoundingPlayer& sounding) {
    const std::optional<QueueEntry> taken = player_tick(sounding.player);
    count_taken(sounding, taken);
    return taken;
}

SpeakerReport report_of(const SoundingPlayer& sounding) {
    return SpeakerReport{sounding.taken, sounding.player.ticks_left.load(std::memory_order_relaxed),
                         sounding.player.started.load(std::memory_order_relaxed)};
}

}  // namespace intro
