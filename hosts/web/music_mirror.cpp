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

}  // namespace

AudioMessage message_after_unlock(const MusicPlayer& player, MusicMirror& mirror) {
    AudioMessage message;
    const int queued = player.bytes_used / entry_bytes;
    if (queued < mirror.entries_sent - mirror.entries_taken) {
        message.stop = true;
        forget_sent_entries(mirror);
    }
    const auto on_the_way = static_cast<int>(mirror.entries_sent - mirror.entries_taken);
    EntryBatch& batch = message.entries;
    batch.entries = queued - on_the_way;
    // The ring's bytes wrap one at a time, so an entry may straddle the wrap.
    const int first = ring_position(player.read_position + on_the_way * entry_bytes);
    for (int i = 0; i < batch.entries * entry_bytes; ++i)
        batch.bytes[static_cast<std::size_t>(i)] =
            player.queue[static_cast<std::size_t>(ring_position(first + i))];
    mirror.entries_sent += batch.entries;
    return message;
}

void apply_speaker_report(MusicPlayer& player, MusicMirror& mirror, const SpeakerReport& report) {
    // The audio side can only have taken what it was sent.
    const std::int64_t taken = std::min(report.entries_taken, mirror.entries_sent);
    for (; mirror.entries_taken < taken; ++mirror.entries_taken) {
        const std::uint8_t kind = player.queue[static_cast<std::size_t>(player.read_position)];
        player.read_position = ring_position(player.read_position + entry_bytes);
        player.bytes_used -= entry_bytes;
        if (kind == kind_note)
            player.notes_waiting.fetch_sub(1, std::memory_order_relaxed);
    }
    player.ticks_left.store(report.ticks_left, std::memory_order_relaxed);
    const bool nothing_on_the_way = mirror.entries_taken == mirror.entries_sent;
    if (!report.running && nothing_on_the_way && player.bytes_used == 0 &&
        player.started.load(std::memory_order_relaxed)) {
        stop_player(player);
    }
}

void forget_sent_entries(MusicMirror& mirror) {
    mirror.entries_taken = mirror.entries_sent;
}

void receive_entries(SoundingPlayer& sounding, const std::uint8_t* bytes, int entries,
                     Platform& timer) {
    MusicPlayer& player = sounding.player;
    for (int e = 0; e < entries; ++e) {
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
    if (player.bytes_used > 0 && !player.started.load(std::memory_order_relaxed))
        start_player(player, timer);
}

void stop_sounding(SoundingPlayer& sounding) {
    stop_player(sounding.player);
    sounding.taken = sounding.received;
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
