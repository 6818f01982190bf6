// SPDX-License-Identifier: MIT
#include "study/machine_snapshot.h"

#include <string>
#include <type_traits>

namespace intro {

namespace {

// Copies the state of a running demo into one plain value, puts such a value back, measures its
// memory and hashes it. Taking and restoring mirror each other, with the music player going
// through save_music and restore_music because its atomics rule out copying the player as a whole.
// The hash feeds a fixed sequence of fields through one Hasher, whose running value carries from
// field to field. A field added to the snapshot therefore needs a line in the take, the restore
// and the hash alike.
template <class T>
std::size_t array_bytes(const DynamicArray<T>& array) {
    // Capacity, not size, since spare room takes memory too: 100 elements in room for 128 count as
    // 128.
    return array.elements.capacity() * sizeof(T);
}

MusicSnapshot save_music(const MusicPlayer& player) {
    MusicSnapshot music;
    music.settings = player.settings;
    music.queue = player.queue;
    music.write_position = player.write_position;
    music.read_position = player.read_position;
    music.bytes_used = player.bytes_used;
    // Relaxed loads make each read whole but put no order between them, so these values belong
    // together only while nothing else is advancing the player.
    music.notes_waiting = player.notes_waiting.load(std::memory_order_relaxed);
    music.ticks_left = player.ticks_left.load(std::memory_order_relaxed);
    music.started = player.started.load(std::memory_order_relaxed);
    music.tone = player.tone;
    return music;
}

void restore_music(const MusicSnapshot& music, MusicPlayer& player) {
    player.settings = music.settings;
    player.queue = music.queue;
    player.write_position = music.write_position;
    player.read_position = music.read_position;
    player.bytes_used = music.bytes_used;
    // These stores publish nothing about the plain fields written above, so the player must be at
    // rest while it is restored.
    player.notes_waiting.store(music.notes_waiting, std::memory_order_relaxed);
    player.ticks_left.store(music.ticks_left, std::memory_order_relaxed);
    player.started.store(music.started, std::memory_order_relaxed);
    player.tone = music.tone;
}

struct Hasher {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // The XOR comes before the multiply, and the product wraps at 64 bits. Each step
            // builds on the last, so the same bytes in another order generally give another hash.
            value ^= p[i];
            value *= 0x100000001b3ULL;
        }
    }
    template <class T>
    void value_of(const T& v) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        // Takes the value's bytes as they lie in memory, so the result depends on type sizes and
        // byte order; hashes can be compared between builds that share both.
        bytes(&v, sizeof v);
    }
    template <class T>
    void array(const DynamicArray<T>& a) {
        value_of(a.exists);
        value_of(a.dimensions);
        value_of(a.first.lower);
        value_of(a.first.upper);
        value_of(a.second.lower);
        value_of(a.second.upper);
        value_of(a.elements.size());
        bytes(a.elements.data(), a.elements.size() * sizeof(T));
    }
    void text(const std::string& s) {
        // The length goes in before the contents, so a boundary can't shift unnoticed between
        // neighbours: "ab" then "c" feeds other bytes than "a" then "bc".
        value_of(s.size());
        bytes(s.data(), s.size());
    }
};

}  // namespace

std::size_t snapshot_bytes(const MachineSnapshot& s) {
    const SceneState& scene = s.scene;
    // sizeof covers the fields stored inside the snapshot, such as the music queue and the text
    // block; the rest adds the room reserved by the tables and strings. A short string kept inside
    // its own object may be counted twice, so the total is an estimate.
    return sizeof s + array_bytes(scene.rotation_matrix) + array_bytes(scene.vertex_table) +
           array_bytes(scene.screen_points) + array_bytes(scene.triangle_table) +
           array_bytes(scene.sine_table) + array_bytes(scene.heat_lut) +
           array_bytes(scene.heat_grid) + scene.scroll_text.capacity() + scene.last_key.capacity() +
           scene.music_string.capacity();
}

