// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/fidelity_runs.h"

#include <algorithm>
#include <map>

#include "demo/program_flow.h"
#include "hosts/headless/headless_host.h"
#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/picture_stream.h"

namespace intro::fidelity {

namespace {

// Measures the pictures a terminal would show against the scene's exact frames, which come from a
// run of the program in a headless host. Both runs feed bytes to a screen model, reduce a box of
// its cells to sub-pixels and compare them with the exact frame on the same grid. For the host's
// own output the frame behind each picture is known; a captured stream is cut at marks and matched
// near the expected frame. The means are taken last, over the figures collected, and stay 0 when
// there are none.
void sum_up(RunFigures& figures) {
    if (figures.frames.empty())
        return;
    // The mean PSNR averages the frames' dB values, 30 and 40 giving 35; it is not the PSNR of the
    // mean error.
    double mse = 0;
    double psnr = 0;
    for (const FrameFigure& f : figures.frames) {
        mse += f.closeness.mse;
        psnr += f.closeness.psnr;
        figures.unknown_glyph_cells += f.unknown_glyph_cells;
    }
    figures.mean_mse = mse / static_cast<double>(figures.frames.size());
    figures.mean_psnr = psnr / static_cast<double>(figures.frames.size());
}

// A box given by the user wins; an empty screen falls back to all its cells, so there is always a
// box to measure.
CellBox box_of(const ScreenModel& screen, const RunSettings& settings) {
    if (settings.box)
        return *settings.box;
    return drawn_box(screen).value_or(CellBox{0, 0, screen.columns, screen.rows});
}

}  // namespace

std::vector<VideoState> scene_frames(long first, long count) {
    HeadlessOptions options;
    // The number of the last frame wanted: first 200 and count 35 give 234.
    options.escape_after_frames = first + count - 1;
    HeadlessHost host(options);
    std::vector<VideoState> frames;
    // A negative count would turn into a huge size in the cast, and reserve would throw.
    frames.reserve(static_cast<std::size_t>(std::max(count, 0L)));
    host.on_frame = [&](long frame, const VideoState& video) {
        if (frame >= first && frame < first + count)
            frames.push_back(video);
    };
    run_program(host);
    return frames;
}

// One stream and one screen serve all the frames, so a frame's bytes act on what the earlier ones
// left on the screen.
RunFigures run_ours(const OutputChoice& choice, const std::vector<VideoState>& frames,
                    const RunSettings& settings,
                    const std::function<void(std::string_view)>& written) {
    PictureStream stream(choice);
    ScreenModel screen(settings.columns, settings.rows, settings.cell_width, settings.cell_height);
    const TerminalSize size{settings.columns, settings.rows, settings.columns * settings.cell_width,
                            settings.rows * settings.cell_height};
    RunFigures figures;
    figures.pictures = static_cast<long>(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string bytes = stream.update(frames[i], size);
        figures.bytes += static_cast<long>(bytes.size());
        // An empty std::function throws when called, and the default argument is empty.
        if (written)
            written(bytes);
        feed(screen, bytes);
        // Symbol cells go where the host fits the picture, whether or not a cell that
        // shows the background was written; an image is where its pixels are.
        CellBox box = box_of(screen, settings);
        // The fitted place counts cells from 1 and CellBox from 0, hence the two subtractions.
        if (!settings.box && choice.picture == TerminalPicture::symbols) {
            const CellRect place = fit_picture(size);
            box = CellBox{place.left - 1, place.top - 1, place.columns, place.rows};
        }
        const ScreenReduction shown = reduce_screen(screen, box);
        SubPixels exact = exact_picture(frames[i], shown.picture.width, shown.picture.height);
        figures.frames.push_back(FrameFigure{settings.first + static_cast<long>(i), box,
                                             compare(shown.picture, exact),
                                             shown.unknown_glyph_cells});
        figures.last_shown = shown.picture;
        figures.last_exact = std::move(exact);
    }
    figures.counts = screen.counts;
    sum_up(figures);
    return figures;
}

RunFigures run_stream(std::string_view bytes, const std::vector<VideoState>& frames,
                      const StreamSettings& settings) {
    ScreenModel screen(settings.run.columns, settings.run.rows, settings.run.cell_width,
                       settings.run.cell_height);
    RunFigures figures;
    // With no frames last would be -1, and std::clamp needs its upper bound not below the lower
    // one.
    if (frames.empty())
        return figures;
    // The exact frames scaled to the box's grid, made once each.
    std::map<long, SubPixels> exact;
    int exact_width = -1;
    int exact_height = -1;
    // An index into frames, from 0; settings.run.first is added only when a figure is stored.
    long expected = 0;
    long drawings_seen = 0;
    const long last = static_cast<long>(frames.size()) - 1;
    // Every frame asked for was compared (or as many pictures as frames): the rest of the
    // stream is not read.
    const auto compared_all = [&] {
        // The second condition is needed because a match may lie before the expected frame, so
        // expected can stand still or go back and never pass last.
        return expected > last || figures.frames.size() >= frames.size();
    };
    const auto snapshot = [&] {
        // A mark with nothing drawn since the last one ends no frame.
        if (screen.counts.drawings == drawings_seen)
            return;
        drawings_seen = screen.counts.drawings;
        ++figures.pictures;
        if (compared_all())
            return;  // read (its bytes count), not compared
        const CellBox box = box_of(screen, settings.run);
        const ScreenReduction shown = reduce_screen(screen, box);
        if (shown.picture.width != exact_width || shown.picture.height != exact_height) {
            // The cached frames are scaled to one grid, so a box of another size makes them
            // useless.
            exact.clear();
            exact_width = shown.picture.width;
            exact_height = shown.picture.height;
        }
        // With 35 frames, expected 33 and window 2 the range is 31..34, the upper end held at the
        // last index.
        const long from = std::clamp(expected - settings.window, 0L, last);
        const long to = std::clamp(expected + settings.window, 0L, last);
        FrameFigure best;
        // Below any PSNR of 8-bit pictures, which is 0 dB at the worst, so the first comparison
        // replaces it and best.frame is a key in exact.
        best.closeness.psnr = -1;
        for (long k = from; k <= to; ++k) {
            auto found = exact.find(k);
            if (found == exact.end())
                found = exact
                            .emplace(k, exact_picture(frames[static_cast<std::size_t>(k)],
                                                      exact_width, exact_height))
                            .first;
            const Closeness c = compare(shown.picture, found->second);
            // Strictly greater, so among equal matches the earliest frame stays.
            if (c.psnr > best.closeness.psnr)
                best = FrameFigure{k, box, c, shown.unknown_glyph_cells};
        }
        // Frames before the window are not looked at again.
        figures.last_shown = shown.picture;
        // Must come before the frame number is added below, as the map is keyed by index.
        figures.last_exact = exact.at(best.frame);
        exact.erase(exact.begin(), exact.lower_bound(from));
        expected = best.frame + 1;
        best.frame += settings.run.first;
        figures.frames.push_back(best);
    };
    screen.on_mark = [&](ScreenMark mark) {
        if (mark == settings.mark)
            snapshot();
    };
    // In pieces, so that the reading stops soon after the last comparison.
    constexpr std::size_t piece = 64 * 1024;
    std::size_t read = 0;
    while (read < bytes.size() && !compared_all()) {
        const std::size_t length = std::min(piece, bytes.size() - read);
        feed(screen, bytes.substr(read, length));
        read += length;
    }
    screen.on_mark = nullptr;
    // The end of the stream closes a last picture with no mark after it; if nothing was drawn
    // since the last mark, this does nothing.
    snapshot();
    // The bytes read, for the size a picture takes.
    figures.bytes = static_cast<long>(read);
    figures.counts = screen.counts;
    sum_up(figures);
    return figures;
}

}  // namespace intro::fidelity
