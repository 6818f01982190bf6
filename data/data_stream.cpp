// SPDX-License-Identifier: MIT
// The data stream reader. Every read works on a copy of the cursor and commits it only when
// the item has been taken whole, so a failed read leaves the cursor where the item began.
// Every byte is fetched through byte_at, which reads the image's end as the end of a block's
// text: whatever the image holds, no read goes outside it and every loop moves forward.
#include "data/data_stream.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "runtime/runtime_error.h"

namespace intro {
namespace {

constexpr std::uint16_t end_mark_number = 0xFFFF;

// The byte at pos; 0, the end of a block's text, at or past the end of the image.
std::uint8_t byte_at(const DataStream& stream, std::size_t pos) {
    return pos < stream.image.size() ? stream.image[pos] : 0;
}

bool ends_text(const DataStream& stream, std::size_t pos) {
    return byte_at(stream, pos) == 0;
}

// Blanks around items.
bool is_blank(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Blanks inside a number, which are ignored.
bool is_number_blank(std::uint8_t c) {
    return is_blank(c) || c == '\r';
}

std::size_t skip_blanks(const DataStream& stream, std::size_t pos) {
    while (is_blank(byte_at(stream, pos)))
        ++pos;
    return pos;
}

// Place the cursor on the block whose number word starts at pos: on its first item, or on
// the end mark when pos holds the number 0xFFFF or the image ends before a whole number.
void enter_block(DataStream& stream, std::size_t pos) {
    stream.started = true;
    const std::size_t size = stream.image.size();
    if (pos >= size || size - pos < 2 ||
        (stream.image[pos] | stream.image[pos + 1] << 8) == end_mark_number) {
        stream.at_end = true;
        stream.cursor = pos < size ? pos : size;
        return;
    }
    stream.at_end = false;
    stream.cursor = pos + 2;
}

// Before an item: a stream that was never positioned stands on the first block; on the end
// mark a read fails with "Out of DATA".
void begin_item(DataStream& stream) {
    if (!stream.started)
        enter_block(stream, 0);
    if (stream.at_end)
        raise_error(ErrorCode::out_of_data);
}

// After an item taken up to pos: blanks, then a comma (the next item of the block) or the
// end of the block's text (the first item of the next block). Anything else is malformed.
void finish_item(DataStream& stream, std::size_t pos) {
    pos = skip_blanks(stream, pos);
    const std::uint8_t c = byte_at(stream, pos);
    if (c == ',') {
        stream.cursor = pos + 1;
    } else if (c == 0) {
        enter_block(stream, pos + 1);
    } else {
        raise_error(ErrorCode::syntax_error);
    }
}

// A number item reduced to its value's decimal form: value = ±0.d1 d2 ... dk × 10^exponent
// with d1 nonzero (k = 0 for zero). Only the first max_digits significant digits are kept;
// `dropped_nonzero` records whether any later one was nonzero, which is all that correct
// rounding needs from them (800 digits cover every exact halfway point of a double).
struct DecimalNumber {
    static constexpr std::size_t max_digits = 800;
    bool negative = false;
    std::array<char, max_digits> digits{};
    std::size_t count = 0;
    bool dropped_nonzero = false;
    long long exponent = 0;
};

// Exponents beyond this are far past every target's range; the bound keeps the arithmetic
// small however many exponent digits an item has.
constexpr long long exponent_limit = 1'000'000;

// Take a number item from pos: optional sign, digits with an optional point and fraction, an
// optional exponent (E or D, optional sign, digits); blanks inside are ignored. Returns the
// position of the first character that cannot continue the number.
std::size_t scan_number(const DataStream& stream, std::size_t pos, DecimalNumber& number) {
    bool sign_allowed = true;
    bool in_fraction = false;
    for (;; ++pos) {
        const std::uint8_t c = byte_at(stream, pos);
        if (is_number_blank(c))
            continue;
        if (sign_allowed && (c == '+' || c == '-')) {
            number.negative = c == '-';
            sign_allowed = false;
        } else if (c >= '0' && c <= '9') {
            sign_allowed = false;
            if (number.count == 0 && c == '0') {
                if (in_fraction)
                    --number.exponent;
            } else {
                if (number.count < DecimalNumber::max_digits)
                    number.digits[number.count++] = static_cast<char>(c);
                else if (c != '0')
                    number.dropped_nonzero = true;
                if (!in_fraction)
                    ++number.exponent;
            }
        } else if (c == '.' && !in_fraction) {
            sign_allowed = false;
            in_fraction = true;
        } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            ++pos;
            break;
        } else {
            return pos;
        }
    }
    // The exponent part.
    bool exponent_negative = false;
    bool exponent_sign_allowed = true;
    long long exponent = 0;
    for (;; ++pos) {
        const std::uint8_t c = byte_at(stream, pos);
        if (is_number_blank(c))
            continue;
        if (exponent_sign_allowed && (c == '+' || c == '-')) {
            exponent_negative = c == '-';
            exponent_sign_allowed = false;
        } else if (c >= '0' && c <= '9') {
            exponent_sign_allowed = false;
            if (exponent < exponent_limit)
                exponent = exponent * 10 + (c - '0');
        } else {
            break;
        }
    }
    number.exponent += exponent_negative ? -exponent : exponent;
    return pos;
}

float to_single(const DecimalNumber& number) {
    if (number.count == 0)
        return 0.0f;
    // 0.d × 10^e lies in [10^(e-1), 10^e): above 10^39 it overflows a single, below 10^-50
    // it is less than half the smallest one and rounds to zero.
    if (number.exponent > 39)
        raise_error(ErrorCode::overflow);
    if (number.exponent < -50)
        return 0.0f;
    std::array<char, DecimalNumber::max_digits + 16> text{};
    std::size_t length = 0;
    if (number.negative)
        text[length++] = '-';
    text[length++] = '0';
    text[length++] = '.';
    for (std::size_t i = 0; i < number.count; ++i)
        text[length++] = number.digits[i];
    if (number.dropped_nonzero)
        text[length++] = '1';
    text[length++] = 'e';
    length = static_cast<std::size_t>(
        std::to_chars(text.data() + length, text.data() + text.size(), number.exponent).ptr -
        text.data());
    // strtof rounds correctly to the nearest single; the program never changes the locale,
    // so the decimal point is '.'.
    text[length] = '\0';
    // An underflow (ERANGE with a small result) keeps the subnormal or zero strtof gives.
    const float value = std::strtof(text.data(), nullptr);
    if (std::isinf(value))
        raise_error(ErrorCode::overflow);
    return value;
}

// Rounded to the nearest integer, halves to even, straight from the decimal digits, so no
// binary rounding comes between the item and the result.
std::int16_t to_integer(const DecimalNumber& number) {
    if (number.count == 0 || number.exponent < 0)
        return 0;  // below 0.1 in magnitude
    if (number.exponent > 5)
        raise_error(ErrorCode::overflow);  // 100000 or more in magnitude
    const auto whole_digits = static_cast<std::size_t>(number.exponent);
    long whole = 0;
    for (std::size_t i = 0; i < whole_digits; ++i)
        whole = whole * 10 + (i < number.count ? number.digits[i] - '0' : 0);
    if (whole_digits < number.count) {
        const int first = number.digits[whole_digits] - '0';
        bool beyond_half = number.dropped_nonzero;
        for (std::size_t i = whole_digits + 1; i < number.count && !beyond_half; ++i)
            beyond_half = number.digits[i] != '0';
        if (first > 5 || (first == 5 && (beyond_half || whole % 2 != 0)))
            ++whole;
    }
    const long value = number.negative ? -whole : whole;
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        raise_error(ErrorCode::overflow);
    return static_cast<std::int16_t>(value);
}

// Take the next number item and move the cursor past it.
DecimalNumber take_number(DataStream& stream) {
    begin_item(stream);
    DecimalNumber number;
    finish_item(stream, scan_number(stream, skip_blanks(stream, stream.cursor), number));
    return number;
}

}  // namespace

DataStream open_data_stream(std::span<const std::uint8_t> image) {
    DataStream stream;
    stream.image = image;
    enter_block(stream, 0);
    return stream;
}

void read_number(DataStream& stream, float& target) {
    DataStream attempt = stream;
    const DecimalNumber number = take_number(attempt);
    const float value = to_single(number);
    stream = attempt;
    target = value;
}

void read_number(DataStream& stream, std::int16_t& target) {
    DataStream attempt = stream;
    const DecimalNumber number = take_number(attempt);
    const std::int16_t value = to_integer(number);
    stream = attempt;
    target = value;
}

void read_string(DataStream& stream, std::string& target) {
    DataStream attempt = stream;
    begin_item(attempt);
    std::size_t pos = skip_blanks(attempt, attempt.cursor);
    std::size_t begin = pos;
    std::size_t end = pos;
    if (byte_at(attempt, pos) == '"') {
        // Up to the next quote, commas included; the end of the block ends an open quote.
        begin = pos + 1;
        end = begin;
        while (!ends_text(attempt, end) && byte_at(attempt, end) != '"')
            ++end;
        pos = ends_text(attempt, end) ? end : end + 1;
    } else {
        // Up to the comma or the end of the block, trailing spaces cut.
        while (!ends_text(attempt, pos) && byte_at(attempt, pos) != ',')
            ++pos;
        end = pos;
        while (end > begin && byte_at(attempt, end - 1) == ' ')
            --end;
    }
    finish_item(attempt, pos);
    if (end > begin)
        target.assign(reinterpret_cast<const char*>(attempt.image.data()) + begin, end - begin);
    else
        target.clear();
    stream = attempt;
}

void restore_to(DataStream& stream, std::uint16_t n) {
    const std::size_t size = stream.image.size();
    std::size_t pos = 0;
    while (pos < size && size - pos >= 2) {
        const std::uint16_t number =
            static_cast<std::uint16_t>(stream.image[pos] | stream.image[pos + 1] << 8);
        if (number == end_mark_number || n <= number)
            break;
        pos += 2;
        while (pos < size && stream.image[pos] != 0)
            ++pos;
        ++pos;  // past the zero byte; past the end of the image when the text was cut short
    }
    enter_block(stream, pos);
}

}  // namespace intro
