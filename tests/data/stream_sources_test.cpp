// SPDX-License-Identifier: MIT
// The parsers of the stream's sources and the layout of the blocks: what they accept, and
// that every fault is reported with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/generator/block_source.h"
#include "data/generator/palette_source.h"
#include "data/generator/picture_source.h"
#include "data/generator/source_error.h"
#include "data/generator/stream_image.h"
#include "data/generator/stream_layout.h"

namespace intro {
namespace {

// The line a parse reports its fault on; -1 when it reports none.
template <typename F>
int fault_line(F&& parse, const std::string& file) {
    try {
        parse();
    } catch (const SourceError& e) {
        EXPECT_EQ(e.file(), file);
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        return e.line();
    }
    return -1;
}

TEST(PictureSource, ReadsTheDrawingThroughItsLegend) {
    const std::string text =
        "# a small picture\r\n"
        "\n"
        "size 3 2\r\n"
        "legend . 255\n"
        "legend # 31\n"
        "legend a 208\n"
        "pixels\n"
        "#.a\r\n"
        "a##\n"
        "# done\n";
    const PictureSource picture = parse_picture(text, "p.txt");
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.size_line, 3);
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{31, 255, 208, 208, 31, 31}));
}

TEST(PictureSource, FaultsNameTheirLine) {
    const std::string header = "size 2 2\nlegend . 0\nlegend a 1\npixels\n";
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"legend . 0\npixels\n..\n..\n", 2},        // no size before the pixels
        {"size 2\n", 1},                            // size without height
        {"size 0 2\n", 1},                          // empty picture
        {"size 2 2\nsize 2 2\n", 2},                // a second size
        {"size 2 2\nlegend .. 0\n", 2},             // legend of two characters
        {"size 2 2\nlegend . 256\n", 2},            // index beyond 255
        {"size 2 2\nlegend . 0\nlegend . 1\n", 3},  // a character given twice
        {"size 2 2\ncolour . 0\n", 2},              // unknown word
        {"size 2 2\npixels now\n", 2},              // pixels with more on its line
        {"size 2 2\nlegend . 0\n", 2},              // no pixels line
        {header + "..\n.\n", 6},                    // short row
        {header + "..\n...\n", 6},                  // long row
        {header + "..\n.b\n", 6},                   // character not in the legend
        {header + "..\n", 5},                       // rows missing
        {header + "..\n..\n..\n", 7},               // a row too many
        {header + "\n..\n..\n", 5},                 // blank line among the rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fault_line([&] { parse_picture(c.text, "pic.txt"); }, "pic.txt"), c.line);
    }
}

std::string palette_text(int entries) {
    std::string text = "# palette\n";
    for (int k = 0; k < entries; ++k)
        text += std::to_string(k) + " " + std::to_string(k % 64) + " 0 " +
                std::to_string(63 - k % 64) + "  # entry\n";
    return text;
}

TEST(PaletteSource, ReadsTheEntriesInOrder) {
    const PaletteSource palette = parse_palette(palette_text(256), "pal.txt");
    EXPECT_EQ(palette[0].red, 0);
    EXPECT_EQ(palette[0].blue, 63);
    EXPECT_EQ(palette[255].red, 63);
    EXPECT_EQ(palette[255].green, 0);
    EXPECT_EQ(palette[255].blue, 0);
}

TEST(PaletteSource, FaultsNameTheirLine) {
    const std::string good = palette_text(256);
    const auto with_line = [&](int entry, const std::string& replacement) {
        std::string text = good;
        std::size_t pos = 0;
        for (int i = 0; i <= entry; ++i)
            pos = text.find('\n', pos) + 1;  // past the comment and `entry` lines
        text.replace(pos, text.find('\n', pos) - pos, replacement);
        return text;
    };
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {with_line(4, "5 1 2 3"), 6},    // entry 4 missing
        {with_line(4, "4 64 0 0"), 6},   // channel beyond 63
        {with_line(4, "4 -1 0 0"), 6},   // negative channel
        {with_line(4, "4 1 2"), 6},      // three numbers
        {with_line(4, "4 1 2 3 4"), 6},  // five numbers
        {palette_text(255), 256},        // an entry short: reported at the end
        {good + "256 0 0 0\n", 258},     // an entry too many
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fault_line([&] { parse_palette(c.text, "pal.txt"); }, "pal.txt"), c.line);
    }
}

