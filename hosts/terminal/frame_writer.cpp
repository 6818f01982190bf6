// SPDX-License-Identifier: MIT
#include "hosts/terminal/frame_writer.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace intro {

namespace {

// The signal that cuts short a write the terminal holds up: only the writer's thread takes
// it, and only while cut_short() has its handler in place (by default it is ignored, and
// an ignored signal interrupts nothing).
constexpr int cut_signal = SIGURG;

extern "C" void interrupt_only(int) {}

}  // namespace

// Hands frames to one worker thread that makes and writes them one at a time. A submit stores the
// frame or its maker under the mutex, sets busy_ and wakes run(), which takes it out, works on it
// unlocked, then clears busy_ and signals idle_ for drain(). Once failed_ is set it stays set, and
// later submits are refused.
FrameWriter::FrameWriter(int fd) : fd_(fd) {
    // The thread never takes SIGPIPE or the end signals: a closed pipe is a failed write,
    // and the signals belong to the main thread, whose sleeps they do not cut short.
    sigset_t all;
    sigfillset(&all);
    sigset_t old_mask;
    // A new thread inherits its creator's signal mask, so blocking before the start leaves no
    // moment in which it could take a signal.
    pthread_sigmask(SIG_BLOCK, &all, &old_mask);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
}

FrameWriter::~FrameWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // run() looks at busy_ before stopping_, so a frame already handed over is dealt with before
    // the join returns.
    thread_.join();
}

bool FrameWriter::submit(std::string frame) {
    if (busy() || failed())
        return false;
    {
        std::lock_guard lock(mutex_);
        frame_ = std::move(frame);
        make_ = nullptr;
        busy_.store(true, std::memory_order_release);
    }
    wake_.notify_one();
    return true;
}

bool FrameWriter::submit(std::function<std::string()> make) {
    if (busy() || failed())
        return false;
    {
        std::lock_guard lock(mutex_);
        frame_.clear();
        make_ = std::move(make);
        busy_.store(true, std::memory_order_release);
    }
    wake_.notify_one();
    return true;
}

void FrameWriter::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_.load(std::memory_order_acquire); });
}

bool FrameWriter::drain_while_moving(int quiet_ms) {
    using Clock = std::chrono::steady_clock;
    const auto quiet = std::chrono::milliseconds(quiet_ms);
    std::unique_lock lock(mutex_);
    std::int64_t written = bytes_written();
    auto moved = Clock::now();
    while (busy_.load(std::memory_order_acquire)) {
        idle_.wait_for(lock, std::chrono::milliseconds(10));
        const auto now = Clock::now();
        if (bytes_written() != written) {
            written = bytes_written();
            moved = now;
        } else if (now - moved >= quiet && busy_.load(std::memory_order_acquire)) {
            return false;
        }
    }
    return true;
}

void FrameWriter::cut_short() {
    cut_.store(true, std::memory_order_release);
    failed_.store(true, std::memory_order_release);
    gate_.close(0);
    struct sigaction interrupt {};
    interrupt.sa_handler = interrupt_only;
    sigemptyset(&interrupt.sa_mask);
    interrupt.sa_flags = 0;  // no SA_RESTART: the write returns, with EINTR or what it wrote
    struct sigaction previous {};
    sigaction(cut_signal, &interrupt, &previous);
    std::unique_lock lock(mutex_);
    // A signal that comes just before the thread enters write() interrupts nothing: it is
    // sent again until the thread is idle.
    while (busy_.load(std::memory_order_acquire)) {
        pthread_kill(thread_.native_handle(), cut_signal);
        idle_.wait_for(lock, std::chrono::milliseconds(5));
    }
    lock.unlock();
    sigaction(cut_signal, &previous, nullptr);
}

void FrameWriter::write_now(std::string_view bytes) {
    drain();
    if (!failed() && !write_all(bytes))
        failed_.store(true, std::memory_order_release);
}

bool FrameWriter::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        if (cut_.load(std::memory_order_acquire))
            return false;
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            if (cut_.load(std::memory_order_acquire))
                return false;
            continue;
        }
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        bytes_written_.fetch_add(written, std::memory_order_relaxed);
    }
    return true;
}

bool FrameWriter::write_through_gate(std::string_view frame) {
    // Small enough that a closing gate waits only for a moment.
    constexpr std::size_t piece_bytes = 4096;
    while (!frame.empty()) {
        const std::string_view piece = frame.substr(0, piece_bytes);
        // The gate is entered anew for each piece: 10000 bytes go as 4096, 4096 and 1808, and a
        // gate closed in between ends the frame there.
        if (!gate_.enter())
            return false;
        const bool ok = write_all(piece);
        gate_.leave();
        if (!ok)
            return false;
        frame.remove_prefix(piece.size());
    }
    return true;
}

void FrameWriter::run() {
#if defined(__linux__)
    // Named, so that a look at the process's threads (top -H, /proc) tells it apart.
    pthread_setname_np(pthread_self(), "frame-writer");
#endif
    sigset_t cut;
    sigemptyset(&cut);
    sigaddset(&cut, cut_signal);
    pthread_sigmask(SIG_UNBLOCK, &cut, nullptr);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || busy_.load(std::memory_order_acquire); });
        if (busy_.load(std::memory_order_acquire)) {
            std::string frame = std::move(frame_);
            std::function<std::string()> make = std::move(make_);
            make_ = nullptr;
            lock.unlock();
            if (make)
                frame = make();
            const bool ok = failed() || write_through_gate(frame);
            lock.lock();
            if (!ok)
                failed_.store(true, std::memory_order_release);
            busy_.store(false, std::memory_order_release);
            idle_.notify_all();
            continue;
        }
        if (stopping_)
            return;
    }
}

}  // namespace intro
