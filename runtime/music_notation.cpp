// SPDX-License-Identifier: MIT
#include "runtime/music_notation.h"

#include <algorithm>
#include <array>

#include "runtime/runtime_error.h"

namespace intro {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void bad_notation() {
    raise_error(ErrorCode::illegal_function_call);
}

// Octave 6, the top octave, with A at 7040 Hz; lower octaves halve it.
constexpr std::array<int, 12> top_octave_hz = {4186, 4435, 4699, 4978, 5274, 5588,
                                               5920, 6272, 6645, 7040, 7459, 7902};

constexpr long divisor_clock = 1193180;  // the divisor's numerator (not quite the PIT clock)
constexpr int units_per_minute = 96000;  // a whole note at tempo 1 lasts this many units
constexpr int longest_duration = 65535;

}  // namespace

char NotationReader::peek() {
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
        ++position;
    if (position == text.size())
        return 0;
    const char c = text[position];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char NotationReader::take() {
    const char c = peek();
    if (position < text.size())
        ++position;
    return c;
}

long NotationReader::digits() {
    long value = 0;
    int count = 0;
    while (is_digit(peek())) {
        value = value * 10 + (take() - '0');
        ++count;
        // Four digits at most, unless the fifth is the last thing in the text.
        if (count == 5 && !at_end())
            bad_notation();
    }
    if (peek() == ';')
        take();
    return value;
}

int NotationReader::required_argument() {
    const char sign = peek();
    if (sign == '+' || sign == '-')
        take();
    if (!is_digit(peek()))
        bad_notation();
    const long value = digits();
    // The low byte of the two's complement value: "-1" counts as 255.
    return static_cast<int>((sign == '-' ? -value : value) & 0xFF);
}

int NotationReader::optional_length() {
    if (!is_digit(peek()))
        return -1;
    return static_cast<int>(digits() & 0xFF);
}

int NotationReader::dots() {
    int count = 0;
    while (peek() == '.') {
        take();
        ++count;
    }
    return count;
}

int note_frequency(int semitone, int octave) {
    const int top = top_octave_hz[static_cast<std::size_t>(semitone - 1)];
    const int shift = 6 - octave;
    if (shift == 0)
        return top;
    // Rounded half up: the last bit shifted out is added back.
    return (top >> shift) + ((top >> (shift - 1)) & 1);
}

std::uint16_t tone_divisor(int frequency_hz) {
    if (frequency_hz <= 36)
        bad_notation();
    return static_cast<std::uint16_t>(std::min<long>(divisor_clock / frequency_hz, 65535));
}

int duration_units(int tempo, int length, int dots) {
    int units = units_per_minute / (tempo * length);
    int step = units;
    for (int i = 0; i < dots; ++i) {
        step /= 2;
        units += step;
        if (units > longest_duration)
            bad_notation();
    }
    return units;
}

std::uint16_t duration_ticks(int units) {
    return static_cast<std::uint16_t>(std::min(units + units / 2, longest_duration));
}

}  // namespace intro