MachineSnapshot take_snapshot(const HeadlessHost& host, const Demo& demo, const SceneState& scene,
                              long frame, long scene_ticks) {
    MachineSnapshot s;
    s.frame = frame;
    s.scene_ticks = scene_ticks;
    s.host = host.position();
    s.video = demo.kit.video;
    s.font_ready = demo.kit.font_ready;
    s.text_block = demo.kit.text_block;
    s.stream_cursor = demo.stream.cursor;
    s.stream_at_end = demo.stream.at_end;
    s.stream_started = demo.stream.started;
    s.music = save_music(demo.music);
    s.random = demo.random;
    s.trap = demo.trap;
    s.console = demo.console;
    s.stars = demo.star_table;
    s.scene = scene;
    return s;
}

void restore_snapshot(const MachineSnapshot& s, HeadlessHost& host, Demo& demo, SceneState& scene) {
    // The snapshot is copied from, not moved, so the same one can be restored again and again.
    host.restore(s.host);
    demo.kit.video = s.video;
    demo.kit.font_ready = s.font_ready;
    demo.kit.text_block = s.text_block;
    demo.stream.cursor = s.stream_cursor;
    demo.stream.at_end = s.stream_at_end;
    demo.stream.started = s.stream_started;
    restore_music(s.music, demo.music);
    demo.random = s.random;
    demo.trap = s.trap;
    demo.console = s.console;
    demo.star_table = s.stars;
    scene = s.scene;
}

std::uint64_t snapshot_hash(const MachineSnapshot& s) {
    Hasher h;
    h.value_of(s.frame);
    h.value_of(s.scene_ticks);
    h.value_of(s.host.now_units);
    h.value_of(s.host.ticks_done);
    h.value_of(s.host.frames_finished);
    h.value_of(s.host.keys.head);
    h.value_of(s.host.keys.count);
    // Every slot goes in, whatever head and count say, so keys left over in unused slots affect
    // the hash too.
    for (const Key& key : s.host.keys.keys) {
        h.value_of(key.code);
        h.value_of(key.scan);
    }
    h.bytes(s.video.screen.data(), s.video.screen.size());
    h.bytes(s.video.palette.data(), s.video.palette.size());
    h.value_of(s.video.blanked);
    h.value_of(s.video.mode);
    h.value_of(s.font_ready);
    h.bytes(s.text_block.data(), s.text_block.size());
    h.value_of(s.stream_cursor);
    h.value_of(s.stream_at_end);
    h.value_of(s.stream_started);
    const MusicSnapshot& m = s.music;
    h.value_of(m.settings.octave);
    h.value_of(m.settings.default_length);
    h.value_of(m.settings.tempo);
    h.value_of(m.settings.articulation);
    h.value_of(m.settings.background);
    h.bytes(m.queue.data(), m.queue.size());
    h.value_of(m.write_position);
    h.value_of(m.read_position);
    h.value_of(m.bytes_used);
    h.value_of(m.notes_waiting);
    h.value_of(m.ticks_left);
    h.value_of(m.started);
    h.value_of(m.tone.speaker_on);
    h.value_of(m.tone.divisor);
    h.value_of(s.random.seed);
    h.value_of(s.trap.armed);
    h.value_of(s.trap.handling_error);
    for (const auto& row : s.console.cells)
        for (const TextCell& cell : row)
            h.bytes(&cell, sizeof cell);
    h.value_of(s.console.cursor_row);
    h.value_of(s.console.cursor_column);
    h.value_of(s.console.text_attribute);
    for (const Star& star : s.stars) {
        h.value_of(star.x);
        h.value_of(star.y);
        h.value_of(star.star_delay);
        h.value_of(star.star_countdown);
    }
    const SceneState& c = s.scene;
    h.value_of(c.tick_time);
    h.value_of(c.angle_a);
    h.value_of(c.angle_b);
    h.value_of(c.angle_c);
    h.value_of(c.vertex_count);
    h.value_of(c.triangle_count);
    h.array(c.rotation_matrix);
    h.array(c.vertex_table);
    h.array(c.screen_points);
    h.array(c.triangle_table);
    h.array(c.sine_table);
    h.array(c.heat_lut);
    h.array(c.heat_grid);
    h.value_of(c.logo_x);
    h.value_of(c.logo_select);
    h.text(c.scroll_text);
    h.value_of(c.scroll_pos);
    h.value_of(c.scroll_acc);
    h.value_of(c.dim_amount);
    h.value_of(c.dim_step);
    h.text(c.last_key);
    h.text(c.music_string);
    return h.value;
}

}  // namespace intro
