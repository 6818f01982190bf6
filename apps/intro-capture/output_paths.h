// SPDX-License-Identifier: MIT
// What the outputs of a capture's command line name on this machine, checked after the
// options are parsed: two outputs must not name one file, and an output that names standard
// output moves the closing screen to standard error. The files a `--png` folder gets are
// outputs as much as the others: each frame's file is checked too.
#pragma once

#include <string>

#include "apps/intro-capture/capture_options.h"

namespace intro {

// One line saying which two outputs name the same file (however spelled: "./x", a link, a
// directory and back, a frame's file inside the --png folder), or empty when every output
// has a file of its own. One would silently replace the other.
std::string outputs_sharing_a_file(const CaptureOptions& options);

// Whether an output is written to the file open on descriptor `fd`: /dev/stdout, or the file
// standard output was redirected to (a frame's file in the --png folder too, through a link
// already there). The closing screen must not be mixed into its bytes.
bool an_output_names_descriptor(const CaptureOptions& options, int fd);

// The frame whose PNG is called `name` ("frame-000351.png" is 351), or 0 when no frame's
// is. Letters are compared without regard to case, for the systems whose names are; whether
// two such names are one file is the file system's to say.
long png_frame_of_name(const std::string& name);

}  // namespace intro
