// SPDX-License-Identifier: MIT
#include "apps/intro-capture/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/os/file_system.h"

namespace intro {

std::string error_text(int code) {
    return std::strerror(code);
}

// Creates the file, empty, as well as choosing its name, so two runs cannot settle on one name.
// For "out/a.wav", suffix ".part" and process 123 it tries "out/.a.wav.123.part", then
// "out/.a.wav.123-1.part". Staying in the target's directory lets the later rename stay within one
// file system.
std::string create_temp_beside(const std::string& path, const std::string& suffix) {
    const std::size_t name_start = file_name_start(path);
    const std::string dir = path.substr(0, name_start);
    const std::string name = path.substr(name_start);
    const std::string stem = dir + "." + name + "." + std::to_string(process_id());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            stem + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + suffix;
        const int error = create_file_exclusively(candidate);
        if (error == 0)
            return candidate;
        // Only a taken name is worth another attempt; other errors would meet the next name too.
        if (error != EEXIST)
            throw OutputError(path, error_text(error));
    }
    throw OutputError(path, "no free temporary name beside it");
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::fail(int code) {
    // The caller's errno arrived by value, so the cleanup in discard cannot overwrite it.
    const std::string path = path_;
    discard();
    throw OutputError(path, error_text(code));
}

void OutputFile::open(const std::string& path) {
    discard();
    path_ = path;
    // For a special file this stays empty, which rename_into_place and discard take as nothing to
    // move or remove.
    temp_path_.clear();
    if (!is_special_file(path))
        temp_path_ = create_temp_beside(path, ".part");
    file_ = open_file(written_path(), "wb");
    if (file_ == nullptr)
        fail(errno);
    // Large writes (a frame dump) go out in few system calls.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
}

// Output is buffered, so a full disk may show only in a later write, seek or close.
void OutputFile::write(const void* data, std::size_t bytes) {
    if (bytes > 0 && std::fwrite(data, 1, bytes, file_) != bytes)
        fail(errno);
}

void OutputFile::seek(long offset) {
    if (std::fseek(file_, offset, SEEK_SET) != 0)
        fail(errno);
}

void OutputFile::close() {
    if (file_ == nullptr)
        return;
    std::FILE* file = file_;
    // Cleared first, so that discard, reached through fail, does not close the stream twice.
    file_ = nullptr;
    const bool flushed = std::fflush(file) == 0;
    // Kept because fclose may change errno.
    const int flush_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed)
        fail(flushed ? errno : flush_errno);
}

void OutputFile::rename_into_place() {
    if (temp_path_.empty())
        return;
    if (const int error = replace_file(temp_path_, path_); error != 0)
        fail(error);
    temp_path_.clear();
}

void OutputFile::discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_path_.empty()) {
        remove_file(temp_path_);
        temp_path_.clear();
    }
}

}  // namespace intro
