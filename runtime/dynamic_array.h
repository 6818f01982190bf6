// SPDX-License-Identifier: MIT
// Dynamic arrays: one or two dimensions with inclusive bounds, 16-bit integer or single
// elements, zero-filled at creation, at most 65536 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/runtime_error.h"

namespace intro {

struct ArrayBounds {
    int lower = 0;
    int upper = 0;
};

inline constexpr std::size_t max_array_bytes = 65536;

template <class T>
struct DynamicArray {
    bool exists = false;
    int dimensions = 0;
    ArrayBounds first{};
    ArrayBounds second{};
    int second_extent = 1;  // elements per step of the first index
    std::vector<T> elements;

    // Unchecked element access, as the program's inner loops use it.
    T& operator()(int i) { return elements[static_cast<std::size_t>(i - first.lower)]; }
    const T& operator()(int i) const { return elements[static_cast<std::size_t>(i - first.lower)]; }
    T& operator()(int i, int j) {
        return elements[static_cast<std::size_t>((i - first.lower) * second_extent +
                                                 (j - second.lower))];
    }
    const T& operator()(int i, int j) const {
        return elements[static_cast<std::size_t>((i - first.lower) * second_extent +
                                                 (j - second.lower))];
    }
    bool contains(int i, int j) const {
        return i >= first.lower && i <= first.upper && j >= second.lower && j <= second.upper;
    }
};

// "Subscript out of range" for an upper bound below its lower bound or more than 65536
// bytes; "Duplicate definition" when the array exists; "Out of memory" when it cannot be
// had.
template <class T>
void create_array(DynamicArray<T>& array, ArrayBounds first);
template <class T>
void create_array(DynamicArray<T>& array, ArrayBounds first, ArrayBounds second);
// Frees the storage; nothing happens when the array does not exist.
template <class T>
void release_array(DynamicArray<T>& array);

extern template void create_array(DynamicArray<std::int16_t>&, ArrayBounds);
extern template void create_array(DynamicArray<float>&, ArrayBounds);
extern template void create_array(DynamicArray<std::int16_t>&, ArrayBounds, ArrayBounds);
extern template void create_array(DynamicArray<float>&, ArrayBounds, ArrayBounds);
extern template void release_array(DynamicArray<std::int16_t>&);
extern template void release_array(DynamicArray<float>&);

}  // namespace intro
