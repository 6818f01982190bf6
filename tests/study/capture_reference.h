// SPDX-License-Identifier: MIT
// The capture's frames for the study tests: the whole program on the headless host from a
// start time, as intro-capture runs it, each finished frame's screen and palette hashed.
#pragma once

#include <cstdint>
#include <vector>

#include "demo/program_flow.h"
#include "hosts/headless/headless_host.h"
#include "platform/video_state.h"

namespace intro::testing {

inline std::uint64_t frame_hash(const VideoState& video) {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    auto add = [&](const auto& bytes) {
        for (std::uint8_t b : bytes) {
            value ^= b;
            value *= 0x100000001b3ULL;
        }
    };
    add(video.screen);
    add(video.palette);
    return value;
}

// hashes[n] is the hash of the capture's frame n (1..frames); hashes[0] is unused.
inline std::vector<std::uint64_t> capture_frame_hashes(TimeOfDay start, long frames) {
    HeadlessOptions options;
    options.start = start;
    options.escape_after_frames = frames;
    HeadlessHost host(options);
    std::vector<std::uint64_t> hashes(static_cast<std::size_t>(frames) + 1, 0);
    host.on_frame = [&](long frame, const VideoState& video) {
        hashes[static_cast<std::size_t>(frame)] = frame_hash(video);
    };
    run_program(host);
    return hashes;
}

}  // namespace intro::testing
