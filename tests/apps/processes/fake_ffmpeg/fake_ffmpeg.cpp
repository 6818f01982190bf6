// SPDX-License-Identifier: MIT
// A stand-in for ffmpeg that gives up early: it reads 1000 bytes of its input, says why on
// standard error and exits with 1, as an encoder that fails part-way does.
#include <cstdio>

int main() {
    char buffer[1000];
    std::size_t left = sizeof buffer;
    while (left > 0) {
        const std::size_t n = std::fread(buffer, 1, left, stdin);
        if (n == 0)
            break;
        left -= n;
    }
    std::fputs("encoder gave up\n", stderr);
    return 1;
}
