// SPDX-License-Identifier: MIT
#include "apps/intro-capture/archive_verify.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "apps/intro-capture/archive_capture.h"
#include "apps/intro-capture/archive_manifest.h"
#include "capture/frame_image.h"
#include "capture/output_file.h"
#include "capture/sha256.h"
#include "demo/program_flow.h"
#include "hosts/headless/headless_host.h"
#include "hosts/os/child_process.h"
#include "hosts/os/file_system.h"

namespace intro {

namespace {

// What a run of ffmpeg wrote on its standard error (where its hashes are sent), and how it
// ended.
struct FfmpegRun {
    bool started = false;
    ChildExit exit;
    std::string text;
};

FfmpegRun run_ffmpeg(const std::string& ffmpeg, const std::vector<std::string>& args) {
    FfmpegRun run;
    std::FILE* log = open_temporary_log();
    if (log == nullptr)
        return run;
    ChildProcess child;
    if (child.start(ffmpeg, args, log) == 0) {
        run.started = true;
        run.exit = child.wait();
        std::rewind(log);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, log)) > 0)
            run.text.append(buffer, n);
    }
    std::fclose(log);
    return run;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The digests of a "framehash" listing, in order: "0, dts, pts, duration, size, hash".
std::vector<std::string> frame_digests(const std::string& listing) {
    std::vector<std::string> digests;
    for (const std::string_view line : lines_of(listing)) {
        if (line.substr(0, 2) != "0,")
            continue;
        const std::string digest(trimmed(line.substr(line.rfind(',') + 1)));
        if (is_sha256_hex(digest))
            digests.push_back(digest);
    }
    return digests;
}

// The digest of stream `kind` ("v", "a") of a "streamhash" listing: "0,v,SHA256=...".
std::string stream_digest(const std::string& listing, std::string_view kind) {
    for (const std::string_view line : lines_of(listing)) {
        const std::size_t equals = line.find("SHA256=");
        const std::size_t comma = line.find(',');
        if (equals == std::string_view::npos || comma == std::string_view::npos)
            continue;
        if (line.substr(comma + 1, kind.size() + 1) == std::string(kind) + ",")
            return std::string(trimmed(line.substr(equals + 7)));
    }
    return {};
}

// ffmpeg's own last line that is not one of its hashes, to say why it stopped.
std::string ffmpeg_complaint(const std::string& text) {
    std::string last;
    for (const std::string_view line : lines_of(text)) {
        const std::string_view t = trimmed(line);
        if (!t.empty() && t.front() != '#' && t.substr(0, 2) != "0," && t.substr(0, 2) != "1," &&
            t.find("SHA256=") == std::string_view::npos)
            last = std::string(t);
    }
    return last;
}

