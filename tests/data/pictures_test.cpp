// SPDX-License-Identifier: MIT
// The three pictures as drawn in data/sources: their sizes, colours, the rows that must stand
// exactly as given, and where the glyphs of the two logos lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/generator/picture_source.h"
#include "data/generator/source_text.h"

namespace intro {
namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // Rows follow one another from the top, so in the 49 pixels wide face x = 0, y = 1 is index
    // 49. The coordinates are not checked. An int result also lets failed checks print a number,
    // not a character.
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    std::vector<int> row(int y) const {
        return {pixels.begin() + y * width, pixels.begin() + (y + 1) * width};
    }
};

Picture load(const std::string& name) {
    const std::string path = std::string(INTRO_DATA_SOURCES_DIR) + "/" + name;
    const PictureSource source = parse_picture(read_source_file(path), path);
    // The parsed source becomes a Picture here so that the tests can address single pixels and
    // whole rows.
    return {source.width, source.height, source.pixels};
}

std::set<int> colours_of(const Picture& picture) {
    return {picture.pixels.begin(), picture.pixels.end()};
}

std::set<int> range(int first, int last) {
    std::set<int> colours;
    // Both ends belong to the range, so 208 to 223 gives 16 colours.
    for (int c = first; c <= last; ++c)
        colours.insert(c);
    return colours;
}

std::vector<int> repeated(int count, int colour) {
    return std::vector<int>(static_cast<std::size_t>(count), colour);
}

std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Every pixel of the rectangle x0..x1, y0..y1 (inclusive) has the colour.
bool all_of_colour(const Picture& p, int x0, int x1, int y0, int y1, int colour) {
    // A rectangle with x0 > x1 or y0 > y1 contains no pixels and so counts as having the colour.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (p.at(x, y) != colour)
                return false;
    return true;
}

// The columns x0..x1 hold at least one pixel other than the background in each of the rows.
bool drawn_in_rows(const Picture& p, int x0, int x1, int y0, int y1, int background) {
    for (int y = y0; y <= y1; ++y) {
        // The flag starts again for each row, so a drawn pixel in one row can't make up for an
        // empty one elsewhere.
        bool any = false;
        for (int x = x0; x <= x1; ++x)
            any = any || p.at(x, y) != background;
        if (!any)
            return false;
    }
    return true;
}

TEST(Pictures, SizesAndColours) {
    struct Case {
        const char* file;
        int width;
        int height;
        std::set<int> ramp;   // all of these occur
        std::set<int> other;  // these may occur beside the ramp
    };
    std::set<int> skin = range(208, 223);
    // 211 is taken out of the ramp, so the face must not contain it. The other 15 colours of
    // 208..223 all have to occur.
    skin.erase(211);
    const Case cases[] = {
        {"face.txt", 49, 65, skin, {31, 255}},
        {"question.txt", 113, 17, range(192, 223), {0}},
        {"name.txt", 123, 33, range(144, 159), {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Picture p = load(c.file);
        ASSERT_EQ(p.width, c.width);
        ASSERT_EQ(p.height, c.height);
        std::set<int> allowed = c.ramp;
        allowed.insert(c.other.begin(), c.other.end());
        const std::set<int> used = colours_of(p);
        // The first check allows nothing outside the ramp and the extra colours, and the second
        // demands the whole ramp. With the loop below, which demands each extra colour too, the
        // colours used must be exactly the allowed set.
        EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), used.begin(), used.end()))
            << "a colour outside the picture's ranges";
        EXPECT_TRUE(std::includes(used.begin(), used.end(), c.ramp.begin(), c.ramp.end()))
            << "a step of the ramp is missing";
        for (int o : c.other)
            EXPECT_TRUE(used.count(o)) << "colour " << o << " is missing";
    }
}

