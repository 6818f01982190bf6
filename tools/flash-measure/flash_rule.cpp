// SPDX-License-Identifier: MIT
#include "tools/flash-measure/flash_rule.h"

#include <algorithm>
#include <cmath>

namespace intro {

namespace {

constexpr float general_step = 0.1f;  // of relative luminance
constexpr float general_darker_below = 0.8f;
// Measured on a scale of 0 to 320, unlike luminance, which runs from 0 to 1; full red (255, 0, 0)
// gives 320.
constexpr float red_step = 20.0f;  // of the red measure
constexpr float saturated_red = 0.8f;
constexpr float flashing_share = 0.25f;  // of a field

// Undoes the sRGB curve, since both measures are defined on linear light. Values up to 10 take the
// straight part (10 / 255 = 0.039), 11 and above the power curve.
float linear(std::uint8_t c) {
    const float v = static_cast<float>(c) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

// A field is a third of each side rounded down, 106x66 for a 320x200 picture, and at least one
// pixel. The histories start empty and grow in count().
FlashCounter::FlashCounter(int width, int height, int frames_per_second)
    : width_(width),
      height_(height),
      fps_(frames_per_second),
      field_w_(std::max(1, width / 3)),
      field_h_(std::max(1, height / 3)),
      luminance_(static_cast<std::size_t>(width * height)),
      red_(static_cast<std::size_t>(width * height)),
      general_moves_(static_cast<std::size_t>(width * height)),
      red_moves_(static_cast<std::size_t>(width * height)) {}

// A reversal smaller than the step leaves the extreme where it was, so slow changes add up. After
// a rise to 0.50, a fall to 0.45 returns 0, and a further fall to 0.38 is measured from 0.50 and
// returns -1.
int FlashCounter::follow(Follow& f, float value, float step, bool general) {
    const float change = value - f.extreme;
    const int sign = change > 0 ? 1 : change < 0 ? -1 : 0;
    if (sign == 0)
        return 0;
    if (sign == f.direction) {
        f.extreme = value;  // further the same way: the turn comes later
        return 0;
    }
    // The darker end may be either the old extreme or the new value, depending on the direction.
    // The red rule has no such limit.
    const bool dark_enough = !general || std::min(value, f.extreme) < general_darker_below;
    if (std::fabs(change) < step || !dark_enough)
        return 0;
    f.direction = sign;
    f.extreme = value;
    return sign;
}

void FlashCounter::add(const std::vector<std::uint8_t>& rgb) {
    const std::size_t pixels = static_cast<std::size_t>(width_ * height_);
    for (std::size_t i = 0; i < pixels && 3 * i + 2 < rgb.size(); ++i) {
        const float r = linear(rgb[3 * i]);
        const float g = linear(rgb[3 * i + 1]);
        const float b = linear(rgb[3 * i + 2]);
        const float luminance = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        const float sum = r + g + b;
        const float red =
            sum > 0 && r / sum >= saturated_red ? 320.0f * std::max(0.0f, r - g - b) : 0;
        // The first picture only sets the starting extremes; there is nothing yet to compare it
        // with.
        if (frame_ == 0) {
            luminance_[i] = {luminance, luminance, 0};
            red_[i] = {red, red, 0};
            general_moves_[i] = red_moves_[i] = 0;
            continue;
        }
        general_moves_[i] =
            static_cast<std::int8_t>(follow(luminance_[i], luminance, general_step, true));
        red_moves_[i] = static_cast<std::int8_t>(follow(red_[i], red, red_step, false));
    }
    // Frame 0 must stay out of the histories: they store the frame number with a sign, and zero
    // can't carry one.
    if (frame_ > 0) {
        count(general_moves_, general_history_, figures_.general);
        count(red_moves_, red_history_, figures_.red);
    }
    ++frame_;
}

// The fields where a quarter of the pixels or more complete a transition the same way this
// frame: each such transition that turns the field's last one round is kept, and the most
// kept in the last second, halved, are its flashes.
void FlashCounter::count(std::vector<std::int8_t>& moves, std::vector<std::vector<int>>& history,
                         int& most) {
    // Summed areas of the rising and the falling pixels.
    const int w = width_ + 1;
    // The extra row and column of zeros let the sums at the top and left edges need no special
    // case.
    std::vector<int> up(static_cast<std::size_t>(w * (height_ + 1)));
    std::vector<int> down(up.size());
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const int m = moves[static_cast<std::size_t>(y * width_ + x)];
            const auto at = [w](int xx, int yy) { return static_cast<std::size_t>(yy * w + xx); };
            up[at(x + 1, y + 1)] = (m > 0) + up[at(x, y + 1)] + up[at(x + 1, y)] - up[at(x, y)];
            down[at(x + 1, y + 1)] =
                (m < 0) + down[at(x, y + 1)] + down[at(x + 1, y)] - down[at(x, y)];
        }
    }
    const auto area = [&](const std::vector<int>& s, int x, int y) {
        const auto at = [w](int xx, int yy) { return static_cast<std::size_t>(yy * w + xx); };
        return s[at(x + field_w_, y + field_h_)] - s[at(x, y + field_h_)] - s[at(x + field_w_, y)] +
               s[at(x, y)];
    };
    // Fields overlap, moving by about a quarter of their size. The minimum of 1 keeps the loops
    // advancing when a field is under 4 pixels wide or high.
    const int step_x = std::max(1, field_w_ / 4);
    const int step_y = std::max(1, field_h_ / 4);
    const int least = static_cast<int>(std::ceil(flashing_share * field_w_ * field_h_));
    std::size_t field = 0;
    for (int y = 0; y + field_h_ <= height_; y += step_y) {
        for (int x = 0; x + field_w_ <= width_; x += step_x, ++field) {
            // The grid is the same on each call, so an index always means the same field; the list
            // grows only on the first pass.
            if (history.size() <= field)
                history.resize(field + 1);
            std::vector<int>& kept = history[field];
            const int rising = area(up, x, y);
            const int falling = area(down, x, y);
            // When both directions reach the share in one frame, the larger area decides, and a
            // tie counts as rising.
            const int direction = rising >= least && rising >= falling ? 1
                                  : falling >= least                   ? -1
                                                                       : 0;
            if (direction == 0)
                continue;
            // The kept transitions alternate: the sign of the last is its frame's sign.
            const int last = kept.empty() ? 0 : (kept.back() > 0 ? 1 : -1);
            if (direction == last)
                continue;
            const int now = static_cast<int>(frame_);
            kept.push_back(direction * now);
            int in_a_second = 0;
            // Frame numbers grow along the list, so the walk back can stop at the first one
            // outside the last fps_ frames.
            for (auto it = kept.rbegin(); it != kept.rend() && std::abs(*it) > now - fps_; ++it)
                ++in_a_second;
            // Two opposing transitions make one flash and an odd one is dropped: 7 give 3, 8 give
            // 4.
            most = std::max(most, in_a_second / 2);
        }
    }
}

}  // namespace intro
