// SPDX-License-Identifier: MIT
// The icon's files: an indexed PNG (colour 0 transparent) and a Windows ICO holding PNGs.
// Both are the same to the byte on every machine: the PNGs come from the project's own PNG
// writer (the one the page's icon is written with), no compression library's version.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "apps/make-icons/icon_image.h"

namespace intro {

std::vector<std::uint8_t> icon_png(const IconImage& icon);

// An ICO whose entries are the PNGs given, each with its square size in pixels (1..256).
struct IcoEntry {
    int size_px = 0;
    std::vector<std::uint8_t> png;
};
std::vector<std::uint8_t> icon_ico(const std::vector<IcoEntry>& entries);

// The icon's name in the desktop's icon theme, the same as the program's desktop entry.
inline constexpr std::string_view icon_name = "org.grumflax.Intro";

struct GeneratedFile {
    std::string path;  // relative to apps/intro/icons/
    std::vector<std::uint8_t> bytes;
};

// hicolor/<N>x<N>/apps/<icon_name>.png at every size of icon_sizes_px, and intro.ico with
// all of them, from the face and the palette in the source folder.
std::vector<GeneratedFile> generate_icon_files(const std::filesystem::path& source_folder);

}  // namespace intro
