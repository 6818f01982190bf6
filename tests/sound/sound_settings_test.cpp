// SPDX-License-Identifier: MIT
// The sound settings' text forms and the volume scale in decibels.
#include "sound/sound_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>

namespace intro {
namespace {

// Holds the sound settings to their edges: which texts parse, how a volume becomes a gain, and
// where key steps stop. Voice names must survive a round trip through text, and near misses in
// case, spacing or length give nullopt.
TEST(SpeakerVoiceText, NamesReadBackAndOthersAreRejected) {
    for (SpeakerVoice voice : {SpeakerVoice::speaker, SpeakerVoice::clean})
        EXPECT_EQ(parse_speaker_voice(speaker_voice_name(voice)), voice);
    for (std::string_view bad : {"", "Speaker", "clean ", "square", "speakerx"})
        EXPECT_EQ(parse_speaker_voice(bad), std::nullopt) << bad;
    EXPECT_EQ(other_voice(SpeakerVoice::speaker), SpeakerVoice::clean);
    EXPECT_EQ(other_voice(SpeakerVoice::clean), SpeakerVoice::speaker);
}

TEST(VolumeText, WholeNumbersFromZeroToHundredOnly) {
    struct Case {
        std::string_view text;
        std::optional<int> expected;
    };
    // Leading zeros are accepted, so "007" reads as 7, but a sign, a space or a trailing character
    // rejects the whole text. The last entry is too big for a 32-bit int and must not wrap into
    // range.
    const Case cases[] = {
        {"0", 0},
        {"100", 100},
        {"70", 70},
        {"007", 7},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"101", std::nullopt},
        {"50%", std::nullopt},
        {" 5", std::nullopt},
        {"5.0", std::nullopt},
        {"+5", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_volume(c.text), c.expected) << c.text;
}

TEST(VolumeScale, DecibelsLinearInTheVolumeWithSilenceAtZero) {
    EXPECT_EQ(volume_gain(100), 1.0);
    EXPECT_EQ(volume_gain(0), 0.0);
    // Volume 0 is checked apart because its gain is exactly 0, which has no finite decibel value.
    // Volume 50 lies half of volume_range_db below full.
    for (int v = 1; v < 100; ++v)
        EXPECT_NEAR(20.0 * std::log10(volume_gain(v)), (v - 100) * volume_range_db / 100, 1e-9)
            << v;
    EXPECT_EQ(sound_gain({SpeakerVoice::clean, 100, true}), 0.0);
    EXPECT_EQ(sound_gain({SpeakerVoice::clean, 50, false}), volume_gain(50));
}

TEST(VolumeScale, KeyStepsStopAtTheEnds) {
    // With a step of 10, 95 would reach 105 and 5 would reach -5; both are held at the ends.
    EXPECT_EQ(stepped_volume(95, volume_key_step), 100);
    EXPECT_EQ(stepped_volume(5, -volume_key_step), 0);
    EXPECT_EQ(stepped_volume(70, -volume_key_step), 60);
}

}  // namespace
}  // namespace intro
