// SPDX-License-Identifier: MIT
// The live machine's keys and its end request, on a sound device that never opens: the
// request becomes ESC once the key buffer has room, and the host's pump runs in take_key.
#include "hosts/live/live_machine.h"

#include <gtest/gtest.h>

namespace intro {
namespace {

class NoDevice : public SoundDevice {
  public:
    bool open(MusicPlayer&, const SoundSettings&) override { return false; }
    void close() override {}
    bool is_open() const override { return false; }
    void lock() override {}
    void unlock() override {}
    void set_sound(const SoundSettings&) override {}
    void pause(bool) override {}
    std::int64_t ticks_run() const override { return 0; }
};

TEST(LiveMachine, AnEndRequestIsEscOnceTheKeyBufferHasRoom) {
    NoDevice device;
    LiveMachine live(device, true, {});
    for (int i = 0; i < KeyBuffer::capacity; ++i)
        ASSERT_TRUE(live.keys().push(Key{'a', 0x1E}));
    live.request_end();
    live.finish_pump();  // full: the request waits
    Key key;
    int pumps = 0;
    for (int i = 0; i < KeyBuffer::capacity; ++i) {
        ASSERT_TRUE(live.take_key(key, [&] { ++pumps; }));
        EXPECT_EQ(key.code, 'a') << "the keys typed before the end come first";
    }
    EXPECT_EQ(pumps, KeyBuffer::capacity);
    live.finish_pump();  // room now: the request is ESC
    ASSERT_TRUE(live.take_key(key, [&] { live.finish_pump(); }));
    EXPECT_EQ(key.code, escape_key.code);
    EXPECT_EQ(key.scan, escape_key.scan);
    EXPECT_FALSE(live.take_key(key, [&] { live.finish_pump(); })) << "one ESC for one request";
}

TEST(LiveMachine, SoundKeysChangeTheSettingsWithoutADevice) {
    NoDevice device;
    LiveMachine live(device, true, SoundSettings{SpeakerVoice::speaker, 100, false});
    EXPECT_EQ(live.control_sound(SoundControl::volume_down).volume, 90);
    EXPECT_TRUE(live.control_sound(SoundControl::mute).muted);
    EXPECT_EQ(live.control_sound(SoundControl::switch_voice).voice, SpeakerVoice::clean);
    EXPECT_EQ(live.sound().volume, 90);
    EXPECT_FALSE(live.has_sound());
}

}  // namespace
}  // namespace intro
