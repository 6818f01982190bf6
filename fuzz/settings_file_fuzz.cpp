// SPDX-License-Identifier: MIT
// Fuzz target of the settings file: any bytes as intro's settings.ini.
//
// The bytes are written to a file in a directory of the target's own (in /dev/shm, else
// under TMPDIR) and read back as intro reads its settings. Beyond the sanitizers' findings:
// the file is found, a warning is one line, the settings are in their ranges; and what the
// program would save is read back to the very same settings and kept lines, without a
// warning, and saves to the same text again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/intro/intro_options.h"
#include "apps/intro/settings_file.h"

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

std::filesystem::path work_directory;

void remove_work_directory() {
    std::error_code error;
    std::filesystem::remove_all(work_directory, error);
}

void write_file(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    check(static_cast<bool>(out));
}

std::string text_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check_one_line(const std::string& warning) {
    check(warning.find('\n') == std::string::npos);
}

void check_ranges(const intro::IntroSettings& settings) {
    check(settings.scale >= 0 && settings.scale <= intro::max_window_scale);
    check(settings.sound.volume >= intro::min_volume && settings.sound.volume <= intro::max_volume);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every input is written and read back twice: in memory where the system has a place
    // for that, as a disk would set the pace.
    std::error_code error;
    const std::filesystem::path in_memory = "/dev/shm";
    const std::filesystem::path parent = std::filesystem::is_directory(in_memory, error)
                                             ? in_memory
                                             : std::filesystem::temp_directory_path();
    std::string pattern = parent / "settings-fuzz.XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr);
    work_directory = pattern;
    std::atexit(remove_work_directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = work_directory / "settings.ini";
    write_file(path, data, size);
    const intro::SettingsFile first = intro::read_settings(path);
    check(first.found);
    check_one_line(first.warning);
    check_ranges(first.settings);

    const std::filesystem::path saved = work_directory / "saved.ini";
    check(intro::write_settings(saved, first.settings, first.kept_lines).empty());
    const std::string saved_text = text_of(saved);
    const intro::SettingsFile second = intro::read_settings(saved);
    check(second.found);
    check(second.warning.empty());
    check(second.settings == first.settings);
    check(second.kept_lines == first.kept_lines);
    check(intro::format_settings(second.settings, second.kept_lines) == saved_text);
    return 0;
}
