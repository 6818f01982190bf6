// SPDX-License-Identifier: MIT
#include "sound/sound_controls.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace intro {

// Turns a control press into new settings, returned by value, so the caller has to keep the result
// and hand that to sound_note, which words the state after the press.
SoundSettings controlled(SoundSettings settings, SoundControl control) {
    switch (control) {
        case SoundControl::mute:
            settings.muted = !settings.muted;
            break;
        case SoundControl::volume_down:
            // The step stops at the ends of the range: 5 goes down to 0, not -5.
            settings.volume = stepped_volume(settings.volume, -volume_key_step);
            settings.muted = false;
            break;
        case SoundControl::volume_up:
            settings.volume = stepped_volume(settings.volume, volume_key_step);
            settings.muted = false;
            break;
        case SoundControl::switch_voice:
            settings.voice = other_voice(settings.voice);
            break;
    }
    return settings;
}

bool acts_while_held(SoundControl control) {
    return control == SoundControl::volume_down || control == SoundControl::volume_up;
}

std::string sound_note(const SoundSettings& settings, SoundControl control) {
    // A voice switch while muted passes this test and still names the voice.
    if (control == SoundControl::mute && settings.muted)
        return "muted";
    // One text put together in place: the page's module carries this code, and each
    // string temporary of the plain concatenation costs it bytes.
    std::array<char, 32> text{};
    // Copies without a bounds check and returns the new end. The longest text fits the 32: 17
    // characters of prefix, at most 11 for an int and 2 for the suffix make 30.
    const auto put = [&text](char* at, std::string_view part) {
        return std::copy(part.begin(), part.end(), at);
    };
    char* end = text.data();
    if (control == SoundControl::switch_voice) {
        end = put(put(end, "voice: "), speaker_voice_name(settings.voice));
    } else {
        end = put(end, control == SoundControl::mute ? "sound on, volume " : "volume ");
        end = std::to_chars(end, text.data() + text.size(), settings.volume).ptr;
        end = put(end, " %");
    }
    return std::string(text.data(), end);
}

}  // namespace intro
