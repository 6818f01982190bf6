// SPDX-License-Identifier: MIT
// The data stream reader on small images: item syntax, blanks, empty items, the cursor across
// blocks, restore_to, the three failures with the cursor left in place, and images that are
// cut short or hold arbitrary bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "data/data_stream.h"
#include "runtime/runtime_error.h"
#include "tests/data/stream_image_builder.h"

namespace intro {
namespace {

using test::stream_image;

// The error a callable raises, or 0 when it raises none.
template <typename F>
int error_of(F&& f) {
    // Other exception types pass straight through and fail the calling test. Reporting 0 for
    // "none" works because the tests expect just the numbers 2, 4 and 6 as failures.
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// The item becomes the whole text of block 48, so the first read after opening must take it. A
// RuntimeError is not caught here but reaches the caller, which the overflow cases of the random
// conversion test rely on.
float number_item(const std::string& item) {
    const auto image = stream_image({{48, item}});
    DataStream stream = open_data_stream(image);
    float value = -999.0f;
    read_number(stream, value);
    return value;
}

// The type of the target picks the read_number overload, so the same text goes through the 16-bit
// rounding and range rules here.
std::int16_t integer_item(const std::string& item) {
    const auto image = stream_image({{48, item}});
    DataStream stream = open_data_stream(image);
    std::int16_t value = -999;
    read_number(stream, value);
    return value;
}

// A comma outside quotes would end the item early, and just the part before it would come back. An
// item with commas therefore has to open with a quote.
std::string string_item(const std::string& item) {
    const auto image = stream_image({{48, item}});
    DataStream stream = open_data_stream(image);
    std::string value = "unchanged";
    read_string(stream, value);
    return value;
}

TEST(DataStream, FirstReadGivesFirstItemOfFirstBlock) {
    const auto image = stream_image({{48, " 0,0,42"}, {49, " 7"}});
    DataStream opened = open_data_stream(image);
    float value = -1.0f;
    read_number(opened, value);
    EXPECT_EQ(value, 0.0f);

    // A stream that was never positioned starts there too.
    DataStream fresh;
    // Setting nothing but the image leaves the other members at their defaults, so the first read
    // has to find the text of block 48 by itself.
    fresh.image = image;
    std::int16_t first = -1;
    std::int16_t third = -1;
    read_number(fresh, first);
    read_number(fresh, first);
    read_number(fresh, third);
    // The second read wrote over the first, so this is the second item. Both are 0, and the third
    // read then gives 42.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(third, 42);
}

TEST(DataStream, ReadsOnAcrossBlocksWithBlanksAroundItems) {
    // Items 1 to 5 stand in block 48, 6 in block 50 and 7 in block 51. The end of a block
    // separates items just as a comma does, so the loop counter is also the expected value.
    const auto image = stream_image({{48, " 1,   2,\t3,\n 4  , 5"}, {50, "6"}, {51, "   7   "}});
    DataStream stream = open_data_stream(image);
    for (int expected = 1; expected <= 7; ++expected) {
        std::int16_t value = 0;
        read_number(stream, value);
        EXPECT_EQ(value, expected);
    }
    // Seven items are used up, so the eighth read meets the end mark and raises error 4.
    std::int16_t value = 0;
    EXPECT_EQ(error_of([&] { read_number(stream, value); }), 4);
}

TEST(DataStream, EmptyItemsReadAsZeroAndEmptyString) {
    // Block 48 gives four items (1, empty, blanks, empty after the last comma), block 49 gives one
    // empty item, and block 50 gives an empty one and x. That makes seven reads.
    const auto image = stream_image({{48, " 1,,  ,"}, {49, ""}, {50, " ,x"}});
    DataStream stream = open_data_stream(image);
    float number = -1.0f;
    read_number(stream, number);
    EXPECT_EQ(number, 1.0f);
    read_number(stream, number);  // between two commas
    EXPECT_EQ(number, 0.0f);
    // The read before left 0 here, so without a new start value a read that stored nothing would
    // pass unnoticed.
    number = -1.0f;
    read_number(stream, number);  // only blanks
    EXPECT_EQ(number, 0.0f);
    std::string text = "unchanged";
    read_string(stream, text);  // after the final comma
    EXPECT_EQ(text, "");
    text = "unchanged";
    read_string(stream, text);  // a block without text
    EXPECT_EQ(text, "");
    std::int16_t integer = -1;
    read_number(stream, integer);
    EXPECT_EQ(integer, 0);
    read_string(stream, text);
    EXPECT_EQ(text, "x");
}

TEST(DataStream, RestoreToFindsTheFirstBlockNumberedAtLeastN) {
    const auto image =
        stream_image({{48, " 48"}, {612, " 612,"}, {623, " 623"}, {627, " 627"}, {645, " \"*\""}});
    struct Case {
        std::uint16_t n;
        int first_item;  // 0: the end mark
    };
    // A missing number leads to the next block in the stream: 49 gives 612, and 624 gives 627. 646
    // lies beyond the last block and 65535 is the end mark's own number, so both end in error 4.
    // 645 is not tried because its item is a string, which a number read would refuse.
    const Case cases[] = {{0, 48},    {48, 48},   {49, 612}, {612, 612}, {613, 623},
                          {623, 623}, {624, 627}, {646, 0},  {65535, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        DataStream stream = open_data_stream(image);
        std::int16_t skipped = 0;
        // This read takes the cursor out of the first block, so the cases for 0 and 48 also show
        // that restore_to can go backwards.
        read_number(stream, skipped);
        restore_to(stream, c.n);
        std::int16_t value = -1;
        // restore_to stays outside the callable, so an error raised by it would fail the test.
        // Going past the last block is not an error in itself; the next read reports it.
        const int error = error_of([&] { read_number(stream, value); });
        if (c.first_item == 0) {
            EXPECT_EQ(error, 4);
        } else {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(value, c.first_item);
        }
    }
}

TEST(DataStream, RestoreToScansFromTheFirstBlockEvenWhenNumbersDoNotAscend) {
    // The scan stops at the first block numbered n or more in stream order, not the best fit.
    const auto image = stream_image({{10, " 1"}, {30, " 2"}, {20, " 3"}, {40, " 4"}});
    DataStream stream = open_data_stream(image);
    // This puts the cursor on the last block, behind block 30. A search that went on from the
    // cursor would miss the block wanted next.
    restore_to(stream, 40);
    restore_to(stream, 15);
    std::int16_t value = 0;
    read_number(stream, value);
    // For n = 15 the scan passes 10 and stops at 30, whose item is 2. Block 20 is closer to 15 but
    // comes later, and its item 3 would be the wrong answer.
    EXPECT_EQ(value, 2);
}

TEST(DataStream, EndMarkFailsEveryReadWithTheCursorLeftOnIt) {
    const auto image = stream_image({{645, " \"*\""}});
    DataStream stream = open_data_stream(image);
    std::string marker;
    read_string(stream, marker);
    EXPECT_EQ(marker, "*");
    // The flag is already set by the read that takes the last item, before any read has failed.
    EXPECT_TRUE(stream.at_end);
    const DataStream before = stream;
    std::string text = "unchanged";
    float number = 5.0f;
    std::int16_t integer = 5;
    // Each overload gets its own failing read, because each must leave its target and the cursor
    // untouched. The checks below compare with the values set just before.
    EXPECT_EQ(error_of([&] { read_string(stream, text); }), 4);
    EXPECT_EQ(error_of([&] { read_number(stream, number); }), 4);
    EXPECT_EQ(error_of([&] { read_number(stream, integer); }), 4);
    EXPECT_EQ(stream.cursor, before.cursor);
    EXPECT_TRUE(stream.at_end);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(number, 5.0f);
    EXPECT_EQ(integer, 5);
    // Failed reads must not make the end state permanent: restore_to goes back to block 645 and
    // its item can be read again.
    restore_to(stream, 645);
    read_string(stream, marker);
    EXPECT_EQ(marker, "*");
}

TEST(DataStream, StringItems) {
    struct Case {
        const char* item;
        const char* value;
    };
    // Blanks around a quoted string are dropped and those inside are kept. Without a closing quote
    // the string runs to the end of the block, trailing space included. Unquoted text loses its
    // leading blanks and trailing spaces, but a trailing tab stays, and a quote in the middle is
    // an ordinary character.
    const Case cases[] = {
        {" \"*\"", "*"},
        {" \"a, b ,c\"", "a, b ,c"},
        {"\t\n \"quoted\"  \t", "quoted"},
        {" \"\"", ""},
        {" \"open, to the end ", "open, to the end "},
        {" plain text  ", "plain text"},
        {" tab kept\t", "tab kept\t"},
        {" in\"side", "in\"side"},
        {" MBmlt255l32o4", "MBmlt255l32o4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(string_item(c.item), c.value);
    }
}

TEST(DataStream, QuotedStringsAndUnquotedStringsEndAtTheRightComma) {
    // The comma in "A,B" is inside quotes and belongs to the string, while the one after the
    // closing quote ends the item. In block 633 the quote is never closed, so the comma and the x
    // become part of the fourth string.
    const auto image = stream_image({{632, " \"A,B\" , C D ,\"E\""}, {633, "\"unclosed, x"}});
    DataStream stream = open_data_stream(image);
    std::vector<std::string> values;
    for (int i = 0; i < 4; ++i) {
        std::string value;
        read_string(stream, value);
        values.push_back(value);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"A,B", "C D", "E", "unclosed, x"}));
    EXPECT_TRUE(stream.at_end);
}

TEST(DataStream, NumberSyntax) {
    struct Case {
        const char* item;
        float value;
    };
    // Blanks inside a number are skipped, so " 1 2\r\n3" is 123. D marks an exponent just as E
    // does, and an exponent without digits counts as 0. A sign, point or exponent with no digits
    // before it gives 0, and so does a value too small for a single, such as 1E-50.
    const Case cases[] = {
        {" 0", 0.0f},
        {" 63", 63.0f},
        {" -1", -1.0f},
        {" +2", 2.0f},
        {" 2.5", 2.5f},
        {" .5", 0.5f},
        {" -.25", -0.25f},
        {" 7.", 7.0f},
        {" 0.1", 0.1f},
        {" 1.5E3", 1500.0f},
        {" 1.5e3", 1500.0f},
        {" 2D-2", 0.02f},
        {" 1E+2", 100.0f},
        {" 25E-1", 2.5f},
        {" 1E", 1.0f},
        {" 1E-", 1.0f},
        {" - 1 2 . 5 ", -12.5f},
        {" 1 2\r\n3", 123.0f},
        {" 1 E 2", 100.0f},
        {" -", 0.0f},
        {" +", 0.0f},
        {" .", 0.0f},
        {" E5", 0.0f},
        {" 000120", 120.0f},
        {" 0.000", 0.0f},
        {" 1E-50", 0.0f},
        {" 3.4028235E38", std::numeric_limits<float>::max()},
        {" 1.4E-45", std::numeric_limits<float>::denorm_min()},
        {" 16777217", 16777216.0f},  // halfway between two singles: to even
        {" 16777219", 16777220.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The comparison is exact, not within a tolerance, since each result must be the nearest
        // single. It treats 0 and -0 as equal, so the sign of a zero is not tested.
        EXPECT_EQ(number_item(c.item), c.value);
    }
}

TEST(DataStream, DecimalConversionIsCorrectlyRounded) {
    // Against the C library's correctly rounded conversion, over a spread of digits and
    // exponents, including forms with more digits than a single holds.
    std::mt19937 random(12345);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int digits = 1 + static_cast<int>(random() % 40);
        for (int d = 0; d < digits; ++d)
            text.push_back(static_cast<char>('0' + random() % 10));
        // About half the texts get a point. The position is below the length, so it can stand
        // before the first digit, as in .123, but not after the last.
        if (random() % 2)
            text.insert(random() % text.size(), ".");
        // The exponent runs from -50 to 39. With up to 40 digits in front, the values reach from
        // below the smallest single to far above the largest.
        text += "E" + std::to_string(static_cast<int>(random() % 90) - 50);
        SCOPED_TRACE(text);
        const float expected = std::strtof(text.c_str(), nullptr);
        // strtof returns infinity for values beyond the largest single, and there the reader has
        // to raise error 6. Values that shrink to 0 or to a subnormal are ordinary results and go
        // to the other branch.
        if (std::isinf(expected)) {
            EXPECT_EQ(error_of([&] { number_item(" " + text); }), 6);
        } else {
            EXPECT_EQ(number_item(" " + text), expected);
        }
    }
    // A halfway case decided only by a digit far beyond the first hundred.
    const std::string halfway = "16777217." + std::string(900, '0') + "1";
    EXPECT_EQ(number_item(halfway), 16777218.0f);
    EXPECT_EQ(integer_item("2." + std::string(900, '0')), 2);
    // The same for integers: 2.5 alone goes to the even 2, but the digit after the zeros makes it
    // more than a half, so 3 is right.
    EXPECT_EQ(integer_item("2.5" + std::string(900, '0') + "1"), 3);
}

TEST(DataStream, IntegerTargetsRoundHalvesToEvenAndOverflow) {
    struct Case {
        const char* item;
        int value;  // 99999: error 6
    };
    // The range is checked after rounding: -32768.5 goes to the even -32768 and fits, while
    // 32767.5 would go to 32768 and raises error 6. An exponent too long for a built-in integer
    // must still count as huge or tiny, not wrap round: the positive one overflows and the
    // negative one gives 0.
    const Case cases[] = {
        {" 2.5", 2},
        {" 3.5", 4},
        {" -2.5", -2},
        {" -3.5", -4},
        {" 0.5", 0},
        {" 1.5", 2},
        {" 0.51", 1},
        {" 2.4999", 2},
        {" 2.5000001", 3},
        {" 0.04", 0},
        {" -0", 0},
        {" 1E4", 10000},
        {" 32767", 32767},
        {" -32768", -32768},
        {" -32768.5", -32768},
        {" 32767.4", 32767},
        {" 32767.5", 99999},
        {" -32769", 99999},
        {" 40000", 99999},
        {" 1E5", 99999},
        {" 1E999999999999999999999", 99999},
        {" 1E-99999999999", 0},
        {" 0.00000000001", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto image = stream_image({{48, c.item}});
        DataStream stream = open_data_stream(image);
        // No case expects 1234, so finding it afterwards proves that the failed read stored
        // nothing.
        std::int16_t value = 1234;
        const int error = error_of([&] { read_number(stream, value); });
        // 99999 is outside the 16-bit range, so it can't be confused with a value that a read
        // really gives.
        if (c.value == 99999) {
            EXPECT_EQ(error, 6);
            EXPECT_EQ(value, 1234);
            EXPECT_EQ(stream.cursor, 2u);  // still on the failed item
        } else {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(DataStream, SingleTargetOverflowIsError6) {
    // 3.5E38 has the same exponent as the largest single, about 3.4028235E38, so looking at the
    // exponent alone would let it through. The last item has an exponent too long for a built-in
    // integer.
    for (const char* item : {" 3.5E38", " -1E39", " 1E40", " 1E99999999999999999999"}) {
        SCOPED_TRACE(item);
        const auto image = stream_image({{48, item}});
        DataStream stream = open_data_stream(image);
        float value = 1.0f;
        EXPECT_EQ(error_of([&] { read_number(stream, value); }), 6);
        EXPECT_EQ(value, 1.0f);
        // The first two bytes of the image hold the block number, so offset 2 is where the text
        // starts: the blank before the item.
        EXPECT_EQ(stream.cursor, 2u);
    }
}

TEST(DataStream, MalformedNumbersFailWith2AndLeaveTheCursorOnTheItem) {
    // Each item starts with exactly one blank and has none at its end. The checks below depend on
    // this, since they look at item[1] and put the blank back in front of the text.
    const char* cases[] = {" abc",   " 12x",   " \"5\"", " 5\"", " 1+2",  " 1.2.3",
                           " 1E5E2", " 1E2.5", " --1",   " inf", " 0x10", " 5 ;"};
    for (const char* item : cases) {
        SCOPED_TRACE(item);
        // The bad item stands between two good ones, as in " 1, abc,9". The 1 moves the cursor
        // into the block, and the 9 shows where the next read begins.
        const auto image = stream_image({{48, std::string(" 1,") + item + ",9"}});
        DataStream stream = open_data_stream(image);
        float first = 0.0f;
        read_number(stream, first);
        const DataStream before = stream;
        float value = 42.0f;
        std::int16_t integer = 42;
        EXPECT_EQ(error_of([&] { read_number(stream, value); }), 2);
        // Had the first failure moved the cursor past the item, this read would return the 9
        // without an error.
        EXPECT_EQ(error_of([&] { read_number(stream, integer); }), 2);
        EXPECT_EQ(stream.cursor, before.cursor);
        EXPECT_EQ(value, 42.0f);
        EXPECT_EQ(integer, 42);
        // The item is still there to be read another way.
        std::string text;
        const int error = error_of([&] { read_string(stream, text); });
        // This is true for the quoted 5 alone, which is a valid string though not a number. The
        // item with a quote after the 5 goes to the other branch as unquoted text.
        if (item[1] == '"') {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(text, "5");
        } else if (error == 0) {
            EXPECT_EQ(" " + text, item);
        }
        if (error == 0) {
            // The string read must have used up the bad item and its comma and nothing more, so
            // the 9 comes next.
            read_number(stream, value);
            EXPECT_EQ(value, 9.0f);
        }
    }
}

TEST(DataStream, TextAfterAClosingQuoteFailsWith2) {
    // Between a closing quote and the comma just blanks may stand. The c makes the item neither a
    // quoted nor an unquoted string, so the read fails, and it must not hand back ab first.
    const auto image = stream_image({{632, " \"ab\"c, \"d\""}});
    DataStream stream = open_data_stream(image);
    std::string text = "unchanged";
    EXPECT_EQ(error_of([&] { read_string(stream, text); }), 2);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(stream.cursor, 2u);
}

TEST(DataStream, ImagesWithoutEndMarkOrCutShortEndThere) {
    // Without the end mark.
    {
        // The last argument leaves the end mark off, so the end of the bytes has to stop the reads
        // with the same error 4.
        const auto image = stream_image({{48, " 1,2"}, {49, " 3"}}, false);
        DataStream stream = open_data_stream(image);
        std::int16_t value = 0;
        for (int expected = 1; expected <= 3; ++expected) {
            read_number(stream, value);
            EXPECT_EQ(value, expected);
        }
        EXPECT_EQ(error_of([&] { read_number(stream, value); }), 4);
        // Both blocks are numbered below 50, so the scan reaches the end of the image. The restore
        // to 49 afterwards shows that the stream still works.
        restore_to(stream, 50);
        EXPECT_EQ(error_of([&] { read_number(stream, value); }), 4);
        restore_to(stream, 49);
        read_number(stream, value);
        EXPECT_EQ(value, 3);
    }
    // A block whose text runs to the end of the image, without its zero byte.
    const std::vector<std::uint8_t> truncated = {48, 0, ' ', '1', ',', '"', 'a', 'b'};
    // Lengths 0 to 8 cut the image at each possible place: inside the block number, inside an item
    // and within the quoted string.
    for (std::size_t length = 0; length <= truncated.size(); ++length) {
        SCOPED_TRACE(length);
        const std::span<const std::uint8_t> image(truncated.data(), length);
        DataStream stream = open_data_stream(image);
        std::vector<std::string> items;
        std::string text;
        while (error_of([&] { read_string(stream, text); }) == 0) {
            items.push_back(text);
            // A reader that never reported the end would keep this loop running, so the test stops
            // once there are more items than the bytes can hold.
            ASSERT_LE(items.size(), 3u);
        }
        EXPECT_LE(stream.cursor, length);
        // With fewer than two bytes there is no complete block number and so no item. With exactly
        // two there is a block without text, which counts as one empty item.
        if (length < 2) {
            EXPECT_TRUE(items.empty());
        } else if (length == 2) {
            EXPECT_EQ(items, std::vector<std::string>{""});
        } else if (length == truncated.size()) {
            EXPECT_EQ(items, (std::vector<std::string>{"1", "ab"}));
        }
        std::int16_t value = 0;
        EXPECT_EQ(error_of([&] { read_number(stream, value); }), 4);
    }
    // The end mark's number without the byte that follows it.
    const std::vector<std::uint8_t> half_mark = {48, 0, '5', 0, 0xFF, 0xFF};
    DataStream stream = open_data_stream(half_mark);
    std::int16_t value = 0;
    read_number(stream, value);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(error_of([&] { read_number(stream, value); }), 4);
}

TEST(DataStream, ArbitraryImagesNeverReadOutsideOrHang) {
    // Every operation on random bytes either succeeds or raises one of the three errors,
    // and the cursor stays inside the image. Bytes are drawn mostly from the item alphabet
    // so that the reads get far.
    const std::string alphabet = "0123456789+-.,\" \t\r\nEeDdx*";
    std::mt19937 random(2024);
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 63, so empty images and those too short for a block number come up
        // as well.
        std::vector<std::uint8_t> image(random() % 64);
        for (auto& byte : image) {
            const unsigned pick = random() % 8;
            // One byte in eight can have any value and another one in eight is the zero that ends
            // a block's text. The other six come from the alphabet.
            byte = pick == 0   ? static_cast<std::uint8_t>(random())
                   : pick == 1 ? 0
                               : static_cast<std::uint8_t>(alphabet[random() % alphabet.size()]);
        }
        DataStream stream = open_data_stream(image);
        // The steps share one stream and carry on after failures. Errors 2 and 6 leave the cursor
        // on the item, so a later step meets the same bytes again, perhaps through another kind of
        // read.
        for (int step = 0; step < 40; ++step) {
            float number = 0.0f;
            std::int16_t integer = 0;
            std::string text;
            const int error = error_of([&] {
                switch (random() % 4) {
                    case 0:
                        read_number(stream, number);
                        break;
                    case 1:
                        read_number(stream, integer);
                        break;
                    case 2:
                        read_string(stream, text);
                        break;
                    default:
                        restore_to(stream, static_cast<std::uint16_t>(random()));
                        break;
                }
            });
            // Error 0 stands for success. The generator's state and the image carry over from step
            // to step, so the test stops at the first bad result.
            ASSERT_TRUE(error == 0 || error == 2 || error == 4 || error == 6) << error;
            ASSERT_LE(stream.cursor, image.size());
            // The characters of a string all come from the image, so a longer text would mean that
            // bytes were read twice or from elsewhere.
            ASSERT_LE(text.size(), image.size());
        }
    }
}

}  // namespace
}  // namespace intro
