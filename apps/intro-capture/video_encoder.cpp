/*
 * Encodes a video by running ffmpeg as a child process and piping raw RGB frames to its standard
 * input, with the sound read from a file. Construction creates a temporary output, a log for
 * ffmpeg's messages and the pipe, then starts the child. Each add_frame converts one screen and
 * writes it to the pipe; finish closes the pipe, waits for ffmpeg, checks how it ended and renames
 * the temporary file to the requested path. Child, pipe, log and temporary file belong to the
 * encoder, and release gives up whatever is still held, so an unfinished encoding leaves no
 * partial video behind.
 */
#include "apps/intro-capture/video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

// POSIX leaves this declaration to the program; the child is started with this process's
// environment.
extern char** environ;

namespace intro {

namespace {

// Only `text` is lowered, so `ending` must be given in lower case.
bool ends_with_ignoring_case(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size())
        return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
        // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        const auto c = static_cast<unsigned char>(text[text.size() - ending.size() + i]);
        if (std::tolower(c) != ending[i])
            return false;
    }
    return true;
}

}  // namespace

// Leaves `out` untouched when the ending is neither of the two.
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

// Walks a PATH-style list in order and returns the first match, or an empty string.
// "/usr/bin::/opt" tries /usr/bin, the current directory, then /opt.
std::string find_program(const std::string& program, const char* search_path) {
    if (search_path == nullptr)
        return {};
    const std::string dirs = search_path;
    std::size_t begin = 0;
    // `<=` rather than `<`, so that a trailing colon still yields its empty last entry.
    while (begin <= dirs.size()) {
        std::size_t end = dirs.find(':', begin);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty entry is the current directory.
        const std::string dir = end == begin ? "." : dirs.substr(begin, end - begin);
        const std::string candidate = dir + "/" + program;
        struct stat info {};
        // Directories can carry the execute bit too, hence the test for a regular file.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        begin = end + 1;
    }
    return {};
}

// Order matters: ffmpeg applies options to the next input or output named, so the raw format
// stands before pipe:0 and the codecs before the output path.
std::vector<std::string> ffmpeg_arguments(const VideoSettings& settings,
                                          const std::string& sound_path,
                                          const std::string& output_path) {
    const FrameLayout& layout = settings.layout;
    // -nostdin keeps ffmpeg from reading frame bytes as key commands, and -y lets it overwrite the
    // temporary file, which already exists.
    std::vector<std::string> args = {
        "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
        // The frames: rgb24 at the output size, 35 a second.
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size",
        std::to_string(layout.width()) + "x" + std::to_string(layout.height()), "-framerate",
        std::to_string(video_frames_per_second), "-i", "pipe:0",
        // The sound.
        "-i", sound_path, "-map", "0:v:0", "-map", "1:a:0"};
    // FFV1 in bgr0 keeps 8-bit RGB without a trip through YUV. In the other branch, crf 0 also
    // keeps full chroma resolution (yuv444p).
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
    // The format is spelled out with -f because the temporary name ends in ".part", which tells
    // ffmpeg nothing.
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
    : settings_(std::move(settings)) {
    // A constructor that throws gets no destructor call, so what start had acquired is released
    // here.
    try {
        start(ffmpeg, sound_path);
    } catch (...) {
        release();
        throw;
    }
}

void VideoEncoder::start(const std::string& ffmpeg, const std::string& sound_path) {
    const std::string& path = settings_.path;
    // The video arrives by a rename, which would replace a device or pipe instead of writing to
    // it.
    if (is_special_file(path))
        throw OutputError(path, "not a regular file");
    temp_path_ = create_temp_beside(path, ".part");

    log_ = std::tmpfile();
    if (log_ == nullptr)
        fail("no temporary file for ffmpeg's messages: " + error_text(errno));
    fcntl(fileno(log_), F_SETFD, FD_CLOEXEC);
    int fds[2];
    // Close-on-exec keeps the write end out of the child; with a copy of its own, ffmpeg would
    // never see the end of its input. The read end is closed here after the spawn, so writing to
    // an ended ffmpeg fails instead of blocking.
    if (pipe2(fds, O_CLOEXEC) != 0)
        fail(error_text(errno));
    pipe_ = fds[1];

    std::vector<std::string> args = ffmpeg_arguments(settings_, sound_path, temp_path_);
    args.insert(args.begin(), ffmpeg);
    // These pointers refer into `args`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates made for the child do not inherit close-on-exec, so exactly these stay open
    // as its standard descriptors.
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(log_), 2);
    // ffmpeg gets the default for a closed pipe, whatever this process chose for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, ffmpeg.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    // posix_spawn returns its error code rather than setting errno.
    if (spawned != 0)
        fail("cannot start " + ffmpeg + ": " + error_text(spawned));
    child_ = pid;
}

