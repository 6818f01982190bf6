// SPDX-License-Identifier: MIT
// The VGA monitor's look, on the CPU: the reference every other picture of it is held to,
// and the one a capture writes, the same bytes on every build (whole numbers only, and
// tables made from them).
//
// What the glass did, in the order it is worked out, all in light (hosts/picture/
// light_levels.h), never in levels:
// - the beam: the 200 rows drawn twice, 400 scanlines down the picture. Across a line the
//   beam is a bump of light, (1 - (d/w)^2)^2 at a distance d from the line's centre, wider
//   for a brighter spot (w from `beam_dark` to `beam_bright` of a line's spacing), and
//   scaled so that a line gives the same light whatever its width. Along a line the colour
//   changes from one screen pixel to the next over `edge` of a pixel. Line 0 is centred on
//   a device row, so that at whole multiples every line falls on rows of its own;
// - the shadow mask: each device pixel passes its own phosphor's colour whole and the
//   others dimmed, in triads at a pitch that grows with the picture, scaled so that a flat
//   field gives its light back; light past full is cut;
// - the glow: a share of every spot's light scattered in the glass into its neighbours
//   (a binomial of radius `glow_radius` screen pixels, then bilinear), so that the fire and
//   the stars light the dark around them. It is a share, so a flat field keeps its light;
// - the curve back to levels.
// With the beam, mask and glow off, the look gives the crisp picture back to the byte.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/picture/look_choice.h"

namespace intro {

// The numbers of one look, as fractions of 65536 unless said otherwise.
struct CrtParameters {
    bool beam = true;  // off: flat lines and square pixel edges
    bool mask = true;
    bool glow = true;
    int beam_dark = 0;    // the beam's half-width for a black spot, in line spacings
    int beam_bright = 0;  // ... and for a spot at full light
    int edge = 0;         // how much of a screen pixel a colour change along a line takes
    int mask_dim = 0;     // what the mask passes of the other phosphors' colours
    int slot_dim = 0;     // full look: what it passes in the gaps between slots
    int glow_share = 0;   // the share of light the glass scatters
};

inline constexpr int glow_radius = 3;  // screen pixels

// The look's numbers at a level: crt_light or crt_full (others give crt_full's).
CrtParameters crt_parameters(ShownLook level);

// The mask's tile at a size: `width` x `height` device pixels, each with the red, green and
// blue gain in 4096ths (a flat field's mean is 4096 in each channel).
struct MaskTile {
    int width = 1;
    int height = 1;
    std::vector<std::uint16_t> gains;  // row by row, 3 a pixel
};
MaskTile crt_mask_tile(ShownLook level, int picture_width, const CrtParameters& parameters);

// The glow's light at each screen pixel, 320x200 of red, green and blue (0..65535), for
// `screen` and `palette_rgb` as render() takes them: what a shader of the look samples.
void crt_glow(const std::uint8_t* screen, const std::uint8_t* palette_rgb,
              std::vector<std::uint16_t>& glow);
// The same from the screen's colours, 320x200 of red, green and blue.
void crt_glow(const std::uint8_t* colours, std::vector<std::uint16_t>& glow);

// The look for one picture size; render() may be called for frame after frame. One object
// a thread: it keeps its working rows.
class CrtLook {
  public:
    CrtLook(int width, int height, ShownLook level);
    CrtLook(int width, int height, ShownLook level, const CrtParameters& parameters);

    int width() const { return width_; }
    int height() const { return height_; }

    // The 320x200 screen's indices with the 256 colours (768 bytes, 8-bit red, green, blue)
    // into width * height RGB pixels at `rgb`, row by row.
    void render(const std::uint8_t* screen, const std::uint8_t* palette_rgb, std::uint8_t* rgb);

    // Where each column and row of the picture takes its light from, for a shader to read
    // as two textures of unsigned whole numbers, so that it draws the same geometry:
    // per column 4 values: the screen column right of the beam's two (0..320; 0 and 320 have
    //   black beyond them) with the mask's column << 16, the weight of that right one in
    //   65536ths, the glow's left column and the weight of its right one;
    // per row 8 values: the screen rows of the nearest scanline and the next + 1 (0: none),
    //   their distances in 65536ths of a line spacing, the glow's two rows, the weight of
    //   the lower one and the mask's row.
    void plans(std::vector<std::uint32_t>& columns, std::vector<std::uint32_t>& rows) const;

  private:
    struct RowPlan {
        int line_row[2];  // the screen rows of the two nearest scanlines, -1 for none
        int beam_table[2];
        int distance[2];
        int glow_row[2];
        std::uint32_t glow_weight;  // of glow_row[1], in 65536ths
        int mask_row;
    };

    void plan_columns();
    void plan_rows();
    int beam_table_for(int distance, bool nearest);
    void horizontal_pass(const std::uint8_t* screen, const std::uint8_t* palette_rgb);

    int width_;
    int height_;
    CrtParameters parameters_;
    int mask_width_ = 1;
    // Per column: the padded screen column on the left of the two the beam blends, and the
    // weight of the right one; the same for the glow, unpadded.
    std::vector<int> beam_column_;
    std::vector<std::uint32_t> beam_weight_;
    std::vector<int> glow_column_;
    std::vector<std::uint32_t> glow_weight_;
    std::vector<RowPlan> rows_;
    // Per beam table, by brightness (light >> 8): the light a line gives at one distance,
    // in 16384ths of the spot's light.
    std::vector<std::uint16_t> beam_tables_;
    std::vector<int> beam_table_distance_;
    // The mask's rows widened to the picture, 3 gains a pixel.
    std::vector<std::uint16_t> mask_rows_;
    // Working rows: each screen row at the picture's width in light, the glow likewise, and
    // a row of zeros for a line past the screen.
    std::vector<std::uint16_t> lines_;
    std::vector<std::uint16_t> glows_;
    std::vector<std::uint16_t> zeros_;
    std::vector<std::uint32_t> light_;  // the screen's light, padded
    std::vector<std::uint16_t> glow_;   // the glow at the screen's pixels
};

}  // namespace intro
