// SPDX-License-Identifier: MIT
#include "capture/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/os/file_system.h"

namespace intro {

// Carries an output from a temporary name to its own one: open, then write and seek, then close,
// then rename_into_place. Failures in these steps go through fail(), which drops the output before
// it throws, and the destructor drops whatever is still held.
std::string error_text(int code) {
    return std::strerror(code);
}

std::string create_temp_beside(const std::string& path, const std::string& suffix) {
    std::string created;
    if (const int error = intro::create_temp_beside(path, suffix, false, created); error != 0)
        throw OutputError(path,
                          error == EEXIST ? "no free temporary name beside it" : error_text(error));
    return created;
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::fail(int code) {
    const std::string path = path_;
    // The reason is fetched before discard() abandons the publication it comes from.
    const std::string reason = publication_.error_text(code);
    discard();
    throw OutputError(path, reason);
}

void OutputFile::open(const std::string& path, OutputKinds kinds) {
    // An output still open from an earlier call is dropped, not published.
    discard();
    path_ = path;
    if (const int error = publication_.begin(path, ".part"); error != 0)
        fail(error);
    // Decided before anything is opened: what is written in place is what could block.
    if (kinds == OutputKinds::files_only && publication_.in_place()) {
        discard();
        throw OutputError(path,
                          "neither a regular file nor a new one (a pipe or a device could "
                          "keep the save waiting): left as it is");
    }
    file_ = open_file(publication_.write_path(), "wb");
    if (file_ == nullptr)
        fail(errno);
    // Large writes (a frame dump) go out in few system calls.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
}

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
    // Cleared before closing, so that fail() and its discard() cannot close the same file a second
    // time.
    file_ = nullptr;
    const bool flushed = std::fflush(file) == 0;
    // Saved because fclose, which runs even after a failed flush to release the file, may
    // overwrite errno.
    const int flush_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed)
        fail(flushed ? errno : flush_errno);
}

void OutputFile::rename_into_place() {
    if (const int error = publication_.commit(); error != 0)
        fail(error);
}

void OutputFile::discard() {
    if (file_ != nullptr) {
        // The result is ignored, since the output is being thrown away.
        std::fclose(file_);
        file_ = nullptr;
    }
    publication_.abandon();
}

}  // namespace intro
