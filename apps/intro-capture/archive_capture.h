// SPDX-License-Identifier: MIT
// --preset archive: what the manifest beside the master says, gathered as the master is made
// (the digest of its frames as they go to ffmpeg, of its sound track, of the finished file),
// then written through SafePublish once the master has its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/intro-capture/archive_manifest.h"
#include "apps/intro-capture/capture_options.h"
#include "capture/sha256.h"

namespace intro {

// The SHA-256 of the bytes of the file at `path` from `offset` on. Throws OutputError naming
// `named` (the output the file becomes).
std::string file_sha256(const std::string& path, long offset, const std::string& named);

class ArchiveRecord {
  public:
    explicit ArchiveRecord(const CaptureOptions& options);

    // The sound track, a WAV of 16-bit mono PCM, before ffmpeg takes it.
    void sound_track_written(const std::string& wav_path);
    // One frame of the master as it goes to ffmpeg: rgb24, 320x200.
    void frame_written(const std::vector<std::uint8_t>& rgb);
    // The finished master at `path`, before it gets its name.
    void master_finished(const std::string& path);
    // Writes the manifest. Throws OutputError.
    void publish();

  private:
    std::string path_;
    ArchiveManifest manifest_;
    Sha256 frames_;
};

}  // namespace intro
