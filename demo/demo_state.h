// SPDX-License-Identifier: MIT
// The module-level state of the program and the services it runs on, in one struct owned
// by the program flow. Tests make as many of these as they like, each on its own host.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "data/data_stream.h"
#include "demo/face_places.h"
#include "graphics/graphics_kit.h"
#include "platform/platform.h"
#include "runtime/byte_strings.h"
#include "runtime/error_trap.h"
#include "runtime/music_player.h"
#include "runtime/random.h"
#include "runtime/text_console.h"

namespace intro {

inline constexpr int star_count = 128;

struct Star {
    std::int16_t x = 0;
    std::int16_t y = 0;  // row of the lower pixel
    std::int16_t star_delay = 0;
    std::int16_t star_countdown = 0;
};

using StarTable = std::array<Star, star_count + 1>;  // stars 1..128; entry 0 unused

struct Demo {
    Demo(Platform& host, std::span<const std::uint8_t> stream_image)
        : platform(host), kit(host), stream(open_data_stream(stream_image)) {}

    // Services.
    Platform& platform;
    GraphicsKit kit;
    DataStream stream;
    MusicPlayer music;
    TextConsole console;
    RandomState random;
    ErrorTrap trap;

    // Module-level state: loaded once at start-up, only read afterwards.
    FixedString<palette_bytes> master_palette;
    std::array<std::uint8_t, block_bytes(face_width, face_height)> face_sprite{};
    std::array<std::uint8_t, block_bytes(131, 17)> logo_question{};
    std::array<std::uint8_t, block_bytes(143, 33)> logo_name{};
    // Owned by the starfield; outlives the scene.
    StarTable star_table{};

    std::span<const std::uint8_t> palette_image() const {
        return {reinterpret_cast<const std::uint8_t*>(master_palette.bytes.data()),
                master_palette.bytes.size()};
    }
};

}  // namespace intro
