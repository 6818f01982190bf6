// SPDX-License-Identifier: MIT
#include "hosts/terminal/crash_restore.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "hosts/terminal/terminal_without_waiting.h"

namespace intro {

namespace {

// The faults first: they come again by themselves when the faulting instruction runs again.
constexpr int fault_signals = 4;
// Then the signals whose default ends the process without a way for it to tidy up.
constexpr int fatal_signals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,
                                 SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE};
constexpr int fatal_signal_count = sizeof fatal_signals / sizeof fatal_signals[0];

struct RestoreState {
    struct sigaction previous[fatal_signal_count] {};
    bool installed[fatal_signal_count]{};
    int output_fd = -1;
    int output_without_waiting = -1;  // the same terminal, non-blocking; -1 when not opened
    char leave[64] = {};
    std::size_t leave_bytes = 0;
    int keyboard_fd = -1;
    termios keyboard{};
    bool has_keyboard = false;
    WriteGate* frames = nullptr;
};

RestoreState restore_state;
std::atomic<bool> restore_armed{false};

// The sequence goes to a terminal that may have stopped reading (the frame writer's thread
// may be held in write() by it, and holds the terminal's write lock meanwhile, so a write
// from here finds it busy): it is written for as long as the terminal takes some of it,
// and given up after a second in which it took nothing. Without a non-blocking descriptor
// of its own it is written as before, waiting.
void write_leave_sequence(const RestoreState& s) {
    constexpr int quiet_ms = 1000;
    const timespec one_ms{0, 1'000'000};
    const int fd = s.output_without_waiting >= 0 ? s.output_without_waiting : s.output_fd;
    const char* bytes = s.leave;
    std::size_t left = s.leave_bytes;
    for (int quiet = 0; left > 0 && quiet < quiet_ms;) {
        const ssize_t written = write(fd, bytes, left);
        if (written > 0) {
            bytes += written;
            left -= static_cast<std::size_t>(written);
            quiet = 0;
        } else if (written < 0 && errno == EAGAIN) {
            nanosleep(&one_ms, nullptr);
            ++quiet;
        } else if (!(written < 0 && errno == EINTR)) {
            return;
        }
    }
}

extern "C" void restore_on_crash(int signal, siginfo_t* info, void*) {
    // Only write, nanosleep, tcgetpgrp, tcsetattr, sigaction and the gate's atomics: all
    // are safe in a signal handler.
    const RestoreState& s = restore_state;
    const int saved_errno = errno;
    if (restore_armed.exchange(false)) {
        if (s.frames != nullptr)
            s.frames->close();
        // In the background the keyboard's settings are the shell's, and setting them
        // would stop the process for tty output instead of ending it.
        const pid_t foreground = s.has_keyboard ? tcgetpgrp(s.keyboard_fd) : -1;
        if (s.has_keyboard && (foreground < 0 || foreground == getpgrp()))
            tcsetattr(s.keyboard_fd, TCSANOW, &s.keyboard);
        if (s.output_fd >= 0 && s.leave_bytes > 0)
            write_leave_sequence(s);
    }
    errno = saved_errno;
    bool fault = false;
    for (int i = 0; i < fatal_signal_count; ++i) {
        if (fatal_signals[i] == signal) {
            sigaction(signal, &s.previous[i], nullptr);
            fault = i < fault_signals;
        }
    }
    // A fault comes again when the instruction runs again on return, now to the handler it
    // had before; a signal that was sent (abort, kill, a timer, a closed pipe) is sent
    // again.
    if (!fault || info == nullptr || info->si_code <= 0)
        raise(signal);
}

}  // namespace

void CrashRestore::arm(int output_fd, std::string_view leave_screen, int keyboard_fd,
                       const termios* keyboard, WriteGate* frames) {
    disarm();
    RestoreState& s = restore_state;
    s.output_fd = output_fd;
    s.output_without_waiting = open_terminal_without_waiting(output_fd);
    s.leave_bytes = std::min(leave_screen.size(), sizeof s.leave - 1);
    std::memcpy(s.leave, leave_screen.data(), s.leave_bytes);
    s.keyboard_fd = keyboard_fd;
    s.has_keyboard = keyboard != nullptr;
    if (keyboard != nullptr)
        s.keyboard = *keyboard;
    s.frames = frames;
    restore_armed.store(true);

    struct sigaction action {};
    action.sa_sigaction = restore_on_crash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_SIGINFO | SA_NODEFER);
    for (int i = 0; i < fatal_signal_count; ++i) {
        sigaction(fatal_signals[i], nullptr, &s.previous[i]);
        // A signal the process was told to ignore (a SIGPIPE ignored by whoever started
        // it) ends nothing and stays ignored.
        s.installed[i] = s.previous[i].sa_handler != SIG_IGN;
        if (s.installed[i])
            sigaction(fatal_signals[i], &action, nullptr);
    }
    armed_ = true;
}

void CrashRestore::disarm() {
    if (!armed_)
        return;
    restore_armed.store(false);
    for (int i = 0; i < fatal_signal_count; ++i) {
        if (restore_state.installed[i])
            sigaction(fatal_signals[i], &restore_state.previous[i], nullptr);
    }
    if (restore_state.output_without_waiting >= 0)
        close(restore_state.output_without_waiting);
    restore_state.output_without_waiting = -1;
    armed_ = false;
}

}  // namespace intro
