// SPDX-License-Identifier: MIT
// intro's guide (docs/desktop.md) against its option table and its window's keys: each one
// the program has is described there, so the guide cannot fall behind --help.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "apps/intro/intro_options.h"

namespace intro {
namespace {

TEST(IntroDocs, TheGuideDescribesEveryOptionAndKey) {
    std::ifstream file(INTRO_DOCS_DIR "/desktop.md");
    ASSERT_TRUE(file) << "docs/desktop.md is missing";
    const std::string docs{std::istreambuf_iterator<char>(file), {}};
    for (const OptionSpec& opt : intro_option_table()) {
        const std::string option = "`--" + std::string(opt.name);
        EXPECT_NE(docs.find(option), std::string::npos)
            << "--" << opt.name << " is in intro's option table but not in docs/desktop.md";
    }
    for (const WindowKey& key : intro_window_keys()) {
        EXPECT_NE(docs.find(std::string(key.keys)), std::string::npos)
            << key.keys << " is a window key but not in docs/desktop.md";
    }
}

}  // namespace
}  // namespace intro
