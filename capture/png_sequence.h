// SPDX-License-Identifier: MIT
// Frames as DIR/frame-000001.png ..., encoded by a few threads while the program runs on.
// The files get their names in frame order: after a failure the names written are those of
// the frames before the one that failed, and no temporary file is left behind.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/frame_image.h"
#include "capture/frame_painter.h"
#include "capture/output_file.h"

namespace intro {

std::string png_frame_path(const std::string& dir, long frame);

class PngSequence {
  public:
    // Makes `dir` and its missing parents; throws OutputError when it, or a parent, is
    // something other than a directory, or when it cannot be made.
    PngSequence(std::string dir, FrameLayout layout, int threads);
    // Stops the threads; frames not yet named are dropped.
    ~PngSequence();
    PngSequence(const PngSequence&) = delete;
    PngSequence& operator=(const PngSequence&) = delete;

    // Queues the frame (copied), waiting while the queue is full. Throws the OutputError of
    // an earlier frame that failed.
    void add(long frame, const VideoState& video);
    // Waits until every frame is written and named; throws the first failure.
    void finish();

  private:
    struct Job {
        long frame = 0;
        std::array<std::uint8_t, screen_bytes> screen{};
        PaletteRgb palette{};
        // Set by a worker: the file written and closed, not yet named, or the failure.
        std::unique_ptr<OutputFile> file;
        std::optional<OutputError> error;
        bool done = false;
    };

    void work();
    void encode(Job& job, FramePainter& painter, std::vector<std::uint8_t>& pixels);
    // Names the finished files at the front of the queue, in order. With the lock held.
    void name_in_order();
    void throw_if_failed();

    std::string dir_;
    FrameLayout layout_;
    std::size_t capacity_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Job>> jobs_;  // in frame order; the front is named next
    std::size_t next_to_encode_ = 0;         // index into jobs_
    std::optional<OutputError> failure_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace intro
