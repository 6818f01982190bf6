#include "hosts/os/terminal_console.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "hosts/os/is_terminal.h"

namespace intro {

namespace {

constexpr std::string_view clear_terminal = "\x1b[H\x1b[2J";
constexpr std::string_view reset_attributes = "\x1b[0m";

// The 16 text colours in their order (black, blue, green, cyan, red, magenta, brown, grey)
// as the terminal's colour numbers (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int terminal_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool is_blank(std::uint8_t character) {
    return character == ' ' || character == 0;
}

// On a terminal only printable ASCII goes out as it is: a control byte would be taken as a
// command by the terminal, and a byte above 127 is not text in the terminal's encoding.
char terminal_character(std::uint8_t character) {
    if (is_blank(character))
        return ' ';
    if (character < 0x20 || character > 0x7E)
        return '?';
    return static_cast<char>(character);
}

void append_attribute(std::string& out, std::uint8_t attribute) {
    const int foreground = attribute & 15;
    const int background = (attribute >> 4) & 7;
    const int foreground_code =
        (foreground < 8 ? 30 : 90) + terminal_colour[static_cast<std::size_t>(foreground & 7)];
    out += "\x1b[0;";
    out += std::to_string(foreground_code);
    out += ';';
    out += std::to_string(40 + terminal_colour[static_cast<std::size_t>(background)]);
    if ((attribute & 128) != 0)
        out += ";5";
    out += 'm';
}

// A blank on black shows nothing: such cells at the end of a row are left out.
bool shows_nothing(const TextCell& cell, bool use_colour) {
    return is_blank(cell.character) && (!use_colour || (cell.attribute & 0x70) == 0);
}

std::string terminal_image(const TextConsole& console, bool use_colour) {
    const std::size_t used_rows = console_plain_lines(console).size();
    std::string out(clear_terminal);
    for (std::size_t r = 0; r < used_rows; ++r) {
        const auto& row = console.cells[r];
        std::size_t end = row.size();
        while (end > 0 && shows_nothing(row[end - 1], use_colour))
            --end;
        int current = -1;
        for (std::size_t c = 0; c < end; ++c) {
            if (use_colour && row[c].attribute != current) {
                current = row[c].attribute;
                append_attribute(out, row[c].attribute);
            }
            out += terminal_character(row[c].character);
        }
        // Back to plain before the newline, so that no background runs on into the next row.
        if (current >= 0)
            out += reset_attributes;
        out += '\n';
    }
    if (use_colour)
        out += reset_attributes;
    return out;
}

std::string plain_image(const TextConsole& console) {
    std::string out;
    for (const std::string& line : console_plain_lines(console)) {
        out += line;
        out += '\n';
    }
    return out;
}

// Writes all of `data` unless the descriptor fails; a failure is dropped quietly. A closed
// pipe must not end the process: SIGPIPE is blocked in this thread for the write, and one
// that the write raised is taken off again before the mask is restored.
void write_all(int fd, std::string_view data) {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t old_mask;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;

    bool broken_pipe = false;
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            broken_pipe = errno == EPIPE;
            break;
        }
        if (written == 0)
            break;
        data.remove_prefix(static_cast<std::size_t>(written));
    }

    if (broken_pipe && !was_pending) {
        const timespec no_wait{};
        while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
}

}  // namespace

void write_text_console(const TextConsole& console, int fd, bool is_terminal, bool use_colour) {
    if (is_terminal)
        write_all(fd, terminal_image(console, use_colour));
    else
        write_all(fd, plain_image(console));
}

void write_text_console_to_stdout(const TextConsole& console) {
    const char* no_colour = std::getenv("NO_COLOR");
    const bool use_colour = no_colour == nullptr || no_colour[0] == '\0';
    write_text_console(console, STDOUT_FILENO, is_terminal(STDOUT_FILENO), use_colour);
}

void restore_terminal_attributes(int fd) {
    // Only isatty and write, and errno kept: safe from a signal handler.
    const int saved_errno = errno;
    if (!is_terminal(fd)) {
        errno = saved_errno;
        return;
    }
    const char* data = reset_attributes.data();
    std::size_t left = reset_attributes.size();
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    errno = saved_errno;
}

}  // namespace intro
