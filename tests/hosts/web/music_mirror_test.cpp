// SPDX-License-Identifier: MIT
// The music queue split between the program and the page's audio side: every entry reaches
// the audio side whole and in order and sounds as it would on one player, the program's
// counts follow the audio side's reports, and the program's player stops only when the
// audio side has run dry with nothing on the way to it.
#include "hosts/web/music_mirror.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/quiet_platform.h"

namespace intro {
namespace {

class NoDevices : public QuietPlatform {
  public:
};

bool same_entries(const std::vector<QueueEntry>& a, const std::vector<QueueEntry>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].duration_ticks != b[i].duration_ticks ||
            a[i].divisor != b[i].divisor)
            return false;
    }
    return true;
}

// One player ticked by its own host in every wait: what the music sounds like anywhere.
class OnePlayer : public NoDevices {
  public:
    MusicPlayer player;
    std::vector<QueueEntry> sounded;

    void wait_timer_tick() override {
        if (auto entry = player_tick(player))
            sounded.push_back(*entry);
    }
    void run_dry() {
        while (player.started.load())
            wait_timer_tick();
    }
};

// The program's player and the audio side's, and the messages between them: what both links
// below share. A message posted is on its way until the audio side's next timer step.
class LinkEnds : public NoDevices {
  public:
    MusicPlayer program;
    MusicMirror mirror;
    SoundingPlayer audio;
    NoDevices audio_timer;
    std::vector<AudioMessage> on_the_way;

    void deliver() {
        for (const AudioMessage& message : on_the_way) {
            if (message.stop)
                stop_sounding(audio);
            receive_entries(audio, message.entries.bytes.data(), message.entries.entries,
                            audio_timer);
        }
        on_the_way.clear();
    }
    void run_dry() {
        for (int i = 0; i < 100000 && program.started.load(); ++i)
            wait_timer_tick();
    }

  protected:
    int locks_ = 0;
};

// The program's player and the audio side's, joined as the web host joins them: messages go
// out when the timer lock is let go and arrive at the next wait; the audio side ticks
// `ticks_per_wait` times a wait and its report comes back a wait later.
class Link : public LinkEnds {
  public:
    SpeakerReport late_report;
    std::vector<QueueEntry> sounded;
    int ticks_per_wait = 1;
    bool audio_never_fuller = true;

    void lock_timer() override { ++locks_; }
    void unlock_timer() override {
        if (--locks_ == 0)
            on_the_way.push_back(message_after_unlock(program, mirror));
    }
    void wait_timer_tick() override {
        apply_speaker_report(program, mirror, late_report);
        deliver();
        for (int i = 0; i < ticks_per_wait; ++i) {
            if (auto entry = sounding_tick(audio))
                sounded.push_back(*entry);
        }
        late_report = report_of(audio);
        audio_never_fuller = audio_never_fuller && audio.player.bytes_used <= program.bytes_used;
    }
};

// More entries than the queue holds, with gaps (normal articulation) among legato notes and
// rests, so that entries straddle the ring's wrap and play_music waits for room.
std::string long_tune() {
    std::string tune = "MB T255 L32 O3";
    for (int i = 0; i < 30; ++i)
        tune += i % 3 == 0 ? " MN C D E P32" : " ML F G A B >C<";
    return tune;
}

TEST(MusicMirror, EveryEntrySoundsOnceInOrderAsOnOnePlayer) {
    const std::string tune = long_tune();
    OnePlayer one;
    play_music(one.player, one, tune);
    one.run_dry();

    for (int ticks_per_wait : {1, 7, 40}) {
        SCOPED_TRACE(ticks_per_wait);
        Link link;
        link.ticks_per_wait = ticks_per_wait;
        play_music(link.program, link, tune);
        link.run_dry();

        EXPECT_TRUE(same_entries(link.sounded, one.sounded));
        EXPECT_GT(link.sounded.size(), 38u) << "more entries than the queue holds";
        EXPECT_TRUE(link.audio_never_fuller);
        EXPECT_EQ(link.audio.taken, link.audio.received) << "none dropped";
        EXPECT_FALSE(link.program.started.load());
        EXPECT_EQ(music_queue_count(link.program), 0);
        EXPECT_EQ(link.program.bytes_used, 0);
    }
}