TEST(BlockTextsSource, KeepsTheTextAfterTheNumberExactly) {
    const BlockTextsSource source =
        parse_block_texts("# comment\n\n623 9\r\n624 -1,-1,  1,1 \n645 \"*\"\n", "w.txt");
    ASSERT_EQ(source.blocks.size(), 3u);
    EXPECT_EQ(source.blocks[0].block.number, 623);
    EXPECT_EQ(source.blocks[0].block.text, " 9");
    EXPECT_EQ(source.blocks[0].line, 3);
    EXPECT_EQ(source.blocks[1].block.text, " -1,-1,  1,1 ");
    EXPECT_EQ(source.blocks[2].block.text, " \"*\"");
}

TEST(BlockTextsSource, FaultsNameTheirLine) {
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"623 9\n623 1\n", 2},  // a number twice
        {"624 9\n623 1\n", 2},  // numbers descending
        {"# x\n623  9\n", 2},   // two blanks before the text
        {"623\t9\n", 1},        // no blank
        {"623\n", 1},           // no text
        {"62a 9\n", 1},         // not a number
        {" 623 9\n", 1},        // blank before the number
        {"65535 9\n", 1},       // the end mark's number
        {"623 9\x01\n", 1},     // a control character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fault_line([&] { parse_block_texts(c.text, "w.txt"); }, "w.txt"), c.line);
    }
}

TEST(StreamImage, EncodesTheReferenceLayout) {
    const std::vector<StreamBlock> blocks = {{48, " 0,1"}, {0x1234, ""}};
    EXPECT_EQ(
        encode_stream_image(blocks),
        (std::vector<std::uint8_t>{48, 0, ' ', '0', ',', '1', 0, 0x34, 0x12, 0, 0xFF, 0xFF, 1}));
    const std::vector<StreamBlock> descending = {{49, " 1"}, {48, " 2"}};
    EXPECT_THROW(encode_stream_image(descending), std::invalid_argument);
}

TEST(StreamLayout, SourcesThatDoNotFitTheMapAreRefused) {
    const StreamSources good = load_stream_sources(INTRO_DATA_SOURCES_DIR);
    EXPECT_EQ(stream_blocks(good).size(), 588u);
    {
        StreamSources sources = good;
        sources.question.width = 112;
        sources.question.pixels.resize(112 * 17);
        EXPECT_EQ(fault_line([&] { stream_blocks(sources); }, good.question.file),
                  good.question.size_line);
    }
    {
        StreamSources sources = good;
        sources.wire_object.blocks.pop_back();
        EXPECT_EQ(fault_line([&] { stream_blocks(sources); }, good.wire_object.file),
                  good.wire_object.line_count);
    }
    {
        StreamSources sources = good;
        sources.wire_object.blocks.erase(sources.wire_object.blocks.begin() + 2);
        EXPECT_EQ(fault_line([&] { stream_blocks(sources); }, good.wire_object.file),
                  good.wire_object.blocks[3].line);
    }
    {
        StreamSources sources = good;
        sources.music_score.blocks.back().block.text = " \"x\"";
        EXPECT_EQ(fault_line([&] { stream_blocks(sources); }, good.music_score.file),
                  good.music_score.blocks.back().line);
    }
    {
        StreamSources sources = good;
        sources.music_score.blocks[3].block.text = " o2A";
        EXPECT_EQ(fault_line([&] { stream_blocks(sources); }, good.music_score.file),
                  good.music_score.blocks[3].line);
    }
    EXPECT_EQ(fault_line([] { load_stream_sources("/nonexistent/folder"); },
                         (std::filesystem::path("/nonexistent/folder") / "palette.txt").string()),
              0);
}

}  // namespace
}  // namespace intro
