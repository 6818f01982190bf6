// SPDX-License-Identifier: MIT
// make-man-page intro|intro-capture <output file>: writes the program's manual page from its
// --help text, which its option table makes.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "apps/intro-capture/capture_options.h"
#include "apps/intro/intro_options.h"
#include "apps/man-pages/man_page.h"

// Picks the help text and page details for the program named in the first argument, has
// man_page_from_help turn them into one string, and writes that to the second argument. Wrong
// usage or an unknown name returns 2, and a failed write returns 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make-man-page intro|intro-capture <output file>\n";
        return 2;
    }
    const std::string_view program = argv[1];
    const std::string version = "grumflax-intro " INTRO_VERSION;
    std::string page;
    if (program == "intro") {
        page = intro::man_page_from_help(
            {"intro", "6", "the Grumflax 64k intro, a 1990s PC demo, in a window", version,
             "intro-capture(1)"},
            intro::intro_usage());
    } else if (program == "intro-capture") {
        page = intro::man_page_from_help(
            {"intro-capture", "1", "the Grumflax 64k intro captured to frames, sound and video",
             version, "intro(6)"},
            intro::capture_usage());
    } else {
        std::cerr << "make-man-page: no such program: " << program << "\n";
        return 2;
    }
    // Opened only once the page is made, since opening empties the file: an unknown program name
    // leaves it untouched.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page;
    out.close();
    // Tested after close, so that a failure while flushing is seen too.
    if (!out) {
        std::cerr << "make-man-page: " << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
