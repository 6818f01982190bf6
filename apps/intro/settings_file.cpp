// SPDX-License-Identifier: MIT
#include "apps/intro/settings_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "apps/intro/intro_options.h"
#include "hosts/os/file_system.h"
#include "hosts/os/file_update_lock.h"
#include "hosts/os/safe_publish.h"
#include "hosts/os/system_info.h"
#include "platform/whole_number.h"

namespace intro {

namespace {

// Reads the program's settings from INI text and writes changed ones back without disturbing the
// rest of it. One scanner, lay_out, serves both ways: it fills in the settings with a warning, and
// it records the offsets where values stand, which settings_text_with_changes turns into edits of
// the same text. Around a run, settings_for_run lays the command line over the file's settings,
// settings_to_save picks out what changed, and save_settings reads the file again under a lock
// before replacing it. Offsets hold only for the text that was scanned, so that text is laid out
// afresh for its edits.
constexpr std::string_view our_section = "intro";
constexpr std::string_view directory_name = "grumflax-intro";
constexpr std::string_view file_name = "settings.ini";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
// What find gives for no match, used also as the mark of a value or section that was not found.
constexpr std::size_t nowhere = std::string_view::npos;

// Our settings, in the order a new file lists them.
enum class Key { fullscreen, scale, scaling, crt, voice, volume, muted };
constexpr std::array<Key, 7> all_keys = {Key::fullscreen, Key::scale,  Key::scaling, Key::crt,
                                         Key::voice,      Key::volume, Key::muted};
// Indexed by the Key's own number, so this list must keep the order and length of the enum; a name
// out of place would read and write one setting under another's name. A new key also needs its
// place in all_keys, or no line would ever be matched to it.
constexpr std::array<std::string_view, 7> key_names = {"fullscreen", "scale",  "scaling", "crt",
                                                       "voice",      "volume", "muted"};

std::string_view name_of(Key key) {
    return key_names[static_cast<std::size_t>(key)];
}

// The match is exact, case included: "Volume" is no key of ours, and lay_out passes over such a
// line without a warning.
std::optional<Key> key_named(std::string_view name) {
    for (Key key : all_keys) {
        if (name_of(key) == name)
            return key;
    }
    return std::nullopt;
}

// Paths and the environment are UTF-8 text here, on every system.
std::filesystem::path utf8_path(const std::string& text) {
    // Through char8_t the path takes the bytes as UTF-8; from a plain std::string Windows would
    // read them in its own narrow encoding.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string path_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The carriage return counts as a blank, so a line ending in \r\n loses it in the trimming.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// [from, to) of `text` without the blanks at either end.
std::string_view trimmed(std::string_view text, std::size_t& from, std::size_t& to) {
    // The bounds are the caller's own and move inwards, so after the call they are the trimmed
    // part's offsets in the whole text. lay_out needs them to place values. For nothing but blanks
    // they meet, and the result is empty.
    while (from < to && is_blank(text[from]))
        ++from;
    while (to > from && is_blank(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

// Only these two spellings count; "True", "yes" or "1" gives nullopt, which apply turns into a
// warning.
std::optional<bool> parse_bool(std::string_view text) {
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

// A whole number from `low` to `high`, nothing around it: the programs' one number reader.
std::optional<int> parse_number(std::string_view text, int low, int high) {
    return whole_number_in(text, low, high);
}

// Sets the key's setting from its value's text; else says what the value should be.
std::optional<std::string> apply(IntroSettings& settings, Key key, std::string_view value) {
    // A value that does not parse leaves its setting untouched, and the text returned becomes the
    // problem in lay_out's warning; nullopt means the value was taken.
    switch (key) {
        case Key::fullscreen:
            if (const auto parsed = parse_bool(value)) {
                settings.fullscreen = *parsed;
                return std::nullopt;
            }
            return "fullscreen is true or false";
        case Key::scale:
            if (const auto parsed = parse_number(value, 0, max_window_scale)) {
                settings.scale = *parsed;
                return std::nullopt;
            }
            return "scale is a whole number from 0 (the largest that fits) to " +
                   std::to_string(max_window_scale);
        case Key::scaling:
            if (const auto parsed = scaling_named(value)) {
                settings.scaling = *parsed;
                return std::nullopt;
            }
            return "scaling is sharp, crisp or smooth";
        case Key::crt:
            if (const auto parsed = parse_bool(value)) {
                settings.crt = *parsed;
                return std::nullopt;
            }
            return "crt is true or false";
        case Key::voice:
            if (const auto parsed = parse_speaker_voice(value)) {
                settings.sound.voice = *parsed;
                return std::nullopt;
            }
            return "voice is speaker or clean";
        case Key::volume:
            if (const auto parsed = parse_number(value, min_volume, max_volume)) {
                settings.sound.volume = *parsed;
                return std::nullopt;
            }
            return "volume is a whole number from 0 to 100";
        case Key::muted:
            if (const auto parsed = parse_bool(value)) {
                settings.sound.muted = *parsed;
                return std::nullopt;
            }
            return "muted is true or false";
    }
    return std::nullopt;
}

// What is written here must be something apply reads back, or a saved setting would bring a
// warning at the next start. settings_text_with_changes also compares settings by this text.
std::string value_text(const IntroSettings& settings, Key key) {
    switch (key) {
        case Key::fullscreen:
            return settings.fullscreen ? "true" : "false";
        case Key::scale:
            return std::to_string(settings.scale);
        case Key::scaling:
            return std::string(scaling_name(settings.scaling));
        case Key::crt:
            return settings.crt ? "true" : "false";
        case Key::voice:
            return std::string(speaker_voice_name(settings.sound.voice));
        case Key::volume:
            return std::to_string(settings.sound.volume);
        case Key::muted:
            return settings.sound.muted ? "true" : "false";
    }
    return {};
}

// Where a value stands in the text: [start, start + length).
struct ValueSpot {
    // The start alone tells whether the key was seen: a key with an empty value has a real start
    // and length 0, and is filled in where it stands instead of being added.
    std::size_t start = nowhere;
    std::size_t length = 0;
};

// A file's text read as settings, with where its parts are.
struct Layout {
    ParsedSettings parsed;
    // The value of the last line in [intro] that names each of our keys, good or not.
    std::array<ValueSpot, all_keys.size()> values;
    // Where a setting the text lacks goes: the end of the last line of [intro] that is not
    // blank or a comment (before its line end), or nowhere when there is no [intro].
    std::size_t end_of_section = nowhere;
    std::string_view newline = "\n";  // the file's own line end
};

// Walks the text once, with offsets that count from its very start. Where a key is given twice,
// the last line's spot is the one kept, so that a later edit changes the line that has the last
// word when the file is read again.
Layout lay_out(std::string_view text, const std::string& file) {
    Layout layout;
    std::string section(our_section);  // the lines before any section's name are ours
    // Skipped so that a [ or a key right after the mark is still the first character of its line.
    // The offsets go on counting its three bytes.
    std::size_t position = text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
    // The first line decides for the whole file; a text without any line end keeps the default
    // "\n".
    const std::size_t first_line_end = text.find('\n');
    if (first_line_end != nowhere && first_line_end > 0 && text[first_line_end - 1] == '\r')
        layout.newline = "\r\n";
    int line_number = 0;
    while (position < text.size()) {
        ++line_number;
        // The last line may lack a line end: find then gives npos, which min turns into the end of
        // the text.
        const std::size_t line_end = std::min(text.find('\n', position), text.size());
        // Where the line's text ends: before its line end, its trailing blanks kept on it.
        const std::size_t text_end =
            line_end > position && text[line_end - 1] == '\r' ? line_end - 1 : line_end;
        std::size_t from = position;
        std::size_t to = line_end;
        // Moved on before the line is looked at, since many of the branches below leave by
        // continue; without this they would read the same line for ever.
        position = line_end + 1;
        const std::string_view line = trimmed(text, from, to);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        const bool in_our_section = section == our_section;
        std::string problem;
        if (line[0] == '[') {
            if (line.back() == ']') {
                // Blanks inside the brackets do not count, so [ intro ] is ours as well. For []
                // the range is empty and names a section that is not ours. A lone [ never comes
                // here, as its last character is no ].
                std::size_t name_from = from + 1;
                std::size_t name_to = to - 1;
                section = std::string(trimmed(text, name_from, name_to));
                // The section may come more than once; a later [intro] moves the place for
                // additions to itself.
                if (section == our_section)
                    layout.end_of_section = text_end;
                continue;
            }
            // The section stays what it was, so the lines that follow still belong to the one
            // before.
            problem = "a section's name is in [brackets]";
        } else if (const std::size_t equals = line.find('='); equals != nowhere) {
            if (!in_our_section)
                continue;
            // Done before the key is looked up, so unknown keys count as lines of the section too.
            // It also holds for settings above the first section's name: a file of bare settings
            // gets additions right after them, with no [intro] line.
            layout.end_of_section = text_end;
            std::size_t key_from = from;
            std::size_t key_to = from + equals;
            const std::optional<Key> key = key_named(trimmed(text, key_from, key_to));
            if (!key)
                continue;
            // The value ends where a comment starts: # or ; at its start or after a blank.
            std::size_t value_from = from + equals + 1;
            // equals counts from the trimmed line's start, hence from + equals + 1. For "  volume
            // = 80  ; loud" at offset 0, from is 2 and equals 7, so the search starts at 10 and
            // the value at 11; the scan below stops at the ; at 15, and trimming leaves "80" as
            // {11, 2}.
            while (value_from < to && is_blank(text[value_from]))
                ++value_from;
            std::size_t value_to = value_from;
            // A # or ; inside a word belongs to the value: "80#x" is taken whole and then refused
            // as a number, while "80 #x" gives 80.
            while (value_to < to && !((text[value_to] == '#' || text[value_to] == ';') &&
                                      (value_to == value_from || is_blank(text[value_to - 1]))))
                ++value_to;
            const std::string_view value = trimmed(text, value_from, value_to);
            // Recorded before the value is judged, so that saving can replace a bad value where it
            // stands.
            layout.values[static_cast<std::size_t>(*key)] = {value_from, value.size()};
            const std::optional<std::string> wrong = apply(layout.parsed.settings, *key, value);
            if (!wrong)
                continue;
            problem = *wrong;
        } else {
            // Someone else's section holds what it likes.
            if (!in_our_section)
                continue;
            layout.end_of_section = text_end;
            problem = "a setting is a line key = value";
        }
        // Only the first problem is told, but the scan goes on, and good lines after it still
        // count.
        if (layout.parsed.warning.empty()) {
            layout.parsed.warning = file + " line " + std::to_string(line_number) + ": " + problem +
                                    "; the default is used for what could not be read";
        }
    }
    return layout;
}

// A file's whole text, read.
struct FileText {
    enum class State { missing, read, unreadable } state = State::missing;
    std::string text;
    std::string reason;  // why it could not be read
};

FileText read_whole(const std::filesystem::path& path) {
    FileText file;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Looked at before the error code, which may be set for a missing file too. A link that leads
    // nowhere also counts as missing.
    if (status.type() == std::filesystem::file_type::not_found)
        return file;
    // Assumed from here on, so that each early return below means unreadable; only reaching the
    // end changes it to read.
    file.state = FileText::State::unreadable;
    // Asked before opening, because opening a named pipe to read could wait for a writer without
    // end.
    if (status.type() != std::filesystem::file_type::regular) {
        file.reason = error ? error.message() : "it is not a file";
        return file;
    }
    std::FILE* in = open_file(path_text(path), "rb");
    if (in == nullptr) {
        file.reason = std::generic_category().message(errno);
        return file;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        file.text.append(buffer, count);
    // fread gives 0 both at the end and on an error; only ferror tells them apart. errno is kept
    // next, before fclose can change it.
    const bool failed = std::ferror(in) != 0;
    const int read_error = errno;
    std::fclose(in);
    if (failed) {
        // Half a file must not pass for a whole one: saving from it would lose the rest.
        file.text.clear();
        file.reason = std::generic_category().message(read_error);
        return file;
    }
    file.state = FileText::State::read;
    return file;
}

}  // namespace

// Goes field by field, so a setting added to the struct needs its comparison here as well, or a
// change to it would go unseen.
bool operator==(const IntroSettings& a, const IntroSettings& b) {
    return a.fullscreen == b.fullscreen && a.scale == b.scale && a.scaling == b.scaling &&
           a.crt == b.crt && a.sound.voice == b.sound.voice && a.sound.volume == b.sound.volume &&
           a.sound.muted == b.sound.muted;
}

ConfigEnvironment config_environment_of_process() {
    return ConfigEnvironment{environment_variable("XDG_CONFIG_HOME"), environment_variable("HOME"),
                             environment_variable("APPDATA")};
}

std::filesystem::path settings_path(const ConfigEnvironment& environment) {
    // A variable that is set but empty counts as not set.
    auto given = [](const std::optional<std::string>& value) {
        return value.has_value() && !value->empty();
    };
    std::filesystem::path directory;
#ifdef _WIN32
    if (given(environment.appdata))
        directory = utf8_path(*environment.appdata);
#else
    // A relative XDG_CONFIG_HOME is passed over, and HOME gets its turn as if it were not set.
    if (given(environment.xdg_config_home) && utf8_path(*environment.xdg_config_home).is_absolute())
        directory = utf8_path(*environment.xdg_config_home);
    else if (given(environment.home))
        directory = utf8_path(*environment.home) / ".config";
#endif
    // Joining the names to an empty directory would give a relative path, and so a settings file
    // in whatever directory the program was started from.
    if (directory.empty())
        return {};
    return directory / directory_name / file_name;
}

ParsedSettings parse_settings(std::string_view text, const std::string& file) {
    return lay_out(text, file).parsed;
}

SettingsFile read_settings(const std::filesystem::path& path) {
    SettingsFile file;
    const FileText text = read_whole(path);
    if (text.state == FileText::State::missing)
        return file;
    file.found = true;
    if (text.state == FileText::State::unreadable) {
        file.warning = "could not read the settings in " + path_text(path) + " (" + text.reason +
                       "); using the defaults, and the file is left as it is";
        return file;
    }
    file.readable = true;
    ParsedSettings parsed = parse_settings(text.text, path_text(path));
    file.settings = parsed.settings;
    file.warning = std::move(parsed.warning);
    return file;
}

std::string format_settings(const IntroSettings& settings) {
    std::string text =
        "# The Grumflax 64k intro's settings, saved when it ends (see intro --help).\n"
        "[intro]\n";
    for (Key key : all_keys)
        text += std::string(name_of(key)) + " = " + value_text(settings, key) + "\n";
    return text;
}

std::string settings_text_with_changes(std::string_view text, const IntroSettings& before,
                                       const IntroSettings& after) {
    // The file's name is needed only for the warning, which is not used here.
    const Layout layout = lay_out(text, {});
    struct Edit {
        std::size_t at;
        std::size_t length;  // of what it replaces
        std::string with;
        bool addition = false;
    };
    std::vector<Edit> edits;
    std::string added;  // the settings the text lacks
    for (Key key : all_keys) {
        const std::string value = value_text(after, key);
        // An unchanged setting is left alone even where the text holds another value, so what
        // another run or the person wrote there meanwhile stays.
        if (value == value_text(before, key))
            continue;
        const ValueSpot spot = layout.values[static_cast<std::size_t>(key)];
        if (spot.start == nowhere) {
            // Each addition begins with the line end and carries none after it, because it goes in
            // before the last line's own: "[intro]\r\nscale = 2\r\n" gets "\r\nmuted = true" after
            // the 2, and the old \r\n then ends the new line.
            added += std::string(layout.newline) + std::string(name_of(key)) + " = " + value;
            continue;
        }
        std::string with = value;
        if (spot.length == 0) {
            // An empty value: kept apart from the = before it and a comment after it.
            if (text[spot.start - 1] == '=')
                with = " " + with;
            // Without the blank, "muted = # off" would become "muted = true# off", whose value
            // reads as "true# off"; with it the line is "muted = true # off".
            if (spot.start < text.size() && (text[spot.start] == '#' || text[spot.start] == ';'))
                with += " ";
        }
        edits.push_back({spot.start, spot.length, std::move(with)});
    }
    std::string result(text);
    if (!added.empty()) {
        if (layout.end_of_section != nowhere) {
            edits.push_back({layout.end_of_section, 0, std::move(added), true});
        } else {
            // No [intro] yet: one at the end, after a blank line.
            std::string section;
            // A text that is empty or only a byte-order mark gets no blank line in front.
            if (result.size() >
                (result.starts_with(byte_order_mark) ? byte_order_mark.size() : 0)) {
                if (!result.ends_with('\n'))
                    section += layout.newline;
                section += layout.newline;
            }
            // The additions start with a line end of their own, which closes the [intro] line. No
            // value was recorded without a section end either, so edits is empty on this way.
            section += "[intro]" + added + std::string(layout.newline);
            result += section;
        }
    }
    // From the end, so that each edit's place still holds; of two at one place, the
    // addition (after the line's value) first.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        // Two edits meet when the section's last line has an empty value. With "crt =" both stand
        // at 5: the addition goes in first, giving "crt =" and a line "muted = true", and then "
        // true" at 5 completes the first line. The other way round, the new line would land
        // between the = and its value.
        return a.at > b.at || (a.at == b.at && a.addition && !b.addition);
    });
    for (const Edit& edit : edits)
        result.replace(edit.at, edit.length, edit.with);
    return result;
}

std::string save_settings(const std::filesystem::path& path, const IntroSettings& before,
                          const IntroSettings& after) {
    const std::string failed = "could not save the settings to " + path_text(path) + ": ";
    std::error_code error;
    // Comes before the lock, which is taken on this directory. A directory that already exists is
    // no error.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return failed + error.message();
    // Held from reading the file again until it is replaced: another run saving now waits,
    // and then reads what this one wrote.
    const FileUpdateLock lock(path_text(path.parent_path()));
    const FileText now = read_whole(path);
    std::string text;
    switch (now.state) {
        case FileText::State::missing:
            text = format_settings(after);
            break;
        case FileText::State::unreadable:
            // Nothing is written here, as the new text can only be made from the whole old one.
            return failed + "it could not be read again (" + now.reason + "), and is left as it is";
        case FileText::State::read:
            text = settings_text_with_changes(now.text, before, after);
            // Either nothing changed in the run or the file already says the same; it is then not
            // replaced at all.
            if (text == now.text)
                return {};
            break;
    }
    // Whole or not at all, a link kept a link, the file's permissions kept, a read-only
    // file refused.
    if (std::string why; publish_file(path_text(path), text, &why) != 0)
        return failed + why;
    return {};
}

IntroSettings settings_for_run(const IntroSettings& from_file, const IntroOptions& options) {
    IntroSettings settings = from_file;
    if (options.fullscreen)
        settings.fullscreen = *options.fullscreen;
    if (options.scale)
        settings.scale = *options.scale;
    if (options.scaling)
        settings.scaling = *options.scaling;
    // --look crisp or sharp is that scaling without the CRT look.
    if (options.look)
        settings.crt = *options.look == LookChoice::crt;
    // Comes after --scaling, so a --look of crisp or sharp wins over it when both are given.
    // --look crt leaves the scaling as it is, ready for when the CRT look is turned off.
    if (options.look && *options.look != LookChoice::crt)
        settings.scaling = *options.look == LookChoice::crisp ? Scaling::crisp : Scaling::sharp;
    if (options.voice)
        settings.sound.voice = *options.voice;
    if (options.volume)
        settings.sound.volume = *options.volume;
    // The option can only mute; without it the file's own state stands.
    if (options.mute)
        settings.sound.muted = true;
    return settings;
}

// With volume 100 in the file and 30 from the command line, a run that ends at 30 saves 100, and
// one that ends at 50 saves 50. A setting changed and then put back to its starting value counts
// as unchanged.
IntroSettings settings_to_save(const IntroSettings& from_file, const IntroSettings& at_start,
                               const IntroSettings& at_end) {
    IntroSettings saved = from_file;
    if (at_end.fullscreen != at_start.fullscreen)
        saved.fullscreen = at_end.fullscreen;
    if (at_end.scale != at_start.scale)
        saved.scale = at_end.scale;
    if (at_end.scaling != at_start.scaling)
        saved.scaling = at_end.scaling;
    if (at_end.crt != at_start.crt)
        saved.crt = at_end.crt;
    if (at_end.sound.voice != at_start.sound.voice)
        saved.sound.voice = at_end.sound.voice;
    if (at_end.sound.volume != at_start.sound.volume)
        saved.sound.volume = at_end.sound.volume;
    if (at_end.sound.muted != at_start.sound.muted)
        saved.sound.muted = at_end.sound.muted;
    return saved;
}

}  // namespace intro
