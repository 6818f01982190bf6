// SPDX-License-Identifier: MIT
#include "hosts/sdl/gl_picture.h"

#include <cstdio>
#include <vector>

#include "platform/video_state.h"

namespace intro {

namespace {

// Draws the frame's texture into the window through a look's fragment shader, or lets the look
// draw itself, then blends a scaled note over the result. start has to succeed first; upload_frame
// and set_note fill the two textures, and draw shows them. A look's program is built at its first
// use and kept by name. The programs built here share this vertex shader and one quad of four
// corners, so draw_quad places a rectangle with two uniforms alone.
constexpr const char* vertex_shader = R"(#version 120
attribute vec2 corner;
uniform vec4 drawn_ndc;
uniform vec4 position_map;
varying vec2 position;
void main() {
    position = position_map.xy + corner * position_map.zw;
    gl_Position = vec4(mix(drawn_ndc.xy, drawn_ndc.zw, corner), 0.0, 1.0);
}
)";

constexpr const char* note_shader = R"(#version 120
uniform sampler2D frame;
varying vec2 position;
void main() {
    gl_FragColor = texture2D(frame, position);
}
)";

// build binds each program's `corner` input to this index, so the vertex pointer that start sets
// once serves them all.
constexpr GLuint corner_attribute = 0;
constexpr int picture_rows = 240;  // the note's pixels grow with the picture, from 320x240
constexpr int note_inset = 4;      // note pixels from the picture's corner
constexpr std::uint32_t note_ink = 0xFFAAAAAAu;     // the text mode's light grey
constexpr std::uint32_t note_ground = 0xC0000000u;  // black, a quarter of the picture through

// Lets a look set uniforms by name. The glUniform calls act on the program in use, so UseProgram
// with the same id has to come first. The location map is borrowed from the program's entry, so
// what is cached outlasts this object, which draw makes anew each time.
class ProgramUniforms : public LookUniforms {
  public:
    ProgramUniforms(const GlApi& gl, GLuint program, std::map<std::string, GLint>& locations)
        : gl_(gl), program_(program), locations_(locations) {}
    void set(const char* name, float x) override { gl_.Uniform1f(at(name), x); }
    void set(const char* name, float x, float y) override { gl_.Uniform2f(at(name), x, y); }
    void set(const char* name, float x, float y, float z) override {
        gl_.Uniform3f(at(name), x, y, z);
    }
    void set(const char* name, float x, float y, float z, float w) override {
        gl_.Uniform4f(at(name), x, y, z, w);
    }

  private:
    GLint at(const char* name) {
        const auto found = locations_.find(name);
        if (found != locations_.end())
            return found->second;
        const GLint location = gl_.GetUniformLocation(program_, name);
        // A name the linked shader does not use gives -1, which is cached too; OpenGL ignores a
        // set to that location.
        locations_.emplace(name, location);
        return location;
    }
    const GlApi& gl_;
    GLuint program_;
    std::map<std::string, GLint>& locations_;
};

}  // namespace

// Needs the context current. When it fails after the note's program is built, the objects made so
// far stay until release, which goes by note_program_ as well as started_.
bool GlPicture::start(std::string& why) {
    if (!load_gl_api(gl_)) {
        why = "OpenGL 2.0 is not there";
        return false;
    }
    std::string log;
    note_program_ = build(note_shader, log);
    if (note_program_ == 0) {
        why = "its shaders do not build: " + log;
        return false;
    }
    gl_.GenTextures(1, &frame_texture_);
    gl_.BindTexture(GL_TEXTURE_2D, frame_texture_);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // upload_frame only replaces texels, so the storage has to be allocated here at full size; it
    // is opaque black until a frame arrives.
    const std::vector<std::uint32_t> black(static_cast<std::size_t>(screen_width) * screen_height,
                                           0xFF000000u);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, screen_width, screen_height, 0, GL_BGRA,
                   GL_UNSIGNED_BYTE, black.data());
    gl_.GenTextures(1, &note_texture_);
    // Corners from 0 to 1 in the order a triangle strip takes them. draw_quad relies on this
    // buffer and pointer and sets neither again.
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    gl_.GenBuffers(1, &quad_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, quad_);
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    gl_.EnableVertexAttribArray(corner_attribute);
    gl_.VertexAttribPointer(corner_attribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // OpenGL keeps an error until it is asked for, so one question covers all the calls above.
    started_ = gl_.GetError() == GL_NO_ERROR;
    if (!started_)
        why = "its textures could not be made";
    return started_;
}

