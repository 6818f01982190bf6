// SPDX-License-Identifier: MIT
#include "apps/intro-capture/output_paths.h"

#include <utility>
#include <vector>

#include "hosts/os/file_system.h"

namespace intro {

namespace {

// The outputs given, each with its option.
std::vector<std::pair<const char*, const std::string*>> outputs_of(const CaptureOptions& o) {
    const std::pair<const char*, const std::string*> all[] = {
        {"--dump-frames", &o.dump_frames},
        {"--dump-notes", &o.dump_notes},
        {"--dump-stream", &o.dump_stream},
        {"--png", &o.png_dir},
        {"--wav", &o.wav},
        {"--video", &o.video},
        {"--preset archive's manifest", &o.manifest},
    };
    std::vector<std::pair<const char*, const std::string*>> given;
    for (const auto& output : all) {
        if (!output.second->empty())
            given.push_back(output);
    }
    return given;
}

}  // namespace

std::string outputs_sharing_a_file(const CaptureOptions& options) {
    const auto outputs = outputs_of(options);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (names_same_file(*outputs[i].second, *outputs[j].second)) {
                return std::string(outputs[i].first) + " " + *outputs[i].second + " and " +
                       outputs[j].first + " " + *outputs[j].second +
                       " name the same file: give each output a file of its own";
            }
        }
    }
    return {};
}

bool an_output_names_descriptor(const CaptureOptions& options, int fd) {
    for (const auto& output : outputs_of(options)) {
        if (names_open_file(*output.second, fd))
            return true;
    }
    return false;
}

}  // namespace intro
