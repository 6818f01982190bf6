// SPDX-License-Identifier: MIT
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
#include <optional>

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

// What the audio side is to be told once the program lets the timer lock go.
struct AudioMessage {
    // Drop all that is queued and fall silent: the program stopped its player, which
    // emptied its queue under the entries on the way.
    bool stop = false;
    // Then these, queued since the last message, now counted as sent.
    EntryBatch entries;
};
AudioMessage message_after_unlock(const MusicPlayer& player, MusicMirror& mirror);

// Removes from the program's queue the entries the audio side took since the last report,
// with the counts that play_music and music_queue_count read, and takes over its ticks_left.
// When the audio side has run dry with nothing on the way to it, the program's player stops
// as the player stops itself when its queue runs dry.
void apply_speaker_report(MusicPlayer& player, MusicMirror& mirror, const SpeakerReport& report);

// The program side stops talking to the audio side: what was on the way is forgotten.
void forget_sent_entries(MusicMirror& mirror);

// The player as a tick leaves it: whether it runs, the entry sounding and what it has left.
struct PlayerState {
    bool started = false;
    int ticks_left = 0;
    ToneState tone;
};

// The music handed back to the audio side after the host ran the timer itself (the audio
// clock had stood still): the program's player as it stands, and all that it holds queued,
// now counted as sent. The audio side drops whatever it still held from before, so nothing
// sounds twice or out of order, and goes on from exactly where the program's player is.
struct Handover {
    PlayerState state;
    // The entries sent before these: the audio side counts from here on, whatever reached it
    // before the gap, so the two books agree again.
    std::int64_t entries_sent_before = 0;
    EntryBatch entries;
};
Handover handover_to_audio(const MusicPlayer& player, MusicMirror& mirror);

// The audio side: its own player, fed with the program's entries and ticked on the audio
// clock by its host.
struct SoundingPlayer {
    MusicPlayer player;
    std::int64_t received = 0;
    std::int64_t taken = 0;  // taken by the player, or dropped by a stop
};

// Appends whole entries to the queue, with the counts queuing keeps, and starts the player
// if it stands still. (The program side's fill keeps the queue from overflowing; an entry
// that found it full would be dropped, and counted as taken.) `timer` is the platform the
// player's start holds the timer through.
void receive_entries(SoundingPlayer& sounding, const std::uint8_t* bytes, int entries,
                     Platform& timer);
// Drops what is queued and silences the speaker now.
void stop_sounding(SoundingPlayer& sounding);
// Takes the music over from the program's player (handover_to_audio): what was queued here
// is dropped, the counts start again from the program's, the player takes the given state,
// then the entries are queued.
void take_handover(SoundingPlayer& sounding, const PlayerState& state,
                   std::int64_t entries_sent_before, const std::uint8_t* bytes, int entries,
                   Platform& timer);
// Counts the entry a timer tick of the sounding player took, if one.
void count_taken(SoundingPlayer& sounding, const std::optional<QueueEntry>& taken);
// One timer tick: the entry the player took in it, if one.
std::optional<QueueEntry> sounding_tick(SoundingPlayer& sounding);
SpeakerReport report_of(const SoundingPlayer& sounding);

}  // namespace intro
