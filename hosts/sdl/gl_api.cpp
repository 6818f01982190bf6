// SPDX-License-Identifier: MIT
#include "hosts/sdl/gl_api.h"

namespace intro {

namespace {

// Fills a GlApi's function pointers one name at a time and reports whether all of them were found.
// look_up casts the address SDL returns to the member's own pointer type, so the declaration in
// GlApi alone fixes each signature. A name that is not found leaves null in its member.
template <typename Function>
bool look_up(Function& function, const char* name) {
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

}  // namespace

bool load_gl_api(GlApi& gl) {
    bool all = true;
// The lookup stands before `&& all`, so a missing name does not cut short the later ones.
// INTRO_GL(Clear) becomes all = look_up(gl.Clear, "glClear") && all.
#define INTRO_GL(name) all = look_up(gl.name, "gl" #name) && all
    INTRO_GL(BindTexture);
    INTRO_GL(BlendFunc);
    INTRO_GL(Clear);
    INTRO_GL(ClearColor);
    INTRO_GL(DeleteTextures);
    INTRO_GL(Disable);
    INTRO_GL(DrawArrays);
    INTRO_GL(Enable);
    INTRO_GL(Finish);
    INTRO_GL(GenTextures);
    INTRO_GL(GetError);
    INTRO_GL(GetString);
    INTRO_GL(PixelStorei);
    INTRO_GL(ReadPixels);
    INTRO_GL(TexImage2D);
    INTRO_GL(TexParameteri);
    INTRO_GL(TexSubImage2D);
    INTRO_GL(Viewport);
    INTRO_GL(ActiveTexture);
    INTRO_GL(AttachShader);
    INTRO_GL(BindAttribLocation);
    INTRO_GL(BindBuffer);
    INTRO_GL(BufferData);
    INTRO_GL(CompileShader);
    INTRO_GL(CreateProgram);
    INTRO_GL(CreateShader);
    INTRO_GL(DeleteBuffers);
    INTRO_GL(DeleteProgram);
    INTRO_GL(DeleteShader);
    INTRO_GL(EnableVertexAttribArray);
    INTRO_GL(GenBuffers);
    INTRO_GL(GetProgramInfoLog);
    INTRO_GL(GetProgramiv);
    INTRO_GL(GetShaderInfoLog);
    INTRO_GL(GetShaderiv);
    INTRO_GL(GetUniformLocation);
    INTRO_GL(LinkProgram);
    INTRO_GL(ShaderSource);
    INTRO_GL(Uniform1f);
    INTRO_GL(Uniform1i);
    INTRO_GL(Uniform2f);
    INTRO_GL(Uniform3f);
    INTRO_GL(Uniform4f);
    INTRO_GL(UseProgram);
    INTRO_GL(VertexAttribPointer);
#undef INTRO_GL
    return all;
}

}  // namespace intro
