// SPDX-License-Identifier: MIT
// The capture's reference (docs/capture.md) against its option table, which drives its
// parser and --help: every option of the table (long and short names) is in the
// reference's table and in --help, and every option the reference lists is one the
// program has.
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
        static const std::regex option(R"((--?[a-zA-Z][a-z-]*))");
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

    // The option table drives the parser and --help alike; --help must show each entry.
    std::set<std::string> in_help;
    for (const OptionSpec& opt : capture_option_table()) {
        in_help.insert("--" + std::string(opt.name));
        if (opt.short_name != 0)
            in_help.insert(std::string{'-', opt.short_name});
    }
    const std::set<std::string> shown =
        options_at_line_starts(capture_usage(), std::regex(R"(^\s+((?:-[a-zA-Z], )?--[a-z-]+))"));
    EXPECT_EQ(shown, in_help) << "--help shows other options than the table has";
    const std::set<std::string> in_docs =
        options_at_line_starts(docs, std::regex(R"(^\| (`-[^|]*)\|)"));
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
