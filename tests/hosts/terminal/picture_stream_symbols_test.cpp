// SPDX-License-Identifier: MIT
// The whole way from a frame to the bytes in symbol mode, played onto a model of the
// screen: it shows the frame's cells, within synchronized-output markers when the terminal
// has them, nothing for a frame that looks the same, the whole picture again once the
// screen was cleared, and ASCII only when asked.
#include <gtest/gtest.h>

#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "hosts/terminal/picture_stream.h"
#include "tests/hosts/terminal/cell_screen.h"

namespace intro {
namespace {

// Left part palette entry 1 (red), right part entry 2 (a green), the edge inside a cell.
std::unique_ptr<VideoState> two_colour_frame() {
    auto video = std::make_unique<VideoState>();
    video->palette[3] = 63;
    video->palette[7] = 32;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x)
            video->screen[static_cast<std::size_t>(y * screen_width + x)] = x < 150 ? 1 : 2;
    }
    return video;
}

TEST(PictureStreamSymbols, TheScreenShowsTheFramesCellsAndOnlyChangesFollow) {
    const TerminalSize size{20, 6, 0, 0};
    const CellRect place = fit_picture(size);
    for (const TerminalColours depth :
         {TerminalColours::full, TerminalColours::colours_256, TerminalColours::colours_16}) {
        for (const bool synchronized : {false, true}) {
            SCOPED_TRACE(synchronized ? "synchronized" : "plain");
            OutputChoice choice;
            choice.picture = TerminalPicture::symbols;
            choice.colours = depth;
            choice.synchronized_output = synchronized;
            PictureStream stream(choice);
            auto frame = two_colour_frame();
            std::string out = stream.update(*frame, size);
            if (synchronized) {
                EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u);
                EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
            }
            CellScreen screen(size.columns, size.rows);
            ASSERT_TRUE(screen.play(out)) << screen.error();
            SymbolCells expected;
            update_symbol_cells(*frame, place.columns, place.rows, depth, expected);
            for (int r = 0; r < place.rows; ++r) {
                for (int c = 0; c < place.columns; ++c)
                    EXPECT_TRUE(
                        shows(screen.at(place.top + r, place.left + c),
                              expected.cells[static_cast<std::size_t>(r * place.columns + c)]));
            }
            EXPECT_EQ(stream.update(*frame, size), "") << "the same frame again";

            // A block of the other colour: a few cells, fewer bytes than the whole.
            for (int y = 80; y < 120; ++y) {
                for (int x = 10; x < 40; ++x)
                    frame->screen[static_cast<std::size_t>(y * screen_width + x)] = 2;
            }
            const std::string change = stream.update(*frame, size);
            EXPECT_FALSE(change.empty());
            EXPECT_LT(change.size(), out.size());
            ASSERT_TRUE(screen.play(change)) << screen.error();
            update_symbol_cells(*frame, place.columns, place.rows, depth, expected);
            for (int r = 0; r < place.rows; ++r) {
                for (int c = 0; c < place.columns; ++c)
                    EXPECT_TRUE(
                        shows(screen.at(place.top + r, place.left + c),
                              expected.cells[static_cast<std::size_t>(r * place.columns + c)]));
            }

            stream.forget_drawn();
            const std::string again = stream.update(*frame, size);
            EXPECT_EQ(again.find("\x1b[0m\x1b[2J"), synchronized ? 8u : 0u) << "drawn whole";
            EXPECT_GT(again.size(), change.size());
        }
    }
}

// Without UTF-8 the cells are ASCII characters, still in their colours; with it, block
// elements draw the edge between the two colours.
TEST(PictureStreamSymbols, CellsAreAsciiOnlyWhenAskedAndStillInColour) {
    const auto frame = two_colour_frame();
    for (const bool ascii : {true, false}) {
        SCOPED_TRACE(ascii ? "ASCII" : "UTF-8");
        OutputChoice choice;
        choice.picture = TerminalPicture::symbols;
        choice.colours = TerminalColours::full;
        choice.ascii_symbols = ascii;
        PictureStream stream(choice);
        const std::string out = stream.update(*frame, TerminalSize{16, 6, 0, 0});
        const bool beyond_ascii = std::any_of(
            out.begin(), out.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
        EXPECT_EQ(beyond_ascii, !ascii);
        EXPECT_NE(out.find("8;2;255;0;0"), std::string::npos) << "the colours are kept";
        EXPECT_NE(out.find("8;2;0;130;0"), std::string::npos);
    }
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The bytes this process has taken from the allocator and not given back.
std::size_t bytes_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(PictureStreamSymbols, AHugeWindowMadeSmallAgainGivesItsMemoryBack) {
    // tmux resize-window -x 10000 -y 10000, then back to 80x24.
    OutputChoice choice;
    choice.picture = TerminalPicture::symbols;
    choice.colours = TerminalColours::full;
    auto frame = two_colour_frame();
    PictureStream stream(choice);
    const std::size_t before = bytes_in_use();
    stream.update(*frame, TerminalSize{80, 24, 0, 0});
    const std::size_t small = bytes_in_use() - before;
    const std::string huge = stream.update(*frame, TerminalSize{10000, 10000, 0, 0});
    const std::size_t at_huge = bytes_in_use() - before;
    EXPECT_LT(at_huge, std::size_t{64} << 20) << "the largest picture's cells";
    EXPECT_LT(huge.size(), std::size_t{16} << 20);
    EXPECT_GT(at_huge, 4 * small) << "the measure sees the larger picture";
    stream.update(*frame, TerminalSize{80, 24, 0, 0});
    EXPECT_LT(bytes_in_use() - before, 2 * small + (std::size_t{1} << 20))
        << "what the huge window took is given back";
}
#endif

}  // namespace
}  // namespace intro