// Needs the context the objects were made in to be current. The ids go back to zero, so a second
// call returns at once.
void GlPicture::release() {
    if (!started_ && note_program_ == 0)
        return;
    for (auto& [name, program] : programs_)
        gl_.DeleteProgram(program.id);
    programs_.clear();
    if (note_program_ != 0)
        gl_.DeleteProgram(note_program_);
    if (frame_texture_ != 0)
        gl_.DeleteTextures(1, &frame_texture_);
    if (note_texture_ != 0)
        gl_.DeleteTextures(1, &note_texture_);
    if (quad_ != 0)
        gl_.DeleteBuffers(1, &quad_);
    note_program_ = frame_texture_ = note_texture_ = quad_ = 0;
    started_ = false;
}

// Links the fragment shader given with the shared vertex shader. On failure it deletes what it
// made, returns 0 and leaves the driver's message in `log`, cut to 1023 characters; on success the
// caller owns the program.
GLuint GlPicture::build(const std::string& fragment, std::string& log) {
    const auto compile = [&](GLenum kind, const char* source) -> GLuint {
        const GLuint shader = gl_.CreateShader(kind);
        gl_.ShaderSource(shader, 1, &source, nullptr);
        gl_.CompileShader(shader);
        GLint ok = GL_FALSE;
        gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok == GL_TRUE)
            return shader;
        char text[1024] = {};
        gl_.GetShaderInfoLog(shader, sizeof(text), nullptr, text);
        log = text;
        gl_.DeleteShader(shader);
        return 0;
    };
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_shader);
    if (vertex == 0)
        return 0;
    const GLuint fragment_id = compile(GL_FRAGMENT_SHADER, fragment.c_str());
    if (fragment_id == 0) {
        gl_.DeleteShader(vertex);
        return 0;
    }
    const GLuint program = gl_.CreateProgram();
    gl_.AttachShader(program, vertex);
    gl_.AttachShader(program, fragment_id);
    // The binding takes effect only at linking, so it has to come before LinkProgram.
    gl_.BindAttribLocation(program, corner_attribute, "corner");
    gl_.LinkProgram(program);
    // A shader still attached is only marked for deletion and goes when its program does.
    gl_.DeleteShader(vertex);
    gl_.DeleteShader(fragment_id);
    GLint ok = GL_FALSE;
    gl_.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[1024] = {};
        gl_.GetProgramInfoLog(program, sizeof(text), nullptr, text);
        log = text;
        gl_.DeleteProgram(program);
        return 0;
    }
    return program;
}

// Builds at the first request and finds by name afterwards, so two looks of one name would share a
// program. A failed name is remembered, which keeps draw from compiling and printing again at
// every frame. The pointer leads into programs_ and is void after release.
GlPicture::Program* GlPicture::program_for(const PictureLook& look) {
    const auto found = programs_.find(look.name);
    if (found != programs_.end())
        return &found->second;
    if (failed_.count(look.name) != 0)
        return nullptr;
    std::string log;
    const GLuint id = build(look.fragment_shader, log);
    if (id == 0) {
        std::fprintf(stderr, "intro: the %s look's shader does not build; sharp instead: %s\n",
                     look.name.c_str(), log.c_str());
        failed_[look.name] = true;
        return nullptr;
    }
    return &programs_.emplace(look.name, Program{id, {}}).first->second;
}

// Reads screen_width times screen_height pixels with no gap between rows.
void GlPicture::upload_frame(const std::uint32_t* pixels) {
    gl_.BindTexture(GL_TEXTURE_2D, frame_texture_);
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, screen_width, screen_height, GL_BGRA,
                      GL_UNSIGNED_BYTE, pixels);
}

// The size is kept even when it is empty, as draw goes by it: an empty note hides the last one and
// leaves its texture alone. `ink` has to hold width times height entries, since TexImage2D reads
// that many pixels.
void GlPicture::set_note(const NoteImage& note) {
    note_width_ = note.width;
    note_height_ = note.height;
    if (note.width <= 0 || note.height <= 0)
        return;
    std::vector<std::uint32_t> pixels(note.ink.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = note.ink[i] != 0 ? note_ink : note_ground;
    gl_.BindTexture(GL_TEXTURE_2D, note_texture_);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Nearest keeps the enlarged note's pixels hard-edged. OpenGL's default minifying filter would
    // also want mipmaps, which this texture has not.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, note.width, note.height, 0, GL_BGRA,
                   GL_UNSIGNED_BYTE, pixels.data());
}

