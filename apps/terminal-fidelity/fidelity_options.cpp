// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/fidelity_options.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "apps/command-line/command_line.h"

namespace intro::fidelity {

namespace {

// Turns the argument list into a ReadOptions and builds the help text. The mode word, with the
// file name after stream, is taken off by hand; the rest goes through the shared command-line
// reader with option_table, and a switch over the options it returns converts their values. The
// table serves the reader and the help alike, and its ids are these enumerators, which the switch
// casts back. Values are checked one at a time, while the check of the rectangle against the
// screen waits until the loop has ended. The first error ends the reading.
enum class Option {
    size,
    cell,
    terminal,
    colors,
    ascii,
    from,
    count,
    rect,
    mark,
    window,
    save,
    picture,
    per_frame,
    help,
    version
};

// The table keeps plain ints, and the switch in read_fidelity_options casts them back to Option,
// so the two casts must stay the inverse of each other.
constexpr int id(Option o) {
    return static_cast<int>(o);
}

constexpr std::string_view picture = "The picture:";
constexpr std::string_view frames = "The frames:";

// A new option needs an enumerator, an entry here and a case in the switch. The defaults named in
// these texts are only words: the values are set in RunSettings, StreamSettings, FidelityOptions
// and at the top of read_fidelity_options, so a change there has to be repeated here.
constexpr std::array option_table{
    OptionSpec{id(Option::size), "size", 0, OptionValue::required, "COLSxROWS", picture,
               "the terminal's size in cells (default 120x40)"},
    OptionSpec{id(Option::cell), "cell", 0, OptionValue::required, "WxH", picture,
               "a cell's size in pixels (default 10x20)"},
    OptionSpec{id(Option::terminal), "terminal", 0, OptionValue::required, "MODE", picture,
               "ours: symbols (default), sixel or kitty"},
    OptionSpec{id(Option::colors), "colors", 0, OptionValue::required, "full|256|16", picture,
               "ours: the symbols' colours (default full)"},
    OptionSpec{id(Option::ascii), "ascii", 0, OptionValue::none, "", picture,
               "ours: symbols in ASCII, as for a locale that is not UTF-8"},
    OptionSpec{id(Option::rect), "rect", 0, OptionValue::required, "C,R,W,H", picture,
               "the picture's cells (1-based left, top, columns, rows);\n"
               "default: the cells the output drew"},
    OptionSpec{id(Option::from), "from", 0, OptionValue::required, "F", frames,
               "the first frame, numbered as intro-capture --from (default 200)"},
    OptionSpec{id(Option::count), "count", 0, OptionValue::required, "N", frames,
               "frames compared (default 35)"},
    OptionSpec{id(Option::mark), "mark", 0, OptionValue::required, "up|home|sync", frames,
               "stream: what ends a frame: a cursor up (default), a cursor\n"
               "home, or the end of a synchronized update"},
    OptionSpec{id(Option::window), "window", 0, OptionValue::required, "W", frames,
               "stream: a picture is compared with the best of the frames\n"
               "W either side of the expected one (default 2)"},
    OptionSpec{id(Option::save), "save", 0, OptionValue::required, "FILE", "",
               "ours: the bytes written for the terminal into FILE too"},
    OptionSpec{id(Option::picture), "picture", 0, OptionValue::required, "FILE.ppm", "",
               "the last frame as shown (left) and exact (right), a PPM"},
    OptionSpec{id(Option::per_frame), "per-frame", 0, OptionValue::none, "", "",
               "a line for every frame too"},
    OptionSpec{id(Option::help), "help", 'h', OptionValue::none, "", "", "this text"},
    version_option(id(Option::version)),
};

constexpr CommandLine command_line{"terminal-fidelity", option_table};

// Reads the whole text as a decimal number in low..high, both included. std::from_chars skips no
// spaces and takes no plus sign, so " 5" and "+5" give nothing, as does an empty text.
std::optional<long> number(std::string_view text, long low, long high) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The test of end refuses trailing characters: for "35x" the conversion succeeds with 35 but
    // stops at the x. A number too large for long comes back as an error, not as a wrapped value.
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// "AxB", each in low..high.
bool pair_of(std::string_view text, long low, long high, int& a, int& b) {
    // The first x divides the text, so "120x40" gives "120" and "40". A further x stays in the
    // second half, where number refuses it.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const auto first = number(text.substr(0, x), low, high);
    const auto second = number(text.substr(x + 1), low, high);
    if (!first || !second)
        return false;
    // Reached with both halves valid, so a refused pair leaves a and b as they were. The callers'
    // upper limits, 1000 and 64, keep the casts to int exact.
    a = static_cast<int>(*first);
    b = static_cast<int>(*second);
    return true;
}

// Reads "C,R,W,H" counted from 1 into a box counted from 0: "3,2,80,25" becomes column 2, row 1,
// 80 columns, 25 rows. The box is written only when all four numbers are good.
bool rect_of(std::string_view text, CellBox& box) {
    std::array<int, 4> n{};
    for (std::size_t i = 0; i < 4; ++i) {
        // The first three numbers must have a comma after them; the fourth takes all that is left.
        // With a fifth number, as in "1,2,3,4,5", the last piece is "4,5" and number refuses it at
        // the comma.
        const std::size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos)
            return false;
        const auto v = number(text.substr(0, comma), 1, 10000);
        if (!v)
            return false;
        n[i] = static_cast<int>(*v);
        // After the fourth number comma equals the text's size, and substr from one past the end
        // would throw, hence the empty view.
        text = comma < text.size() ? text.substr(comma + 1) : std::string_view{};
    }
    // Only the left and top move to counting from 0; the lower limit of 1 above keeps them from
    // going negative.
    box = CellBox{n[0] - 1, n[1] - 1, n[2], n[3]};
    return true;
}

}  // namespace

