// SPDX-License-Identifier: MIT
// The frame as the converter prints it, in each form and colour depth, forced on a terminal
// the converter's database knows nothing of: every form still comes out whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "hosts/terminal/chafa_picture.h"
#include "hosts/terminal/changed_rows.h"

namespace intro {
namespace {

// Left half palette entry 1, right half entry 2.
VideoState two_colour_screen() {
    VideoState video;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x)
            video.screen[static_cast<std::size_t>(y * screen_width + x)] = x < 160 ? 1 : 2;
    }
    video.palette[3] = 63;  // entry 1: red
    video.palette[7] = 32;  // entry 2: a darker green
    return video;
}

TEST(ChafaPicture, TheScreenGoesThroughTheDisplayPaletteOrIsBlackWhileBlanked) {
    VideoState video = two_colour_screen();
    auto rgb = std::make_unique<RgbFrame>();
    rgb_frame(video, *rgb);
    const auto pixel = [&rgb](int x, int y) {
        const std::size_t at = static_cast<std::size_t>(y * screen_width + x) * 3;
        return std::to_string((*rgb)[at]) + "," + std::to_string((*rgb)[at + 1]) + "," +
               std::to_string((*rgb)[at + 2]);
    };
    EXPECT_EQ(pixel(0, 0), "255,0,0");
    EXPECT_EQ(pixel(319, 199), "0,130,0");  // 32 * 255 / 63, rounded
    video.blanked = true;
    rgb_frame(video, *rgb);
    EXPECT_EQ(pixel(0, 0), "0,0,0");
    EXPECT_EQ(pixel(319, 199), "0,0,0");
}

// The environment as it was, when the test is done with it.
class SavedVariable {
  public:
    explicit SavedVariable(const char* name) : name_(name) {
        const char* value = std::getenv(name);
        had_ = value != nullptr;
        if (had_)
            value_ = value;
    }
    ~SavedVariable() {
        if (had_)
            setenv(name_, value_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    bool had_ = false;
    std::string value_;
};

TEST(ChafaPicture, EveryFormComesOutWholeWhereverItIsForced) {
    const SavedVariable term("TERM");
    const SavedVariable colorterm("COLORTERM");
    setenv("TERM", "vt100", 1);
    unsetenv("COLORTERM");
    const VideoState video = two_colour_screen();
    auto rgb = std::make_unique<RgbFrame>();
    rgb_frame(video, *rgb);
    const CellRect place{1, 1, 16, 6};

    const struct {
        const char* name;
        TerminalPicture picture;
        TerminalColours colours;
        const char* starts;   // what the printed frame begins with
        const char* has;      // what it must hold
        const char* has_not;  // what it must not
    } cases[] = {
        {"24-bit symbols", TerminalPicture::symbols, TerminalColours::full, "", "8;2;255;0;0",
         "8;5;"},
        {"256-colour symbols", TerminalPicture::symbols, TerminalColours::colours_256, "", "8;5;",
         "8;2;"},
        {"16-colour symbols", TerminalPicture::symbols, TerminalColours::colours_16, "", "\x1b[",
         "8;5;"},
        {"sixel", TerminalPicture::sixel, TerminalColours::full, "\x1bP", "q", "8;2;"},
        {"kitty", TerminalPicture::kitty, TerminalColours::full, "\x1b_G", "s=", "8;2;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputChoice choice;
        choice.picture = c.picture;
        choice.colours = c.colours;
        ChafaPicture picture(choice);
        picture.set_size(place, CellPixels{});
        const std::string printed = picture.print(*rgb);
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.rfind(c.starts, 0), 0u) << printed.substr(0, 40);
        EXPECT_NE(printed.find(c.has), std::string::npos);
        EXPECT_EQ(printed.find(c.has_not), std::string::npos);
        if (c.picture == TerminalPicture::symbols) {
            EXPECT_EQ(split_rows(printed).size(), 6u) << "one row of text per row of cells";
        } else {
            EXPECT_NE(printed.find("\x1b\\"), std::string::npos) << "the image is not ended";
        }
    }
}

// Without UTF-8 the cells are ASCII characters, still in their colours; with it, block
// elements (UTF-8, bytes from 0x80 up) draw the edge between the two colours.
TEST(ChafaPicture, SymbolCellsAreAsciiOnlyWhenAskedAndStillInColour) {
    VideoState video = two_colour_screen();
    // The edge moved into a cell, where one colour alone cannot draw it.
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 150; x < 160; ++x)
            video.screen[static_cast<std::size_t>(y * screen_width + x)] = 2;
    }
    auto rgb = std::make_unique<RgbFrame>();
    rgb_frame(video, *rgb);
    for (const bool ascii : {true, false}) {
        SCOPED_TRACE(ascii ? "ASCII" : "UTF-8");
        OutputChoice choice;
        choice.picture = TerminalPicture::symbols;
        choice.colours = TerminalColours::full;
        choice.ascii_symbols = ascii;
        ChafaPicture picture(choice);
        picture.set_size(CellRect{1, 1, 16, 6}, CellPixels{});
        const std::string printed = picture.print(*rgb);
        const bool beyond_ascii = std::any_of(printed.begin(), printed.end(), [](char b) {
            return static_cast<unsigned char>(b) >= 0x80;
        });
        EXPECT_EQ(beyond_ascii, !ascii);
        EXPECT_NE(printed.find("8;2;255;0;0"), std::string::npos) << "the colours are kept";
    }
}

}  // namespace
}  // namespace intro
