// SPDX-License-Identifier: MIT
#include "apps/intro/settings_file.h"

#include <fstream>
#include <random>
#include <sstream>
#include <string_view>
#include <system_error>

#include "apps/intro/intro_options.h"
#include "hosts/os/system_info.h"
#include "platform/whole_number.h"

namespace intro {

namespace {

constexpr std::string_view our_section = "intro";
constexpr std::string_view directory_name = "grumflax-intro";
constexpr std::string_view file_name = "settings.ini";

// Paths and the environment are UTF-8 text here, on every system.
std::filesystem::path utf8_path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string path_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::optional<bool> parse_bool(std::string_view text) {
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

std::optional<int> parse_scale(std::string_view text) {
    return whole_number_in(text, 0, max_window_scale);
}

// Sets the key's setting; false when the key is ours but its value is no such value, with
// `problem` saying so. `known` tells whether the key is ours.
bool apply(IntroSettings& settings, std::string_view key, std::string_view value, bool& known,
           std::string& problem) {
    known = true;
    if (key == "fullscreen") {
        if (const auto parsed = parse_bool(value)) {
            settings.fullscreen = *parsed;
            return true;
        }
        problem = "fullscreen is true or false";
    } else if (key == "scale") {
        if (const auto parsed = parse_scale(value)) {
            settings.scale = *parsed;
            return true;
        }
        problem = "scale is a whole number from 0 (the largest that fits) to 16";
    } else if (key == "voice") {
        if (const auto parsed = parse_speaker_voice(value)) {
            settings.sound.voice = *parsed;
            return true;
        }
        problem = "voice is speaker or clean";
    } else if (key == "volume") {
        if (const auto parsed = parse_volume(value)) {
            settings.sound.volume = *parsed;
            return true;
        }
        problem = "volume is a whole number from 0 to 100";
    } else if (key == "muted") {
        if (const auto parsed = parse_bool(value)) {
            settings.sound.muted = *parsed;
            return true;
        }
        problem = "muted is true or false";
    } else {
        known = false;
        return true;
    }
    return false;
}

std::string temporary_suffix() {
    std::random_device random;
    std::ostringstream suffix;
    suffix << ".tmp-" << std::hex << random() << random();
    return suffix.str();
}

}  // namespace

bool operator==(const IntroSettings& a, const IntroSettings& b) {
    return a.fullscreen == b.fullscreen && a.scale == b.scale && a.sound.voice == b.sound.voice &&
           a.sound.volume == b.sound.volume && a.sound.muted == b.sound.muted;
}

ConfigEnvironment config_environment_of_process() {
    return ConfigEnvironment{environment_variable("XDG_CONFIG_HOME"), environment_variable("HOME"),
                             environment_variable("APPDATA")};
}

std::filesystem::path settings_path(const ConfigEnvironment& environment) {
    auto given = [](const std::optional<std::string>& value) {
        return value.has_value() && !value->empty();
    };
    std::filesystem::path directory;
#ifdef _WIN32
    if (given(environment.appdata))
        directory = utf8_path(*environment.appdata);
#else
    if (given(environment.xdg_config_home) && utf8_path(*environment.xdg_config_home).is_absolute())
        directory = utf8_path(*environment.xdg_config_home);
    else if (given(environment.home))
        directory = utf8_path(*environment.home) / ".config";
#endif
    if (directory.empty())
        return {};
    return directory / directory_name / file_name;
}

SettingsFile read_settings(const std::filesystem::path& path) {
    SettingsFile file;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return file;
    std::ifstream in;
    if (status.type() == std::filesystem::file_type::regular)
        in.open(path, std::ios::binary);
    if (!in.is_open()) {
        file.warning = "could not read the settings in " + path_text(path) + "; using the defaults";
        return file;
    }
    file.found = true;
    std::vector<std::string> other_sections;
    std::string section(our_section);
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        const std::string_view text = trimmed(line);
        if (text.empty() || text[0] == '#' || text[0] == ';')
            continue;
        std::string problem;
        if (text.front() == '[') {
            if (text.back() == ']') {
                section = std::string(trimmed(text.substr(1, text.size() - 2)));
                if (section != our_section)
                    other_sections.emplace_back(text);
                continue;
            }
            problem = "a section's name is in [brackets]";
        } else if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
            const std::string_view key = trimmed(text.substr(0, equals));
            const std::string_view value = trimmed(text.substr(equals + 1));
            bool known = false;
            if (section != our_section) {
                other_sections.emplace_back(text);
                continue;
            }
            if (apply(file.settings, key, value, known, problem)) {
                if (!known)
                    file.kept_lines.emplace_back(text);
                continue;
            }
        } else {
            problem = "a setting is a line key = value";
        }
        if (file.warning.empty()) {
            file.warning = path_text(path) + " line " + std::to_string(line_number) + ": " +
                           problem + "; the default is used for what could not be read";
        }
    }
    if (in.bad()) {
        file = SettingsFile{};
        file.warning = "could not read the settings in " + path_text(path) + "; using the defaults";
        return file;
    }
    file.kept_lines.insert(file.kept_lines.end(), other_sections.begin(), other_sections.end());
    return file;
}

