// SPDX-License-Identifier: MIT
#include "apps/intro-capture/archive_capture.h"

#include <cerrno>
#include <cstdio>

#include "apps/command-line/command_line.h"
#include "capture/output_file.h"
#include "hosts/os/file_system.h"

namespace intro {

namespace {

// The WAV writer's header: RIFF, fmt and the data chunk's own header.
constexpr long wav_header_bytes = 44;

}  // namespace

// Hashes in pieces of 64 KiB, so a long video never has to fit in memory. An offset at or past the
// end reads nothing and gives the digest of zero bytes, not an error.
std::string file_sha256(const std::string& path, long offset, const std::string& named) {
    std::FILE* file = open_file(path, "rb");
    if (file == nullptr)
        throw OutputError(named, error_text(errno));
    Sha256 hash;
    bool ok = std::fseek(file, offset, SEEK_SET) == 0;
    std::vector<char> buffer(1 << 16);
    std::size_t n = 0;
    while (ok && (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        hash.add(buffer.data(), n);
    ok = ok && std::ferror(file) == 0;
    // Saved before fclose, which may overwrite errno and so lose the reason for the failure.
    const int error = errno;
    std::fclose(file);
    if (!ok)
        throw OutputError(named, "cannot be read back: " + error_text(error));
    return hash.hex_digest();
}

ArchiveRecord::ArchiveRecord(const CaptureOptions& options) : path_(options.manifest) {
    manifest_.program = version_text("intro-capture");
    while (!manifest_.program.empty() && manifest_.program.back() == '\n')
        manifest_.program.pop_back();
    // The version is the last word: "PROGRAM (Grumflax 64k intro) 1.2" gives "1.2". With no space,
    // rfind returns npos, npos + 1 wraps to 0 and the whole text is kept.
    manifest_.version = manifest_.program.substr(manifest_.program.rfind(' ') + 1);
    manifest_.start = options.start;
    manifest_.frames = CaptureStretch{options.from, options.frames};
    manifest_.file = options.video.substr(file_name_start(options.video));
    manifest_.sound = options.sound;
    manifest_.command_line = options.command_line;
}

void ArchiveRecord::sound_track_written(const std::string& wav_path) {
    // Skipping the header leaves the samples alone, which is what verify_archive compares with the
    // sound ffmpeg decodes.
    manifest_.pcm_sha256 = file_sha256(wav_path, wav_header_bytes, manifest_.file);
}

// Feeds one running digest, so frames must arrive once each and in order.
void ArchiveRecord::frame_written(const std::vector<std::uint8_t>& rgb) {
    frames_.add(rgb.data(), rgb.size());
}

// Call after the last frame_written: the frames' digest is taken here.
void ArchiveRecord::master_finished(const std::string& path) {
    manifest_.file_sha256 = file_sha256(path, 0, manifest_.file);
    manifest_.frames_sha256 = frames_.hex_digest();
}

void ArchiveRecord::publish() {
    const std::string json = manifest_json(manifest_);
    OutputFile file(path_);
    file.write(json.data(), json.size());
    file.publish();
}

}  // namespace intro
