// SPDX-License-Identifier: MIT
#include "capture/video_encoder.h"

#include <cctype>
#include <cerrno>

#include "hosts/picture/picture_shape.h"

namespace intro {

namespace {

// Whether the layout's look at its size is the CRT's, painted with colours of its own.
bool crt_shown(const FrameLayout& layout) {
    const ShownLook shown = shown_look(layout.look, layout.height());
    return shown == ShownLook::crt_full || shown == ShownLook::crt_light;
}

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

FrameLayout piped_layout(const VideoSettings& settings) {
    return settings.upload && !crt_shown(settings.layout) ? FrameLayout{} : settings.layout;
}

std::vector<std::string> ffmpeg_arguments(const VideoSettings& settings,
                                          const std::string& sound_path,
                                          const std::string& output_path) {
    const FrameLayout& layout = settings.layout;
    const FrameLayout piped = piped_layout(settings);
    // The shape each pixel is shown at, in the file: the screen's own 5:6 unless the
    // frames were stretched to 4:3 already. Players then show every file at 4:3.
    const std::string sample_aspect = layout.aspect
                                          ? "setsar=1"
                                          : "setsar=" + std::to_string(pixel_aspect_width) + "/" +
                                                std::to_string(pixel_aspect_height);
    std::vector<std::string> args = {
        "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
        // The frames: rgb24, 35 a second.
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size",
        std::to_string(piped.width()) + "x" + std::to_string(piped.height()), "-framerate",
        std::to_string(video_frames_per_second), "-i", "pipe:0",
        // The sound.
        "-i", sound_path, "-map", "0:v:0", "-map", "1:a:0"};
    if (settings.lossless) {
        // Bit-exact: no random identifiers and no encoder versions in the file, so that one
        // run gives the same file every time (with the same ffmpeg).
        args.insert(args.end(), {"-c:v", "ffv1", "-level", "3", "-g", "1", "-slicecrc", "1",
                                 "-pix_fmt", "bgr0", "-vf", sample_aspect, "-fflags", "+bitexact",
                                 "-flags:v", "+bitexact", "-flags:a", "+bitexact"});
    } else if (settings.upload && piped.width() == screen_width) {
        // Each screen pixel's colour in BT.709 first, then the whole blocks by nearest
        // neighbour (the factors are whole: 5x6 or 10x12), then 4:2:0 with each colour sample
        // the mean of its 2x2 pixels, so that where the blocks' edges lie on the samples'
        // (every edge at 10x12, the rows' at 5x6) no colour crosses an edge. Converting the
        // 320x200 frame rather than the blocks, and sending ffmpeg the screen's bytes alone,
        // keeps the upload quick. superfast: High profile, which every site takes, at a
        // quality (crf) that leaves the site's own encoding the only loss that shows.
        args.insert(
            args.end(),
            {"-c:v", "libx264", "-preset", "superfast", "-crf", std::to_string(settings.crf), "-vf",
             "scale=out_color_matrix=bt709:out_range=tv,format=yuv444p,scale=" +
                 std::to_string(layout.width()) + ":" + std::to_string(layout.height()) +
                 ":flags=neighbor,scale=flags=area,format=yuv420p," + sample_aspect,
             "-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries", "bt709",
             "-color_trc", "bt709", "-color_range", "tv"});
    } else if (settings.upload) {
        // The CRT look, painted at the upload's size: its colours to BT.709 and 4:2:0, each
        // colour sample the mean of its 2x2 pixels.
        args.insert(
            args.end(),
            {"-c:v", "libx264", "-preset", "superfast", "-crf", std::to_string(settings.crf), "-vf",
             "scale=out_color_matrix=bt709:out_range=tv:flags=area,format=yuv420p," + sample_aspect,
             "-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries", "bt709",
             "-color_trc", "bt709", "-color_range", "tv"});
    } else {
        // Full-range RGB to limited-range BT.709, and the video says so, so that players
        // show the colours as they were.
        args.insert(args.end(), {"-c:v", "libx264", "-crf", std::to_string(settings.crf),
                                 "-pix_fmt", settings.crf == 0 ? "yuv444p" : "yuv420p", "-vf",
                                 "scale=out_color_matrix=bt709:out_range=tv," + sample_aspect,
                                 "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc",
                                 "bt709", "-color_range", "tv"});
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
    : settings_(std::move(settings)), painter_(piped_layout(settings_)) {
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

void VideoEncoder::finish(const std::function<void(const std::string&)>& inspect) {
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
    if (inspect)
        inspect(publication_.write_path());
    if (const int error = publication_.commit(); error != 0)
        fail(error_text(error));
}

}  // namespace intro
