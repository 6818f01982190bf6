// SPDX-License-Identifier: MIT
// The frames made and written to the terminal by a thread of their own, so the scene never
// waits for the picture's encoding or the terminal: a frame is handed over only while no
// other is being made or written, and a frame that comes while the one before is still in
// hand is dropped. The scene keeps its pace however slow the link or the encoding is.
//
// A failed write (a full disk, a terminal gone) stops the writing for good and is reported,
// so the host can end the scene. So does the gate closed (by a fatal signal's handler): the
// thread writes a frame in pieces of a few kilobytes, each through the gate.
//
// A terminal that stops reading (a frozen link, a pseudo-terminal nobody reads) holds the
// thread in write() for as long as it likes: at the end the host waits only while the
// writing moves, then cuts the frame short and stops the writing for good.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "hosts/terminal/write_gate.h"

namespace intro {

class FrameWriter {
  public:
    explicit FrameWriter(int fd);
    // Finishes the frame being written, then stops.
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Whether a frame is still being made or written: a new one would be dropped.
    bool busy() const { return busy_.load(std::memory_order_acquire); }
    // Hands `frame` to the thread (one write). False, and nothing taken, while busy or
    // after a failure.
    bool submit(std::string frame);
    // The same for a frame that `make` makes, on the thread, just before it is written.
    // Whatever `make` uses is the thread's until busy() is false again.
    bool submit(std::function<std::string()> make);
    // Waits for the frame being written, then writes `bytes` at once, in this thread.
    void write_now(std::string_view bytes);
    // Waits until no frame is being written.
    void drain();
    // The same, for as long as the frame keeps going out: false, with the frame still in
    // hand, once nothing of it has been written for `quiet_ms`.
    bool drain_while_moving(int quiet_ms);
    // Stops the writing for good: no write starts from now on, and the one a terminal holds
    // up is cut short. Returns once the thread is idle; failed() is true from then on.
    void cut_short();

    bool failed() const { return failed_.load(std::memory_order_acquire); }
    std::int64_t bytes_written() const { return bytes_written_.load(std::memory_order_relaxed); }
    // What the thread's writes go through; closing it stops them for good.
    WriteGate& gate() { return gate_; }

  private:
    void run();
    bool write_all(std::string_view bytes);
    bool write_through_gate(std::string_view frame);

    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::string frame_;
    std::function<std::string()> make_;
    bool stopping_ = false;
    std::atomic<bool> busy_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> cut_{false};
    std::atomic<std::int64_t> bytes_written_{0};
    WriteGate gate_;
    std::thread thread_;
};

}  // namespace intro
