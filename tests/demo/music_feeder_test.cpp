// SPDX-License-Identifier: MIT
// The music feeder: one string per call while fewer than 10 notes wait, read on from the
// stream, and the score started over at its end marker, which is never played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/music_feeder.h"
#include "scene_fixture.h"

namespace intro {
namespace {

const std::string first_string = "MBmlt255l32o4o1Ao4Eo2A>Eo1Ao4Eo0N0N0>Ao4Eo2A>Eo1A<N0o2Ao0N0";
const std::string second_string = ">Ao4Eo2A>Eo1Ao4Eo2Ao0N0>Ao5Eo2A>Eo1A<N0N0N0>Ao4Eo2A>E";
const std::string last_string = "<E<N0o2Eo0N0>Eo4Eo2EE<E<N0N0N0>Eo4Eo2EE<E<N0o2Eo0N0";

TEST(MusicFeeder, EndMarkerStartsTheScoreOver) {
    testing::SceneRig rig;
    restore_to(rig.demo.stream, 645);
    feed_music(rig.demo, rig.scene);
    EXPECT_EQ(rig.scene.music_string, first_string) << "the marker is replaced, not played";
    EXPECT_EQ(music_queue_count(rig.demo.music), 16);
    std::string next;
    read_string(rig.demo.stream, next);
    EXPECT_EQ(next, second_string);
}

TEST(MusicFeeder, TheScoreInOrderAndAgain) {
    testing::SceneRig rig;
    restore_to(rig.demo.stream, score_block);
    std::vector<std::string> played;
    for (int i = 0; i < 15; ++i) {
        stop_player(rig.demo.music);  // an empty queue: every call queues one string
        feed_music(rig.demo, rig.scene);
        played.push_back(rig.scene.music_string);
    }
    EXPECT_EQ(played[0], first_string);
    EXPECT_EQ(played[1], second_string);
    EXPECT_EQ(played[12], last_string);
    EXPECT_EQ(played[13], first_string);
    EXPECT_EQ(played[14], second_string);
}

TEST(MusicFeeder, TenNotesWaitingReadNothing) {
    testing::SceneRig rig;
    restore_to(rig.demo.stream, score_block);
    rig.hold_music();
    const DataStream before = rig.demo.stream;
    feed_music(rig.demo, rig.scene);
    EXPECT_EQ(rig.demo.stream.cursor, before.cursor);
    EXPECT_TRUE(rig.scene.music_string.empty());
}

}  // namespace
}  // namespace intro
