// SPDX-License-Identifier: MIT
// The host's short note over the picture (what a sound key did: "volume 70 %"), drawn by
// the renderer over the picture's top left corner for a moment after each present, never
// into the screen memory, so the intro's picture and every capture stay as they are. The
// note's pixels grow with the picture: one note pixel per pixel of the 320x240 picture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "hosts/sdl/picture_layout.h"

namespace intro {

class NoteOverlay {
  public:
    NoteOverlay() = default;
    ~NoteOverlay();
    NoteOverlay(const NoteOverlay&) = delete;
    NoteOverlay& operator=(const NoteOverlay&) = delete;

    // Shows `text` until `until_ns` (on the caller's clock).
    void show(std::string text, std::int64_t until_ns);
    // The note while it shows, else empty.
    std::string shown(std::int64_t now_ns) const;

    // Draws the note over the picture at `picture` while it shows.
    void draw(SDL_Renderer* renderer, const PictureRect& picture, std::int64_t now_ns);
    // Lets the note's texture go, before its renderer goes.
    void release();

  private:
    std::string text_;
    std::int64_t until_ns_ = 0;
    bool changed_ = false;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace intro