// Window pixels count from the top left, so y is turned over for OpenGL: in a 640x480 window, x
// 160 becomes -0.5 and y 0 becomes 1. `drawn` may reach beyond `picture`: with the picture at x
// 100, 400 wide, and the quad at x 0, 600 wide, position runs from -0.25 to 1.25. The program has
// to be in use already.
void GlPicture::draw_quad(GLuint program, const PictureRect& drawn, const PictureRect& picture,
                          int width, int height) {
    const auto ndc_x = [&](int x) { return 2.0f * static_cast<float>(x) / width - 1.0f; };
    const auto ndc_y = [&](int y) { return 1.0f - 2.0f * static_cast<float>(y) / height; };
    gl_.Uniform4f(gl_.GetUniformLocation(program, "drawn_ndc"), ndc_x(drawn.x), ndc_y(drawn.y),
                  ndc_x(drawn.x + drawn.width), ndc_y(drawn.y + drawn.height));
    // position: 0..1 over the picture, from the quad's corners.
    const float pw = static_cast<float>(picture.width > 0 ? picture.width : 1);
    const float ph = static_cast<float>(picture.height > 0 ? picture.height : 1);
    gl_.Uniform4f(gl_.GetUniformLocation(program, "position_map"),
                  static_cast<float>(drawn.x - picture.x) / pw,
                  static_cast<float>(drawn.y - picture.y) / ph,
                  static_cast<float>(drawn.width) / pw, static_cast<float>(drawn.height) / ph);
    gl_.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GlPicture::draw(const PictureLook& look, LookFrame& frame, bool shown) {
    const int width = frame.output_width;
    const int height = frame.output_height;
    gl_.Viewport(0, 0, width, height);
    gl_.ClearColor(0, 0, 0, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    // An empty window stops here, before draw_quad would divide by its size.
    if (width <= 0 || height <= 0)
        return;
    // Worked out even when the picture is not shown, because the note is placed by it.
    frame.geometry = look.geometry
                         ? look.geometry(width, height)
                         : LookGeometry{picture_rect(width, height), picture_rect(width, height)};
    // A look's own draw may decline by returning false, and the shader path below then takes over.
    // The viewport is set again after it, as it may have changed it.
    if (shown && look.draw && look.draw(frame)) {
        gl_.Viewport(0, 0, width, height);
    } else if (shown) {
        Program* program = program_for(look);
        const PictureLook* drawn_look = &look;
        PictureLook fallback;
        if (program == nullptr) {
            // drawn_look points at this copy, so it is declared outside the block. The geometry is
            // taken from the sharp look too, to match its shader. If that does not build either,
            // the picture stays black.
            fallback = scaling_look(Scaling::sharp);
            program = program_for(fallback);
            drawn_look = &fallback;
            frame.geometry = fallback.geometry(width, height);
        }
        if (program != nullptr) {
            gl_.UseProgram(program->id);
            gl_.ActiveTexture(GL_TEXTURE0);
            gl_.BindTexture(GL_TEXTURE_2D, frame_texture_);
            const bool linear = drawn_look->linear_frame;
            // The filter belongs to the texture, not the program, so it is changed only when the
            // look wants another than the last one set.
            if (linear != linear_) {
                gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                  linear ? GL_LINEAR : GL_NEAREST);
                gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                                  linear ? GL_LINEAR : GL_NEAREST);
                linear_ = linear;
            }
            ProgramUniforms uniforms(gl_, program->id, program->locations);
            const LookGeometry& g = frame.geometry;
            gl_.Uniform1i(gl_.GetUniformLocation(program->id, "frame"), 0);
            uniforms.set("source_size", static_cast<float>(screen_width),
                         static_cast<float>(screen_height));
            uniforms.set("picture_size", static_cast<float>(g.picture.width),
                         static_cast<float>(g.picture.height));
            uniforms.set("output_size", static_cast<float>(width), static_cast<float>(height));
            if (drawn_look->uniforms)
                drawn_look->uniforms(uniforms, frame);
            draw_quad(program->id, g.drawn, g.picture, width, height);
        }
    }
    if (note_width_ > 0 && note_height_ > 0) {
        const PictureRect& picture = frame.geometry.picture;
        // Whole steps only: a picture 1080 rows high gives 1080 / 240 = 4, so the note sits 16
        // pixels in. Below 240 rows the division gives 0, and the note stays at its own size.
        const int scale = std::max(1, picture.height / picture_rows);
        const PictureRect note{picture.x + note_inset * scale, picture.y + note_inset * scale,
                               note_width_ * scale, note_height_ * scale};
        gl_.UseProgram(note_program_);
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.BindTexture(GL_TEXTURE_2D, note_texture_);
        gl_.Uniform1i(gl_.GetUniformLocation(note_program_, "frame"), 0);
        // Blending is on for the note alone; left on, it would mix the next frame's picture with
        // the cleared ground.
        gl_.Enable(GL_BLEND);
        gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        draw_quad(note_program_, note, note, width, height);
        gl_.Disable(GL_BLEND);
    }
}

}  // namespace intro
