// SPDX-License-Identifier: MIT
// The sound's controls: what each press does to the settings and the note it shows.
#include "sound/sound_controls.h"

#include <gtest/gtest.h>

namespace intro {
namespace {

// Applies one control to given sound settings and checks both the resulting settings and the note
// shown for them. The note is made from the settings after the press, so controlled has to run
// before sound_note. Holding a key down is checked separately.
TEST(SoundControls, EachPressChangesItsSettingAndSaysSo) {
    struct Case {
        SoundSettings before;
        SoundControl control;
        SoundSettings after;
        const char* note;
    };
    using enum SpeakerVoice;
    // Volume moves in steps of 10 and stops at the ends: 5 goes down to 0 and 95 up to 100.
    // Switching the voice leaves volume and mute alone, so a muted sound stays muted, unlike with
    // a volume key.
    const Case cases[] = {
        {{speaker, 100, false}, SoundControl::mute, {speaker, 100, true}, "muted"},
        {{clean, 40, true}, SoundControl::mute, {clean, 40, false}, "sound on, volume 40 %"},
        {{speaker, 70, false}, SoundControl::volume_down, {speaker, 60, false}, "volume 60 %"},
        {{speaker, 5, false}, SoundControl::volume_down, {speaker, 0, false}, "volume 0 %"},
        {{speaker, 95, false}, SoundControl::volume_up, {speaker, 100, false}, "volume 100 %"},
        // A volume key sounds what it sets: it unmutes.
        {{clean, 50, true}, SoundControl::volume_up, {clean, 60, false}, "volume 60 %"},
        {{clean, 50, true}, SoundControl::volume_down, {clean, 40, false}, "volume 40 %"},
        {{speaker, 30, false}, SoundControl::switch_voice, {clean, 30, false}, "voice: clean"},
        {{clean, 30, true}, SoundControl::switch_voice, {speaker, 30, true}, "voice: speaker"},
    };
    for (const Case& c : cases) {
        const SoundSettings after = controlled(c.before, c.control);
        SCOPED_TRACE(c.note);
        EXPECT_EQ(after.voice, c.after.voice);
        EXPECT_EQ(after.volume, c.after.volume);
        EXPECT_EQ(after.muted, c.after.muted);
        EXPECT_EQ(sound_note(after, c.control), c.note);
    }
}

// Repeating mute or the voice switch while held would flip the setting back and forth, whereas
// repeated volume steps keep going one way.
TEST(SoundControls, OnlyAVolumeKeyActsAgainWhileHeld) {
    EXPECT_TRUE(acts_while_held(SoundControl::volume_down));
    EXPECT_TRUE(acts_while_held(SoundControl::volume_up));
    EXPECT_FALSE(acts_while_held(SoundControl::mute));
    EXPECT_FALSE(acts_while_held(SoundControl::switch_voice));
}

}  // namespace
}  // namespace intro
