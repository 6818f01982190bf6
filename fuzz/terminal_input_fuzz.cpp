// SPDX-License-Identifier: MIT
// Fuzz target of the terminal's input decoder: typed keys and the terminal's answers, as
// bursts of bytes over time.
//
// Input: records of [milliseconds since the last burst][length][that many bytes], the last
// one cut short by the end of the input. Each burst is read as the terminal host reads it,
// the time passed before it first expiring what waits.
//
// Beyond the sanitizers' findings: a burst cut anywhere into smaller reads at the same time
// gives the same keys, sound keys, answers and waiting bytes as the burst in one read; the
// wait reported is never longer than the ESC timeout; and once that timeout has passed
// without input nothing is left waiting.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hosts/terminal/terminal_input.h"

namespace {

using intro::KeyBuffer;
using intro::TerminalInput;

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

bool same_keys(const KeyBuffer& a, const KeyBuffer& b) {
    if (a.count != b.count)
        return false;
    for (int i = 0; i < a.count; ++i) {
        const intro::Key& x = a.keys[(a.head + i) % KeyBuffer::capacity];
        const intro::Key& y = b.keys[(b.head + i) % KeyBuffer::capacity];
        if (x.code != y.code || x.scan != y.scan)
            return false;
    }
    return true;
}

bool same_state(const TerminalInput& a, const TerminalInput& b) {
    const intro::TerminalAnswers& x = a.answers;
    const intro::TerminalAnswers& y = b.answers;
    return a.pending == b.pending && a.pending_since_ms == b.pending_since_ms &&
           a.end_requested == b.end_requested && a.sound_controls == b.sound_controls &&
           x.primary_attributes == y.primary_attributes && x.sixel == y.sixel &&
           x.kitty_graphics == y.kitty_graphics && x.synchronized_output == y.synchronized_output &&
           x.cell_width == y.cell_width && x.cell_height == y.cell_height;
}

void check_wait(const TerminalInput& input, std::int64_t now_ms) {
    const std::int64_t wait = intro::terminal_input_wait_ms(input, now_ms);
    check(input.pending.empty() ? wait == -1 : wait >= 0 && wait <= intro::escape_timeout_ms);
}

// Takes the keys out, as the program does between frames, so the buffer does not stay full.
void drain(KeyBuffer& keys) {
    intro::Key key;
    while (keys.pop(key)) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TerminalInput whole;
    TerminalInput pieces;
    KeyBuffer whole_keys;
    KeyBuffer piece_keys;
    std::int64_t now_ms = 0;
    std::size_t at = 0;
    while (at + 2 <= size) {
        now_ms += data[at];
        std::size_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        const std::string_view burst(reinterpret_cast<const char*>(data + at), length);
        at += length;

        intro::expire_terminal_input(whole, now_ms, whole_keys);
        intro::expire_terminal_input(pieces, now_ms, piece_keys);
        check(same_state(whole, pieces) && same_keys(whole_keys, piece_keys));

        intro::read_terminal_bytes(whole, burst, now_ms, whole_keys);
        // The pieces: one byte, two, three, ... so that every cut is tried over the input.
        for (std::size_t from = 0, piece = 1; from < burst.size(); from += piece, ++piece)
            intro::read_terminal_bytes(pieces, burst.substr(from, piece), now_ms, piece_keys);
        check(same_state(whole, pieces) && same_keys(whole_keys, piece_keys));
        check_wait(whole, now_ms);

        drain(whole_keys);
        drain(piece_keys);
        whole.sound_controls.clear();
        pieces.sound_controls.clear();
    }
    now_ms += intro::escape_timeout_ms;
    intro::expire_terminal_input(whole, now_ms, whole_keys);
    check(whole.pending.empty());
    check_wait(whole, now_ms);
    return 0;
}
