// SPDX-License-Identifier: MIT
// The terminal's input bytes taken apart: typed keys for the program's key buffer, and the
// terminal's answers to the questions the host asked at the start.
//
// F7 to F10 are the host's sound keys, as in the desktop's window, and never keys. A cursor
// or function key with Shift held (xterm's "CSI 1 ; 2 A", rxvt's "CSI a") is that key with
// Key::shifted set, which the program never looks at and study mode's probe keys do.
//
// ESC is both a key and the first byte of every escape sequence (cursor keys, function
// keys, the terminal's answers). A sequence arrives in one burst, so an ESC that nothing
// has followed for escape_timeout_ms is the ESC key; an ESC followed at once by a plain
// character is Alt with that character, as the PC's keyboard buffer held it (code 0 and
// the key's scan code). Ctrl-C ends the scene as ESC does. Pure: bytes and times in,
// keys out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key.h"
#include "sound/sound_controls.h"

namespace intro {

inline constexpr std::int64_t escape_timeout_ms = 100;
// The start-up questions' answers: a terminal that has begun to answer (a slow link may
// split the answer in pieces) is given this long in all, from the questions, to finish.
inline constexpr std::int64_t answer_finish_ms = 2000;

// What the terminal said about itself.
struct TerminalAnswers {
    bool primary_attributes = false;   // it answered the device attributes question
    bool sixel = false;                // ... and listed sixel graphics (attribute 4)
    bool kitty_graphics = false;       // it answered the kitty graphics query with OK
    bool synchronized_output = false;  // it reported mode 2026 as known
    int cell_width = 0;                // its cells' size in pixels, as it reported it
    int cell_height = 0;               // (0 when it did not)
};

struct TerminalInput {
    std::string pending;  // an escape sequence begun and not yet complete
    std::int64_t pending_since_ms = 0;
    // While the host waits for the answers at the start: an ESC there begins an answer or
    // is a stray byte before one, never the ESC key.
    bool reading_answers = false;
    bool answer_begun = false;   // bytes came while reading answers
    bool end_requested = false;  // Ctrl-C came; the host ends the scene as for ESC
    // F7 to F10, the host's sound keys, in the order they came; the host takes them.
    std::vector<SoundControl> sound_controls;
    TerminalAnswers answers;
};

// Takes `bytes`, read at `now_ms`. Complete keys go into `keys`.
void read_terminal_bytes(TerminalInput& input, std::string_view bytes, std::int64_t now_ms,
                         KeyBuffer& keys);

// Time passed without input: an ESC on its own for escape_timeout_ms is the ESC key. An
// unfinished sequence that old is dropped.
void expire_terminal_input(TerminalInput& input, std::int64_t now_ms, KeyBuffer& keys);

// The milliseconds until the waiting ESC becomes a key, or -1 when none waits.
std::int64_t terminal_input_wait_ms(const TerminalInput& input, std::int64_t now_ms);

// How much longer the host waits for the start-up answers, asked at `asked_ms`: until the
// device attributes' answer (the last) has come; `first_wait_ms` for the terminal to begin,
// and once it has begun up to answer_finish_ms in all. 0 or less: no longer.
std::int64_t answer_wait_left_ms(const TerminalInput& input, std::int64_t asked_ms,
                                 std::int64_t now_ms, std::int64_t first_wait_ms);

// The wait for the answers is over: an answer cut short is dropped, not read as keys (its
// ESC would end the scene).
void end_answers(TerminalInput& input);

// The PC scan code of the key that types `character` on a US keyboard, 0 for none.
std::uint8_t scan_code_of_character(std::uint8_t character);

}  // namespace intro
