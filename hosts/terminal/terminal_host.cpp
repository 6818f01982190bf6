// SPDX-License-Identifier: MIT
#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "hosts/os/terminal_console.h"
#include "hosts/terminal/terminal_database.h"
#include "hosts/terminal/terminal_without_waiting.h"

namespace intro {

namespace {

// The alternate screen, the cursor hidden, no automatic wrap at the last column, cleared.
// This and the ways out reset the attributes before any text: the picture leaves the
// colours of its last cell set.
constexpr std::string_view enter_screen = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr std::string_view leave_screen = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// After a crash, which may have cut a frame short inside an escape sequence or an image:
// CAN ends whatever sequence the terminal is in the middle of.
constexpr std::string_view end_cut_sequence = "\x18";
constexpr std::string_view leave_screen_after_crash = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// The questions asked at the start: does the kitty graphics protocol answer, is mode 2026
// (synchronized output) known, the cells' size in pixels (for a terminal that leaves it out
// of its window size), and the device attributes last. Terminals answer in order and every
// terminal answers the last one, so its answer ends the wait.
constexpr std::string_view terminal_questions =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[?2026$p"
    "\x1b[16t"
    "\x1b[c";

constexpr std::int64_t retraces_per_frame = 2;  // 35 frames a second

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

TerminalSize terminal_size(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return TerminalSize{80, 24, 0, 0};
    return TerminalSize{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

}  // namespace

TerminalHost::TerminalHost(const TerminalHostOptions& options, TerminalIo io)
    : LiveHost(audio_, options.no_sound, options.sound),
      options_(options),
      io_(io),
      shown_(std::make_unique<VideoState>()),
      writer_(io.output_fd) {}

TerminalHost::~TerminalHost() {
    shutdown();
    if (without_waiting_fd_ >= 0)
        close(without_waiting_fd_);
}

// --- The terminal taken and given back ----------------------------------------------------

void TerminalHost::take_terminal() {
    if (screen_taken_)
        return;
    job_control_.emplace();
    if (keyboard_.take(io_.input_fd))
        ask_terminal();
    TerminalFacts facts;
    facts.colorterm = environment("COLORTERM");
    facts.term = environment("TERM");
    facts.utf8 =
        locale_is_utf8(environment("LC_ALL"), environment("LC_CTYPE"), environment("LANG"));
    read_terminal_database(facts);
    facts.answers = input_.answers;
    choice_ = choose_output(options_, facts);
    stream_ = std::make_unique<PictureStream>(choice_);
    screen_taken_ = true;
    suspended_ = false;
    enter_screen_again();
}

void TerminalHost::enter_screen_again() {
    // After a continue the terminal may still be one that stopped reading: then the writing
    // ends and so does the scene.
    write_while_taken(std::string(enter_screen));
    crash_restore_.arm(io_.output_fd, leave_screen_after_crash, keyboard_.fd(), keyboard_.saved(),
                       &writer_.gate());
    // The frame writer is idle now: what it drew may go. The next frame is
    // drawn whole.
    stream_->forget_drawn();
    last_size_ = {};
    sent_any_ = false;
}

void TerminalHost::ask_terminal() {
    writer_.write_now(terminal_questions);
    const std::int64_t asked_ms = now_ms();
    input_.reading_answers = true;
    char bytes[256];
    while (!writer_.failed()) {
        const std::int64_t left_ms =
            answer_wait_left_ms(input_, asked_ms, now_ms(), io_.answer_wait_ms);
        if (left_ms <= 0)
            break;
        pollfd ready{io_.input_fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left_ms)) <= 0)
            continue;
        const ssize_t got = read(io_.input_fd, bytes, sizeof bytes);
        if (got <= 0)
            break;
        read_terminal_bytes(input_, std::string_view(bytes, static_cast<std::size_t>(got)),
                            now_ms(), live_.keys());
    }
    end_answers(input_);
}

bool TerminalHost::settle_writer() {
    if (stopped_reading_ || writer_.failed())
        return false;
    if (writer_.drain_while_moving(end_quiet_ms))
        return !writer_.failed();
    writer_.cut_short();
    stopped_reading_ = true;
    return false;
}

bool TerminalHost::write_while_taken(std::string bytes) {
    if (!settle_writer() || !writer_.submit(std::move(bytes)))
        return false;
    return settle_writer();
}

void TerminalHost::leave_screen_for_now() {
    std::string out;
    if (choice_.picture == TerminalPicture::kitty)
        out += kitty_delete_picture;
    out += leave_screen;
    if (write_while_taken(out) || !stopped_reading_)
        return;
    // What was cut short may have stopped inside a sequence, which CAN ends. The rest is
    // what the terminal takes at once; a terminal this process may not open by its name is
    // left as it is.
    if (without_waiting_fd_ < 0)
        without_waiting_fd_ = open_terminal_without_waiting(io_.output_fd);
    screen_restored_ =
        without_waiting_fd_ >= 0 &&
        write_without_waiting(without_waiting_fd_, std::string(end_cut_sequence) + out);
}

void TerminalHost::give_terminal_back() {
    if (!screen_taken_)
        return;
    if (!suspended_)
        leave_screen_for_now();
    crash_restore_.disarm();
    keyboard_.restore();
    job_control_.reset();
    screen_taken_ = false;
    suspended_ = false;
}

// --- Job control --------------------------------------------------------------------------

void TerminalHost::follow_job_control() {
    if (!job_control_)
        return;
    if (job_control_->take_stop_request()) {
        // The shell gets its screen, its cursor and its line mode back while the scene is
        // stopped.
        if (screen_taken_ && !suspended_) {
            leave_screen_for_now();
            // A signal that ends the process meanwhile finds nothing to give back.
            crash_restore_.disarm();
            keyboard_.suspend();
            suspended_ = true;
        }
        job_control_->stop_now();
    }
    // Stopped from outside (SIGSTOP) the terminal was not given back, but whoever had it
    // meanwhile may have drawn on it and set its modes: it is taken again all the same. Now
    // in the background, the shell's screen comes back at once.
    if (job_control_->take_continued() && screen_taken_ && !suspended_) {
        if (!in_foreground(io_.input_fd))
            leave_screen_for_now();
        else
            settle_writer();  // a write held by the terminal would hold the keyboard's flush
        crash_restore_.disarm();
        keyboard_.suspend();
        suspended_ = true;
    }
    // Taken again only in the foreground: in the background (`bg`) the shell keeps its
    // terminal and the scene runs unseen until `fg`.
    if (suspended_ && in_foreground(io_.input_fd)) {
        keyboard_.resume();
        suspended_ = false;
        enter_screen_again();
    }
}

// --- Display ------------------------------------------------------------------------------

bool TerminalHost::open_display(const VideoState& video) {
    take_terminal();
    video_ = &video;
    display_opened();
    return true;
}

void TerminalHost::set_display_mode(DisplayMode mode) {
    mode_ = mode;
}

void TerminalHost::wait_retrace() {
    const RetraceWait wait = live_.wait_retrace();
    if (wait.retrace >= last_sent_retrace_ + retraces_per_frame) {
        last_sent_retrace_ = wait.retrace;
        present();
    }
    pump_events();
}

void TerminalHost::present() {
    if (!screen_taken_ || suspended_ || writer_.failed() || video_ == nullptr)
        return;
    if (writer_.busy()) {
        ++stats_.frames_dropped;
        return;
    }
    const TerminalSize whole = with_cell_size(
        terminal_size(io_.output_fd), input_.answers.cell_width, input_.answers.cell_height);
    std::vector<std::string> status;
    if (options_.status_lines)
        status = options_.status_lines(whole);
    // The picture keeps clear of the status lines (and keeps a few rows whatever they ask).
    const int status_rows =
        std::clamp(static_cast<int>(status.size()), 0, std::max(0, whole.rows - 4));
    status.resize(static_cast<std::size_t>(status_rows));
    TerminalSize size = whole;
    if (status_rows > 0) {
        size.rows -= status_rows;
        if (size.height_pixels > 0 && whole.rows > 0)
            size.height_pixels = whole.height_pixels * size.rows / whole.rows;
    }
    const bool shown = mode_ == DisplayMode::graphics_320x200 && !video_->blanked;
    // The same picture and status as last time on the same terminal size: nothing is sent.
    // shown_ is the writer's only while it is busy.
    VideoState& next = *shown_;
    if (sent_any_ && size == last_size_ && status == last_status_ &&
        (shown ? !next.blanked && next.screen == video_->screen && next.palette == video_->palette
               : next.blanked))
        return;
    next.blanked = !shown;
    if (shown) {
        next.screen = video_->screen;
        next.palette = video_->palette;
    }
    last_size_ = size;
    last_status_ = status;
    sent_any_ = true;
    std::string lines;
    for (std::size_t i = 0; i < status.size(); ++i) {
        lines += "\x1b[" + std::to_string(size.rows + 1 + static_cast<int>(i)) + ";1H\x1b[2K";
        std::string line = status[i];
        for (char& c : line)
            if (c < 0x20 || c > 0x7e)
                c = ' ';  // never a control byte of ours to the terminal
        if (whole.columns > 0 && static_cast<int>(line.size()) > whole.columns)
            line.resize(static_cast<std::size_t>(whole.columns));
        lines += line;
    }
    if (writer_.submit([this, size, lines] { return stream_->update(*shown_, size) + lines; }))
        ++stats_.frames_sent;
}

// --- Keyboard and the end -----------------------------------------------------------------

void TerminalHost::pump_events() {
    follow_job_control();
    if (keyboard_.is_raw()) {
        keyboard_.keep_raw();
        char bytes[256];
        // Only what is there is read: a read that waited (the keyboard put back into line
        // mode a moment ago) would hold the scene and every way out of it.
        for (;;) {
            pollfd ready{io_.input_fd, POLLIN, 0};
            if (poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0)
                break;
            const ssize_t got = read(io_.input_fd, bytes, sizeof bytes);
            if (got <= 0)
                break;
            read_terminal_bytes(input_, std::string_view(bytes, static_cast<std::size_t>(got)),
                                now_ms(), live_.keys());
        }
        expire_terminal_input(input_, now_ms(), live_.keys());
    }
    if (input_.end_requested) {
        input_.end_requested = false;
        live_.request_end();
    }
    for (const SoundControl control : input_.sound_controls)
        live_.control_sound(control);
    input_.sound_controls.clear();
    // The terminal is gone or its output cannot be written: nobody watches the scene.
    if (screen_taken_ && writer_.failed())
        live_.request_end();
    live_.finish_pump();
}

// --- Text console and the end -------------------------------------------------------------

void TerminalHost::show_text_console(const TextConsole& console) {
    give_terminal_back();
    const std::string text = text_console_bytes_for_fd(console, io_.output_fd);
    if (write_while_taken(text))
        return;
    if (!stopped_reading_) {
        // A failed write (a terminal gone, a full disk) still has the text tried, as always.
        write_text_console_to_fd(console, io_.output_fd);
        return;
    }
    // A terminal that stopped reading gets the text only after its screen, and only at once.
    closing_screen_lost_ = !(screen_restored_ && write_without_waiting(without_waiting_fd_, text));
}

void TerminalHost::shutdown() {
    give_terminal_back();
    live_.shutdown();
}

}  // namespace intro
