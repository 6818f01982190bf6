// SPDX-License-Identifier: MIT
// Fuzz target of the settings file: any bytes as intro's settings.ini.
//
// Input: byte 0, bit 0 fullscreen, bit 1 muted, bit 2 the clean voice; byte 1, a scale
// (modulo 17); byte 2, a volume (modulo 101): the settings a run ends with. The rest, the
// file's text.
//
// Beyond the sanitizers' findings: a warning is one line, the settings are in their ranges;
// the text saved by a run that changed nothing is the text as it was, byte for byte; and
// the text saved by the run that ended with the settings above reads back as those
// settings, and saving them again changes nothing more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "apps/intro/intro_options.h"
#include "apps/intro/settings_file.h"

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

const std::string file_name = "settings.ini";

intro::IntroSettings parse_and_check(std::string_view text) {
    const intro::ParsedSettings parsed = intro::parse_settings(text, file_name);
    check(parsed.warning.find('\n') == std::string::npos);
    const intro::IntroSettings& s = parsed.settings;
    check(s.scale >= 0 && s.scale <= intro::max_window_scale);
    check(s.sound.volume >= intro::min_volume && s.sound.volume <= intro::max_volume);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    intro::IntroSettings after;
    after.fullscreen = (data[0] & 1) != 0;
    after.sound.muted = (data[0] & 2) != 0;
    after.sound.voice =
        (data[0] & 4) != 0 ? intro::SpeakerVoice::clean : intro::SpeakerVoice::speaker;
    after.scale = data[1] % (intro::max_window_scale + 1);
    after.sound.volume = data[2] % (intro::max_volume + 1);
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

    const intro::IntroSettings before = parse_and_check(text);
    check(intro::settings_text_with_changes(text, before, before) == text);

    const std::string saved = intro::settings_text_with_changes(text, before, after);
    check(parse_and_check(saved) == after);
    check(intro::settings_text_with_changes(saved, after, after) == saved);
    return 0;
}