TEST(MusicMirror, ProgramCountsFollowTheReports) {
    Link link;
    play_music(link.program, link, "MB MN T120 L4 C D E");  // three notes, each with its gap
    link.deliver();
    EXPECT_EQ(music_queue_count(link.program), 3);
    EXPECT_EQ(link.program.bytes_used, 6 * MusicPlayer::entry_bytes);

    sounding_tick(link.audio);  // the first note starts
    apply_speaker_report(link.program, link.mirror, report_of(link.audio));
    EXPECT_EQ(music_queue_count(link.program), 2);
    EXPECT_EQ(link.program.bytes_used, 5 * MusicPlayer::entry_bytes);
    EXPECT_EQ(link.program.ticks_left.load(), link.audio.player.ticks_left.load());

    while (link.audio.taken < 2)
        sounding_tick(link.audio);  // its gap starts: no note fewer waiting
    apply_speaker_report(link.program, link.mirror, report_of(link.audio));
    EXPECT_EQ(music_queue_count(link.program), 2);
    EXPECT_EQ(link.program.bytes_used, 4 * MusicPlayer::entry_bytes);

    // A report can never take more than was sent.
    SpeakerReport too_many = report_of(link.audio);
    too_many.entries_taken += 10;
    apply_speaker_report(link.program, link.mirror, too_many);
    EXPECT_EQ(link.program.bytes_used, 0);
    EXPECT_EQ(link.mirror.entries_taken, link.mirror.entries_sent);
}

TEST(MusicMirror, StopsOnlyWhenTheAudioSideRanDryWithNothingOnTheWay) {
    Link link;
    play_music(link.program, link, "MB ML T255 L32 C");
    link.deliver();
    while (link.audio.player.started.load())
        sounding_tick(link.audio);
    const SpeakerReport dry = report_of(link.audio);
    ASSERT_FALSE(dry.running);

    play_music(link.program, link, "D");  // on its way when the report comes
    apply_speaker_report(link.program, link.mirror, dry);
    EXPECT_TRUE(link.program.started.load());
    EXPECT_EQ(music_queue_count(link.program), 1);

    link.deliver();  // the audio side starts again for it
    EXPECT_TRUE(link.audio.player.started.load());
    while (link.audio.player.started.load())
        sounding_tick(link.audio);
    apply_speaker_report(link.program, link.mirror, report_of(link.audio));
    EXPECT_FALSE(link.program.started.load());
}

TEST(MusicMirror, TheProgramsStopSilencesTheAudioSideAndTheBooksStayStraight) {
    Link link;
    play_music(link.program, link, "MB ML T255 L32 C D E F");
    link.deliver();
    sounding_tick(link.audio);
    play_music(link.program, link, "G A");  // still on the way...
    link.lock_timer();
    stop_player(link.program);  // ...when the program ends its music
    link.unlock_timer();
    ASSERT_TRUE(link.on_the_way.back().stop);
    link.deliver();
    EXPECT_FALSE(link.audio.player.started.load());
    EXPECT_FALSE(link.audio.player.tone.speaker_on);
    EXPECT_EQ(link.audio.player.bytes_used, 0);

    // Music queued afterwards is counted off as the audio side takes it.
    play_music(link.program, link, "B");
    link.deliver();
    sounding_tick(link.audio);
    apply_speaker_report(link.program, link.mirror, report_of(link.audio));
    EXPECT_EQ(music_queue_count(link.program), 0);
    EXPECT_EQ(link.program.bytes_used, 0);
}

// As Link, with the audio clock standing still from one tick to another: meanwhile the host
// runs the timer on the program's player, without sound, as the web host does; then it hands
// the music back. Every entry is taken once, whoever takes it, at the tick it would be taken
// on one player.
class LinkWithGap : public LinkEnds {
  public:
    struct Taken {
        QueueEntry entry;
        long tick;
    };
    std::optional<Handover> handover;
    std::optional<SpeakerReport> late_report;
    std::vector<Taken> taken;
    long gap_from_tick = 0;
    long gap_ticks = 0;
    bool messages_reach_the_audio_side = true;
    long tick = 0;

    bool in_gap() const { return tick >= gap_from_tick && tick < gap_from_tick + gap_ticks; }

    void lock_timer() override { ++locks_; }
    void unlock_timer() override {
        if (--locks_ == 0 && !own_timer_)
            on_the_way.push_back(message_after_unlock(program, mirror));
    }
    void wait_timer_tick() override {
        if (in_gap() && !own_timer_) {
            // The stall is seen long after the last report came in: the program's player
            // starts from where the audio side stopped.
            if (late_report)
                apply_speaker_report(program, mirror, *late_report);
            own_timer_ = true;
            forget_sent_entries(mirror);
            // What was posted into the stalled clock arrives late, or in the worst case never.
            if (messages_reach_the_audio_side)
                on_the_way.push_back(AudioMessage{.stop = true, .entries = {}});
            else
                on_the_way.clear();
        } else if (!in_gap() && own_timer_) {
            own_timer_ = false;
            handover = handover_to_audio(program, mirror);
            late_report.reset();  // the reports from before the gap are stale
        }
        if (own_timer_) {
            if (auto entry = player_tick(program))
                taken.push_back({*entry, tick});
            ++tick;
            return;
        }
        if (late_report)
            apply_speaker_report(program, mirror, *late_report);
        deliver();
        if (handover) {
            take_handover(audio, handover->state, handover->entries_sent_before,
                          handover->entries.bytes.data(), handover->entries.entries, audio_timer);
            handover.reset();
        }
        if (auto entry = sounding_tick(audio))
            taken.push_back({*entry, tick});
        ++tick;
        late_report = report_of(audio);
    }