VideoEncoder::~VideoEncoder() {
    release();
}

// Kills before waiting: closing the pipe alone would let ffmpeg finish encoding a video nobody
// wants. The temporary file goes last, once its writer has ended.
void VideoEncoder::release() {
    if (child_ > 0) {
        kill(child_, SIGKILL);
        wait_for_ffmpeg();
    }
    if (pipe_ >= 0)
        ::close(pipe_);
    if (log_ != nullptr) {
        std::fclose(log_);
        log_ = nullptr;
    }
    if (!temp_path_.empty()) {
        std::remove(temp_path_.c_str());
        temp_path_.clear();
    }
}

// Only throws; the cleanup is left to release, through the constructor's catch or the destructor.
void VideoEncoder::fail(const std::string& reason) {
    throw OutputError(settings_.path, reason);
}

// The pipe must be closed first, since ffmpeg ends only at the end of its input and the wait would
// otherwise hang. Returns the raw wait status, 0 when there is no child.
int VideoEncoder::wait_for_ffmpeg() {
    if (pipe_ >= 0) {
        ::close(pipe_);
        pipe_ = -1;
    }
    if (child_ <= 0)
        return 0;
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    // Forgotten once reaped, as the system may give the number to another process that release
    // would then kill.
    child_ = -1;
    return status;
}

// The last line ffmpeg wrote on its standard error, or what its exit said.
std::string VideoEncoder::ffmpeg_message() const {
    std::string text;
    if (log_ != nullptr) {
        // The child's standard error shares this file's offset, so callers wait for ffmpeg to end
        // before reading.
        std::rewind(log_);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, log_)) > 0)
            text.append(buffer, n);
    }
    // Without the trim, "a\nb\n" would give an empty last line instead of "b".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const std::size_t line = text.find_last_of("\r\n");
    return line == std::string::npos ? text : text.substr(line + 1);
}

void VideoEncoder::add_frame(const VideoState& video) {
    frame_rgb(settings_.layout, video, rgb_);
    const std::uint8_t* data = rgb_.data();
    std::size_t left = rgb_.size();
    while (left > 0) {
        // A pipe may take only part of a frame, so the loop goes on from where it stopped; a full
        // pipe blocks until ffmpeg catches up.
        const ssize_t n = ::write(pipe_, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved before the wait, which may change errno. A broken pipe arrives here as an
            // error only while SIGPIPE does not end this process.
            const int code = errno;
            wait_for_ffmpeg();
            const std::string message = ffmpeg_message();
            fail("ffmpeg stopped before the last frame (" + error_text(code) + ")" +
                 (message.empty() ? "" : ": " + message));
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void VideoEncoder::finish() {
    const int status = wait_for_ffmpeg();
    const std::string message = ffmpeg_message();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string how =
            WIFEXITED(status)
                ? "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status))
                : "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status));
        fail(message.empty() ? how : how + ": " + message);
    }
    // ffmpeg prints only errors here, and some (a failed write of the file's end) leave its
    // exit code 0.
    if (!message.empty())
        fail("ffmpeg: " + message);
    // Reached only after a clean exit with no messages, so a failed encoding leaves an earlier
    // file at the path as it was.
    if (std::rename(temp_path_.c_str(), settings_.path.c_str()) != 0)
        fail(error_text(errno));
    temp_path_.clear();
}

}  // namespace intro
