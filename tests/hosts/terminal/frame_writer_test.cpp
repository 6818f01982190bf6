// SPDX-License-Identifier: MIT
// The frames written by a thread of their own: a frame that comes while the terminal is
// still taking the one before is refused (the host drops it) rather than queued, and a
// failed write is reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "hosts/terminal/frame_writer.h"

namespace intro {
namespace {

TEST(FrameWriter, AFrameThatComesWhileTheTerminalIsBehindIsRefusedNotQueued) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const std::string big(1 << 20, 'x');  // far more than a pipe holds
    {
        FrameWriter writer(pipe_fds[1]);
        EXPECT_TRUE(writer.submit(big));
        // Nobody reads yet: the first frame is still being written.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(writer.busy());
        EXPECT_FALSE(writer.submit("dropped"));

        // The terminal catches up.
        std::string received;
        char buffer[65536];
        while (received.size() < big.size()) {
            const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
            ASSERT_GT(got, 0);
            received.append(buffer, static_cast<std::size_t>(got));
        }
        writer.drain();
        EXPECT_FALSE(writer.busy());
        EXPECT_TRUE(writer.submit("next"));
        writer.write_now("now");
        // A frame made on the writer's thread, after the one before has gone out.
        std::thread::id maker;
        EXPECT_TRUE(writer.submit(std::function<std::string()>([&maker] {
            maker = std::this_thread::get_id();
            return std::string("made");
        })));
        writer.drain();
        EXPECT_NE(maker, std::this_thread::get_id());
        EXPECT_EQ(writer.bytes_written(), static_cast<std::int64_t>(big.size() + 11));
        EXPECT_FALSE(writer.failed());
        EXPECT_EQ(received, big);
    }
    char rest[16] = {};
    EXPECT_EQ(read(pipe_fds[0], rest, sizeof rest), 11);
    EXPECT_EQ(std::string(rest, 11), "nextnowmade");
    close(pipe_fds[0]);
    close(pipe_fds[1]);
}

TEST(FrameWriter, AFailedWriteIsReportedAndStopsTheWriting) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    FrameWriter writer(full);
    EXPECT_TRUE(writer.submit("frame"));
    writer.drain();
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.submit("another"));
    writer.write_now("more");
    EXPECT_EQ(writer.bytes_written(), 0);
    close(full);
}

TEST(FrameWriter, NoMoreOfAFrameIsWrittenOnceItsGateIsClosed) {
    // As a fatal signal's handler does while the thread is in the middle of a frame that
    // the terminal takes slowly: what was written by then is all there is.
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const std::string big(1 << 20, 'x');  // far more than a pipe holds
    FrameWriter writer(pipe_fds[1]);
    EXPECT_TRUE(writer.submit(big));
    writer.gate().close(0);
    EXPECT_FALSE(writer.gate().enter());
    std::string received;
    char buffer[65536];
    while (writer.busy() || received.size() < static_cast<std::size_t>(writer.bytes_written())) {
        pollfd ready{pipe_fds[0], POLLIN, 0};
        if (poll(&ready, 1, 10) <= 0)
            continue;
        const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
        ASSERT_GT(got, 0);
        received.append(buffer, static_cast<std::size_t>(got));
    }
    EXPECT_LT(received.size(), big.size() / 4);
    EXPECT_EQ(received.size(), static_cast<std::size_t>(writer.bytes_written()));
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.submit("another"));
    close(pipe_fds[0]);
    close(pipe_fds[1]);
}

TEST(FrameWriter, AWriteNobodyTakesIsCutShortAndTheWriterStillEnds) {
    // A terminal that stopped reading: the wait gives up once nothing has gone out for a
    // while, and the cut frees the thread from write() so that the writer can be destroyed.
    // A reader that keeps taking holds the wait as long as it lasts.
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const std::string big(1 << 20, 'x');  // far more than a pipe holds
    {
        FrameWriter writer(pipe_fds[1]);
        EXPECT_TRUE(writer.submit(big));
        EXPECT_FALSE(writer.drain_while_moving(50));
        EXPECT_TRUE(writer.busy());
        writer.cut_short();
        EXPECT_FALSE(writer.busy());
        EXPECT_TRUE(writer.failed());
        EXPECT_FALSE(writer.submit("another"));
        EXPECT_LT(writer.bytes_written(), static_cast<std::int64_t>(big.size()));
    }
    {
        FrameWriter writer(pipe_fds[1]);
        std::thread reader([fd = pipe_fds[0], &big] {
            std::size_t got_all = 0;
            char buffer[65536];
            while (got_all < big.size()) {
                const ssize_t got = read(fd, buffer, sizeof buffer);
                if (got <= 0)
                    return;
                got_all += static_cast<std::size_t>(got);
            }
        });
        // What the first writer left in the pipe is read first, then the whole frame.
        EXPECT_TRUE(writer.submit(big));
        EXPECT_TRUE(writer.drain_while_moving(10'000));
        EXPECT_FALSE(writer.failed());
        EXPECT_EQ(writer.bytes_written(), static_cast<std::int64_t>(big.size()));
        close(pipe_fds[1]);
        reader.join();
    }
    close(pipe_fds[0]);
}

TEST(WriteGate, ClosingWaitsForTheWriteUnderWayAndNoneStartsAfter) {
    WriteGate gate;
    ASSERT_TRUE(gate.enter());
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        writing.store(false);
        gate.leave();
    });
    gate.close(60'000);
    // Had close not waited for leave(), the write would still be under way.
    EXPECT_FALSE(writing.load());
    EXPECT_TRUE(gate.closed());
    EXPECT_FALSE(gate.enter());
    writer.join();
}

}  // namespace
}  // namespace intro
