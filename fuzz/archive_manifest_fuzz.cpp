// SPDX-License-Identifier: MIT
// Fuzz target of the archive's manifest: any bytes as the JSON `intro-capture --verify` reads.
//
// Beyond the sanitizers' findings: a refusal is one line; a manifest taken names a plain file
// and frames within what a capture runs, and what is written from it reads back as the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "apps/intro-capture/archive_manifest.h"
#include "apps/intro-capture/capture_options.h"

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const intro::ManifestRead read = intro::read_manifest(text);
    if (!read.ok) {
        check(!read.error.empty() && read.error.find('\n') == std::string::npos);
        return 0;
    }
    const intro::ArchiveManifest& m = read.manifest;
    check(intro::is_plain_file_name(m.file));
    check(m.frames.first >= 1 && m.frames.first <= m.frames.last &&
          m.frames.last <= intro::max_frames);
    const std::string written = intro::manifest_json(m);
    const intro::ManifestRead again = intro::read_manifest(written);
    check(again.ok);
    check(intro::manifest_json(again.manifest) == written);
    return 0;
}