TEST(Pictures, FaceOutlineAndTellingRows) {
    const Picture face = load("face.txt");
    ASSERT_EQ(face.width, 49);
    ASSERT_EQ(face.height, 65);
    // 17 transparent pixels, 19 of the face and 13 transparent ones make up the width of 49.
    const auto row0 = joined({repeated(17, 255),
                              {223, 223, 223, 219, 217, 216, 215, 214, 214, 214, 214, 215, 216, 216,
                               218, 218, 219, 221, 223},
                              repeated(13, 255)});
    EXPECT_EQ(face.row(0), row0);
    EXPECT_EQ(face.row(63), joined({repeated(25, 255), repeated(5, 223), repeated(19, 255)}))
        << "the chin ends in five pixels of 223";
    EXPECT_EQ(face.row(64), repeated(49, 255));

    // The outline reaches both sides of the picture around the eyes.
    bool full_width = false;
    // One row in which both column 0 and column 48 belong to the face is enough. The sides need
    // not be reached in each row around the eyes.
    for (int y = 17; y <= 27; ++y)
        full_width = full_width || (face.at(0, y) != 255 && face.at(48, y) != 255);
    EXPECT_TRUE(full_width);

    // The dark features lie in the eye, nostril and mouth rows only, and each has some.
    for (int y = 0; y < 65; ++y) {
        const auto r = face.row(y);
        const bool dark = std::count(r.begin(), r.end(), 31) > 0;
        const bool feature_row =
            (y >= 17 && y <= 27) || (y >= 41 && y <= 44) || (y >= 48 && y <= 56);
        // This says that colour 31 implies a feature row. The loop below adds the other half: each
        // of the three bands holds at least one such pixel.
        EXPECT_TRUE(feature_row || !dark) << "row " << y;
    }
    // Writing out the first pair gives the list its element type, which the two shorter entries
    // then take.
    for (const auto& [y0, y1] : {std::pair{17, 27}, {41, 44}, {48, 56}})
        EXPECT_GT(
            std::count(face.pixels.begin() + y0 * 49, face.pixels.begin() + (y1 + 1) * 49, 31), 0)
            << "rows " << y0 << ".." << y1;

    // Transparent pixels lie only outside the outline: each row is one run of face.
    for (int y = 0; y < 64; ++y) {
        const auto r = face.row(y);
        const auto first = std::find_if(r.begin(), r.end(), [](int c) { return c != 255; });
        // The search runs from the right, and base() turns its result into the position just after
        // the last face pixel. In row 63 the range examined is columns 25..29, with no 255 in it.
        const auto last = std::find_if(r.rbegin(), r.rend(), [](int c) { return c != 255; });
        ASSERT_NE(first, r.end()) << "row " << y;
        EXPECT_EQ(std::count(first, last.base(), 255), 0) << "a hole in row " << y;
    }
}

TEST(Pictures, QuestionGlyphsAndTellingRow) {
    const Picture q = load("question.txt");
    ASSERT_EQ(q.width, 113);
    ASSERT_EQ(q.height, 17);
    const auto row8 =
        joined({{214, 214, 212, 211, 210, 209, 0,   0,   207, 206, 205, 204, 203,
                 0,   0,   211, 209, 210, 207, 208, 0,   0,   205, 205, 202, 200,
                 200, 197, 0,   210, 210, 208, 207, 208, 207, 206, 205, 204, 204},
                repeated(9, 0),
                {212, 211, 209, 208, 207, 208, 206, 204, 203, 203, 201, 200, 0,   0,   0,   0,
                 217, 215, 215, 213, 211, 210, 209, 208, 0,   0,   205, 204, 203, 202, 200, 198,
                 198, 196, 0,   212, 210, 210, 207, 0,   0,   206, 204, 204, 202, 201},
                repeated(19, 0)});
    // The parts have 39, 9, 46 and 19 pixels, together 113. This catches a slip in the typed
    // values before they are compared with the picture.
    ASSERT_EQ(row8.size(), 113u);
    EXPECT_EQ(q.row(8), row8);

    struct Glyph {
        const char* name;
        int x0, x1, y0, y1;  // its columns, and the rows it spans at least
    };
    const Glyph glyphs[] = {
        {"A", 0, 12, 0, 15},     {"R", 15, 27, 2, 15},      {"E", 29, 38, 2, 15},
        {"Y", 45, 62, 2, 15},    {"O", 64, 81, 2, 15},      {"U", 83, 93, 2, 15},
        {"dot", 96, 99, 12, 15}, {"dot", 102, 105, 12, 15}, {"dot", 108, 111, 12, 15},
    };
    // Marks the columns that some glyph claims. The loop further down uses it to require that all
    // other columns, such as 13, 14 and 28, are empty.
    std::vector<bool> glyph_column(113, false);
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(g.name);
        for (int x = g.x0; x <= g.x1; ++x)
            glyph_column[static_cast<std::size_t>(x)] = true;
        EXPECT_TRUE(drawn_in_rows(q, g.x0, g.x1, g.y0, g.y1, 0));
        // Together with the next check this keeps the listed box tight: each edge column must hold
        // a drawn pixel, so the box can't be wider than the glyph.
        EXPECT_FALSE(all_of_colour(q, g.x0, g.x0, 0, 16, 0)) << "the glyph starts at its column";
        EXPECT_FALSE(all_of_colour(q, g.x1, g.x1, 0, 16, 0)) << "the glyph ends at its column";
    }
    // The dots are solid squares, and nothing but the A stands above row 2.
    for (int x0 : {96, 102, 108}) {
        bool solid = true;
        for (int y = 12; y <= 15; ++y)
            for (int x = x0; x <= x0 + 3; ++x)
                solid = solid && q.at(x, y) != 0;
        EXPECT_TRUE(solid) << "the dot at " << x0;
    }
    // The A takes columns 0..12, so the check for empty rows 0 and 1 begins at column 13.
    EXPECT_TRUE(all_of_colour(q, 13, 112, 0, 1, 0));
    for (int x = 0; x < 113; ++x) {
        const bool empty = all_of_colour(q, x, x, 0, 16, 0);
        EXPECT_TRUE(glyph_column[static_cast<std::size_t>(x)] || empty) << "column " << x;
    }
    // The squares from the loop above fill rows 12..15. This check and the next keep the 11 rows'
    // worth of space above them and the row below empty, gaps between the dots included.
    EXPECT_TRUE(all_of_colour(q, 96, 111, 0, 11, 0)) << "the dots stand in rows 12..15";
    EXPECT_TRUE(all_of_colour(q, 96, 111, 16, 16, 0));
}

