// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "runtime/dynamic_array.h"

namespace intro {
namespace {

// Runs the call and requires a RuntimeError with the given code; the error's text is added to the
// message when the codes differ.
template <class F>
void expect_error(ErrorCode code, F&& f) {
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code(), code) << error.text();
    }
}

TEST(DynamicArray, OneDimensionZeroFilledWithInclusiveBounds) {
    DynamicArray<float> a;
    create_array(a, ArrayBounds{-5, 5});
    ASSERT_TRUE(a.exists);
    EXPECT_EQ(a.dimensions, 1);
    // Both bounds belong to the array: 5 - (-5) + 1 = 11 elements.
    ASSERT_EQ(a.elements.size(), 11u);
    for (int i = -5; i <= 5; ++i)
        EXPECT_EQ(a(i), 0.0f);
    // Index 5 lies 10 places above the lower bound, which is the last element.
    a(5) = 2.5f;
    EXPECT_EQ(a.elements.back(), 2.5f);
}

TEST(DynamicArray, TwoDimensionsRowByRow) {
    DynamicArray<std::int16_t> grid;
    create_array(grid, ArrayBounds{0, 100}, ArrayBounds{-1, 101});
    EXPECT_EQ(grid.dimensions, 2);
    // The second extent is the length of a row, 101 - (-1) + 1 = 103, and so the step between
    // rows.
    EXPECT_EQ(grid.second_extent, 103);
    ASSERT_EQ(grid.elements.size(), 101u * 103u);
    for (std::int16_t v : grid.elements)
        ASSERT_EQ(v, 0);
    grid(1, -1) = 7;
    // Row 1 starts after one full row, and column -1 is the first in it: 1 * 103 + 0 = 103.
    EXPECT_EQ(grid.elements[103], 7);
    grid(100, 101) = 9;
    EXPECT_EQ(grid.elements.back(), 9);
    EXPECT_TRUE(grid.contains(0, -1));
    // Each index is checked against its own bounds. Column 102 is outside although its flat
    // offset, 103, exists in the storage.
    EXPECT_FALSE(grid.contains(0, 102));
    EXPECT_FALSE(grid.contains(101, 0));
}

// The limit is on bytes, not elements: 32768 elements of 2 bytes just fit, and one more is
// refused.
TEST(DynamicArray, AtMost65536Bytes) {
    DynamicArray<std::int16_t> fits;
    create_array(fits, ArrayBounds{0, 32767});  // 65536 bytes
    EXPECT_EQ(fits.elements.size(), 32768u);
    DynamicArray<std::int16_t> too_big;
    expect_error(ErrorCode::subscript_out_of_range, [&] {
        create_array(too_big, ArrayBounds{0, 32768});
    });
    EXPECT_FALSE(too_big.exists);

    DynamicArray<float> singles;
    create_array(singles, ArrayBounds{1, 128}, ArrayBounds{1, 128});  // 65536 bytes
    DynamicArray<float> singles_too_big;
    expect_error(ErrorCode::subscript_out_of_range, [&] {
        // 129 * 128 elements of 4 bytes are 66048 bytes, over the limit by one row.
        create_array(singles_too_big, ArrayBounds{0, 128}, ArrayBounds{1, 128});
    });
    // A product or an extent that would overflow a 32-bit count is refused too.
    expect_error(ErrorCode::subscript_out_of_range, [&] {
        // Each extent is 65536, and their product, 2^32, would wrap to 0 in 32 bits and look small
        // enough.
        create_array(singles_too_big, ArrayBounds{-32768, 32767}, ArrayBounds{-32768, 32767});
    });
    expect_error(ErrorCode::subscript_out_of_range, [&] {
        create_array(too_big,
                     ArrayBounds{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
    });
}

TEST(DynamicArray, BoundsBelowEachOther) {
    DynamicArray<float> a;
    expect_error(ErrorCode::subscript_out_of_range, [&] { create_array(a, ArrayBounds{1, 0}); });
    expect_error(ErrorCode::subscript_out_of_range, [&] {
        create_array(a, ArrayBounds{0, 1}, ArrayBounds{3, 2});
    });
    // Neither refusal left the array half made, so the same object can still be created below.
    EXPECT_FALSE(a.exists);
    create_array(a, ArrayBounds{3, 3});  // one element is fine
    EXPECT_EQ(a.elements.size(), 1u);
}

TEST(DynamicArray, DuplicateDefinitionAndRelease) {
    DynamicArray<std::int16_t> a;
    release_array(a);  // nothing happens
    EXPECT_FALSE(a.exists);
    create_array(a, ArrayBounds{0, 9});
    a(3) = 42;
    // An existing array has to be released before it is created again, even with the same bounds.
    expect_error(ErrorCode::duplicate_definition, [&] { create_array(a, ArrayBounds{0, 9}); });
    EXPECT_EQ(a(3), 42);  // the existing array is untouched
    release_array(a);
    EXPECT_FALSE(a.exists);
    // Release gives the storage back; clearing the elements alone would keep the capacity.
    EXPECT_EQ(a.elements.capacity(), 0u);
    create_array(a, ArrayBounds{0, 9});  // again, all zero
    EXPECT_EQ(a(3), 0);
}

}  // namespace
}  // namespace intro
