// SPDX-License-Identifier: MIT
// The window's CRT look on the graphics card against the CPU reference, frame by frame and
// size by size: within 2/255 in every channel on 99.9 % of the pixels. Run on a virtual X
// display with Mesa's software OpenGL (crt_look_gl.sh), or on any display there is.
#include "hosts/sdl/crt_look_gl.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/program_flow.h"
#include "hosts/headless/headless_host.h"
#include "platform/video_state.h"

namespace intro {
namespace {

struct Framebuffer {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
};

class CrtLookGlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            skip_reason_ = std::string("no display: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("crt look", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (context_ == nullptr) {
            skip_reason_ = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
            return;
        }
        std::string error;
        look_ = CrtLookGl::create(false, error).release();
        ASSERT_NE(look_, nullptr) << error;
        // Frames of the scene: fire, faces and stars (300), and the logo and scroller (650).
        HeadlessOptions options;
        options.escape_after_frames = 650;
        HeadlessHost host(options);
        host.on_frame = [&](long frame, const VideoState& video) {
            if (frame == 300 || frame == 650)
                frames_.push_back(video);
        };
        run_program(host);
    }
    static void TearDownTestSuite() {
        delete look_;
        if (context_ != nullptr)
            SDL_GL_DeleteContext(context_);
        if (window_ != nullptr)
            SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    void SetUp() override {
        if (!skip_reason_.empty())
            GTEST_SKIP() << skip_reason_;
    }

    // The picture the shader draws at width x height, top row first, as RGB.
    // `again`: the picture handed over last, drawn again at this size.
    static std::vector<std::uint8_t> drawn(const VideoState& video, int width, int height,
                                           ShownLook level, const CrtParameters& parameters,
                                           bool again = false) {
        Framebuffer f{};
        f.GenFramebuffers =
            reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
        f.BindFramebuffer =
            reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        f.FramebufferTexture2D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(
            SDL_GL_GetProcAddress("glFramebufferTexture2D"));
        f.CheckFramebufferStatus = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(
            SDL_GL_GetProcAddress("glCheckFramebufferStatus"));
        f.DeleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(
            SDL_GL_GetProcAddress("glDeleteFramebuffers"));
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        GLuint framebuffer = 0;
        f.GenFramebuffers(1, &framebuffer);
        f.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        f.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        EXPECT_EQ(f.CheckFramebufferStatus(GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        const auto palette = display_palette(video);
        std::vector<std::uint32_t> pixels(screen_bytes);
        for (int i = 0; i < screen_bytes; ++i) {
            const std::uint8_t* colour = &palette[video.screen[i] * 3u];
            pixels[i] = 0xff000000u | std::uint32_t{colour[0]} << 16 |
                        std::uint32_t{colour[1]} << 8 | colour[2];
        }
        look_->draw(pixels.data(), GlRect{0, 0, width, height}, level, parameters, !again);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        f.BindFramebuffer(GL_FRAMEBUFFER, 0);
        f.DeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* from = &rgba[static_cast<std::size_t>(height - 1 - y) * width * 4];
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] = from[x * 4 + c];
        }
        return rgb;
    }

    static std::array<std::uint8_t, 768> display_palette(const VideoState& video) {
        std::array<std::uint8_t, 768> rgb{};
        for (std::size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = six_bit_to_eight(video.palette[i] & 63);
        return rgb;
    }

    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext context_ = nullptr;
    static inline CrtLookGl* look_ = nullptr;
    static inline std::vector<VideoState> frames_;
    static inline std::string skip_reason_;
};

struct Case {
    int width;
    int height;
    bool beam;
    bool mask;
    bool glow;
};

// How many of the pixels the shader drew lie more than 2 levels off the CPU reference's in
// some channel, and the most any is off.
struct Difference {
    std::size_t off = 0;
    std::size_t pixels = 0;
    int worst = 0;
};

Difference against_reference(const std::vector<std::uint8_t>& gpu, const VideoState& video,
                             int width, int height, ShownLook level,
                             const CrtParameters& parameters) {
    CrtLook cpu_look(width, height, level, parameters);
    std::vector<std::uint8_t> cpu(gpu.size());
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = six_bit_to_eight(video.palette[i] & 63);
    cpu_look.render(video.screen.data(), palette.data(), cpu.data());
    Difference d;
    d.pixels = cpu.size() / 3;
    for (std::size_t i = 0; i < cpu.size(); i += 3) {
        int pixel_worst = 0;
        for (int k = 0; k < 3; ++k)
            pixel_worst = std::max(pixel_worst, std::abs(cpu[i + k] - gpu[i + k]));
        d.worst = std::max(d.worst, pixel_worst);
        d.off += pixel_worst > 2 ? 1 : 0;
    }
    return d;
}

TEST_F(CrtLookGlTest, DrawsTheCpuReferencesPictureWithinTwoLevels) {
    const Case cases[] = {
        {1440, 1080, true, true, true},     // 1080p: the lighter look
        {1920, 1440, true, true, true},     // the full look
        {2880, 2160, true, true, true},     // 2160p: the mask at twice the pitch
        {1000, 900, true, true, true},      // an uneven window
        {1920, 1440, false, false, false},  // the curve alone: the crisp picture
        {1920, 1440, true, false, false},   // the beam alone
        {1920, 1440, false, false, true},   // the glow alone
    };
    for (const VideoState& video : frames_) {
        for (const Case& c : cases) {
            const ShownLook level = shown_look(LookChoice::crt, c.height);
            CrtParameters parameters = crt_parameters(level);
            parameters.beam = c.beam;
            parameters.mask = c.mask;
            parameters.glow = c.glow;
            const std::vector<std::uint8_t> gpu =
                drawn(video, c.width, c.height, level, parameters);
            const Difference d =
                against_reference(gpu, video, c.width, c.height, level, parameters);
            std::printf(
                "%dx%d beam %d mask %d glow %d: %zu of %zu pixels more than 2 off, worst %d\n",
                c.width, c.height, c.beam, c.mask, c.glow, d.off, d.pixels, d.worst);
            const std::size_t off = d.off;
            const std::size_t pixels = d.pixels;
            const int worst = d.worst;
            EXPECT_LE(off * 1000, pixels)
                << c.width << "x" << c.height << " beam " << c.beam << " mask " << c.mask
                << " glow " << c.glow << ": " << off << " of " << pixels << " off, worst " << worst;
        }
    }
}

// The window draws the picture it has at every refresh and hands over a new one only when
// the scene has one: the last picture drawn again at another size (the window resized) is
// that size's picture.
TEST_F(CrtLookGlTest, DrawsTheLastPictureAgainAtANewSize) {
    const VideoState& video = frames_.front();
    const ShownLook full = ShownLook::crt_full;
    drawn(video, 1920, 1440, full, crt_parameters(full));
    const ShownLook light = shown_look(LookChoice::crt, 1080);
    const std::vector<std::uint8_t> again =
        drawn(frames_.back(), 1440, 1080, light, crt_parameters(light), true);
    const Difference d = against_reference(again, video, 1440, 1080, light, crt_parameters(light));
    EXPECT_LE(d.off * 1000, d.pixels) << d.off << " off, worst " << d.worst;
}

}  // namespace
}  // namespace intro