TEST(Pictures, QuestionShadingRunsFromTopRightToBottomLeft) {
    const Picture q = load("question.txt");
    ASSERT_EQ(q.width, 113);
    // Background pixels are left out, as their 0 would pull the mean down according to how much of
    // the row is drawn. A row with nothing drawn gives 0.0 / 0, which is not a number and fails
    // the comparisons.
    auto row_mean = [&](int y) {
        double sum = 0;
        int n = 0;
        for (int x = 0; x < 113; ++x)
            if (q.at(x, y) != 0) {
                sum += q.at(x, y);
                ++n;
            }
        return sum / n;
    };
    EXPECT_NEAR(row_mean(2), 199, 3);
    EXPECT_NEAR(row_mean(16), 218, 3);
    // Means should rise from row to row, since a higher index is darker here, but a drop of less
    // than 0.5 is let through.
    for (int y = 1; y < 17; ++y)
        EXPECT_GT(row_mean(y), row_mean(y - 1) - 0.5) << "row " << y;
    // Within each letter of a row, the left half is darker than the right half.
    const std::pair<int, int> letters[] = {{0, 12},  {15, 27}, {29, 38},
                                           {45, 62}, {64, 81}, {83, 93}};
    for (const auto& [x0, x1] : letters) {
        double left = 0, right = 0;
        int nl = 0, nr = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (q.at(x, y) == 0)
                    continue;
                // Doubling x avoids a fractional centre. For columns 0..12 the left half is 0..5
                // and column 6 goes to the right; columns 29..38 split evenly into 29..33 and
                // 34..38.
                if (2 * x < x0 + x1) {
                    left += q.at(x, y);
                    ++nl;
                } else {
                    right += q.at(x, y);
                    ++nr;
                }
            }
        // The sums cover all 17 rows of a letter together, so it is the average that must be more
        // than 3 steps darker on the left, not each single row.
        EXPECT_GT(left / nl, right / nr + 3) << "letter at " << x0;
    }
}

TEST(Pictures, NameLayoutAndShading) {
    const Picture n = load("name.txt");
    ASSERT_EQ(n.width, 123);
    ASSERT_EQ(n.height, 33);
    EXPECT_TRUE(all_of_colour(n, 0, 122, 0, 1, 0)) << "rows above 2 are empty";
    EXPECT_TRUE(all_of_colour(n, 0, 122, 32, 32, 0)) << "rows below 31 are empty";
    EXPECT_TRUE(all_of_colour(n, 106, 113, 0, 32, 0)) << "a gap before the question mark";
    EXPECT_TRUE(all_of_colour(n, 0, 105, 0, 8, 0)) << "the letters start in row 9";
    EXPECT_TRUE(all_of_colour(n, 0, 105, 26, 32, 0)) << "the letters end in row 25";
    // With the empty areas checked above, this fixes the letters to rows 9..25 exactly, with no
    // blank row among them.
    EXPECT_TRUE(drawn_in_rows(n, 0, 105, 9, 25, 0));
    EXPECT_FALSE(all_of_colour(n, 0, 0, 9, 25, 0)) << "the G starts at column 0";
    EXPECT_FALSE(all_of_colour(n, 105, 105, 9, 25, 0)) << "the X ends at column 105";
    // The question mark reaches rows 2 and 31 and both of its side columns.
    EXPECT_TRUE(drawn_in_rows(n, 114, 122, 2, 2, 0));
    EXPECT_TRUE(drawn_in_rows(n, 114, 122, 31, 31, 0));
    EXPECT_FALSE(all_of_colour(n, 114, 114, 2, 31, 0));
    EXPECT_FALSE(all_of_colour(n, 122, 122, 2, 31, 0));

    // Bright at the top, dark below: the letters' mean index climbs about 0.7 per row.
    auto row_mean = [&](int y) {
        double sum = 0;
        int count = 0;
        // The columns stop at 105 because the question mark spans other rows, 2 to 31, and would
        // distort the letters' means.
        for (int x = 0; x <= 105; ++x)
            if (n.at(x, y) != 0) {
                sum += n.at(x, y);
                ++count;
            }
        return sum / count;
    };
    // From about 146 in row 9 to about 157 in row 25 is 11 steps over 16 rows, or roughly 0.7 per
    // row.
    EXPECT_NEAR(row_mean(9), 146, 1);
    EXPECT_NEAR(row_mean(25), 157, 1);
    // Here each row must be strictly darker than the one above, without the allowance of 0.5 made
    // for the other logo.
    for (int y = 10; y <= 25; ++y)
        EXPECT_GT(row_mean(y), row_mean(y - 1)) << "row " << y;
}

}  // namespace
}  // namespace intro
