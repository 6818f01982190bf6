// SPDX-License-Identifier: MIT
#include "sound/sound_settings.h"

#include <algorithm>

#include "platform/whole_number.h"

namespace intro {

namespace {

// 10^(-volume_range_db / max_volume / 20): one volume step, 0.5 dB.
constexpr double volume_step_gain = 0.9440608762859234;
static_assert(volume_range_db == 50.0 && max_volume == 100);

}  // namespace

std::optional<SpeakerVoice> parse_speaker_voice(std::string_view text) {
    if (text == "speaker")
        return SpeakerVoice::speaker;
    if (text == "clean")
        return SpeakerVoice::clean;
    return std::nullopt;
}

std::string_view speaker_voice_name(SpeakerVoice voice) {
    return voice == SpeakerVoice::clean ? "clean" : "speaker";
}

std::optional<int> parse_volume(std::string_view text) {
    return whole_number_in(text, min_volume, max_volume);
}

SpeakerVoice other_voice(SpeakerVoice voice) {
    return voice == SpeakerVoice::speaker ? SpeakerVoice::clean : SpeakerVoice::speaker;
}

int stepped_volume(int volume, int delta) {
    return std::clamp(volume + delta, min_volume, max_volume);
}

double volume_gain(int volume) {
    if (volume <= min_volume)
        return 0.0;
    // One step's gain to the power of the steps below 100: no pow, whose tables would add a
    // tenth to the browser's audio module.
    double gain = 1.0;
    for (int v = volume; v < max_volume; ++v)
        gain *= volume_step_gain;
    return gain;
}

double sound_gain(const SoundSettings& settings) {
    return settings.muted ? 0.0 : volume_gain(settings.volume);
}

}  // namespace intro
