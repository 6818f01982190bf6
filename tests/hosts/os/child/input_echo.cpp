// SPDX-License-Identifier: MIT
// A child for the process tests: writes its arguments (each ended by a zero byte), then all
// of its standard input, to the file named by its first argument, and exits with the code
// its second argument gives.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/os/file_system.h"
#include "hosts/os/standard_descriptors.h"
#include "hosts/os/system_info.h"

int main(int argc, char** argv) {
    intro::keep_standard_descriptors_open();
    const std::vector<std::string> args = intro::program_arguments(argc, argv);
    if (args.size() < 2)
        return 100;
    std::FILE* out = intro::open_file(args[0], "wb");
    if (out == nullptr)
        return 101;
    for (std::size_t i = 2; i < args.size(); ++i)
        std::fwrite(args[i].c_str(), 1, args[i].size() + 1, out);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        std::fwrite(buffer, 1, n, out);
    std::fputs("message for the log\n", stderr);
    std::fclose(out);
    return std::atoi(args[1].c_str());
}
