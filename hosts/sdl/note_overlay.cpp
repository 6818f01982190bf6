// SPDX-License-Identifier: MIT
#include "hosts/sdl/note_overlay.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "hosts/sdl/note_font.h"

namespace intro {

namespace {

// Keeps one note with its deadline and draws it from a cached texture. show() only records the
// text; the next draw() that finds it changed renders it through note_image and uploads the
// pixels, and later draws reuse them. The deadline and the times passed in must come from the same
// clock.
constexpr std::uint32_t ink_argb = 0xFFAAAAAAu;     // the text mode's light grey
constexpr std::uint32_t ground_argb = 0xC0000000u;  // black, a quarter of the picture through
constexpr int picture_rows = 240;                   // of the 4:3 picture, at scale 1
constexpr int inset = 4;                            // note pixels from the picture's corner

}  // namespace

NoteOverlay::~NoteOverlay() {
    release();
}

void NoteOverlay::show(std::string text, std::int64_t until_ns) {
    // Compared before the move below overwrites text_. An earlier change stays pending until
    // drawn, while repeating the same text only moves the deadline and keeps the texture.
    changed_ = changed_ || text != text_;
    text_ = std::move(text);
    until_ns_ = until_ns;
}

std::string NoteOverlay::shown(std::int64_t now_ns) const {
    return now_ns < until_ns_ ? text_ : std::string();
}

void NoteOverlay::draw(SDL_Renderer* renderer, const PictureRect& picture, std::int64_t now_ns) {
    if (now_ns >= until_ns_ || text_.empty() || picture.height <= 0)
        return;
    if (texture_ == nullptr || changed_) {
        release();
        const NoteImage image = note_image(text_);
        std::vector<std::uint32_t> pixels(image.ink.size());
        std::transform(image.ink.begin(), image.ink.end(), pixels.begin(),
                       [](std::uint8_t ink) { return ink != 0 ? ink_argb : ground_argb; });
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     image.width, image.height);
        // changed_ is not cleared and texture_ is null, so the next draw tries again.
        if (texture_ == nullptr)
            return;
        SDL_UpdateTexture(texture_, nullptr, pixels.data(),
                          image.width * static_cast<int>(sizeof(std::uint32_t)));
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        width_ = image.width;
        height_ = image.height;
        changed_ = false;
    }
    // A picture 720 rows high gives scale 3 and an inset of 12 pixels; below 240 rows the scale
    // stays 1.
    const int scale = std::max(1, picture.height / picture_rows);
    const SDL_Rect target{picture.x + inset * scale, picture.y + inset * scale, width_ * scale,
                          height_ * scale};
    SDL_RenderCopy(renderer, texture_, nullptr, &target);
}

void NoteOverlay::release() {
    if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
    // Null makes a second release harmless and has the next draw build a new texture.
    texture_ = nullptr;
}

}  // namespace intro
