// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/screen_model.h"

#include <algorithm>

#include "apps/terminal-fidelity/kitty_graphics.h"
#include "apps/terminal-fidelity/screen_edits.h"
#include "apps/terminal-fidelity/sixel_decoder.h"
#include "apps/terminal-fidelity/terminal_colours.h"
#include "hosts/common/key_table.h"

namespace intro::fidelity {

namespace {

// Turns a stream of bytes into changes of a ScreenModel. feed joins the bytes to what an earlier
// call left unfinished and calls read_item again and again; each call takes one character, control
// or sequence and says how many bytes it used, with 0 meaning that more are needed. Sequences go
// on to control_sequence, device_control or application_command, which change the model through
// the shared edits or pass image data to the sixel and kitty readers. All state lives in the
// model, so the order of the bytes is the order of the edits.
constexpr char esc = '\x1b';
// The longest control sequence read; a longer one is skipped as broken.
constexpr std::size_t longest_csi = 256;
// The largest image (sixel or one kitty chunk) held while its end has not come.
constexpr std::size_t longest_string = std::size_t{64} << 20;

// The result holds at least one parameter and each parameter at least one value, with -1 for a
// number left out; callers rely on this when they read p[0][0]. A semicolon starts a parameter and
// a colon a further value inside it: "4:3;" gives {4, 3} and {-1}.
std::vector<Parameter> parameters_of(std::string_view text) {
    std::vector<Parameter> out(1, Parameter(1, -1));
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            int& value = out.back().back();
            // The cap of 1048576 is applied at each digit, so the next multiplication by ten still
            // fits an int however many digits come.
            value = std::min(value < 0 ? c - '0' : value * 10 + (c - '0'), 1 << 20);
        } else if (c == ';') {
            out.emplace_back(1, -1);
        } else if (c == ':') {
            out.back().push_back(-1);
        }
    }
    return out;
}

// A missing number and a 0 both take the fallback, so CSI A and CSI 0 A move the cursor one row
// alike.
int first_or(const std::vector<Parameter>& p, std::size_t i, int fallback) {
    if (i >= p.size() || p[i][0] <= 0)
        return fallback;
    return p[i][0];
}

void mark(ScreenModel& s, ScreenMark m) {
    if (s.on_mark)
        s.on_mark(m);
}

void private_mode(ScreenModel& s, int mode, bool set) {
    switch (mode) {
        case 2026:
            // The mark goes out before the flag changes, so a listener sees the screen as it was
            // before the sequence.
            mark(s, set ? ScreenMark::synchronized_begin : ScreenMark::synchronized_end);
            s.synchronized = set;
            break;
        case 25:
            s.cursor_visible = set;
            break;
        case 7:
            s.autowrap = set;
            // A wrap already due is dropped with the mode, or the next character would still go to
            // a new row.
            if (!set)
                s.pending_wrap = false;
            break;
        case 1049:
        case 1047:
        case 47:
            // The other screen starts empty; the main screen's cells are not kept.
            s.alternate_screen = set;
            erase_cells(s, 0, s.columns * s.rows);
            break;
        case 80:
            // The sense is inverted: setting the mode pins sixel images to the top left corner,
            // resetting it puts them at the cursor.
            s.sixel_scrolling = !set;
            ++s.counts.sixel_display_mode;
            break;
        default:
            ++s.counts.skipped_sequences;
    }
}