// The manifest's text, read whole, or why not.
std::optional<std::string> read_manifest_file(const std::string& path, std::string& error) {
    std::FILE* file = open_file(path, "rb");
    if (file == nullptr) {
        error = error_text(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    // One byte more than a manifest may have, so that the reader says it is too long.
    while (text.size() <= manifest_max_bytes &&
           (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    const int code = errno;
    std::fclose(file);
    if (failed) {
        error = error_text(code);
        return std::nullopt;
    }
    return text;
}

// Frames first..last of the manifest's run as this program makes them, each as the digest of
// its rgb24 bytes.
std::vector<std::string> expected_frame_digests(const ArchiveManifest& manifest, long last) {
    HeadlessOptions options;
    options.start = manifest.start;
    options.escape_after_frames = last;
    HeadlessHost host(options);
    std::vector<std::string> digests;
    std::vector<std::uint8_t> rgb;
    host.on_frame = [&](long frame, const VideoState& state) {
        if (frame < manifest.frames.first || frame > last)
            return;
        frame_rgb(FrameLayout{}, state, rgb);
        Sha256 hash;
        hash.add(rgb.data(), rgb.size());
        digests.push_back(hash.hex_digest());
    };
    run_program(host);
    return digests;
}

// The first frame of the manifest's stretch whose decoded digest is not the one this program
// makes (a frame missing from the file counts), or 0 when every frame decoded is.
long first_frame_differing(const ArchiveManifest& manifest,
                           const std::vector<std::string>& decoded) {
    const long count = manifest.frames.last - manifest.frames.first + 1;
    // Only as far as the file goes, and one frame further to see whether it ends early.
    const long compared = std::min(count, static_cast<long>(decoded.size()) + 1);
    const std::vector<std::string> expected =
        expected_frame_digests(manifest, manifest.frames.first + compared - 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i >= decoded.size() || decoded[i] != expected[i])
            return manifest.frames.first + static_cast<long>(i);
    }
    if (decoded.size() > expected.size())
        return manifest.frames.last + 1;  // more frames than the manifest's
    return 0;
}

}  // namespace

int verify_archive(const std::string& manifest_path, const std::string& ffmpeg) {
    std::string error;
    const std::optional<std::string> text = read_manifest_file(manifest_path, error);
    if (!text) {
        std::fprintf(stderr, "intro-capture: %s: %s\n", manifest_path.c_str(), error.c_str());
        return 2;
    }
    const ManifestRead read = read_manifest(*text);
    if (!read.ok) {
        std::fprintf(stderr, "intro-capture: %s: %s\n", manifest_path.c_str(), read.error.c_str());
        return 2;
    }
    const ArchiveManifest& manifest = read.manifest;
    const std::string folder = manifest_path.substr(0, file_name_start(manifest_path));
    const std::string video = (folder.empty() ? "./" : folder) + manifest.file;
    const char* name = manifest.file.c_str();
    bool exact = true;
    auto differs = [&](const std::string& line) {
        std::printf("%s: %s\n", name, line.c_str());
        exact = false;
    };

    // The file as it is.
    try {
        if (file_sha256(video, 0, manifest.file) == manifest.file_sha256)
            std::printf("%s: the file matches its SHA-256\n", name);
        else
            differs("the file differs from its SHA-256");
    } catch (const OutputError& missing) {
        std::printf("%s\n%s: NOT the copy its manifest describes\n", missing.what(), name);
        return 1;
    }

    // Its frames and its sound as ffmpeg decodes them; "file:" so that the name is a file's
    // and never taken for another of ffmpeg's protocols.
    const std::vector<std::string> head = {"-nostdin", "-hide_banner", "-loglevel",
                                           "error",    "-i",           "file:" + video};
    std::vector<std::string> per_frame = head;
    per_frame.insert(per_frame.end(), {"-map", "0:v:0", "-fps_mode", "passthrough", "-pix_fmt",
                                       "rgb24", "-f", "framehash", "-hash", "sha256", "pipe:2"});
    std::vector<std::string> streams = head;
    streams.insert(streams.end(),
                   {"-map", "0:v:0?", "-map", "0:a:0?", "-fps_mode", "passthrough", "-pix_fmt",
                    "rgb24", "-c:a", "pcm_s16le", "-f", "streamhash", "-hash", "sha256", "pipe:2"});
    const FfmpegRun frames_run = run_ffmpeg(ffmpeg, per_frame);
    const FfmpegRun streams_run = run_ffmpeg(ffmpeg, streams);
    if (!frames_run.started || !streams_run.started) {
        std::fprintf(stderr, "intro-capture: cannot start %s\n", ffmpeg.c_str());
        return 2;
    }

    const std::vector<std::string> decoded = frame_digests(frames_run.text);
    const long count = manifest.frames.last - manifest.frames.first + 1;
    if (stream_digest(streams_run.text, "v") == manifest.frames_sha256 &&
        decoded.size() == static_cast<std::size_t>(count)) {
        std::printf("%s: its %ld frames match their SHA-256\n", name, count);
    } else if (const long frame = first_frame_differing(manifest, decoded); frame == 0) {
        differs("its frames differ from their SHA-256");
    } else if (frame > manifest.frames.last) {
        differs("it holds more frames than its manifest's " + std::to_string(count) + " (" +
                std::to_string(decoded.size()) + " decoded)");
    } else {
        const long index = frame - manifest.frames.first;
        differs("frame " + std::to_string(frame) + " is the first frame that differs" +
                (index < static_cast<long>(decoded.size())
                     ? std::string()
                     : ": it is missing (" + std::to_string(decoded.size()) + " of " +
                           std::to_string(count) + " frames decoded)"));
    }
    if (stream_digest(streams_run.text, "a") == manifest.pcm_sha256)
        std::printf("%s: its sound matches its SHA-256\n", name);
    else
        differs("its sound differs from its SHA-256");
    if (!exact) {
        const std::string complaint = ffmpeg_complaint(frames_run.text);
        if (!complaint.empty())
            std::printf("%s: ffmpeg: %s\n", name, complaint.c_str());
        std::printf("%s: NOT the copy its manifest describes\n", name);
        return 1;
    }
    std::printf("%s: exact: the copy its manifest describes\n", name);
    return 0;
}

}  // namespace intro
