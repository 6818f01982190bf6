// SPDX-License-Identifier: MIT
#include "hosts/terminal/chafa_picture.h"

#include <chafa.h>
#include <unistd.h>

namespace intro {

namespace {

constexpr int converter_threads = 2;

ChafaTermInfo* detect_term_info() {
    return chafa_term_db_detect(chafa_term_db_get_default(), environ);
}

ChafaCanvasMode canvas_mode(TerminalColours colours) {
    switch (colours) {
        case TerminalColours::colours_256:
            return CHAFA_CANVAS_MODE_INDEXED_240;  // the 16 first are the user's own theme
        case TerminalColours::colours_16:
            return CHAFA_CANVAS_MODE_INDEXED_16;
        default:
            return CHAFA_CANVAS_MODE_TRUECOLOR;
    }
}

ChafaPixelMode pixel_mode(TerminalPicture picture) {
    switch (picture) {
        case TerminalPicture::sixel:
            return CHAFA_PIXEL_MODE_SIXELS;
        case TerminalPicture::kitty:
            return CHAFA_PIXEL_MODE_KITTY;
        default:
            return CHAFA_PIXEL_MODE_SYMBOLS;
    }
}

}  // namespace

void read_terminal_database(TerminalFacts& facts) {
    ChafaTermInfo* info = detect_term_info();
    facts.known_sixel = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS) != 0;
    facts.known_kitty =
        chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1) != 0;
    facts.known_direct_colour =
        chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT) != 0;
    facts.known_256_colours =
        chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256) != 0;
    chafa_term_info_unref(info);
}

void rgb_frame(const VideoState& video, RgbFrame& out) {
    if (video.blanked) {
        out.fill(0);
        return;
    }
    std::array<std::uint8_t, palette_bytes> rgb{};
    for (int i = 0; i < palette_bytes; ++i)
        rgb[static_cast<std::size_t>(i)] =
            six_bit_to_eight(video.palette[static_cast<std::size_t>(i)] & 63);
    std::size_t at = 0;
    for (const std::uint8_t index : video.screen) {
        const std::size_t entry = static_cast<std::size_t>(index) * 3;
        out[at++] = rgb[entry];
        out[at++] = rgb[entry + 1];
        out[at++] = rgb[entry + 2];
    }
}

ChafaPicture::ChafaPicture(const OutputChoice& choice) : choice_(choice) {
    // Two threads keep 35 frames a second at 240x67 cells; more cost more CPU time in all
    // for little gain, on a machine the user may share (a server they reached by SSH).
    chafa_set_n_threads(converter_threads);
    term_info_ = detect_term_info();
    // A mode the user forces works whatever the database says of this terminal: the
    // sequences it lacks come from the converter's full set.
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    chafa_term_info_supplement(term_info_, fallback);
    chafa_term_info_unref(fallback);
}

ChafaPicture::~ChafaPicture() {
    if (canvas_ != nullptr)
        chafa_canvas_unref(canvas_);
    chafa_term_info_unref(term_info_);
}

void ChafaPicture::set_size(const CellRect& place, const CellPixels& cell) {
    if (canvas_ != nullptr && place.columns == place_.columns && place.rows == place_.rows &&
        cell.width == cell_.width && cell.height == cell_.height) {
        return;
    }
    if (canvas_ != nullptr)
        chafa_canvas_unref(canvas_);
    place_ = place;
    cell_ = cell;

    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, place.columns, place.rows);
    chafa_canvas_config_set_cell_geometry(config, cell.width, cell.height);
    chafa_canvas_config_set_pixel_mode(config, pixel_mode(choice_.picture));
    chafa_canvas_config_set_canvas_mode(config, canvas_mode(choice_.colours));
    // Blocks and spaces only: a scene of soft gradients and fire, no line art to trace.
    // Without UTF-8 only ASCII is left, whose shapes stand in for the blocks.
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(choice_.ascii_symbols ? CHAFA_SYMBOL_TAG_ASCII
                                                                    : CHAFA_SYMBOL_TAG_BLOCK |
                                                                          CHAFA_SYMBOL_TAG_SPACE));
    chafa_canvas_config_set_symbol_map(config, symbols);
    chafa_symbol_map_unref(symbols);
    canvas_ = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
}

std::string ChafaPicture::print(const RgbFrame& frame) {
    if (canvas_ == nullptr)
        return {};
    chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGB8, frame.data(), screen_width,
                                 screen_height, screen_width * 3);
    GString* printed = chafa_canvas_print(canvas_, term_info_);
    std::string out(printed->str, printed->len);
    g_string_free(printed, TRUE);
    return out;
}

}  // namespace intro
