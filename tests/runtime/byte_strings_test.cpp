// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "runtime/byte_strings.h"
#include "runtime/runtime_error.h"

namespace intro {
namespace {

// Passes only if the call throws a RuntimeError with this code and the number 5. An exception of
// another type isn't caught here and fails the test in the framework.
template <class F>
void expect_illegal_function_call(F&& f) {
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code(), ErrorCode::illegal_function_call);
        EXPECT_EQ(error.number(), 5);
    }
}

TEST(ByteStrings, CharFromCodeCoversEveryByte) {
    EXPECT_EQ(char_from_code(0), std::string(1, '\0'));
    EXPECT_EQ(char_from_code(65), "A");
    // Where char is signed, byte 255 would compare as -1 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(char_from_code(255)[0]), 255);
    expect_illegal_function_call([] { char_from_code(256); });
    expect_illegal_function_call([] { char_from_code(-1); });
}

// Positions count from 1. A start past the end gives an empty string and a count past the end is
// cut, but a start of 0 or a negative count is an error.
TEST(ByteStrings, Substring) {
    EXPECT_EQ(substring("abc", 4, 1), "");
    EXPECT_EQ(substring("abc", 2, 5), "bc");
    EXPECT_EQ(substring("abc", 1, 0), "");
    EXPECT_EQ(substring("abc", 3, 1), "c");
    EXPECT_EQ(substring("", 1, 1), "");
    expect_illegal_function_call([] { substring("abc", 0, 1); });
    expect_illegal_function_call([] { substring("abc", 1, -1); });
    // The length is passed explicitly because a plain literal would end at the zero byte.
    EXPECT_EQ(string_length(std::string("a\0b", 3)), 3);
}

TEST(ByteStrings, ConcatenationUpTo32767Bytes) {
    const std::string half(16384, 'x');
    // 16384 + 16383 is exactly 32767; two halves make 32768, one byte too many.
    EXPECT_EQ(concat(half, std::string(16383, 'y')).size(), 32767u);
    expect_illegal_function_call([&] { concat(half, half); });
    EXPECT_EQ(concat("ab", "c"), "abc");
}

TEST(FixedString, StartsZeroFillsWithSpacesAndCuts) {
    FixedString<4> s;
    EXPECT_EQ(s.view(), std::string(4, '\0'));
    assign_fixed(s, "ab");
    EXPECT_EQ(s.view(), "ab  ");
    assign_fixed(s, "abcdef");
    EXPECT_EQ(s.view(), "abcd");
}

TEST(FixedString, OverwriteKeepsLength) {
    FixedString<4> s;
    assign_fixed(s, "abcd");
    // The count limits what is taken from the source: only X of XYZ lands, at position 2.
    overwrite_chars(s, 2, 1, "XYZ");
    EXPECT_EQ(s.view(), "aXcd");
    overwrite_chars(s, 3, 10, "PQRS");  // cut at the end of the target
    EXPECT_EQ(s.view(), "aXPQ");
    overwrite_chars(s, 4, 0, "Z");
    EXPECT_EQ(s.view(), "aXPQ");
    overwrite_chars(s, 4, 1, "");
    EXPECT_EQ(s.view(), "aXPQ");
    expect_illegal_function_call([&] { overwrite_chars(s, 0, 1, "Z"); });
    // Unlike substring, a start just past the end is an error here, even though the target has
    // only 4 places.
    expect_illegal_function_call([&] { overwrite_chars(s, 5, 1, "Z"); });
    expect_illegal_function_call([&] { overwrite_chars(s, 1, -1, "Z"); });
    // The three refused calls left the target as it was.
    EXPECT_EQ(s.view(), "aXPQ");
}

TEST(FixedString, PaletteBytesSetOneByOne) {
    FixedString<768> palette;
    for (int i = 1; i <= 768; ++i)
        overwrite_chars(palette, i, 1, char_from_code(i % 64));
    // Position 1 is byte 0, so the first byte holds 1 % 64.
    EXPECT_EQ(palette.view()[0], 1);
    EXPECT_EQ(palette.view()[767], 0);  // 768 % 64
    EXPECT_EQ(palette.view().size(), 768u);
}

}  // namespace
}  // namespace intro
