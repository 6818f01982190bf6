// SPDX-License-Identifier: MIT
// The pieces of the music-macro notation that do not touch the queue: reading the text
// (blanks skipped everywhere, letters folded to upper case, numbers with their odd rules),
// and the pitch and duration arithmetic. Every failure is "Illegal function call".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace intro {

// Reads a music string character by character. Spaces and tabs are invisible to it.
struct NotationReader {
    std::string_view text;
    std::size_t position = 0;

    // The next visible character, upper case; 0 at the end of the text.
    char peek();
    // Takes the character peek() returned.
    char take();
    // Whether only blanks are left. A zero byte inside the text is not its end: it is a
    // character like any other, and no command.
    bool at_end() {
        peek();
        return position == text.size();
    }

    // The number after N, O, L, T or P: an optional "+" or "-" and then digits, which must
    // be there. Only its low eight bits are returned.
    int required_argument();
    // The length after a note letter: digits if there are any (low eight bits), or -1.
    int optional_length();
    // Takes any run of "." and returns how many there were.
    int dots();

  private:
    // Digits at the reading position; a ";" right after them is taken too.
    long digits();
};

// Frequency in Hz of semitone 1..12 (1 = C) in octave 0..6.
int note_frequency(int semitone, int octave);
// The tone divisor of a frequency; frequencies of 1..36 Hz fail.
std::uint16_t tone_divisor(int frequency_hz);
// Duration units of a note value 1..64 at a tempo, with its dots; above 65535 fails.
int duration_units(int tempo, int length, int dots);
// Player ticks of a duration in units: half as much again, at most 65535.
std::uint16_t duration_ticks(int units);

}  // namespace intro
