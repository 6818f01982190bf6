// SPDX-License-Identifier: MIT
// The picture sent as only what changed since the last frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/terminal/changed_rows.h"

namespace intro {
namespace {

// Compares the rows of a new frame with those last drawn and checks the exact bytes sent to the
// terminal. DrawnRows carries the state from frame to frame: append_changed_rows reads the old
// place and rows from it, appends the output and leaves the new picture in it. Places count from
// 1, so with left 5 and top 2 the row of index 1 goes to "\x1b[3;5H".
const CellRect place{5, 2, 3, 3};

TEST(ChangedRows, OnlyTheRowsThatDifferAreSentEachAtItsOwnPlace) {
    const struct {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
        std::string sent;
    } cases[] = {
        {"nothing changed", {"a", "b", "c"}, {"a", "b", "c"}, ""},
        {"the middle row", {"a", "b", "c"}, {"a", "B", "c"}, "\x1b[3;5HB"},
        {"the first and the last", {"a", "b", "c"}, {"A", "b", "C"}, "\x1b[2;5HA\x1b[4;5HC"},
        {"a row that only grew", {"a", "b", "c"}, {"a", "bb", "c"}, "\x1b[3;5Hbb"},
        {"more rows than before", {"a"}, {"a", "b"}, "\x1b[3;5Hb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the call overwrites it with the picture just sent.
        DrawnRows drawn{place, c.before};
        std::string out;
        append_changed_rows(out, drawn, place, c.after);
        EXPECT_EQ(out, c.sent);
        EXPECT_EQ(drawn.rows, c.after) << "the next frame is compared with this one";
    }
}

TEST(ChangedRows, APictureThatMovedOrResizedIsSentWholeOnACleanScreen) {
    const std::vector<std::string> rows = {"a", "b"};
    const CellRect now{1, 1, 3, 2};
    const CellRect moved{7, 1, 3, 2};
    const CellRect resized{1, 1, 4, 2};
    const CellRect nothing_drawn_yet{};
    // The rows are the same before and after, so the place alone forces the full redraw; an empty
    // place counts as a different one.
    for (const CellRect& before : {moved, resized, nothing_drawn_yet}) {
        DrawnRows drawn{before, rows};
        std::string out;
        EXPECT_EQ(append_changed_rows(out, drawn, now, rows), 2);
        EXPECT_EQ(out, "\x1b[0m\x1b[2J\x1b[1;1Ha\x1b[2;1Hb");
        EXPECT_EQ(drawn.place, now);
    }
}

TEST(ChangedRows, ThePrintedPictureSplitsIntoItsRows) {
    EXPECT_EQ(split_rows("ab\ncd\n"), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(split_rows("ab\ncd"), (std::vector<std::string>{"ab", "cd"}));
    // A newline ends a row and does not begin another, so two newlines give two empty rows, not
    // three.
    EXPECT_EQ(split_rows("\n\n"), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(split_rows("").empty());
}

}  // namespace
}  // namespace intro
