// SPDX-License-Identifier: MIT
// terminal-fidelity: how close a terminal's picture of the intro is to the exact frames.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "apps/command-line/command_line.h"
#include "apps/terminal-fidelity/fidelity_options.h"

namespace {

using namespace intro;
using namespace intro::fidelity;

// Runs the comparison from the command line and reports it. The options choose between two
// sources: pictures the program makes itself through run_ours, or a recorded stream read whole
// into memory and handed to run_stream. Both fill the same RunFigures, so the picture file, the
// per-frame lines and the summary are written by one path afterwards. The exit status is 2 for
// options that cannot be read, 1 for a file that cannot be read or written or a run that gave no
// frames, and 0 otherwise.
std::string mode_name(const FidelityOptions& o) {
    if (!o.ours)
        return "stream";
    switch (o.choice.picture) {
        case TerminalPicture::sixel:
            return "ours sixel";
        case TerminalPicture::kitty:
            return "ours kitty";
        default:
            break;
    }
    // Symbols are what is left once sixel and kitty have returned, so the colour depth and the
    // ASCII suffix appear in symbol names alone.
    const std::string ascii = o.choice.ascii_symbols ? " ascii" : "";
    switch (o.choice.colours) {
        case TerminalColours::colours_256:
            return "ours symbols 256" + ascii;
        case TerminalColours::colours_16:
            return "ours symbols 16" + ascii;
        default:
            return "ours symbols full" + ascii;
    }
}

void print_frame(const FrameFigure& f) {
    // The box counts cells from 0 and the line prints them from 1, so a picture in the top left
    // corner reads "at 1,1".
    std::printf("  frame %ld: PSNR %.2f dB, MSE %.1f, cells %dx%d at %d,%d%s\n", f.frame,
                f.closeness.psnr, f.closeness.mse, f.box.columns, f.box.rows, f.box.column + 1,
                f.box.row + 1, f.unknown_glyph_cells ? " (with glyphs of unknown shape)" : "");
}

// The two pictures side by side as a binary PPM.
bool write_picture(const std::string& path, const SubPixels& shown, const SubPixels& exact) {
    std::ofstream out(path, std::ios::binary);
    const int width = shown.width + exact.width;
    const int height = std::max(shown.height, exact.height);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    // PPM stores whole rows, so row y of the shown picture is followed at once by row y of the
    // exact one.
    for (int y = 0; y < height; ++y) {
        for (const SubPixels* p : {&shown, &exact}) {
            for (int x = 0; x < p->width; ++x) {
                // Black fills the rows below the end of the shorter picture, which keeps the rows
                // at the width the header promised.
                std::array<float, 3> rgb{0, 0, 0};
                if (y < p->height)
                    rgb = p->rgb[static_cast<std::size_t>(y) * p->width + x];
                // Rounding comes before the clamp to 0..255, so 254.6 is written as 255 and a
                // value outside the range cannot wrap round when it becomes a byte.
                for (const float v : rgb)
                    out.put(static_cast<char>(std::clamp(std::lround(v), 0L, 255L)));
            }
        }
    }
    // The stream buffers its output, so a failed write may show only when it is closed; the state
    // is tested after that.
    out.close();
    return !out.fail();
}

// The whole file at `path`: 0, or why it cannot be read (a folder, no permission, a read
// error) as an errno code.
int read_whole_file(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return errno;
    char buffer[65536];
    std::size_t got = 0;
    // Zero ends the loop both at the end of the file and on an error, so ferror must tell them
    // apart. An empty file is no error and leaves the bytes as they were.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    // errno is taken before fclose, which may change it. EIO stands in when errno is 0, so a
    // failed read cannot be returned as success.
    const int error = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    return error;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const ReadOptions read = read_fidelity_options(args);
    if (!read.ok) {
        std::fprintf(stderr, "terminal-fidelity: %s\n", read.error.c_str());
        return 2;
    }
    const FidelityOptions& o = read.options;
    if (o.help) {
        std::fputs(fidelity_help().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("%s\n", version_text("terminal-fidelity").c_str());
        return 0;
    }
    const RunSettings& run = o.settings.run;
    const std::vector<VideoState> frames = scene_frames(run.first, o.count);
    RunFigures figures;
    if (o.ours) {
        std::ofstream saved;
        // The file is opened before the run, so a path that cannot be written ends the program
        // before any picture is made.
        if (!o.save.empty()) {
            saved.open(o.save, std::ios::binary);
            if (!saved) {
                std::fprintf(stderr, "terminal-fidelity: cannot write %s\n", o.save.c_str());
                return 1;
            }
        }
        // The callback copies the bytes it is handed to the file; with no file open it does
        // nothing.
        figures = run_ours(o.choice, frames, run, [&](std::string_view bytes) {
            if (saved.is_open())
                saved.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        });
        if (saved.is_open()) {
            // A full disk shows only here: the bytes saved are not all of them.
            saved.close();
            if (saved.fail()) {
                std::fprintf(stderr, "terminal-fidelity: cannot write %s\n", o.save.c_str());
                return 1;
            }
        }
    } else {
        std::string bytes;
        if (const int error = read_whole_file(o.stream, bytes); error != 0) {
            std::fprintf(stderr, "terminal-fidelity: cannot read %s: %s\n", o.stream.c_str(),
                         std::strerror(error));
            return 1;
        }
        figures = run_stream(bytes, frames, o.settings);
    }
    // The picture is written before any figures are printed, so a failure here leaves standard
    // output empty.
    if (!o.picture.empty() && !write_picture(o.picture, figures.last_shown, figures.last_exact)) {
        std::fprintf(stderr, "terminal-fidelity: cannot write %s\n", o.picture.c_str());
        return 1;
    }
    if (o.per_frame)
        for (const FrameFigure& f : figures.frames)
            print_frame(f);
    // The summary's picture size is that of the last frame; with no frames an empty box avoids
    // calling back() on an empty vector.
    const CellBox box = figures.frames.empty() ? CellBox{} : figures.frames.back().box;
    // A kilobyte is 1000 bytes here: 250000 bytes over 10 pictures give 25.0. The test for zero
    // pictures avoids a division by zero.
    const double kilobytes = figures.pictures == 0 ? 0.0
                                                   : static_cast<double>(figures.bytes) / 1000.0 /
                                                         static_cast<double>(figures.pictures);
    // Each note starts with a comma because the notes follow "kB a frame" inside the summary's
    // brackets; with no notes the bracket closes directly.
    std::string notes;
    if (figures.unknown_glyph_cells > 0)
        notes += ", " + std::to_string(figures.unknown_glyph_cells) +
                 " cells of glyphs of unknown shape (a rough mix of their colours)";
    if (figures.counts.skipped_sequences > 0)
        notes += ", " + std::to_string(figures.counts.skipped_sequences) + " sequences skipped";
    if (figures.counts.kitty_unreadable > 0)
        notes +=
            ", " + std::to_string(figures.counts.kitty_unreadable) + " kitty commands not read";
    if (figures.counts.bad_bytes > 0)
        notes += ", " + std::to_string(figures.counts.bad_bytes) + " bad bytes";
    if (!o.ours)
        notes += ", each picture matched to the best frame near the expected one";
    std::printf(
        "%s %dx%d: %zu frames, PSNR %.2f dB, MSE %.1f (picture %dx%d cells, %.1f kB a "
        "frame%s)\n",
        mode_name(o).c_str(), run.columns, run.rows, figures.frames.size(), figures.mean_psnr,
        figures.mean_mse, box.columns, box.rows, kilobytes, notes.c_str());
    // A run that compared nothing still prints its summary but fails, so a script does not take it
    // for a result.
    return figures.frames.empty() ? 1 : 0;
}
