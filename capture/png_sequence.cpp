// SPDX-License-Identifier: MIT
#include "capture/png_sequence.h"

#include <cerrno>
#include <cstdio>

#include "capture/png_writer.h"
#include "hosts/os/file_system.h"

namespace intro {

// Encodes frames as PNG files on worker threads while giving the files their final names strictly
// in queue order. add copies a frame into a bounded queue, work encodes jobs with the lock
// released, and name_in_order renames and removes finished jobs from the front. One mutex guards
// the queue, the failure and the stop flag, and one condition variable serves both the caller and
// the workers. A failure surfaces only in add or finish, so finish must follow the last add.
std::string png_frame_path(const std::string& dir, long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06ld.png", frame);
    return dir + name;
}

PngSequence::PngSequence(std::string dir, FrameLayout layout, int threads)
    : dir_(std::move(dir)), layout_(layout) {
    // The folder and its missing parents are made, as `mkdir -p` would.
    if (const int error = make_directories(dir_); error != 0)
        throw OutputError(dir_, error == ENOTDIR ? "not a directory" : error_text(error));
    const int count = threads < 1 ? 1 : threads;
    // Jobs count until they are named: with 4 threads, 8 may be held, so one slow frame at the
    // front eventually blocks add.
    capacity_ = static_cast<std::size_t>(count) * 2;
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] { work(); });
}

PngSequence::~PngSequence() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, or a worker between its test and its sleep could miss the wake-up
        // and join would hang.
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_)
        t.join();
    // The jobs' files, written or not, are discarded with them.
}

void PngSequence::add(long frame, const VideoState& video) {
    auto job = std::make_unique<Job>();
    job->frame = frame;
    job->screen = video.screen;
    job->palette = display_palette_rgb(video);
    std::unique_lock lock(mutex_);
    // A failure must end the wait too: naming has stopped, so a full queue would never shrink.
    changed_.wait(lock, [&] { return failure_ || jobs_.size() < capacity_; });
    throw_if_failed();
    jobs_.push_back(std::move(job));
    lock.unlock();
    changed_.notify_all();
}

void PngSequence::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || jobs_.empty(); });
    throw_if_failed();
}

void PngSequence::throw_if_failed() {
    if (failure_)
        throw *failure_;
}

void PngSequence::work() {
    FramePainter painter(layout_);  // each thread its own: it keeps its working rows
    std::vector<std::uint8_t> indices;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || next_to_encode_ < jobs_.size(); });
        if (stopping_)
            return;
        // The reference outlives the unlock: the deque holds pointers, and a job is popped only
        // once done is set.
        Job& job = *jobs_[next_to_encode_++];
        lock.unlock();
        encode(job, painter, indices);
        lock.lock();
        job.done = true;
        name_in_order();
        changed_.notify_all();
    }
}

void PngSequence::encode(Job& job, FramePainter& painter, std::vector<std::uint8_t>& pixels) {
    // Failures are kept with the job: the frames before it may still be named.
    try {
        auto file = std::make_unique<OutputFile>(png_frame_path(dir_, job.frame));
        if (painter.indexed()) {
            scale_indices(layout_, job.screen.data(), pixels);
            write_png_indexed(*file, layout_, pixels, job.palette);
        } else {
            painter.rgb(job.screen.data(), job.palette, pixels);
            write_png_rgb(*file, layout_.width(), layout_.height(), pixels);
        }
        file->close();
        job.file = std::move(file);
    } catch (const OutputError& error) {
        job.error = error;
    } catch (const std::exception& error) {
        job.error = OutputError(png_frame_path(dir_, job.frame), error.what());
    }
}

void PngSequence::name_in_order() {
    while (!failure_ && !stopping_ && !jobs_.empty() && jobs_.front()->done) {
        Job& job = *jobs_.front();
        if (job.error) {
            failure_ = job.error;
            break;
        }
        try {
            job.file->rename_into_place();
        } catch (const OutputError& error) {
            failure_ = error;
            break;
        }
        jobs_.pop_front();
        // The index counts from the front, so each pop shifts it: with three jobs taken, popping
        // one moves it from 3 to 2, the same untaken job.
        --next_to_encode_;
    }
}

}  // namespace intro
