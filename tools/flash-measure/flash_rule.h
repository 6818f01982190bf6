// SPDX-License-Identifier: MIT
// Whether a picture flashes in a way that can harm, by the general and the red flash rules
// of WCAG 2.3.1 ("three flashes or below threshold"):
//   - a transition is a change of relative luminance by 0.1 or more where the darker state
//     is below 0.8 (general), or of the red measure, 320 * (R - G - B) of the linear
//     channels where R / (R + G + B) >= 0.8, by 20 or more (red);
//   - a flash is a pair of opposing transitions; more than three flashes in any one second
//     fail, but only where the flashing area together is 25 % or more of any 10 degree field
//     of view. With the picture filling a 1024x768 screen seen from the usual distance, such
//     a field is a third of its width by a third of its height.
// Each pixel's luminance (and red measure) is followed from one extreme to the next, so a
// change spread over several frames counts as one transition, as a fade does.
#pragma once

#include <cstdint>
#include <vector>

namespace intro {

struct FlashFigures {
    int general = 0;  // the most general flashes in any one second, over any field
    int red = 0;      // the same for red flashes
    bool passes() const { return general <= 3 && red <= 3; }
};

class FlashCounter {
  public:
    // Pictures of width x height pixels, frames_per_second of them a second.
    FlashCounter(int width, int height, int frames_per_second);

    // The next picture, as 8-bit red, green and blue (sRGB), row by row.
    void add(const std::vector<std::uint8_t>& rgb);

    const FlashFigures& figures() const { return figures_; }

  private:
    struct Follow {
        float extreme = 0;  // the value at the last turning point
        float now = 0;
        int direction = 0;  // +1 rising, -1 falling, 0 not yet known
    };
    // A pixel's new value: +1 or -1 when it completes a transition that way, else 0.
    static int follow(Follow& f, float value, float step, bool general);
    void count(std::vector<std::int8_t>& moves, std::vector<std::vector<int>>& history, int& most);

    int width_, height_, fps_;
    int field_w_, field_h_;
    long frame_ = 0;
    std::vector<Follow> luminance_, red_;
    // For each field (a grid of positions), the frames of its transitions, alternating, each
    // with the sign of its direction.
    std::vector<std::vector<int>> general_history_, red_history_;
    std::vector<std::int8_t> general_moves_, red_moves_;
    FlashFigures figures_;
};

}  // namespace intro
