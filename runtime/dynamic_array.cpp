// SPDX-License-Identifier: MIT
#include "runtime/dynamic_array.h"

#include <cstdint>
#include <new>

namespace intro {

namespace {

// Elements of one dimension; "Subscript out of range" when its upper bound is below the
// lower one. Counted in 64 bits, as is their product: a 32-bit size_t (WebAssembly) would
// wrap 65536 * 65536 to 0, an array that then seemed to fit.
std::uint64_t extent_of(ArrayBounds bounds) {
    if (bounds.upper < bounds.lower)
        raise_error(ErrorCode::subscript_out_of_range);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(bounds.upper) - bounds.lower + 1);
}

template <class T>
void allocate(DynamicArray<T>& array, std::uint64_t count) {
    if (count > max_array_bytes / sizeof(T))
        raise_error(ErrorCode::subscript_out_of_range);
    try {
        array.elements.assign(static_cast<std::size_t>(count), T{});
    } catch (const std::bad_alloc&) {
        std::vector<T>().swap(array.elements);
        raise_error(ErrorCode::out_of_memory);
    }
    array.exists = true;
}

}  // namespace

template <class T>
void create_array(DynamicArray<T>& array, ArrayBounds first) {
    if (array.exists)
        raise_error(ErrorCode::duplicate_definition);
    const std::uint64_t count = extent_of(first);
    allocate(array, count);
    array.dimensions = 1;
    array.first = first;
    array.second = ArrayBounds{};
    array.second_extent = 1;
}

template <class T>
void create_array(DynamicArray<T>& array, ArrayBounds first, ArrayBounds second) {
    if (array.exists)
        raise_error(ErrorCode::duplicate_definition);
    const std::uint64_t rows = extent_of(first);
    const std::uint64_t columns = extent_of(second);
    // Either extent alone past the limit fails at once, so the product cannot overflow.
    if (rows > max_array_bytes || columns > max_array_bytes)
        raise_error(ErrorCode::subscript_out_of_range);
    allocate(array, rows * columns);
    array.dimensions = 2;
    array.first = first;
    array.second = second;
    array.second_extent = static_cast<int>(columns);
}

template <class T>
void release_array(DynamicArray<T>& array) {
    if (!array.exists)
        return;
    std::vector<T>().swap(array.elements);  // gives the storage back, not only the elements
    array.exists = false;
    array.dimensions = 0;
    array.first = ArrayBounds{};
    array.second = ArrayBounds{};
    array.second_extent = 1;
}

template void create_array(DynamicArray<std::int16_t>&, ArrayBounds);
template void create_array(DynamicArray<float>&, ArrayBounds);
template void create_array(DynamicArray<std::int16_t>&, ArrayBounds, ArrayBounds);
template void create_array(DynamicArray<float>&, ArrayBounds, ArrayBounds);
template void release_array(DynamicArray<std::int16_t>&);
template void release_array(DynamicArray<float>&);

}  // namespace intro
