// SPDX-License-Identifier: MIT
// The picture drawn with OpenGL in the context current on the presenter's thread: the frame
// as a 320x200 texture, a program for each look, and the host's note over the picture.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hosts/sdl/gl_api.h"
#include "hosts/sdl/note_font.h"
#include "hosts/sdl/picture_look.h"

namespace intro {

class GlPicture {
  public:
    GlPicture() = default;
    ~GlPicture() { release(); }
    GlPicture(const GlPicture&) = delete;
    GlPicture& operator=(const GlPicture&) = delete;

    // In the current context: its calls, the frame's texture, the quad and the note's
    // program. False, with the reason, when OpenGL 2.0 with shaders is not there.
    bool start(std::string& why);
    // Deletes what start made, in the context it was made in.
    void release();

    // The frame as 0xAARRGGBB pixels, 320x200, rows of 320.
    void upload_frame(const std::uint32_t* pixels);
    // The note's picture (empty: none).
    void set_note(const NoteImage& note);

    // Waits for the drawing to be done (after a swap: for the swap to be taken).
    void finish() { gl_.Finish(); }
    // Clears the output to black and draws the frame (when `shown`) by `look`, then the note.
    // A look whose program does not build is drawn as sharp, and said once on stderr.
    void draw(const PictureLook& look, LookFrame& frame, bool shown);

  private:
    struct Program {
        GLuint id = 0;
        std::map<std::string, GLint> locations;
    };
    Program* program_for(const PictureLook& look);
    GLuint build(const std::string& fragment, std::string& log);
    void draw_quad(GLuint program, const PictureRect& drawn, const PictureRect& picture, int width,
                   int height);

    GlApi gl_;
    bool started_ = false;
    GLuint frame_texture_ = 0;
    GLuint note_texture_ = 0;
    GLuint quad_ = 0;
    std::map<std::string, Program> programs_;
    std::map<std::string, bool> failed_;  // looks whose program did not build
    GLuint note_program_ = 0;
    int note_width_ = 0;
    int note_height_ = 0;
    bool linear_ = true;
};

}  // namespace intro
