// SPDX-License-Identifier: MIT
// docs/study.md against the controls' table (the one the help in the program shows): every
// key with what it does, as one row of the guide's table, and no row for a key the table
// lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "study/study_controls.h"

namespace intro {
namespace {

TEST(StudyDocs, TheGuideHasOneRowForEveryControlAndNoOther) {
    std::ifstream file(std::string(INTRO_DOCS_DIR) + "/study.md");
    ASSERT_TRUE(file) << "docs/study.md";
    std::stringstream text;
    text << file.rdbuf();
    const std::string docs = text.str();
    for (const StudyControl& control : study_controls) {
        const std::string row =
            "| " + study_keys_text(control) + " | " + std::string(control.what) + " |";
        EXPECT_NE(docs.find(row), std::string::npos) << "no row: " << row;
    }
    // The rows of the keys' table: between its heading row and the first line after it that
    // is no row.
    const std::size_t head = docs.find("| key | what it does |");
    ASSERT_NE(head, std::string::npos);
    std::istringstream lines(docs.substr(head));
    std::string line;
    std::getline(lines, line);  // the heading
    std::getline(lines, line);  // |---|---|
    int rows = 0;
    while (std::getline(lines, line) && line.starts_with("| ")) {
        const std::string key = line.substr(2, line.find(" |", 2) - 2);
        bool known = false;
        for (const StudyControl& control : study_controls)
            known = known || study_keys_text(control) == key;
        EXPECT_TRUE(known) << "a row for a key the table lacks: " << key;
        ++rows;
    }
    EXPECT_EQ(rows, static_cast<int>(study_controls.size()));
}

}  // namespace
}  // namespace intro
