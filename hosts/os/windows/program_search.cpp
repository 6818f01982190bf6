// SPDX-License-Identifier: MIT
#include "hosts/os/program_search.h"

#include "hosts/os/windows/wide_text.h"

namespace intro {

// Looks for a program in the folders of a semicolon-separated list and returns the first candidate
// that is a regular file, or an empty string. Only the given list is searched, and a name without
// an extension gets .exe first.
const char path_list_separator = ';';

namespace {

bool has_extension(const std::string& program) {
    const std::size_t dot = program.rfind('.');
    // A dot counts only after the last separator: tools.d\ffmpeg has no extension.
    return dot != std::string::npos && program.find_first_of("/\\", dot) == std::string::npos;
}

bool is_regular_file(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide_from_utf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace

std::string find_program(const std::string& program,
                         const std::optional<std::string>& search_path) {
    if (!search_path)
        return {};
    const std::string name = has_extension(program) ? program : program + ".exe";
    const std::string& dirs = *search_path;
    std::size_t begin = 0;
    // The <= lets an empty list or a trailing separator give one last empty entry; after it begin
    // is size + 1 and the loop ends.
    while (begin <= dirs.size()) {
        std::size_t end = dirs.find(path_list_separator, begin);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(begin, end - begin);
        // cmd.exe allows quotes around an entry that holds a ';'.
        if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"')
            dir = dir.substr(1, dir.size() - 2);
        // An empty entry is skipped, or its candidate would be \name in the root of the current
        // drive.
        if (!dir.empty()) {
            const char last = dir.back();
            const std::string candidate = dir + (last == '/' || last == '\\' ? "" : "\\") + name;
            if (is_regular_file(candidate))
                return candidate;
        }
        begin = end + 1;
    }
    return {};
}

std::string how_to_install(const std::string& program, const std::string&) {
    return "install " + program + " and put the folder that holds " + program + ".exe on PATH";
}

}  // namespace intro
