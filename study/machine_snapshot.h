// SPDX-License-Identifier: MIT
// The whole state of a running scene at one frame: screen memory and palette, every
// effect's state, the random generator, the data stream's cursor, the music player and its
// queue, and the virtual clocks. Restoring one puts the run back exactly where it stood.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "demo/demo_state.h"
#include "demo/scene_state.h"
#include "hosts/headless/headless_host.h"

namespace intro {

// The music player's fields as plain values (the player itself holds atomics).
struct MusicSnapshot {
    MusicSettings settings;
    std::array<std::uint8_t, MusicPlayer::queue_bytes> queue{};
    int write_position = 0;
    int read_position = 0;
    int bytes_used = 0;
    int notes_waiting = 0;
    int ticks_left = 0;
    bool started = false;
    ToneState tone;
};

struct MachineSnapshot {
    long frame = 0;
    long scene_ticks = 0;  // ticks of the scene (every 0.1 s of clock) run so far
    HeadlessHost::Position host;
    VideoState video;
    bool font_ready = false;
    std::array<std::uint8_t, block_bytes(text_block_width, glyph_height)> text_block{};
    std::size_t stream_cursor = 0;
    bool stream_at_end = false;
    bool stream_started = false;
    MusicSnapshot music;
    RandomState random;
    ErrorTrap trap;
    TextConsole console;
    StarTable stars{};
    SceneState scene;
};

// What one snapshot holds in memory, its tables included.
std::size_t snapshot_bytes(const MachineSnapshot& snapshot);

MachineSnapshot take_snapshot(const HeadlessHost& host, const Demo& demo, const SceneState& scene,
                              long frame, long scene_ticks);
void restore_snapshot(const MachineSnapshot& snapshot, HeadlessHost& host, Demo& demo,
                      SceneState& scene);

// FNV-1a over every field of the snapshot: equal hashes, equal machines.
std::uint64_t snapshot_hash(const MachineSnapshot& snapshot);

}  // namespace intro
