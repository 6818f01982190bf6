// SPDX-License-Identifier: MIT
#include "hosts/sdl/crt_look_gl.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <string>

#include "hosts/picture/crt_look_shader.h"
#include "hosts/picture/light_levels.h"
#include "platform/video_state.h"

namespace intro {

// The functions past OpenGL 1.1, from the context.
struct CrtLookGl::Functions {
    // load_all fills these pointers from the current context, and create gives up if one is
    // missing, so the rest of the class calls them without checking.
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLGETSHADERIVPROC GetShaderiv;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
    PFNGLDELETESHADERPROC DeleteShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
    PFNGLDELETEPROGRAMPROC DeleteProgram;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
    PFNGLUNIFORM1IPROC Uniform1i;
    PFNGLUNIFORM1FPROC Uniform1f;
    PFNGLUNIFORM2FPROC Uniform2f;
    PFNGLUNIFORM4IPROC Uniform4i;
    PFNGLACTIVETEXTUREPROC ActiveTexture;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray;
    PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays;
    // OpenGL 1.1, taken the same way for one way on every platform.
    void(APIENTRY* GenTextures)(GLsizei, GLuint*);
    void(APIENTRY* DeleteTextures)(GLsizei, const GLuint*);
    void(APIENTRY* BindTexture)(GLenum, GLuint);
    void(APIENTRY* TexParameteri)(GLenum, GLenum, GLint);
    void(APIENTRY* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                               const void*);
    void(APIENTRY* TexSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                                  const void*);
    void(APIENTRY* PixelStorei)(GLenum, GLint);
    void(APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei);
    void(APIENTRY* DrawArrays)(GLenum, GLint, GLsizei);
};

namespace {

// Function is deduced from the member passed in, so the cast gives SDL's untyped pointer exactly
// that member's signature. False means the lookup found nothing.
template <typename Function>
bool load(Function& function, const char* name) {
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

// Stops at the first name that is missing and leaves the members after it unfilled, so the struct
// is fit for use only when this returns true. A function added to the struct needs its line here
// too.
bool load_all(CrtLookGl::Functions& f) {
    return load(f.CreateShader, "glCreateShader") && load(f.ShaderSource, "glShaderSource") &&
           load(f.CompileShader, "glCompileShader") && load(f.GetShaderiv, "glGetShaderiv") &&
           load(f.GetShaderInfoLog, "glGetShaderInfoLog") &&
           load(f.DeleteShader, "glDeleteShader") && load(f.CreateProgram, "glCreateProgram") &&
           load(f.AttachShader, "glAttachShader") && load(f.LinkProgram, "glLinkProgram") &&
           load(f.GetProgramiv, "glGetProgramiv") &&
           load(f.GetProgramInfoLog, "glGetProgramInfoLog") &&
           load(f.DeleteProgram, "glDeleteProgram") && load(f.UseProgram, "glUseProgram") &&
           load(f.GetUniformLocation, "glGetUniformLocation") && load(f.Uniform1i, "glUniform1i") &&
           load(f.Uniform1f, "glUniform1f") && load(f.Uniform2f, "glUniform2f") &&
           load(f.Uniform4i, "glUniform4i") && load(f.ActiveTexture, "glActiveTexture") &&
           load(f.GenVertexArrays, "glGenVertexArrays") &&
           load(f.BindVertexArray, "glBindVertexArray") &&
           load(f.DeleteVertexArrays, "glDeleteVertexArrays") &&
           load(f.GenTextures, "glGenTextures") && load(f.DeleteTextures, "glDeleteTextures") &&
           load(f.BindTexture, "glBindTexture") && load(f.TexParameteri, "glTexParameteri") &&
           load(f.TexImage2D, "glTexImage2D") && load(f.TexSubImage2D, "glTexSubImage2D") &&
           load(f.PixelStorei, "glPixelStorei") && load(f.Viewport, "glViewport") &&
           load(f.DrawArrays, "glDrawArrays");
}

// One triangle over the whole viewport, from the vertex's number alone.
constexpr const char* vertex_shader = R"glsl(
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)glsl";

// Gives a compiled shader that the caller must delete, or 0 with the driver's log in error. The
// failed shader is already deleted by then.
unsigned compile(const CrtLookGl::Functions& gl, GLenum kind, const char* version, const char* text,
                 std::string& error) {
    const GLuint shader = gl.CreateShader(kind);
    // GLSL wants the version line before everything else. Handing it over as a string of its own
    // lets one shader text serve both desktop GL and ES. The null lengths tell GL that both
    // strings end in a zero.
    const char* parts[] = {version, text};
    gl.ShaderSource(shader, 2, parts, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("the look's shader did not compile: ") + log;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Sets up whichever texture is bound on the active unit. Integer textures cannot be blended
// linearly, and GL's default minifying filter expects mipmaps, which are not uploaded here; with
// that default the texture would be incomplete and its texels could not be read.
void integer_texture_parameters(const CrtLookGl::Functions& gl) {
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Builds the program, the vertex array and the five textures in the context that is current, which
// the caller must see to. Returns null with the reason in error when a function is missing or a
// shader does not compile or link.
std::unique_ptr<CrtLookGl> CrtLookGl::create(bool es, std::string& error) {
    std::unique_ptr<CrtLookGl> look(new CrtLookGl);
    look->gl_ = std::make_unique<Functions>();
    Functions& gl = *look->gl_;
    if (!load_all(gl)) {
        error = "the OpenGL context lacks functions the look needs (OpenGL 3.3 or ES 3.0)";
        return nullptr;
    }
    const char* version = es ? "#version 300 es\n" : "#version 330 core\n";
    const unsigned vertex = compile(gl, GL_VERTEX_SHADER, version, vertex_shader, error);
    if (vertex == 0)
        return nullptr;
    const unsigned fragment =
        compile(gl, GL_FRAGMENT_SHADER, version, crt_look_fragment_shader, error);
    // Nothing owns the vertex shader yet, so it has to be deleted by hand on this way out.
    if (fragment == 0) {
        gl.DeleteShader(vertex);
        return nullptr;
    }
    look->program_ = gl.CreateProgram();
    gl.AttachShader(look->program_, vertex);
    gl.AttachShader(look->program_, fragment);
    gl.LinkProgram(look->program_);
    // A shader attached to a program is only marked by this and lives on until the program goes,
    // so both can be given up here whether the link worked or not.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(look->program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[2048] = {};
        gl.GetProgramInfoLog(look->program_, sizeof log, nullptr, log);
        error = std::string("the look's shader did not link: ") + log;
        // Dropping look runs its destructor, which deletes the program that did not link.
        return nullptr;
    }
    // The vertex shader reads no attributes, but a core profile refuses to draw without a vertex
    // array bound, so an empty one is kept.
    gl.GenVertexArrays(1, &look->vertex_array_);
    GLuint textures[5];
    gl.GenTextures(5, textures);
    look->screen_texture_ = textures[0];
    look->glow_texture_ = textures[1];
    look->mask_texture_ = textures[2];
    look->columns_texture_ = textures[3];
    look->rows_texture_ = textures[4];
    gl.BindTexture(GL_TEXTURE_2D, look->screen_texture_);
    integer_texture_parameters(gl);
    // Only storage, with no pixels yet: the size never changes, so draw can replace the contents
    // in place. Sixteen bits a channel hold the light values 0..65535 exactly.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16UI, screen_width, screen_height, 0, GL_RGBA_INTEGER,
                  GL_UNSIGNED_SHORT, nullptr);
    gl.BindTexture(GL_TEXTURE_2D, look->glow_texture_);
    integer_texture_parameters(gl);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16UI, screen_width, screen_height, 0, GL_RGBA_INTEGER,
                  GL_UNSIGNED_SHORT, nullptr);
    // These three get their storage in plan, since their sizes depend on the picture's.
    for (const GLuint texture :
         {look->mask_texture_, look->columns_texture_, look->rows_texture_}) {
        gl.BindTexture(GL_TEXTURE_2D, texture);
        integer_texture_parameters(gl);
    }
    // Uniform1i acts on the program in use, so this must come first. The unit numbers 0 to 4 must
    // match the order of the textures in draw_again; they are set once and stay with the program.
    gl.UseProgram(look->program_);
    gl.Uniform1i(gl.GetUniformLocation(look->program_, "u_light"), 0);
    gl.Uniform1i(gl.GetUniformLocation(look->program_, "u_glow"), 1);
    gl.Uniform1i(gl.GetUniformLocation(look->program_, "u_mask"), 2);
    gl.Uniform1i(gl.GetUniformLocation(look->program_, "u_columns"), 3);
    gl.Uniform1i(gl.GetUniformLocation(look->program_, "u_rows"), 4);
    return look;
}

// Deletes the GL objects only while a context is current, for without one the calls have nothing
// to act on. It must be the context they were made in, or one that shares with it. A zero
// program_, as forget leaves it, skips the deletes as well.
CrtLookGl::~CrtLookGl() {
    if (gl_ == nullptr || program_ == 0 || SDL_GL_GetCurrentContext() == nullptr)
        return;
    const GLuint textures[5] = {screen_texture_, glow_texture_, mask_texture_, columns_texture_,
                                rows_texture_};
    gl_->DeleteTextures(5, textures);
    gl_->DeleteVertexArrays(1, &vertex_array_);
    gl_->DeleteProgram(program_);
}

// Fills the mask, column and row textures for one look and size, and does nothing when both are
// the same as last time. It leaves units 2 to 4 bound to these textures.
void CrtLookGl::plan(ShownLook level, int width, int height, const CrtParameters& p) {
    // Every value that shapes the three textures belongs in this key, or a change to it would go
    // on showing the old ones. The glow's values are left out because draw_again sends its share
    // as a uniform at each draw.
    const std::vector<int> key = {
        static_cast<int>(level), width,  height,     p.beam,    p.mask, p.beam_dark,
        p.beam_bright,           p.edge, p.mask_dim, p.slot_dim};
    if (key == plan_key_)
        return;
    plan_key_ = key;
    const Functions& gl = *gl_;
    // The rows below are packed without padding, and other code in the context may have left
    // another alignment.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint16_t> texels;
    int tile_width = 1;
    int tile_height = 1;
    if (p.mask) {
        const MaskTile tile = crt_mask_tile(level, width, p);
        tile_width = tile.width;
        tile_height = tile.height;
        // The tile has three gains a texel and the texture four channels, so each triple gets a
        // zero after it: six gains become eight values, for two texels.
        for (std::size_t i = 0; i < tile.gains.size(); i += 3)
            texels.insert(texels.end(), {tile.gains[i], tile.gains[i + 1], tile.gains[i + 2], 0});
    } else {
        // No mask is a single texel with equal gains for the three colours, which fits the 1 x 1
        // tile size set above. draw_again sends no switch for the mask, so this texture alone
        // turns it off.
        texels = {4096, 4096, 4096, 0};
    }
    gl.ActiveTexture(GL_TEXTURE2);
    gl.BindTexture(GL_TEXTURE_2D, mask_texture_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16UI, tile_width, tile_height, 0, GL_RGBA_INTEGER,
                  GL_UNSIGNED_SHORT, texels.data());
    // The reference's own plan of the picture's columns and rows.
    const CrtLook reference(width, height, level, p);
    std::vector<std::uint32_t> columns;
    std::vector<std::uint32_t> rows;
    reference.plans(columns, rows);
    gl.ActiveTexture(GL_TEXTURE3);
    gl.BindTexture(GL_TEXTURE_2D, columns_texture_);
    // One texel of four values for each device column, so GL reads 4 * width values from columns;
    // for the rows below it is two texels each, 8 * height values. A picture of 1600 x 1200 takes
    // 6400 and 9600.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, width, 1, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT,
                  columns.data());
    gl.ActiveTexture(GL_TEXTURE4);
    gl.BindTexture(GL_TEXTURE_2D, rows_texture_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, 2, height, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT,
                  rows.data());
}

// Takes the level's standard parameters; the overload below takes them from the caller.
void CrtLookGl::draw(const std::uint8_t* screen, const std::uint8_t* palette_rgb,
                     const GlRect& rect, ShownLook level) {
    draw(screen, palette_rgb, rect, level, crt_parameters(level));
}

// Looks each screen byte up in the palette and hands full colours to the main draw. The palette
// has three bytes an entry, so it must reach past the highest index used: index 2 reads bytes 6 to
// 8.
void CrtLookGl::draw(const std::uint8_t* screen, const std::uint8_t* palette_rgb,
                     const GlRect& rect, ShownLook level, const CrtParameters& p) {
    pixels_.resize(static_cast<std::size_t>(screen_bytes));
    for (int i = 0; i < screen_bytes; ++i) {
        const std::uint8_t* colour = palette_rgb + screen[i] * 3u;
        // Packed as alpha, red, green, blue from the top byte down: 255, 128, 0 becomes
        // 0xffff8000.
        pixels_[i] = 0xff000000u | std::uint32_t{colour[0]} << 16 | std::uint32_t{colour[1]} << 8 |
                     colour[2];
    }
    draw(pixels_.data(), rect, level, p);
}

// Frees the object without a GL call: with program_ at zero the destructor returns at once. The
// object deletes itself, so a unique_ptr that holds it must release it first, and it must not be
// touched afterwards.
void CrtLookGl::forget() {
    program_ = 0;
    delete this;
}

// Turns a new picture into light and glow textures, then draws. With new_picture false the pixels
// are not read and the textures of the last picture are drawn again, so the first draw has to
// bring a new one.
void CrtLookGl::draw(const std::uint32_t* pixels, const GlRect& rect, ShownLook level,
                     const CrtParameters& p, bool new_picture) {
    const Functions& gl = *gl_;
    if (!new_picture) {
        draw_again(rect, level, p);
        return;
    }
    light_.resize(static_cast<std::size_t>(screen_bytes) * 4);
    colours_.resize(static_cast<std::size_t>(screen_bytes) * 3);
    for (int i = 0; i < screen_bytes; ++i) {
        const std::uint8_t colour[3] = {static_cast<std::uint8_t>(pixels[i] >> 16),
                                        static_cast<std::uint8_t>(pixels[i] >> 8),
                                        static_cast<std::uint8_t>(pixels[i])};
        for (int c = 0; c < 3; ++c) {
            // The shader gets light, not levels: level 128 becomes 12534 of 65535, about a fifth.
            // The levels are kept beside it because crt_glow starts from them.
            light_[i * 4u + c] = static_cast<std::uint16_t>(light_from_level(colour[c]));
            colours_[i * 3u + c] = colour[c];
        }
        light_[i * 4u + 3] = 0;
    }
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, screen_texture_);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, screen_width, screen_height, GL_RGBA_INTEGER,
                     GL_UNSIGNED_SHORT, light_.data());
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, glow_texture_);
    // Without glow this work is skipped and the texture keeps what it held, while draw_again sends
    // a glow share of 0. The glow is made only along with a new picture, so turning it on takes
    // one.
    if (p.glow) {
        crt_glow(colours_.data(), glow_);
        glow_rgba_.resize(static_cast<std::size_t>(screen_bytes) * 4);
        for (int i = 0; i < screen_bytes; ++i) {
            for (int c = 0; c < 3; ++c)
                glow_rgba_[i * 4u + c] = glow_[i * 3u + c];
            glow_rgba_[i * 4u + 3] = 0;
        }
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, screen_width, screen_height, GL_RGBA_INTEGER,
                         GL_UNSIGNED_SHORT, glow_rgba_.data());
    }
    draw_again(rect, level, p);
}