void control_sequence(ScreenModel& s, std::string_view body, char final) {
    const bool is_private =
        !body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '<' || body[0] == '=');
    // An intermediate byte makes the same final letter a different sequence, so these are skipped
    // rather than read as the plain form.
    const bool has_intermediate =
        std::any_of(body.begin(), body.end(), [](char c) { return c >= 0x20 && c <= 0x2f; });
    const std::vector<Parameter> p = parameters_of(is_private ? body.substr(1) : body);
    if (has_intermediate) {
        ++s.counts.skipped_sequences;
        return;
    }
    if (is_private) {
        if (body[0] == '?' && (final == 'h' || final == 'l')) {
            // One sequence may name several modes: "?25;2026h" sets both, in that order.
            for (const Parameter& mode : p)
                private_mode(s, mode[0], final == 'h');
        } else {
            ++s.counts.skipped_sequences;
        }
        return;
    }
    const int n = first_or(p, 0, 1);
    switch (final) {
        case 'H':
        case 'f':
            mark(s, ScreenMark::cursor_home);
            // The row comes first and both count from 1: CSI 5;10H goes to column 9, row 4 of the
            // model. With no numbers it goes to the top left cell.
            move_cursor(s, first_or(p, 1, 1) - 1, n - 1);
            break;
        case 'A':
            mark(s, ScreenMark::cursor_up);
            move_cursor(s, s.column, s.row - n);
            break;
        case 'B':
        case 'e':
            move_cursor(s, s.column, s.row + n);
            break;
        case 'C':
        case 'a':
            move_cursor(s, s.column + n, s.row);
            break;
        case 'D':
            move_cursor(s, s.column - n, s.row);
            break;
        case 'G':
        case '`':
            move_cursor(s, n - 1, s.row);
            break;
        case 'd':
            move_cursor(s, s.column, n - 1);
            break;
        case 'E':
            move_cursor(s, 0, s.row + n);
            break;
        case 'F':
            move_cursor(s, 0, s.row - n);
            break;
        case 'J': {
            const int here = s.row * s.columns + s.column;
            // Zero is a choice of its own here, so first_or does not fit; a missing number becomes
            // 0. At column 5 of row 2 on 80 columns, here is 165: 0 erases from cell 165 on, and 1
            // erases cells 0 to 165, the cursor's own included.
            const int how = std::max(p[0][0], 0);
            if (how == 0)
                erase_cells(s, here, s.columns * s.rows);
            else if (how == 1)
                erase_cells(s, 0, here + 1);
            else
                erase_cells(s, 0, s.columns * s.rows);
            // Only the placements go; the images stay stored, so a later command can still refer
            // to them.
            if (how == 2 || how == 3)
                s.kitty_placements.clear();
            break;
        }
        case 'K': {
            const int line = s.row * s.columns;
            const int how = std::max(p[0][0], 0);
            if (how == 0)
                erase_cells(s, line + s.column, line + s.columns);
            else if (how == 1)
                erase_cells(s, line, line + s.column + 1);
            else
                erase_cells(s, line, line + s.columns);
            break;
        }
        case 'X': {
            const int here = s.row * s.columns + s.column;
            // The count is cut at the end of the row, so the erasure does not run on into the next
            // one.
            erase_cells(s, here, here + std::min(n, s.columns - s.column));
            break;
        }
        case 'm':
            select_graphic_rendition(s, p);
            break;
        case 'b':  // the last character again, n times
            // Zero means that no character has been written yet. The count stops at one screenful,
            // which bounds the work a huge number can ask for.
            if (s.last_glyph != 0)
                for (int i = 0; i < std::min(n, s.columns * s.rows); ++i)
                    write_glyph(s, s.last_glyph);
            break;
        case 's':
            s.saved_column = s.column;
            s.saved_row = s.row;
            break;
        case 'u':
            move_cursor(s, s.saved_column, s.saved_row);
            break;
        default:
            ++s.counts.skipped_sequences;
    }
}

// A device control string: a sixel image (parameters, then 'q'), or skipped.
void device_control(ScreenModel& s, std::string_view body) {
    // The digits and semicolons before the 'q' are the image's parameters and the rest its data:
    // "0;1;0q#1~" splits into "0;1;0" and "#1~".
    std::size_t at = 0;
    while (at < body.size() && ((body[at] >= '0' && body[at] <= '9') || body[at] == ';'))
        ++at;
    if (at < body.size() && body[at] == 'q') {
        draw_sixel(s, body.substr(0, at), body.substr(at + 1));
        ++s.counts.sixel_images;
    } else {
        ++s.counts.skipped_sequences;
    }
}

void application_command(ScreenModel& s, std::string_view body) {
    if (!body.empty() && body[0] == 'G')
        kitty_command(s, body.substr(1));
    else
        ++s.counts.skipped_sequences;
}

// Where a string ended by ST (ESC \) or, for OSC, by BEL ends: the index past its end, or
// npos when it has not ended yet.
std::size_t string_end(std::string_view bytes, std::size_t from, bool bell_ends) {
    // An ESC as the very last byte does not end the string, since its backslash may come with the
    // next piece.
    for (std::size_t i = from; i < bytes.size(); ++i) {
        if (bell_ends && bytes[i] == '\x07')
            return i + 1;
        if (bytes[i] == esc && i + 1 < bytes.size() && bytes[i + 1] == '\\')
            return i + 2;
    }
    return std::string_view::npos;
}

