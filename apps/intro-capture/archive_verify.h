// SPDX-License-Identifier: MIT
// intro-capture --verify MANIFEST: the master beside a manifest checked against it. The file
// is hashed as it is; ffmpeg decodes its frames (as rgb24) and its sound (as 16-bit PCM) and
// hashes them, frame by frame too; the program runs the manifest's stretch again in virtual
// time, so that a frame that differs is named, not only found.
#pragma once

#include <string>

namespace intro {

// Exit codes: 0 when the file, every frame and the sound match the manifest; 1 when one does
// not (one line a check on standard output, naming the first frame that differs); 2 when
// the manifest cannot be read or is not one (one line on standard error).
int verify_archive(const std::string& manifest_path, const std::string& ffmpeg);

}  // namespace intro
