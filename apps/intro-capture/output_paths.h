// SPDX-License-Identifier: MIT
// What the outputs of a capture's command line name on this machine, checked after the
// options are parsed: two outputs must not name one file, and an output that names standard
// output moves the closing screen to standard error.
#pragma once

#include <string>

#include "apps/intro-capture/capture_options.h"

namespace intro {

// One line saying which two outputs name the same file (however spelled: "./x", a link, a
// directory and back), or empty when every output has a file of its own. One would silently
// replace the other.
std::string outputs_sharing_a_file(const CaptureOptions& options);

// Whether an output is written to the file open on descriptor `fd`: /dev/stdout, or the file
// standard output was redirected to. The closing screen must not be mixed into its bytes.
bool an_output_names_descriptor(const CaptureOptions& options, int fd);

}  // namespace intro