// Reads one item (a character, a control or a sequence) at `at`; returns the bytes it
// took, or 0 when the item is cut short by the end of the bytes.
std::size_t read_item(ScreenModel& s, std::string_view bytes, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(bytes[at]);
    const std::size_t left = bytes.size() - at;
    if (c == esc) {
        if (left < 2)
            return 0;
        const char kind = bytes[at + 1];
        if (kind == '[') {
            for (std::size_t i = at + 2; i < bytes.size(); ++i) {
                const unsigned char b = static_cast<unsigned char>(bytes[i]);
                // The offending byte is not counted as taken, so an ESC that interrupts a sequence
                // starts a new one. At least the two opening bytes are taken, so the reading moves
                // on.
                if (i - at > longest_csi || b < 0x20 || b > 0x7e) {
                    ++s.counts.bad_bytes;  // broken: what follows is read afresh
                    return i - at;
                }
                // Bytes from 0x40 up end the sequence. In ESC [ 3 1 m the body passed on is "31"
                // and the final byte 'm'.
                if (b >= 0x40) {
                    control_sequence(s, bytes.substr(at + 2, i - at - 2), static_cast<char>(b));
                    return i + 1 - at;
                }
            }
            return 0;
        }
        if (kind == 'P' || kind == '_' || kind == ']' || kind == '^' || kind == 'X') {
            const std::size_t end = string_end(bytes, at + 2, kind == ']');
            if (end == std::string_view::npos) {
                // Without this limit a string that never ends would be held and searched again
                // from its start at each call, growing all the time.
                if (left > longest_string) {
                    ++s.counts.bad_bytes;
                    return left;  // too long to be anything read here: dropped
                }
                return 0;
            }
            // BEL is one byte and ST two, so the body ends one or two bytes before the end.
            // Strings other than DCS and APC are dropped without being counted.
            const std::size_t body_end = bytes[end - 1] == '\x07' ? end - 1 : end - 2;
            const std::string_view body = bytes.substr(at + 2, body_end - at - 2);
            if (kind == 'P')
                device_control(s, body);
            else if (kind == '_')
                application_command(s, body);
            return end - at;
        }
        if (kind == '(' || kind == ')' || kind == '*' || kind == '+' || kind == '#') {
            return left < 3 ? 0 : 3;  // a character set chosen, a line's size: no picture
        }
        if (kind == '7') {
            s.saved_column = s.column;
            s.saved_row = s.row;
        } else if (kind == '8') {
            move_cursor(s, s.saved_column, s.saved_row);
        } else if (kind == 'c') {
            // The reset replaces the whole model, so the callback and the counts, which belong to
            // the reader and not to the screen, are carried across. The bytes being read are not
            // held in the model and outlive it.
            const auto on_mark = std::move(s.on_mark);
            const ScreenCounts counts = s.counts;
            s = ScreenModel(s.columns, s.rows, s.cell_width, s.cell_height);
            s.on_mark = on_mark;
            s.counts = counts;
        } else if (kind == 'M') {
            move_cursor(s, s.column, s.row - 1);
        } else if (kind == 'D') {
            line_feed(s, false);
        } else if (kind == 'E') {
            line_feed(s, true);
        } else if (kind != '=' && kind != '>' && kind != '\\') {
            ++s.counts.skipped_sequences;
        }
        return 2;
    }
    if (c < 0x20 || c == 0x7f) {
        switch (c) {
            case '\r':
                move_cursor(s, 0, s.row);
                break;
            case '\n':
            case '\v':
            case '\f':
                // As a terminal's line discipline sends it by default (onlcr): a new line.
                line_feed(s, true);
                break;
            case '\b':
                move_cursor(s, s.column - 1, s.row);
                break;
            case '\t':
                // Tab stops lie every 8 columns: from column 10 the cursor goes to 16, or to the
                // last column when that is nearer.
                move_cursor(s, std::min((s.column / 8 + 1) * 8, s.columns - 1), s.row);
                break;
            default:
                break;  // BEL, NUL, SI, SO and the rest draw nothing
        }
        return 1;
    }
    const int length = static_cast<int>(utf8_length(c));
    if (length == 0) {
        ++s.counts.bad_bytes;
        write_glyph(s, U'\uFFFD');
        return 1;
    }
    if (left < static_cast<std::size_t>(length))
        return 0;
    // The mask leaves the lead byte's own bits, and each later byte adds six. E2 96 88 starts as
    // 2, becomes 0x96 and ends as 0x2588, a full block.
    char32_t code = length == 1 ? c : c & (0x7f >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(bytes[at + i]);
        // Only the lead byte is taken, so a letter or an ESC that cut the character short is still
        // read for itself.
        if ((next & 0xc0) != 0x80) {
            ++s.counts.bad_bytes;
            write_glyph(s, U'\uFFFD');
            return 1;
        }
        code = code << 6 | (next & 0x3f);
    }
    // Overlong forms and surrogates are not characters.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
        ++s.counts.bad_bytes;
        write_glyph(s, U'\uFFFD');
        return 1;
    }
    write_glyph(s, code);
    return static_cast<std::size_t>(length);
}

}  // namespace

// The sizes are limited first and the vectors then use the limited members, which works because
// the struct declares the sizes before them. An 80 x 24 screen of 8 x 16 cells holds 1920 cells
// and 245760 pixels.
ScreenModel::ScreenModel(int columns_, int rows_, int cell_width_, int cell_height_)
    : columns(std::max(columns_, 1)),
      rows(std::max(rows_, 1)),
      cell_width(std::clamp(cell_width_, 1, 64)),
      cell_height(std::clamp(cell_height_, 1, 128)),
      cells(static_cast<std::size_t>(columns) * rows),
      pixels(static_cast<std::size_t>(columns) * cell_width * rows * cell_height),
      covered(pixels.size(), 0) {}

void feed(ScreenModel& screen, std::string_view bytes) {
    std::string joined;
    std::string_view all = bytes;
    if (!screen.pending.empty()) {
        // The view must point into joined, which lives until the call returns, and not into
        // pending, which is cleared before the loop and filled again at its end.
        joined = std::move(screen.pending);
        joined.append(bytes);
        all = joined;
    }
    screen.pending.clear();
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t took = read_item(screen, all, at);
        if (took == 0) {
            // The unfinished item is kept from its first byte and read again from there next time,
            // so read_item must change nothing before it returns 0.
            screen.pending.assign(all.substr(at));
            return;
        }
        at += took;
    }
}

}  // namespace intro::fidelity