std::string format_settings(const IntroSettings& settings,
                            const std::vector<std::string>& kept_lines) {
    std::string text =
        "# The Grumflax 64k intro's settings, saved when it ends (see intro --help).\n"
        "[intro]\n";
    text += "fullscreen = " + std::string(settings.fullscreen ? "true" : "false") + "\n";
    text += "scale = " + std::to_string(settings.scale) + "\n";
    text += "voice = " + std::string(speaker_voice_name(settings.sound.voice)) + "\n";
    text += "volume = " + std::to_string(settings.sound.volume) + "\n";
    text += "muted = " + std::string(settings.sound.muted ? "true" : "false") + "\n";
    for (const std::string& line : kept_lines) {
        if (line.starts_with('['))
            text += "\n";
        text += line + "\n";
    }
    return text;
}

std::string write_settings(const std::filesystem::path& path, const IntroSettings& settings,
                           const std::vector<std::string>& kept_lines) {
    const std::string failed = "could not save the settings to " + path_text(path) + ": ";
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return failed + error.message();
    std::filesystem::path temporary = path;
    temporary += temporary_suffix();
    const std::string text = format_settings(settings, kept_lines);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return failed + "its directory cannot be written";
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return failed + "the file could not be written whole";
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        const std::string reason = error.message();
        std::filesystem::remove(temporary, error);
        return failed + reason;
    }
    return {};
}

IntroSettings settings_for_run(const IntroSettings& from_file, const IntroOptions& options) {
    IntroSettings settings = from_file;
    if (options.fullscreen)
        settings.fullscreen = *options.fullscreen;
    if (options.scale)
        settings.scale = *options.scale;
    if (options.voice)
        settings.sound.voice = *options.voice;
    if (options.volume)
        settings.sound.volume = *options.volume;
    if (options.mute)
        settings.sound.muted = true;
    return settings;
}

IntroSettings settings_to_save(const IntroSettings& from_file, const IntroSettings& at_start,
                               const IntroSettings& at_end) {
    IntroSettings saved = from_file;
    if (at_end.fullscreen != at_start.fullscreen)
        saved.fullscreen = at_end.fullscreen;
    if (at_end.scale != at_start.scale)
        saved.scale = at_end.scale;
    if (at_end.sound.voice != at_start.sound.voice)
        saved.sound.voice = at_end.sound.voice;
    if (at_end.sound.volume != at_start.sound.volume)
        saved.sound.volume = at_end.sound.volume;
    if (at_end.sound.muted != at_start.sound.muted)
        saved.sound.muted = at_end.sound.muted;
    return saved;
}

}  // namespace intro
