// SPDX-License-Identifier: MIT
// How the speaker sounds to the person listening: which voice, how loud, muted or not.
// These are host settings (keys in the window, a strip in the page, options and the
// settings file): the program never sees them, and the music plays the same under all.
#pragma once

#include <optional>
#include <string_view>

namespace intro {

enum class SpeakerVoice {
    speaker,  // a small cone speaker in a PC case: the square through its band-pass
    clean,    // the band-limited square as it is
};

struct SoundSettings {
    SpeakerVoice voice = SpeakerVoice::speaker;
    int volume = 100;  // 0 (silence) .. 100 (full level), see volume_gain
    bool muted = false;
};

inline constexpr int min_volume = 0;
inline constexpr int max_volume = 100;
// What one press of a volume key moves.
inline constexpr int volume_key_step = 10;
// The range the volume scale spans in decibels: volume v above 0 plays at
// (v - 100) * volume_range_db / 100 dB; volume 0 is silence.
inline constexpr double volume_range_db = 50.0;

// "speaker" or "clean"; anything else is no voice.
std::optional<SpeakerVoice> parse_speaker_voice(std::string_view text);
std::string_view speaker_voice_name(SpeakerVoice voice);

// A volume from its text: a whole number from 0 to 100, nothing around it.
std::optional<int> parse_volume(std::string_view text);

// The other voice: what the voice key switches to.
SpeakerVoice other_voice(SpeakerVoice voice);

// A volume moved by `delta` and kept within 0..100.
int stepped_volume(int volume, int delta);

// The linear gain of a volume: 1 at 100, 10^((v - 100) * volume_range_db / 2000) for v
// from 1 to 99, exactly 0 at 0 (and below). The gain while the settings apply, with the
// mute: 0 when muted.
double volume_gain(int volume);
double sound_gain(const SoundSettings& settings);

}  // namespace intro
