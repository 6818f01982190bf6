// SPDX-License-Identifier: MIT
#include "hosts/terminal/job_control.h"

#include <unistd.h>

#include <atomic>

namespace intro {

namespace {

std::atomic<int> stop_requests{0};
std::atomic<int> continues{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void record_stop_request(int) {
    stop_requests.fetch_add(1, std::memory_order_relaxed);
}

extern "C" void record_continue(int) {
    continues.fetch_add(1, std::memory_order_relaxed);
}

struct sigaction handler_for(void (*record)(int)) {
    struct sigaction action {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    // Interrupted writes carry on: a frame or the closing screen goes out whole.
    action.sa_flags = SA_RESTART;
    return action;
}

}  // namespace

JobControl::JobControl() {
    stop_requests.store(0);
    continues.store(0);
    const struct sigaction stop = handler_for(record_stop_request);
    const struct sigaction resume = handler_for(record_continue);
    sigaction(SIGTSTP, &stop, &previous_stop_);
    sigaction(SIGCONT, &resume, &previous_continue_);
}

JobControl::~JobControl() {
    sigaction(SIGTSTP, &previous_stop_, nullptr);
    sigaction(SIGCONT, &previous_continue_, nullptr);
}

bool JobControl::take_stop_request() {
    return stop_requests.exchange(0, std::memory_order_relaxed) != 0;
}

bool JobControl::take_continued() {
    return continues.exchange(0, std::memory_order_relaxed) != 0;
}

void JobControl::stop_now() {
    struct sigaction as_default {};
    as_default.sa_handler = SIG_DFL;
    sigemptyset(&as_default.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &as_default, &ours);
    // The signal is sent to this thread and taken before raise returns: the whole process
    // stops there, and goes on from there when it is continued.
    sigset_t only_stop;
    sigemptyset(&only_stop);
    sigaddset(&only_stop, SIGTSTP);
    sigset_t before;
    pthread_sigmask(SIG_UNBLOCK, &only_stop, &before);
    raise(SIGTSTP);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
}

bool in_foreground(int fd) {
    const pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();
}

}  // namespace intro
