// SPDX-License-Identifier: MIT
// The controls' table and the playback's speeds: one action a key, every layer a key, and
// the frames played for the real time that passed at each speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "hosts/common/pc_scan_codes.h"
#include "study/study_controls.h"
#include "study/study_playback.h"

namespace intro {
namespace {

TEST(StudyControls, EveryKeyHasOneActionAndEveryLayerAKey) {
    std::set<std::string> keys;
    std::set<int> actions;
    std::set<Layer> layers;
    for (const StudyControl& control : study_controls) {
        EXPECT_TRUE(keys.insert(std::string(control.key)).second) << control.key;
        EXPECT_TRUE(actions.insert(static_cast<int>(control.action)).second) << control.key;
        EXPECT_EQ(study_action_of_key(control.key), control.action) << control.key;
        if (const auto layer = layer_of_action(control.action))
            layers.insert(*layer);
    }
    EXPECT_EQ(layers.size(), static_cast<std::size_t>(layer_count));
    // Letters in either case; keys the table lacks have no action.
    EXPECT_EQ(study_action_of_key("s"), StudyAction::save_frame);
    // The second keys, as video players have them.
    EXPECT_EQ(study_action_of_key(","), StudyAction::frame_back);
    EXPECT_EQ(study_action_of_key("."), StudyAction::frame_forward);
    EXPECT_EQ(study_action_of_key("?"), StudyAction::help);
    EXPECT_EQ(study_action_of_key("F1"), StudyAction::help);
    EXPECT_EQ(study_action_of_key("Escape"), std::nullopt);
    EXPECT_EQ(study_action_of_key("Q"), std::nullopt);
}

TEST(StudyPlayback, PlaysTheScenesFramesAtEachSpeedWhateverTheSlicesOfRealTime) {
    struct Case {
        int speed_index;
        long expected_frames;  // after 8 s of real time
    };
    const std::int64_t total = 8'000'000'000;
    const Case cases[] = {{0, 35}, {1, 70}, {2, 140}, {3, 280}, {4, 560}, {5, 1120}, {6, 2240}};
    for (const Case& c : cases) {
        for (std::int64_t slice_ns :
             {std::int64_t{16666667}, std::int64_t{7000000}, std::int64_t{40000000}}) {
            StudyPlayback playback;
            playback.speed_index = c.speed_index;
            playback.play();
            long frames = 0;
            for (std::int64_t done = 0; done < total; done += slice_ns)
                frames += playback.frames_after(std::min(slice_ns, total - done));
            EXPECT_NEAR(frames, c.expected_frames, 1)
                << study_speeds[static_cast<std::size_t>(c.speed_index)].name << " in slices of "
                << slice_ns << " ns";
            EXPECT_EQ(playback.sounding(), c.speed_index == normal_speed_index);
            playback.backwards = true;
            EXPECT_FALSE(playback.sounding()) << "backwards is silent";
        }
    }
}

TEST(StudyPlayback, PausedPlaysNothingSilentlyAndStallsDoNotRace) {
    StudyPlayback playback;
    EXPECT_TRUE(playback.paused);
    EXPECT_EQ(playback.frames_after(1'000'000'000), 0);
    EXPECT_FALSE(playback.sounding());
    playback.play();
    EXPECT_EQ(playback.frames_after(5'000'000'000LL), 4);  // a stalled host moves on gently
    for (int i = 0; i < 10; ++i)
        playback.slower();
    EXPECT_EQ(playback.speed().name, "1/8");
    for (int i = 0; i < 10; ++i)
        playback.faster();
    EXPECT_EQ(playback.speed().name, "8");
}

}  // namespace
}  // namespace intro

namespace intro {
namespace {

// The terminal's keys as the keyboard buffer holds them, named as the table names keys.
TEST(StudyControls, KeysOfTheKeyboardBufferAreNamedAsTheTableNamesThem) {
    const auto scan = [](int usage) { return Key{0, pc_scan_code_of_usb_usage(usage)}; };
    namespace usage = usb_keys;
    const struct {
        Key key;
        std::optional<std::string> name;
    } cases[] = {
        {scan(usage::left), "Left"},
        {scan(usage::page_down), "PageDown"},
        {scan(usage::home), "Home"},
        {scan(usage::f1), "F1"},
        {scan(usage::f5), "F5"},
        {scan(usage::insert), std::nullopt},
        {Key{' ', 0x39}, "Space"},
        {Key{'s', 0x1f}, "S"},
        {Key{'?', 0x35}, "?"},
        {Key{',', 0x33}, ","},
        {Key{'\r', 0x1c}, "Enter"},
        {Key{8, 0x0e}, "Backspace"},
        {Key{27, 0x01}, "Escape"},
        {Key{'\t', 0x0f}, "Tab"},
        {Key{200, 0}, std::nullopt},
        {Key{0, 0}, std::nullopt},
        // Shift and an arrow is the probe's key; Shift with another key is that key.
        {Key{0, scan(usage::left).scan, true}, "Shift+Left"},
        {Key{0, scan(usage::down).scan, true}, "Shift+Down"},
        {Key{0, scan(usage::home).scan, true}, "Home"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(study_key_name(c.key), c.name) << int(c.key.code) << "/" << int(c.key.scan);
        if (c.name && *c.name != "Enter" && *c.name != "Backspace" && *c.name != "Escape") {
            EXPECT_TRUE(study_action_of_key(*c.name)) << *c.name;
        }
    }
}

}  // namespace
}  // namespace intro
