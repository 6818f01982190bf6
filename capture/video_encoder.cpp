// SPDX-License-Identifier: MIT
#include "capture/video_encoder.h"

#include <cctype>
#include <cerrno>

namespace intro {

namespace {

bool ends_with_ignoring_case(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size())
        return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[text.size() - ending.size() + i]);
        if (std::tolower(c) != ending[i])
            return false;
    }
    return true;
}

}  // namespace

bool video_container_of(const std::string& path, VideoContainer& out) {
    if (ends_with_ignoring_case(path, ".mp4")) {
        out = VideoContainer::mp4;
        return true;
    }
    if (ends_with_ignoring_case(path, ".mkv")) {
        out = VideoContainer::mkv;
        return true;
    }
    return false;
}

std::vector<std::string> ffmpeg_arguments(const VideoSettings& settings,
                                          const std::string& sound_path,
                                          const std::string& output_path) {
    const FrameLayout& layout = settings.layout;
    std::vector<std::string> args = {
        "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
        // The frames: rgb24 at the output size, 35 a second.
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size",
        std::to_string(layout.width()) + "x" + std::to_string(layout.height()), "-framerate",
        std::to_string(video_frames_per_second), "-i", "pipe:0",
        // The sound.
        "-i", sound_path, "-map", "0:v:0", "-map", "1:a:0"};
    if (settings.lossless) {
        args.insert(args.end(), {"-c:v", "ffv1", "-level", "3", "-g", "1", "-slicecrc", "1",
                                 "-pix_fmt", "bgr0"});
    } else {
        // Full-range RGB to limited-range BT.709, and the video says so, so that players
        // show the colours as they were.
        args.insert(args.end(),
                    {"-c:v", "libx264", "-crf", std::to_string(settings.crf), "-pix_fmt",
                     settings.crf == 0 ? "yuv444p" : "yuv420p", "-vf",
                     "scale=out_color_matrix=bt709:out_range=tv", "-colorspace", "bt709",
                     "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv"});
    }
    if (settings.container == VideoContainer::mp4) {
        args.insert(args.end(),
                    {"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-f", "mp4"});
    } else {
        args.insert(args.end(), {"-c:a", "flac", "-f", "matroska"});
    }
    args.push_back(output_path);
    return args;
}

VideoEncoder::VideoEncoder(const std::string& ffmpeg, VideoSettings settings,
                           const std::string& sound_path)
    : settings_(std::move(settings)), painter_(settings_.layout) {
    try {
        start(ffmpeg, sound_path);
    } catch (...) {
        release();
        throw;
    }
}

void VideoEncoder::start(const std::string& ffmpeg, const std::string& sound_path) {
    const std::string& path = settings_.path;
    if (const int error = publication_.begin(path, ".part"); error != 0)
        fail(publication_.error_text(error));
    // ffmpeg seeks back to write the file's index: a device or a pipe will not do.
    if (publication_.in_place())
        fail("not a regular file");

    log_ = open_temporary_log();
    if (log_ == nullptr)
        fail("no temporary file for ffmpeg's messages: " + error_text(errno));
    const int error = ffmpeg_.start(
        ffmpeg, ffmpeg_arguments(settings_, sound_path, publication_.write_path()), log_);
    if (error != 0)
        fail("cannot start " + ffmpeg + ": " + error_text(error));
}

VideoEncoder::~VideoEncoder() {
    release();
}

void VideoEncoder::release() {
    ffmpeg_.kill();
    if (log_ != nullptr) {
        std::fclose(log_);
        log_ = nullptr;
    }
    publication_.abandon();
}

void VideoEncoder::fail(const std::string& reason) {
    throw OutputError(settings_.path, reason);
}

ChildExit VideoEncoder::wait_for_ffmpeg() {
    return ffmpeg_.wait();
}

// The last line ffmpeg wrote on its standard error, or what its exit said.
std::string VideoEncoder::ffmpeg_message() const {
    std::string text;
    if (log_ != nullptr) {
        std::rewind(log_);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, log_)) > 0)
            text.append(buffer, n);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const std::size_t line = text.find_last_of("\r\n");
    return line == std::string::npos ? text : text.substr(line + 1);
}

void VideoEncoder::add_frame(const VideoState& video) {
    painter_.rgb(video, rgb_);
    const int error = ffmpeg_.write(rgb_.data(), rgb_.size());
    if (error != 0) {
        wait_for_ffmpeg();
        const std::string message = ffmpeg_message();
        fail("ffmpeg stopped before the last frame (" + error_text(error) + ")" +
             (message.empty() ? "" : ": " + message));
    }
}

void VideoEncoder::finish() {
    const ChildExit exit = wait_for_ffmpeg();
    const std::string message = ffmpeg_message();
    if (!exit.exited || exit.code != 0) {
        const std::string how = exit.exited
                                    ? "ffmpeg failed with exit code " + std::to_string(exit.code)
                                    : "ffmpeg was ended by signal " + std::to_string(exit.code);
        fail(message.empty() ? how : how + ": " + message);
    }
    // ffmpeg prints only errors here, and some (a failed write of the file's end) leave its
    // exit code 0.
    if (!message.empty())
        fail("ffmpeg: " + message);
    if (const int error = publication_.commit(); error != 0)
        fail(error_text(error));
}

}  // namespace intro
