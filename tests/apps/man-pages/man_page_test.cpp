// SPDX-License-Identifier: MIT
// Manual pages from --help: every option of the table is an entry of the page, what groff
// would take as markup is escaped, and the made pages pass groff's warnings.
#include "apps/man-pages/man_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "apps/intro-capture/capture_options.h"
#include "apps/intro/intro_options.h"

namespace intro {
namespace {

// Gives help text to man_page_from_help() and searches the page for exact pieces of man(7) source.
// The first test takes its expectations from the program's own option and key tables, so a new
// option is covered without a change here; the second uses a small made-up help text full of
// characters that groff treats specially. The last hands whole pages to groff itself, where it is
// installed.
const ManPageInfo intro_info{"intro", "6", "the intro", "grumflax-intro 1.0", "intro-capture(1)"};

// The man(7) form of a text as the page writes it.
std::string roff(std::string_view text) {
    std::string out;
    // Turns hyphens alone: "a-b" becomes "a\-b". A table text with a backslash would need more
    // than this to match the page.
    for (const char c : text)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(ManPage, EveryOptionOfTheTableIsAnEntryWithItsText) {
    const std::string page = man_page_from_help(intro_info, intro_usage());
    EXPECT_TRUE(page.find(".TH INTRO 6 \"\" \"grumflax\\-intro 1.0\" \"Games\"\n") !=
                std::string::npos)
        << page;
    for (const OptionSpec& opt : intro_option_table()) {
        // The closing \fR is part of the search, so an option whose name merely begins with this
        // one is not taken for it.
        const std::string name = "\\fB\\-\\-" + roff(opt.name) + "\\fR";
        const std::size_t entry = page.find(name);
        ASSERT_NE(entry, std::string::npos) << opt.name;
        // Steps back to the start of the option's line; the line before it must be the .TP that
        // opens an entry.
        const std::size_t line_start = page.rfind('\n', entry) + 1;
        EXPECT_EQ(page.substr(line_start - 4, 4), ".TP\n") << opt.name << ": not an entry";
        // One line of the help is enough, as the page joins the lines that follow. The search
        // starts at the entry, so the text of an earlier option does not count.
        const std::string_view first_line = opt.help.substr(0, opt.help.find('\n'));
        EXPECT_NE(page.find(roff(first_line), entry), std::string::npos) << opt.name;
    }
    for (const WindowKey& key : intro_window_keys())
        EXPECT_NE(page.find(".TP\n\\fB" + roff(key.keys) + "\\fR\n"), std::string::npos);
    EXPECT_NE(page.find(".SH OPTIONS\n.SS The window\n"), std::string::npos);
    EXPECT_NE(page.find(".SH \"SEE ALSO\"\n.BR intro\\-capture (1)\n"), std::string::npos);
}

TEST(ManPage, MarkupInTheTextIsEscaped) {
    const std::string help =
        "usage: tool [options]\n"
        "A tool.\n"
        "\n"
        "Things:\n"
        "  --path DIR             under C:\\dir\n"
        "                         .. and a dot that starts a line\n"
        "  --very-long-option-name=VALUE\n"
        "                         its text under it\n"
        "\n"
        "'Quoted' prose.\n";
    const std::string page = man_page_from_help({"tool", "1", "a tool", "t 1", ""}, help);
    // The backslash of C:\dir is written as \e, and the next help line is joined on with one
    // space, which moves its dots away from the start of a line.
    EXPECT_NE(page.find("under C:\\edir .. and a dot"), std::string::npos) << page;
    EXPECT_NE(page.find("\\fB\\-\\-very\\-long\\-option\\-name\\fR=\\fIVALUE\\fR\nits text under "
                        "it\n"),
              std::string::npos)
        << page;
    // groff reads a line that starts with an apostrophe as a request; the zero-width \& in front
    // makes it text.
    EXPECT_NE(page.find("\n\\&'Quoted' prose.\n"), std::string::npos) << page;
    EXPECT_EQ(page.find("\n.."), std::string::npos) << page;
}

TEST(ManPage, GroffFindsNothingToWarnAbout) {
    if (std::system("groff --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "groff is not installed (Debian: groff)";
    const std::string pages[] = {
        man_page_from_help(intro_info, intro_usage()),
        man_page_from_help({"intro-capture", "1", "capture", "grumflax-intro 1.0", "intro(6)"},
                           capture_usage()),
    };
    const std::string path = testing::TempDir() + "man-page-test.man";
    const std::string warnings = path + ".warnings";
    for (const std::string& page : pages) {
        // The stream is a temporary, closed at the end of this statement, so groff reads a
        // complete file.
        std::ofstream(path, std::ios::binary) << page;
        // -ww turns on all warnings and -z drops the formatted output. groff can warn and still
        // exit with 0, so its standard error is kept in a file and checked as well.
        ASSERT_EQ(std::system(("groff -man -ww -z " + path + " 2>" + warnings).c_str()), 0);
        std::ifstream in(warnings);
        const std::string said((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(said, "") << page;
    }
    std::remove(path.c_str());
    std::remove(warnings.c_str());
}

}  // namespace
}  // namespace intro
