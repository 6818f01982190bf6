// The music queue split between the program and the page's audio side.
//
// In the browser the player's timer runs on the audio clock, in an AudioWorklet that can
// share no memory with the program. So the audio side owns the sounding player: a
// MusicPlayer of its own, ticked there, fed with the entries the program queues. The
// program's MusicPlayer stays what play_music writes and music_queue_count reads; it holds
// every entry that the audio side has not yet reported as taken. Its counts are therefore the
// audio side's counts as last reported, and since it is never emptier than the audio side's
// queue, the audio side's queue can never overflow.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/music_player.h"

namespace intro {

// Whole queue entries in queue order, as the ring holds them (byte 0 of each is the kind).
struct EntryBatch {
    std::array<std::uint8_t, MusicPlayer::queue_bytes> bytes{};
    int entries = 0;
};

// What the audio side last told of its player: counts since its start.
struct SpeakerReport {
    std::int64_t entries_taken = 0;
    int ticks_left = 0;
    bool running = false;
};

// The program side's book of what went to the audio side.
struct MusicMirror {
    std::int64_t entries_sent = 0;
    std::int64_t entries_taken = 0;  // of those, reported taken and removed here
};

// The entries play_music queued since the last call, now counted as sent. Call it after the
// timer lock is let go, so that only whole entries are seen.
EntryBatch take_unsent_entries(const MusicPlayer& player, MusicMirror& mirror);

// Removes from the program's queue the entries the audio side took since the last report,
// with the counts that play_music and music_queue_count read, and takes over its ticks_left.
// When the audio side has run dry with nothing on the way to it, the program's player stops
// as the player stops itself when its queue runs dry.
void apply_speaker_report(MusicPlayer& player, MusicMirror& mirror, const SpeakerReport& report);

// The program stopped its player itself (program end): what was on the way is dropped.
void forget_sent_entries(MusicMirror& mirror);

// The audio side's half: appends whole entries to its own player's queue, with the counts
// queuing keeps. Entries that find the queue full are dropped and counted in the result;
// the program side's fill makes that impossible.
int append_entries(MusicPlayer& player, const std::uint8_t* bytes, int entries);

}  // namespace intro
