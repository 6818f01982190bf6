// SPDX-License-Identifier: MIT
// The capture's reference (docs/capture.md) against the options its --help prints: every
// option of the usage text is in the reference's table, and every option the table lists
// is one the program has.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "apps/intro-capture/capture_options.h"

namespace intro {
namespace {

// The options named at the start of a line of `text` (after its indentation or a table's
// "| `"), as "--name" or "-n".
std::set<std::string> options_at_line_starts(const std::string& text, const std::regex& line) {
    std::set<std::string> found;
    std::istringstream lines(text);
    std::string l;
    std::smatch m;
    while (std::getline(lines, l)) {
        if (!std::regex_search(l, m, line))
            continue;
        // Every option on the line's first cell, as in "`--quiet`, `-q`".
        const std::string head = m[1].str();
        static const std::regex option(R"((--?[a-z][a-z-]*))");
        for (auto it = std::sregex_iterator(head.begin(), head.end(), option);
             it != std::sregex_iterator(); ++it) {
            found.insert((*it)[1].str());
        }
    }
    return found;
}

TEST(CaptureDocs, TheReferenceListsExactlyTheOptionsOfHelp) {
    std::ifstream file(INTRO_DOCS_DIR "/capture.md");
    ASSERT_TRUE(file) << "docs/capture.md is missing";
    const std::string docs{std::istreambuf_iterator<char>(file), {}};

    const std::set<std::string> in_help =
        options_at_line_starts(capture_usage(), std::regex(R"(^\s+(--[a-z-]+))"));
    const std::set<std::string> in_docs =
        options_at_line_starts(docs, std::regex(R"(^\| (`-[^|]*)\|)"));
    // The usage text's own layout is what this reads: it must find the first option.
    ASSERT_TRUE(in_help.count("--frames"));
    for (const std::string& option : in_help)
        EXPECT_TRUE(in_docs.count(option)) << option << " is in --help but not in docs/capture.md";
    for (const std::string& option : in_docs) {
        if (option.rfind("--", 0) == 0) {
            EXPECT_TRUE(in_help.count(option))
                << option << " is in docs/capture.md but not in --help";
        }
    }
}

}  // namespace
}  // namespace intro
