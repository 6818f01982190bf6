// SPDX-License-Identifier: MIT
// Files that appear whole or not at all, published through SafePublish (hosts/os/
// safe_publish.h): an output is written under a temporary name beside the file it finally
// names and renamed onto it only when everything was written, keeping its permissions and its
// links. A device or a pipe (/dev/null, /dev/stdout) is written in place, and a read-only file
// is refused.
#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "hosts/os/safe_publish.h"

namespace intro {

// An output that cannot be written; what() is one line: the path, a colon, the reason.
struct OutputError : std::runtime_error {
    OutputError(const std::string& path, const std::string& reason)
        : std::runtime_error(path + ": " + reason) {}
};

// The text of errno `code`.
std::string error_text(int code);

// What an output may be. A program a person works in (study mode) writes only to a regular
// file or a new one: opening a pipe or a device can wait for a reader for ever.
enum class OutputKinds { any, files_only };

class OutputFile {
  public:
    OutputFile() = default;
    explicit OutputFile(const std::string& path, OutputKinds kinds = OutputKinds::any) {
        open(path, kinds);
    }
    // An output not published is removed (its temporary name; never the path itself).
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Throws OutputError, with files_only also for a name that is neither a regular file
    // (or a link to one) nor free, which is then left as it is and never opened.
    void open(const std::string& path, OutputKinds kinds = OutputKinds::any);
    void write(const void* data, std::size_t bytes);
    // Back to `offset` bytes from the start (for headers filled in at the end).
    void seek(long offset);
    // Writes out and closes the file, then gives it its own name.
    void publish() {
        close();
        rename_into_place();
    }
    // The two halves of publish, for writers that close early and rename in order later.
    void close();
    void rename_into_place();
    // Drops the output: closes it and removes the temporary name.
    void discard();

    bool is_open() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    // Written in place (a device, a pipe): what was written cannot be gone back to.
    bool in_place() const { return publication_.in_place(); }

  private:
    [[noreturn]] void fail(int code);

    std::string path_;
    SafePublish publication_;
    std::FILE* file_ = nullptr;
};

// A name for a temporary file beside `path`, created empty (so no other run takes it):
// "<dir>.<name>.<pid>[-n]<suffix>", where <dir> ends in its separator. Throws OutputError naming
// `path`.
std::string create_temp_beside(const std::string& path, const std::string& suffix);

}  // namespace intro
