// SPDX-License-Identifier: MIT
// The manifest an archive's master is kept with: JSON beside the video saying what run it
// holds (the program and its version, the time of day at start, the frames, the sound
// settings, the command line) and the SHA-256 that prove a copy exact: of the file, of its
// frames decoded as rgb24 one after another, and of its sound decoded as 16-bit PCM. Each
// can be checked without this program (sha256sum, and ffmpeg's rawvideo and s16le output
// piped into it).
//
// Read back, the manifest is outside input: it names the video only as a plain file name
// beside the manifest (no folder, no "..": a manifest cannot send the check to another
// path), and every field is checked before anything is done with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "apps/intro-capture/capture_stretch.h"
#include "platform/platform.h"
#include "sound/sound_settings.h"

namespace intro {

// The first line of every manifest's JSON: what it is and the version of its layout.
inline constexpr std::string_view manifest_format = "intro-capture archive manifest 1";
// The most bytes a manifest is read from: far more than any manifest written here.
inline constexpr std::size_t manifest_max_bytes = 1 << 20;

struct ArchiveManifest {
    std::string program;  // what --version prints
    std::string version;  // the program's version alone
    TimeOfDay start{12, 0, 0, 0};
    CaptureStretch frames;  // the frames the video holds, first..last
    std::string file;       // the video, a plain file name beside the manifest
    SoundSettings sound;
    std::vector<std::string> command_line;  // as given, the program's name first
    std::string file_sha256;
    std::string frames_sha256;  // the frames as rgb24, 320x200, one after another
    std::string pcm_sha256;     // the sound as 16-bit little-endian PCM, 48 kHz mono
};

// The manifest as JSON, ending in a newline.
std::string manifest_json(const ArchiveManifest& manifest);

struct ManifestRead {
    bool ok = false;
    std::string error;  // one line: what is wrong with the manifest
    ArchiveManifest manifest;
};

// Reads and checks a manifest's text: the layout's version, a plain file name, the frames
// within what a capture can run, well-formed digests.
ManifestRead read_manifest(std::string_view text);

// Whether `name` names a file in the folder it is read in and nothing else: not empty, no
// folder separator or drive, not "." or "..", no control character.
bool is_plain_file_name(std::string_view name);

}  // namespace intro
