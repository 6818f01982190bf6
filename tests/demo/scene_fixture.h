// SPDX-License-Identifier: MIT
// A scene on the headless host in virtual time, with the embedded data, for the tests of
// the effects and the loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "data/embedded_stream.h"
#include "demo/demo_state.h"
#include "demo/program_flow.h"
#include "demo/scene_state.h"
#include "hosts/headless/headless_host.h"

namespace intro::testing {

struct SceneRig {
    explicit SceneRig(HeadlessOptions options = {}) : host(options), demo(host, embedded_stream()) {
        host.attach_music_player(demo.music);
    }

    // The start-up of the program up to the scene: display, palette and pictures.
    void prepare() {
        ASSERT_NE(detect_vga(demo.kit), 0);
        prepare_assets(demo);
    }

    // The music feeder does nothing while this many notes wait.
    void hold_music() { demo.music.notes_waiting.store(10); }

    std::uint8_t pixel(int x, int y) const {
        return demo.kit.video.screen[static_cast<std::size_t>(y * screen_width + x)];
    }
    void set_pixel(int x, int y, std::uint8_t colour) {
        demo.kit.video.screen[static_cast<std::size_t>(y * screen_width + x)] = colour;
    }

    HeadlessHost host;
    Demo demo;
    SceneState scene;
};

// FNV-1a, 64 bits.
struct Fnv1a {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    template <class Bytes>
    void add(const Bytes& bytes) {
        for (std::uint8_t b : bytes) {
            value ^= b;
            value *= 0x100000001b3ULL;
        }
    }
};

}  // namespace intro::testing
