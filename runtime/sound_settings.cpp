/*
 * Turns sound options from text into values, steps them within their limits and works out the
 * playback gain. Parsers report bad text as an empty optional and leave the fallback to the
 * caller.
 */
#include "runtime/sound_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace intro {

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
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts neither leading blanks nor "+", and the stop != end test refuses trailing
    // characters, as in "50x".
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < min_volume ||
        value > max_volume)
        return std::nullopt;
    return value;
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
    if (volume >= max_volume)
        return 1.0;
    // Linear in decibels: 0 dB at the maximum, half the range down at half of it. Dividing by 20
    // makes this an amplitude factor, so -20 dB gives 0.1.
    const double db = (volume - max_volume) * volume_range_db / max_volume;
    return std::pow(10.0, db / 20.0);
}

double sound_gain(const SoundSettings& settings) {
    return settings.muted ? 0.0 : volume_gain(settings.volume);
}

}  // namespace intro
