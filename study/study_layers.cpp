// SPDX-License-Identifier: MIT
#include "study/study_layers.h"

#include <cstdio>

#include "demo/burn_edges.h"
#include "demo/fire_setup.h"
#include "demo/logo_slider.h"
#include "demo/palette_pulse.h"
#include "demo/scroller.h"
#include "demo/starfield.h"

namespace intro {

namespace {

// Works out which effect owns each pixel of the finished screen from its place, its colour index,
// a redrawn cube wire and the star table, then blackens the hidden layers' pixels in a copy of the
// frame. The colour ranges overlap, so a colour test decides only together with a place: index 210
// passes both the face and the logo test.
bool is_fire_colour(int c) {
    return c == 15 || (c >= 17 && c <= 30);
}
bool is_face_colour(int c) {
    return c == 31 || (c >= 208 && c <= 223);
}
bool is_logo_colour(int c) {
    return (c >= 192 && c <= 223) || (c >= 144 && c <= 159);
}
bool is_star_colour(int c) {
    // Each range runs from delay 1 to star_max_delay, which relies on the index rising with the
    // delay.
    return (c >= star_lower_colour(1) && c <= star_lower_colour(star_max_delay)) ||
           (c >= star_upper_colour(1) && c <= star_upper_colour(star_max_delay));
}
bool in_face(int x, int y) {
    if (y < face_y || y >= face_y + face_height)
        return false;
    return (x >= face_left_x && x < face_left_x + face_width) ||
           (x >= face_right_x && x < face_right_x + face_width);
}

// The cells the cube's edges burnt this frame: the wire drawn again from the projection
// the frame used, into an empty grid of the fire's bounds.
SceneState burnt_cells(const SceneState& scene) {
    SceneState wire;
    wire.vertex_count = scene.vertex_count;
    wire.triangle_count = scene.triangle_count;
    wire.triangle_table = scene.triangle_table;
    wire.screen_points = scene.screen_points;
    wire.heat_grid = scene.heat_grid;
    // The copied grid is wanted for its bounds only; left in place, the scene's own cells at
    // burnt_heat would pass for the cube's edges.
    std::fill(wire.heat_grid.elements.begin(), wire.heat_grid.elements.end(), std::int16_t{0});
    if (wire.heat_grid.exists && wire.screen_points.exists && wire.triangle_table.exists)
        burn_edges(wire);
    return wire;
}

}  // namespace

namespace {

// The owner of a drawn pixel of colour c at (x, y), stars aside.
std::optional<Layer> owner_by_place(int c, int x, int y, const SceneState& wire) {
    // The first match wins, so the order matters: above the scroller's rows, index 210 inside a
    // face goes to the faces, and elsewhere in the logo band to the logos. Callers rule out index
    // 0 first, because the scroller test takes any colour.
    if (x >= fire_left && x <= fire_right && y >= fire_top && y <= fire_bottom &&
        is_fire_colour(c)) {
        return wire.heat_grid.contains(x, y) && wire.heat_grid(x, y) == burnt_heat ? Layer::cube
                                                                                   : Layer::heat;
    }
    if (in_face(x, y) && is_face_colour(c))
        return Layer::faces;
    if (y >= scroller_row)
        return Layer::scroller;
    if (y <= logo_band_bottom && is_logo_colour(c))
        return Layer::logos;
    return std::nullopt;
}

// A star is two pixels in its own colours; where the logos' band meets the stars' rows, the
// star table tells them apart.
template <class OnStarPixel>
void for_each_star_pixel(const Demo& demo, OnStarPixel&& on_pixel) {
    const auto& screen = demo.kit.video.screen;
    // Stars are numbered from 1; entry 0 of the table is not read.
    for (int i = 1; i <= star_count; ++i) {
        const Star& star = demo.star_table[static_cast<std::size_t>(i)];
        for (int dy = 0; dy <= 1; ++dy) {
            const int x = star.x;
            const int y = star.y - dy;
            // Tested before the offset is formed, since an x beyond either edge would land on a
            // neighbouring row.
            if (x < 0 || x >= screen_width || y < 0 || y >= screen_height)
                continue;
            const std::size_t at = static_cast<std::size_t>(y * screen_width + x);
            // Where the star's place shows a colour that is not a star's, the pixel is left to its
            // owner by place. Two stars on one spot report it twice, so the callback must allow
            // repeats.
            if (is_star_colour(screen[at]))
                on_pixel(at);
        }
    }
}

}  // namespace

PixelOwners pixel_owners(const Demo& demo, const SceneState& scene) {
    PixelOwners owners;
    const auto& screen = demo.kit.video.screen;
    const SceneState wire = burnt_cells(scene);
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * screen_width + x);
            if (screen[at] != 0)
                owners.owner[at] = owner_by_place(screen[at], x, y, wire);
        }
    }
    // Runs last, so that a star overrides the owner its place suggested, such as the logos.
    for_each_star_pixel(demo, [&](std::size_t at) { owners.owner[at] = Layer::stars; });
    return owners;
}

std::optional<Layer> pixel_owner(const Demo& demo, const SceneState& scene, int x, int y) {
    if (x < 0 || x >= screen_width || y < 0 || y >= screen_height)
        return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(y * screen_width + x);
    bool star = false;
    for_each_star_pixel(demo, [&](std::size_t p) { star = star || p == at; });
    // Stars are settled before the place is asked, to give the same answer as pixel_owners.
    if (star)
        return Layer::stars;
    const int c = demo.kit.video.screen[at];
    if (c == 0)
        return std::nullopt;
    // The wire is redrawn for each such call, so pixel_owners is cheaper for many pixels.
    return owner_by_place(c, x, y, burnt_cells(scene));
}

VideoState shown_frame(const Demo& demo, const SceneState& scene, const LayerSet& layers) {
    VideoState shown = demo.kit.video;
    if (layers.all_shown())
        return shown;
    const PixelOwners owners = pixel_owners(demo, scene);
    for (std::size_t at = 0; at < shown.screen.size(); ++at) {
        const std::optional<Layer>& owner = owners.owner[at];
        // The pixel turns black; whatever lay beneath the hidden effect is not brought back.
        if (owner && layers.is_hidden(*owner))
            shown.screen[at] = 0;
    }
    // No pixel is ever owned by the pulse, so the loop above cannot hide it; its palette entries
    // are put back instead.
    if (layers.is_hidden(Layer::pulse)) {
        const auto master = demo.palette_image();
        for (int entry = dim_first_entry; entry <= dim_last_entry; ++entry)
            for (int channel = 0; channel < 3; ++channel) {
                const std::size_t at = static_cast<std::size_t>(entry * 3 + channel);
                shown.palette[at] = master[at];
            }
    }
    return shown;
}

std::string shown_frame_file_name(long frame, const LayerSet& layers) {
    char number[24];
    // Pads to six digits, so 700 becomes 000700; a longer number keeps all its digits.
    std::snprintf(number, sizeof number, "%06ld", frame);
    std::string name = std::string("frame-") + number;
    if (!layers.all_shown()) {
        name += "-without";
        // Names follow the order of Layer, not the order of hiding, so one set of layers gives one
        // file name.
        for (int i = 0; i < layer_count; ++i)
            if (layers.is_hidden(static_cast<Layer>(i)))
                name += "-" + std::string(layer_names[static_cast<std::size_t>(i)]);
    }
    return name + ".png";
}

}  // namespace intro
