// SPDX-License-Identifier: MIT
// terminal-fidelity's command line: which run (the host's own picture or a captured
// stream), the terminal's size, the picture's form and colours, and the frames.
#pragma once

#include <string>
#include <vector>

#include "apps/terminal-fidelity/fidelity_runs.h"
#include "hosts/terminal/output_choice.h"

namespace intro::fidelity {

struct FidelityOptions {
    bool ours = true;     // else a stream file
    std::string stream;   // its path
    std::string picture;  // where the last frame shown and exact go as a PPM image
    std::string save;     // ours: where the bytes written go too (none when empty)
    OutputChoice choice;
    StreamSettings settings;
    long count = 35;
    bool per_frame = false;
    bool help = false;
    bool version = false;
};

struct ReadOptions {
    bool ok = false;
    std::string error;  // one line
    FidelityOptions options;
};

ReadOptions read_fidelity_options(const std::vector<std::string_view>& args);
std::string fidelity_help();

}  // namespace intro::fidelity
