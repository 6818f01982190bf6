// SPDX-License-Identifier: MIT
#include "hosts/sdl/present_log.h"

#include <cerrno>

namespace intro {

// Formats one line per picture and writes the log through SafePublish: open begins it, write
// appends to the path it gives, and close commits or abandons it. A failed write is only
// remembered, and close reports it. Without an open file, write does nothing and close returns
// empty, as for success.
std::string present_line(std::int64_t t_ns, std::int64_t refresh, std::int64_t frame,
                         std::int64_t retrace) {
    std::string line = "t_ns=" + std::to_string(t_ns) + " refresh=";
    line += refresh < 0 ? std::string("?") : std::to_string(refresh);
    line += " frame=" + std::to_string(frame) + " retrace=" + std::to_string(retrace) + "\n";
    return line;
}

PresentLog::~PresentLog() {
    if (file_ != nullptr)
        std::fclose(file_);
    // A log not closed is abandoned by publish_.
}

std::string PresentLog::open(const std::string& path) {
    path_ = path;
    const int code = publish_.begin(path);
    if (code != 0)
        return "the present log " + path + " cannot be written: " + publish_.error_text(code);
    file_ = std::fopen(publish_.write_path().c_str(), publish_.in_place() ? "w" : "wb");
    if (file_ == nullptr) {
        // Saved first, because abandon may change errno.
        const int error = errno;
        publish_.abandon();
        return "the present log " + path + " cannot be written: " + publish_.error_text(error);
    }
    // A pipe or a terminal sees each line as it comes.
    if (publish_.in_place())
        std::setvbuf(file_, nullptr, _IOLBF, 4096);
    return {};
}

void PresentLog::write(const std::string& text) {
    // After one short write all later lines are dropped, so no line follows a gap.
    if (file_ != nullptr && !failed_ &&
        std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        failed_ = true;
}

std::string PresentLog::close() {
    if (file_ == nullptr)
        return {};
    // Flushing brings out errors of lines still buffered, before the commit decision.
    const bool flushed = std::fflush(file_) == 0 && !failed_;
    const int error = errno;
    std::fclose(file_);
    // Keeps a second close, or the destructor, from closing the file again.
    file_ = nullptr;
    if (!flushed) {
        publish_.abandon();
        return "the present log " + path_ +
               " could not be written whole: " + publish_.error_text(error);
    }
    // Commits only after fclose, when every line has left the buffer.
    const int code = publish_.commit();
    if (code != 0)
        return "the present log " + path_ + " could not be saved: " + publish_.error_text(code);
    return {};
}

}  // namespace intro
