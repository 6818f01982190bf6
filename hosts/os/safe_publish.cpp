// SPDX-License-Identifier: MIT
#include "hosts/os/safe_publish.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace intro {

// Writes a file's new bytes under a temporary name in the same folder and gives them the real name
// once they are complete. begin() resolves the path and chooses between a temporary file and
// writing in place, the caller fills and closes write_path(), and commit() renames the temporary
// file or copies it over a hard-linked one. The state between these calls is temp_path_: while it
// is not empty, abandon() has a file to remove. publish_file() runs the whole sequence for
// contents already in memory.
int create_temp_beside(const std::string& path, const std::string& suffix, bool private_file,
                       std::string& created) {
    const std::size_t name_start = file_name_start(path);
    const std::string stem = path.substr(0, name_start) + "." + path.substr(name_start) + "." +
                             std::to_string(process_id());
    // For "/out/a.png", ".part" and process 42 this tries "/out/.a.png.42.part", then
    // "/out/.a.png.42-1.part", up to "-99".
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            stem + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + suffix;
        const int error = create_file_exclusively(candidate, private_file);
        if (error == 0) {
            created = candidate;
            return 0;
        }
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

namespace {

// Writes all of `file` out and closes it: 0 or errno.
int close_written(std::FILE* file) {
    const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    // Saved here because fclose may overwrite errno; the file is closed even when the flush
    // failed.
    const int flush_error = errno;
    const bool closed = std::fclose(file) == 0;
    if (flushed && closed)
        return 0;
    const int error = flushed ? errno : flush_error;
    return error != 0 ? error : EIO;
}

// The bytes of `from` written over those of `to`, in the file `to` itself (every hard link
// of it sees them): 0 or errno.
int copy_into(const std::string& from, const std::string& to) {
    std::FILE* source = open_file(from, "rb");
    if (source == nullptr)
        return errno;
    // "wb" empties the existing file rather than replacing it, which keeps its other hard links
    // attached.
    std::FILE* sink = open_file(to, "wb");
    if (sink == nullptr) {
        const int error = errno;
        std::fclose(source);
        return error;
    }
    char buffer[1 << 16];
    int error = 0;
    std::size_t n = 0;
    while (error == 0 && (n = std::fread(buffer, 1, sizeof buffer, source)) > 0) {
        if (std::fwrite(buffer, 1, n, sink) != n)
            error = errno != 0 ? errno : EIO;
    }
    if (error == 0 && std::ferror(source))
        error = errno != 0 ? errno : EIO;
    std::fclose(source);
    const int closed = close_written(sink);
    return error != 0 ? error : closed;
}

}  // namespace

std::string publish_error_text(int code) {
    if (code == read_only_file)
        return "read-only file, left as it is";
    return std::strerror(code);
}

std::string temp_beside_error_text(const std::string& path, int code) {
    const std::size_t name_start = file_name_start(path);
    // The folder as the path gives it, without the separator before the name unless that
    // is the root ("/", "C:\"); "." for a name with no folder in front.
    std::string folder = path.substr(0, name_start);
    const bool ends_in_separator =
        !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    // "/x/" becomes "/x", while "/" is too short to cut and "C:\" is kept for the colon before its
    // separator.
    if (ends_in_separator && folder.size() > 1 && folder[folder.size() - 2] != ':')
        folder.pop_back();
    if (folder.empty())
        folder = ".";
    if (code == EEXIST)
        return "no free name for a new file in its folder " + folder;
    return "cannot write a new file in its folder " + folder + ": " + std::strerror(code);
}

int SafePublish::begin(const std::string& path, const std::string& suffix) {
    abandon();
    path_ = path;
    folder_failed_ = false;
    // A failure here or below leaves temp_path_ empty, so in_place() answers true: callers must
    // stop at begin()'s error.
    if (const int error = find_output_target(path, target_); error != 0)
        return error;
    switch (target_.kind) {
        case OutputTarget::Kind::special:
            return 0;
        case OutputTarget::Kind::regular: {
            if (target_.read_only)
                return read_only_file;
            // Private until it takes on the replaced file's permissions.
            const int error = create_temp_beside(target_.path, suffix, true, temp_path_);
            folder_failed_ = error != 0;
            return error;
        }
        case OutputTarget::Kind::absent:
            break;
    }
    return create_temp_beside(target_.path, suffix, false, temp_path_);
}

std::string SafePublish::error_text(int code) const {
    return folder_failed_ ? temp_beside_error_text(target_.path, code) : publish_error_text(code);
}

int SafePublish::commit() {
    if (in_place())
        return 0;
    int error = 0;
    if (target_.kind == OutputTarget::Kind::regular && target_.hard_linked) {
        error = copy_into(temp_path_, target_.path);
    } else {
        // Attributes come before the rename, so the file never shows up at its final name with the
        // temporary file's private permissions.
        if (target_.kind == OutputTarget::Kind::regular)
            error = take_on_attributes(temp_path_, target_);
        if (error == 0)
            error = replace_file(temp_path_, target_.path);
        // The rename used up the temporary name, so abandon() below must find nothing; after a
        // copy or a failure it deletes the temporary file.
        if (error == 0)
            temp_path_.clear();
    }
    abandon();
    return error;
}

void SafePublish::abandon() {
    if (!temp_path_.empty()) {
        remove_file(temp_path_);
        temp_path_.clear();
    }
}

namespace {

// The caller owns the publication, so it can still ask for error_text() after a failure, and its
// destructor removes what an early return leaves.
int publish_with(SafePublish& publication, const std::string& path, std::string_view contents) {
    if (const int error = publication.begin(path, ".tmp"); error != 0)
        return error;
    std::FILE* file = open_file(publication.write_path(), "wb");
    if (file == nullptr)
        return errno;
    const bool written = contents.empty() ||
                         std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    const int write_error = errno;
    const int closed = close_written(file);
    if (!written)
        return write_error != 0 ? write_error : EIO;
    if (closed != 0)
        return closed;
    return publication.commit();
}

}  // namespace

int publish_file(const std::string& path, std::string_view contents, std::string* why) {
    SafePublish publication;
    const int error = publish_with(publication, path, contents);
    if (error != 0 && why != nullptr)
        *why = publication.error_text(error);
    return error;
}

}  // namespace intro
