// SPDX-License-Identifier: MIT
// The note over the picture: the font covers every note the sound keys show, and the
// overlay draws over the picture's corner while the note lasts, leaving the rest alone.
#include "hosts/sdl/note_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/sdl/note_font.h"
#include "sound/sound_controls.h"

namespace intro {
namespace {

// Cells are one glyph wide with a blank column between them. With a margin of 2 and glyphs 5 wide,
// cell 0 starts at x = 2 and cell 1 at x = 8. The index must lie within the note, or the reads
// leave its cells.
bool cell_has_ink(const NoteImage& image, std::size_t index) {
    const int left = note_margin + static_cast<int>(index) * (note_glyph_width + 1);
    for (int y = note_margin; y < note_margin + note_glyph_height; ++y)
        for (int x = left; x < left + note_glyph_width; ++x)
            if (image.ink[static_cast<std::size_t>(y * image.width + x)] != 0)
                return true;
    return false;
}

TEST(NoteFont, EveryCharacterOfEveryNoteIsDrawn) {
    for (const SpeakerVoice voice : {SpeakerVoice::speaker, SpeakerVoice::clean}) {
        for (int volume = 0; volume <= 100; volume += 5) {
            for (const bool muted : {false, true}) {
                for (const SoundControl control :
                     {SoundControl::mute, SoundControl::volume_down, SoundControl::volume_up,
                      SoundControl::switch_voice}) {
                    const std::string note = sound_note({voice, volume, muted}, control);
                    const NoteImage image = note_image(note);
                    // Six columns a character, less the gap after the last one, plus a margin of 2
                    // on both sides: "1" is 6 - 1 + 4 = 9 wide. ASSERT, because the cell checks
                    // below index `ink` by this size.
                    ASSERT_EQ(image.width, static_cast<int>(note.size()) * 6 - 1 + 4) << note;
                    ASSERT_EQ(image.height, 11);
                    // A character missing from the font would be blank and fail here; a space must
                    // be blank.
                    for (std::size_t i = 0; i < note.size(); ++i)
                        EXPECT_EQ(cell_has_ink(image, i), note[i] != ' ') << note << " at " << i;
                }
            }
        }
    }
}

TEST(NoteFont, GlyphsSitInTheirCellsAndUnknownCharactersAreBlank) {
    // The glyph covers x 2 to 6 and y 2 to 8, so its middle column is x = 4 and its foot, on row
    // 8, runs from 3 to 5.
    const NoteImage one = note_image("1");
    // "1": the column in the middle, a foot of three.
    EXPECT_EQ(one.ink[static_cast<std::size_t>(2 * one.width + 4)], 1);
    EXPECT_EQ(one.ink[static_cast<std::size_t>(8 * one.width + 3)], 1);
    EXPECT_EQ(one.ink[static_cast<std::size_t>(8 * one.width + 5)], 1);
    EXPECT_EQ(one.ink[static_cast<std::size_t>(8 * one.width + 2)], 0);
    // "\x80" is negative where char is signed, so it also tests a lookup below zero.
    const NoteImage unknown = note_image("A?\x80");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(cell_has_ink(unknown, i));
    // An empty note has no last gap to take off: the width is 4, not 3.
    EXPECT_EQ(note_image("").width, 2 * note_margin);
}

TEST(NoteOverlay, DrawsOverThePicturesCornerWhileItLasts) {
    // A software renderer draws into this surface, so the test needs no window and can read the
    // pixels from memory.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    const auto pixel = [&](int x, int y) {
        // The pitch is in bytes and a pixel has four, hence the division.
        return static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
    };
    const std::uint32_t blue = 0xFF0000AAu;
    const auto fill = [&] { SDL_FillRect(surface, nullptr, blue); };
    // The picture fills 640x480: each note pixel is 2x2, the note starts at (8, 8).
    const PictureRect picture = picture_rect(640, 480);

    NoteOverlay note;
    // The time is the first moment the note is gone: it shows at 999 and no longer at 1000.
    note.show("1", 1000);
    EXPECT_EQ(note.shown(999), "1");
    EXPECT_EQ(note.shown(1000), "");
    fill();
    note.draw(renderer, picture, 999);
    // The note's corner at 8 plus a margin of 2 note pixels, each 2 wide, gives 12. The stem of
    // the "1" is two note pixels further on, at 16.
    const int x0 = 8 + 2 * note_margin;
    const int y0 = 8 + 2 * note_margin;
    EXPECT_EQ(pixel(x0 + 2 * 2, y0), 0xFFAAAAAAu) << "the top of the 1";
    // The top left of the glyph's cell has no ink in a "1", so the ground shows there.
    const std::uint32_t ground = pixel(x0, y0);
    EXPECT_NE(ground, blue) << "the note's ground darkens the picture";
    // The low byte is the blue part, which must fall from 0xAA to less than half.
    EXPECT_LT(ground & 0xFFu, 0xAAu / 2);
    EXPECT_EQ(pixel(7, 7), blue);
    EXPECT_EQ(pixel(320, 240), blue);

    // A new text is drawn anew; after its time nothing is.
    note.show("muted", 2000);
    fill();
    // 1500 is past the first note's end, so this also shows that the second `show` replaced the
    // time.
    note.draw(renderer, picture, 1500);
    EXPECT_NE(pixel(x0, y0), blue);
    fill();
    note.draw(renderer, picture, 2000);
    EXPECT_EQ(pixel(x0, y0), blue);

    // The overlay lets go of what it holds while the renderer still exists; the surface goes last
    // because the renderer draws into it.
    note.release();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace intro
