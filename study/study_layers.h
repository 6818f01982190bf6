// SPDX-License-Identifier: MIT
// The effects' layers: which effect drew each pixel of the frame, and the frame shown with
// the drawing of some effects left out. The machine's state is only read: hiding a layer
// changes the picture shown, never what the machine computes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "demo/demo_state.h"
#include "demo/face_places.h"
#include "demo/scene_state.h"
#include "platform/video_state.h"

namespace intro {

enum class Layer : std::uint8_t { cube, heat, faces, stars, logos, scroller, pulse };
inline constexpr int layer_count = 7;

inline constexpr std::array<std::string_view, layer_count> layer_names{
    "cube", "heat", "faces", "stars", "logos", "scroller", "pulse"};

struct LayerSet {
    std::array<bool, layer_count> hidden{};
    bool is_hidden(Layer layer) const { return hidden[static_cast<std::size_t>(layer)]; }
    void toggle(Layer layer) {
        hidden[static_cast<std::size_t>(layer)] = !hidden[static_cast<std::size_t>(layer)];
    }
    bool all_shown() const {
        for (bool h : hidden)
            if (h)
                return false;
        return true;
    }
};

// Which effect's drawing each pixel of the screen shows (none for the black background).
// The cube is what its edges burnt into the fire this frame; the heat is the rest of the
// fire square; the others are told by the rows and colours each effect draws in, the stars
// by their places in the star table.
struct PixelOwners {
    std::array<std::optional<Layer>, screen_bytes> owner{};
};
PixelOwners pixel_owners(const Demo& demo, const SceneState& scene);
// The same for one pixel (none outside the screen).
std::optional<Layer> pixel_owner(const Demo& demo, const SceneState& scene, int x, int y);

// The frame as shown with the layers in `layers` left out: their pixels black, and the
// palette pulse's entries at the master palette's values when the pulse is hidden. With
// every layer shown it is the frame itself.
VideoState shown_frame(const Demo& demo, const SceneState& scene, const LayerSet& layers);

// The name the shown frame is saved under, in the window and the page alike: frame-NNNNNN.png
// as a capture names its frames, with the hidden layers' names when some are hidden
// ("frame-000700-without-cube-stars.png"), since that picture is no capture's.
std::string shown_frame_file_name(long frame, const LayerSet& layers);

}  // namespace intro
