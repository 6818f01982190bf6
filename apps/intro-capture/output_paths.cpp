// SPDX-License-Identifier: MIT
#include "apps/intro-capture/output_paths.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "capture/png_sequence.h"
#include "hosts/os/file_system.h"

namespace intro {

namespace {

// An output of one file, with the option that asks for it.
struct NamedOutput {
    const char* option;
    const std::string* path;
};

// Every output of one file that was given, and the --png folder itself (no other output may
// be it either). The frames' files inside the folder are worked out apart, below.
std::vector<NamedOutput> outputs_of(const CaptureOptions& o) {
    const NamedOutput all[] = {
        {"--dump-frames", &o.dump_frames},
        {"--dump-rgb", &o.dump_rgb},
        {"--dump-notes", &o.dump_notes},
        {"--dump-stream", &o.dump_stream},
        {"--png", &o.png_dir},
        {"--wav", &o.wav},
        {"--video", &o.video},
        {"--poster", &o.poster},
        {"--preview", &o.preview},
        {"--preset archive's manifest", &o.manifest},
    };
    std::vector<NamedOutput> given;
    for (const NamedOutput& output : all) {
        if (!output.path->empty())
            given.push_back(output);
    }
    return given;
}

bool frame_is_written(const CaptureOptions& o, long frame) {
    return frame >= o.from && frame <= o.frames;
}

std::string last_part(const std::string& path) {
    return path.substr(file_name_start(path));
}

// The frames' files already in the --png folder that this run writes: the only ones a link or
// another name of the same file can stand at. Names the run has yet to make are found from
// the other outputs' names instead (png_frame_named_by).
std::vector<std::string> png_files_present(const CaptureOptions& o) {
    std::vector<std::string> present;
    if (o.png_dir.empty())
        return present;
    std::error_code error;
    std::filesystem::directory_iterator entries(
        std::filesystem::path(std::u8string(o.png_dir.begin(), o.png_dir.end())), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::u8string name = entries->path().filename().u8string();
        const long frame = png_frame_of_name(std::string(name.begin(), name.end()));
        if (frame != 0 && frame_is_written(o, frame))
            present.push_back(png_frame_path(o.png_dir, frame));
    }
    return present;
}

// The frame's file in the --png folder that `path` (or the file its links finally name) is
// called as, when it is one this run writes; empty otherwise. Whether it is that file is
// names_same_file's to say.
std::string png_frame_named_by(const CaptureOptions& o, const std::string& path) {
    if (o.png_dir.empty())
        return {};
    OutputTarget target;
    const std::string& final_name = find_output_target(path, target) == 0 ? target.path : path;
    for (const std::string* name : {&path, &final_name}) {
        const long frame = png_frame_of_name(last_part(*name));
        if (frame != 0 && frame_is_written(o, frame))
            return png_frame_path(o.png_dir, frame);
    }
    return {};
}

std::string same_file_line(const NamedOutput& a, const NamedOutput& b) {
    return std::string(a.option) + " " + *a.path + " and " + b.option + " " + *b.path +
           " name the same file: give each output a file of its own";
}

}  // namespace

long png_frame_of_name(const std::string& name) {
    constexpr std::string_view prefix = "frame-";
    constexpr std::string_view suffix = ".png";
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    auto has_at = [&](std::size_t at, std::string_view part) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (lower(name[at + i]) != part[i])
                return false;
        }
        return true;
    };
    // Six digits at least (zero-padded), and no more padding than png_frame_path gives.
    const std::size_t digits = name.size() - std::min(name.size(), prefix.size() + suffix.size());
    if (digits < 6 || digits > 9 || !has_at(0, prefix) ||
        !has_at(name.size() - suffix.size(), suffix))
        return 0;
    long frame = 0;
    for (std::size_t i = prefix.size(); i < prefix.size() + digits; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        frame = frame * 10 + (name[i] - '0');
    }
    if (digits > 6 && name[prefix.size()] == '0')
        return 0;
    return frame;
}

std::string outputs_sharing_a_file(const CaptureOptions& options) {
    const auto outputs = outputs_of(options);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (names_same_file(*outputs[i].path, *outputs[j].path))
                return same_file_line(outputs[i], outputs[j]);
        }
    }
    if (options.png_dir.empty())
        return {};
    const NamedOutput pngs{"--png", &options.png_dir};
    const std::vector<std::string> present = png_files_present(options);
    for (const NamedOutput& output : outputs) {
        if (output.path == &options.png_dir)
            continue;
        const std::string frame_file = png_frame_named_by(options, *output.path);
        if (!frame_file.empty() && names_same_file(*output.path, frame_file))
            return same_file_line(output, pngs) + " (" + last_part(frame_file) + " in it)";
        for (const std::string& file : present) {
            if (names_same_file(*output.path, file))
                return same_file_line(output, pngs) + " (" + last_part(file) + " in it)";
        }
    }
    return {};
}

bool an_output_names_descriptor(const CaptureOptions& options, int fd) {
    for (const NamedOutput& output : outputs_of(options)) {
        if (names_open_file(*output.path, fd))
            return true;
    }
    for (const std::string& file : png_files_present(options)) {
        if (names_open_file(file, fd))
            return true;
    }
    return false;
}

}  // namespace intro
