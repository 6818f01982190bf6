// SPDX-License-Identifier: MIT
// Fuzz target of the data stream reader: any bytes as a stream image, read in any order.
//
// Input: bytes 0-1, a block number (little-endian) for the first restore_to; bytes 2-3, a
// pattern of eight 2-bit operations, used over and over: 0 a number into a single, 1 a
// number into an integer, 2 a string, 3 restore_to the same block number again; the rest,
// the image. The reads go on until the stream is exhausted or three reads in a row fail, and
// with a restore_to in the pattern for three rounds of its eight operations.
//
// Beyond the sanitizers' findings, every step checks what the reader promises: the cursor
// stays inside the image, a failed read is one of the three data errors and leaves the
// stream exactly as it was, restore_to never fails and lands on a block numbered n or more,
// a read on the end mark fails with "Out of DATA", and a string is never longer than the
// image.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "data/data_stream.h"
#include "runtime/runtime_error.h"

namespace {

using intro::DataStream;
using intro::ErrorCode;
using intro::RuntimeError;

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

bool same_position(const DataStream& a, const DataStream& b) {
    return a.cursor == b.cursor && a.at_end == b.at_end && a.started == b.started;
}

void check_cursor(const DataStream& stream) {
    check(stream.cursor <= stream.image.size());
}

void restore_and_check(DataStream& stream, std::uint16_t n) {
    intro::restore_to(stream, n);
    check_cursor(stream);
    check(stream.started);
    if (!stream.at_end) {
        // The cursor stands on the first item of a block: its number word is right before.
        check(stream.cursor >= 2);
        const std::uint16_t number = static_cast<std::uint16_t>(
            stream.image[stream.cursor - 2] | stream.image[stream.cursor - 1] << 8);
        check(number >= n);
        check(number != 0xFFFF);
    }
}

// The item that starts at `begin` in the C library's notation, when it is a plain decimal
// number: blanks taken out, the exponent letter D as E. Empty for any other form.
std::string plain_decimal(const DataStream& stream, std::size_t begin) {
    std::string text;
    for (std::size_t pos = begin; pos < stream.image.size(); ++pos) {
        const char c = static_cast<char>(stream.image[pos]);
        if (c == ',' || c == '\0')
            break;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        text += (c == 'D' || c == 'd') ? 'E' : c;
    }
    // [+-] digits [. digits] [E [+-] digits], with a digit before or after the point.
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return {};
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return {};
    }
    return i == text.size() ? text : std::string();
}

// One read of the given kind. Returns the error it failed with, or 0.
int read_and_check(DataStream& stream, int kind) {
    const DataStream before = stream;
    const bool was_at_end = stream.started && stream.at_end;
    try {
        if (kind == 0) {
            float value = 0;
            intro::read_number(stream, value);
            check(std::isfinite(value));
            // Correctly rounded, as the C library's conversion is.
            const std::string text = plain_decimal(stream, before.cursor);
            if (!text.empty())
                check(value == std::strtof(text.c_str(), nullptr));
        } else if (kind == 1) {
            std::int16_t value = 0;
            intro::read_number(stream, value);
        } else {
            std::string value;
            intro::read_string(stream, value);
            check(value.size() <= stream.image.size());
        }
    } catch (const RuntimeError& error) {
        const ErrorCode code = error.code();
        check(code == ErrorCode::syntax_error || code == ErrorCode::out_of_data ||
              code == ErrorCode::overflow);
        check(code != ErrorCode::overflow || kind != 2);
        check(!was_at_end || code == ErrorCode::out_of_data);
        check(same_position(stream, before));
        return error.number();
    }
    check(!was_at_end);
    check_cursor(stream);
    // A read that succeeded moved on by at least the comma or the end of the text.
    check(stream.at_end || stream.cursor > before.cursor || !before.started);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const auto block = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    const unsigned pattern = static_cast<unsigned>(data[2] | data[3] << 8);
    const std::span<const std::uint8_t> image(data + 4, size - 4);

    DataStream stream = intro::open_data_stream(image);
    check_cursor(stream);
    restore_and_check(stream, block);

    // Each read that succeeds moves forward, so without restore_to the reads end within
    // the image. With a restore_to in the pattern the run goes round: every restore_to puts
    // the stream where the first one did, and the same eight operations follow, so after
    // the first restore a period shows all there is and a second one that it repeats.
    // Going round for the image's length instead read its long items over and over, the
    // time of one input growing with the square of its length.
    bool restores = false;
    for (int slot = 0; slot < 8; ++slot)
        restores = restores || (pattern >> (2 * slot) & 3) == 3;
    const std::size_t limit = restores ? 3 * 8 : image.size() + 16;
    int failures_in_a_row = 0;
    for (std::size_t step = 0; step < limit && failures_in_a_row < 3; ++step) {
        const int kind = static_cast<int>(pattern >> (2 * (step % 8)) & 3);
        if (kind == 3) {
            restore_and_check(stream, block);
            continue;
        }
        const int error = read_and_check(stream, kind);
        if (error == static_cast<int>(ErrorCode::out_of_data))
            break;
        failures_in_a_row = error != 0 ? failures_in_a_row + 1 : 0;
    }
    return 0;
}