// The option list comes from the table that the reader uses, so only the prose in front of it has
// to be kept in step by hand.
std::string fidelity_help() {
    return "Usage: terminal-fidelity ours [OPTION]...\n"
           "       terminal-fidelity stream FILE [OPTION]...\n"
           "How close a terminal's picture of the intro is to the exact frames: the output\n"
           "decoded as a terminal shows it, each cell as 2x4 sub-pixels, against the frame\n"
           "scaled to the same grid. 'ours' measures the terminal host's own output; 'stream'\n"
           "a captured output of another program showing the same frames (a video of\n"
           "intro-capture --from F played to a file). One line: mode, size, frames, mean\n"
           "PSNR in dB, mean squared error.\n" +
           options_help(option_table);
}

// ok becomes true only on the last step; each earlier return carries an error, with options
// perhaps partly filled in. Help and version are merely noted as flags for the caller to act on.
ReadOptions read_fidelity_options(const std::vector<std::string_view>& args) {
    ReadOptions out;
    FidelityOptions& o = out.options;
    // Set here so that the defaults the help names hold whatever OutputChoice starts with.
    o.choice.picture = TerminalPicture::symbols;
    o.choice.colours = TerminalColours::full;
    // A copy, because the mode word and the file name are erased from it; the views still point at
    // the caller's characters, which must outlive this call.
    std::vector<std::string_view> rest = args;
    if (!rest.empty() && (rest[0] == "ours" || rest[0] == "stream")) {
        o.ours = rest[0] == "ours";
        rest.erase(rest.begin());
        if (!o.ours) {
            // A word starting with a dash counts as an option, not as the file, so a file named
            // that way has to be given with a folder, as in ./-name.
            if (rest.empty() || rest[0].starts_with("-")) {
                out.error = with_see_help(command_line, "stream: name the captured FILE");
                return out;
            }
            o.stream = std::string(rest[0]);
            rest.erase(rest.begin());
        }
    } else if (rest.empty() || !rest[0].starts_with("-")) {
        // Without a mode word, arguments that start with a dash go on to the option reader: --help
        // works alone, and other options apply to the default mode, ours. An empty list or an
        // unknown word ends here.
        out.error = with_see_help(command_line, "say 'ours' or 'stream FILE'");
        return out;
    }
    const GivenOptions given = read_command_line(command_line, rest);
    if (!given.ok) {
        out.error = given.error;
        return out;
    }
    RunSettings& run = o.settings.run;
    // Values are applied in the order of this list, so where an option occurs twice the later
    // value stays.
    for (const GivenOption& g : given.given) {
        const std::string_view v = g.value.value_or("");
        // Stores the message and returns a copy of out, so that a case can leave the whole
        // function with one return statement.
        const auto bad = [&](std::string_view what) {
            out.error = bad_value(command_line, g, what);
            return out;
        };
        switch (static_cast<Option>(g.entry->id)) {
            case Option::size:
                if (!pair_of(v, 1, 1000, run.columns, run.rows))
                    return bad("a size COLSxROWS (1..1000 each)");
                break;
            case Option::cell:
                if (!pair_of(v, 2, 64, run.cell_width, run.cell_height))
                    return bad("a cell size WxH (2..64 each)");
                break;
            case Option::terminal:
                if (v == "symbols")
                    o.choice.picture = TerminalPicture::symbols;
                else if (v == "sixel")
                    o.choice.picture = TerminalPicture::sixel;
                else if (v == "kitty")
                    o.choice.picture = TerminalPicture::kitty;
                else
                    return bad("symbols, sixel or kitty");
                break;
            case Option::colors:
                if (v == "full")
                    o.choice.colours = TerminalColours::full;
                else if (v == "256")
                    o.choice.colours = TerminalColours::colours_256;
                else if (v == "16")
                    o.choice.colours = TerminalColours::colours_16;
                else
                    return bad("full, 256 or 16");
                break;
            case Option::ascii:
                o.choice.ascii_symbols = true;
                break;
            case Option::rect: {
                // Parsed into a local first: run.box being set is what tells the runs to use it
                // instead of finding the picture's cells themselves.
                CellBox box;
                if (!rect_of(v, box))
                    return bad("cells C,R,W,H (1..10000 each)");
                run.box = box;
                break;
            }
            case Option::from:
                if (const auto f = number(v, 1, 1000000))
                    run.first = *f;
                else
                    return bad("a frame number (from 1)");
                break;
            case Option::count:
                if (const auto n = number(v, 1, 100000))
                    o.count = *n;
                else
                    return bad("a frame count (1..100000)");
                break;
            case Option::mark:
                if (v == "up")
                    o.settings.mark = ScreenMark::cursor_up;
                else if (v == "home")
                    o.settings.mark = ScreenMark::cursor_home;
                else if (v == "sync")
                    o.settings.mark = ScreenMark::synchronized_end;
                else
                    return bad("up, home or sync");
                break;
            case Option::window:
                // 0 is allowed: run_stream then compares a picture with the expected frame alone.
                if (const auto w = number(v, 0, 100))
                    o.settings.window = static_cast<int>(*w);
                else
                    return bad("a number of frames (0..100)");
                break;
            case Option::save:
                o.save = std::string(v);
                break;
            case Option::picture:
                o.picture = std::string(v);
                break;
            case Option::per_frame:
                o.per_frame = true;
                break;
            case Option::help:
                o.help = true;
                break;
            case Option::version:
                o.version = true;
                break;
        }
    }
    // The picture's cells must be on the screen: off it there is nothing to measure.
    if (run.box && (run.box->column + run.box->columns > run.columns ||
                    run.box->row + run.box->rows > run.rows)) {
        // Checked after the loop because --size may come after --rect. On 120 columns a left of 41
        // with 80 columns gives 40 + 80 = 120 and fits, while 42 gives 121 and ends here. The
        // message adds the 1 back, to show the numbers as typed.
        out.error = with_see_help(
            command_line,
            "--rect " + std::to_string(run.box->column + 1) + "," +
                std::to_string(run.box->row + 1) + "," + std::to_string(run.box->columns) + "," +
                std::to_string(run.box->rows) + " reaches beyond the screen of " +
                std::to_string(run.columns) + "x" + std::to_string(run.rows) + " cells");
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace intro::fidelity