  private:
    bool own_timer_ = false;
};

TEST(MusicMirror, AfterAnAudioGapEveryEntryIsTakenOnceInOrderAndInStep) {
    const std::string tune = long_tune();
    struct Reference : OnePlayer {
        std::vector<long> ticks;
        long tick = 0;
        void wait_timer_tick() override {
            if (auto entry = player_tick(player)) {
                sounded.push_back(*entry);
                ticks.push_back(tick);
            }
            ++tick;
        }
    } one;
    play_music(one.player, one, tune);
    one.run_dry();

    struct Case {
        long gap_from_tick;
        long gap_ticks;
        bool messages_reach_the_audio_side;
    };
    // Gaps at the start, inside a note, over many entries (more than the queue holds), and
    // with the messages of before the gap lost, so that only the handover sets things right.
    for (const Case c : {Case{0, 40, true}, Case{3, 1, true}, Case{57, 13, true},
                         Case{100, 900, true}, Case{57, 13, false}, Case{100, 900, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "gap of " << c.gap_ticks << " ticks from tick " << c.gap_from_tick
                     << (c.messages_reach_the_audio_side ? "" : ", lost"));
        LinkWithGap link;
        link.gap_from_tick = c.gap_from_tick;
        link.gap_ticks = c.gap_ticks;
        link.messages_reach_the_audio_side = c.messages_reach_the_audio_side;
        play_music(link.program, link, tune);
        link.run_dry();

        std::vector<QueueEntry> entries;
        std::vector<long> ticks;
        for (const LinkWithGap::Taken& t : link.taken) {
            entries.push_back(t.entry);
            ticks.push_back(t.tick);
        }
        EXPECT_TRUE(same_entries(entries, one.sounded));
        EXPECT_EQ(ticks, one.ticks);
        EXPECT_FALSE(link.program.started.load());
        EXPECT_EQ(link.program.bytes_used, 0);
        EXPECT_EQ(link.audio.taken, link.audio.received) << "the books agree at the end";
        EXPECT_EQ(link.mirror.entries_taken, link.mirror.entries_sent);
    }
}

TEST(MusicMirror, AHandoverGoesOnInTheToneAndTimeOfTheEntrySounding) {
    MusicPlayer program;
    NoDevices timer;
    play_music(program, timer, "MB ML T120 L4 C D");
    player_tick(program);  // C starts
    for (int i = 0; i < 5; ++i)
        player_tick(program);
    MusicMirror mirror;
    const Handover handover = handover_to_audio(program, mirror);
    EXPECT_EQ(handover.entries.entries, 1);
    EXPECT_EQ(mirror.entries_sent, 1);

    SoundingPlayer audio;
    play_music(audio.player, timer, "MB ML T255 L64 E F G");  // stale, from before the gap
    take_handover(audio, handover.state, handover.entries_sent_before,
                  handover.entries.bytes.data(), handover.entries.entries, timer);
    EXPECT_EQ(audio.player.tone.divisor, program.tone.divisor);
    EXPECT_TRUE(audio.player.tone.speaker_on);
    EXPECT_EQ(audio.player.ticks_left.load(), program.ticks_left.load());
    EXPECT_EQ(music_queue_count(audio.player), 1) << "only D is left to come";
    // D comes after the ticks that C has left, on both players.
    int audio_ticks = 1;
    std::optional<QueueEntry> next;
    for (; !(next = sounding_tick(audio)); ++audio_ticks) {
    }
    int program_ticks = 1;
    std::optional<QueueEntry> expected;
    for (; !(expected = player_tick(program)); ++program_ticks) {
    }
    EXPECT_EQ(audio_ticks, program_ticks);
    EXPECT_GT(audio_ticks, 1);
    EXPECT_EQ(next->divisor, expected->divisor) << "D follows C";

    // A player that stood still hands over nothing, and the audio side stays still.
    MusicPlayer quiet;
    const Handover nothing = handover_to_audio(quiet, mirror);
    take_handover(audio, nothing.state, nothing.entries_sent_before, nothing.entries.bytes.data(),
                  nothing.entries.entries, timer);
    EXPECT_FALSE(audio.player.started.load());
    EXPECT_FALSE(audio.player.tone.speaker_on);
}

TEST(MusicMirror, AFullAudioQueueDropsAndCountsWhatItCannotHold) {
    SoundingPlayer audio;
    NoDevices timer;
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 40; ++i)
        bytes.insert(bytes.end(), {1, 16, 0, 0x87, 0x0A});
    receive_entries(audio, bytes.data(), 40, timer);
    EXPECT_EQ(audio.player.bytes_used, 38 * MusicPlayer::entry_bytes);
    EXPECT_EQ(music_queue_count(audio.player), 38);
    EXPECT_EQ(audio.received, 40);
    EXPECT_EQ(audio.taken, 2);
    EXPECT_TRUE(audio.player.started.load());
}

}  // namespace
}  // namespace intro
