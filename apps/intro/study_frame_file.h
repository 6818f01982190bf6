// SPDX-License-Identifier: MIT
// The shown frame saved as the capture saves it: a 320x200 PNG with the palette, named
// frame-NNNNNN.png as in a capture's folder (with the hidden layers' names added when some
// are hidden, since that picture is no capture's).
#pragma once

#include <string>

#include "study/study_session.h"

namespace intro {

// Writes the PNG into `folder` and returns its path; throws OutputError, also when the name
// is taken by anything but a regular file (a pipe, a device), which is never opened.
std::string save_shown_frame(const StudySession& session, const std::string& folder);

// Writes `video` as such a PNG at `path`, as the capture writes its frames.
void save_frame_png(const VideoState& video, const std::string& path);

}  // namespace intro
