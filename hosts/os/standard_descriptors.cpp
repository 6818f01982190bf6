// SPDX-License-Identifier: MIT
#include "hosts/os/standard_descriptors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace intro {

int print_asked_text(const char* program, std::string_view text, const ClosedDescriptors& closed) {
    // Written to the null device in its place, it would seem to have arrived.
    int error = closed.output ? EBADF : 0;
    if (error == 0) {
        errno = 0;
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        const bool flushed = std::fflush(stdout) == 0;
        if (!written || !flushed || std::ferror(stdout))
            error = errno != 0 ? errno : EIO;
    }
    if (error == 0)
        return 0;
    std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(error));
    return 1;
}

}  // namespace intro
