// SPDX-License-Identifier: MIT
// The video: frames piped as raw RGB into ffmpeg (a child process, no shell), muxed with the
// sound from a WAV file, written under a temporary name and renamed when ffmpeg succeeded.
//
// .mp4: H.264 and AAC, for players and video sites. .mkv: H.264 and FLAC, or with
// lossless set FFV1 (RGB, every pixel exact) and FLAC, for archives. H.264 is 4:2:0 (the
// profile every player decodes) unless crf is 0, which x264 encodes lossless in a 4:4:4
// profile that many players cannot play; it then keeps full colour resolution too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "capture/frame_image.h"
#include "capture/frame_painter.h"
#include "capture/output_file.h"
#include "hosts/os/child_process.h"

namespace intro {

inline constexpr int video_frames_per_second = 35;
// H.264's quality (crf) when none is asked for.
inline constexpr int default_crf = 10;

enum class VideoContainer { mp4, mkv };

struct VideoSettings {
    std::string path;
    VideoContainer container = VideoContainer::mp4;
    bool lossless = false;  // FFV1 (mkv only)
    int crf = default_crf;  // H.264 quality, 0 (lossless) .. 51
    FrameLayout layout;
    // For video sites, at a layout of whole blocks: the screen's frames go to ffmpeg as they
    // are and it makes the blocks (see ffmpeg_arguments).
    bool upload = false;
};

// The frames as they go to ffmpeg: at the output's size, or for an upload at the screen's.
FrameLayout piped_layout(const VideoSettings& settings);

// The container a file name asks for: ".mp4" or ".mkv" (any case); false for others.
bool video_container_of(const std::string& path, VideoContainer& out);

// ffmpeg's command line (after the program name): raw frames on standard input, the
// sound from `sound_path`, the result to `output_path`.
std::vector<std::string> ffmpeg_arguments(const VideoSettings& settings,
                                          const std::string& sound_path,
                                          const std::string& output_path);

class VideoEncoder {
  public:
    // Starts ffmpeg. Throws OutputError naming the video.
    VideoEncoder(const std::string& ffmpeg, VideoSettings settings, const std::string& sound_path);
    // A video not finished is dropped: ffmpeg is stopped and the temporary file removed.
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    void add_frame(const VideoState& video);
    // The last frame's bytes as they went to ffmpeg (rgb24 at the layout's size).
    const std::vector<std::uint8_t>& frame_bytes() const { return rgb_; }
    // Ends the input, waits for ffmpeg and gives the video its name; `inspect`, when given,
    // first sees the finished file (at its temporary path) and may throw OutputError.
    void finish(const std::function<void(const std::string&)>& inspect = {});

  private:
    void start(const std::string& ffmpeg, const std::string& sound_path);
    // Stops ffmpeg if it still runs and removes the temporary file.
    void release();
    [[noreturn]] void fail(const std::string& reason);
    // Closes the pipe and waits for ffmpeg.
    ChildExit wait_for_ffmpeg();
    std::string ffmpeg_message() const;

    VideoSettings settings_;
    SafePublish publication_;   // ffmpeg's file, removed unless published
    std::FILE* log_ = nullptr;  // ffmpeg's standard error
    ChildProcess ffmpeg_;
    FramePainter painter_;
    std::vector<std::uint8_t> rgb_;
};

}  // namespace intro
