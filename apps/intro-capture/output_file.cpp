#include "apps/intro-capture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace intro {

std::string error_text(int code) {
    return std::strerror(code);
}

bool is_special_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::string create_temp_beside(const std::string& path, const std::string& suffix) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string stem = dir + "." + name + "." + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            stem + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + suffix;
        // 0666 and the umask: the file gets the permissions a plain create would give it.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            throw OutputError(path, error_text(errno));
    }
    throw OutputError(path, "no free temporary name beside it");
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::fail(int code) {
    const std::string path = path_;
    discard();
    throw OutputError(path, error_text(code));
}

void OutputFile::open(const std::string& path) {
    discard();
    path_ = path;
    temp_path_.clear();
    if (!is_special_file(path))
        temp_path_ = create_temp_beside(path, ".part");
    file_ = std::fopen(written_path().c_str(), "wbe");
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
    file_ = nullptr;
    const bool flushed = std::fflush(file) == 0;
    const int flush_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed)
        fail(flushed ? errno : flush_errno);
}

void OutputFile::rename_into_place() {
    if (temp_path_.empty())
        return;
    if (std::rename(temp_path_.c_str(), path_.c_str()) != 0)
        fail(errno);
    temp_path_.clear();
}

void OutputFile::discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_path_.empty()) {
        std::remove(temp_path_.c_str());
        temp_path_.clear();
    }
}

}  // namespace intro