// Draws the textures as they stand into rect, which is all a change of size or look needs when the
// picture is the same.
void CrtLookGl::draw_again(const GlRect& rect, ShownLook level, const CrtParameters& p) {
    const Functions& gl = *gl_;
    // Before the loop below, because plan binds textures and changes the active unit when it
    // rebuilds them.
    plan(level, rect.width, rect.height, p);
    // Its textures on their units again: the program it shares the context with uses them.
    const GLuint textures[5] = {screen_texture_, glow_texture_, mask_texture_, columns_texture_,
                                rows_texture_};
    for (int unit = 0; unit < 5; ++unit) {
        gl.ActiveTexture(GL_TEXTURE0 + unit);
        gl.BindTexture(GL_TEXTURE_2D, textures[unit]);
    }
    gl.UseProgram(program_);
    // GL counts from the lower left corner, so the rectangle is given by its bottom edge, here and
    // for the viewport.
    gl.Uniform4i(gl.GetUniformLocation(program_, "u_rect"), rect.left, rect.bottom, rect.width,
                 rect.height);
    gl.Uniform1i(gl.GetUniformLocation(program_, "u_beam_on"), p.beam ? 1 : 0);
    gl.Uniform2f(gl.GetUniformLocation(program_, "u_beam"), static_cast<float>(p.beam_dark),
                 static_cast<float>(p.beam_bright));
    gl.Uniform1f(gl.GetUniformLocation(program_, "u_glow_share"),
                 p.glow ? static_cast<float>(p.glow_share) : 0.0f);
    // Clipping to the viewport is what keeps the picture inside rect, because the triangle reaches
    // beyond it.
    gl.Viewport(rect.left, rect.bottom, rect.width, rect.height);
    gl.BindVertexArray(vertex_array_);
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), which covers the square from -1
    // to 1.
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    // Only the vertex array and the active unit are put back. The program, the viewport and the
    // texture bindings stay as set here, so whoever draws next in this context must set its own.
    gl.BindVertexArray(0);
    gl.ActiveTexture(GL_TEXTURE0);
}

}  // namespace intro
