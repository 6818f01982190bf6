// SPDX-License-Identifier: MIT
#include "capture/frame_painter.h"

#include "hosts/picture/crt_look.h"
#include "hosts/picture/sharp_scale.h"

namespace intro {

// Settles once, from the look and the output height, which of three ways draws the frames, and
// rgb() then follows that choice for each one. The CRT and the sharp scale need different values
// of the shown look, so at most one is set; with neither, the plain scaled frame is drawn.
FramePainter::FramePainter(FrameLayout layout) : layout_(layout) {
    const ShownLook shown = shown_look(layout.look, layout.height());
    if (shown == ShownLook::crt_full || shown == ShownLook::crt_light)
        crt_ = std::make_unique<CrtLook>(layout.width(), layout.height(), shown);
    // At whole multiples of the screen the sharp scale is the crisp picture itself.
    sharp_ = shown == ShownLook::sharp &&
             (layout.width() % screen_width != 0 || layout.height() % screen_height != 0);
}

// Defined here, where CrtLook is a complete type, as unique_ptr needs in order to delete it.
FramePainter::~FramePainter() = default;
FramePainter::FramePainter(FramePainter&&) noexcept = default;
FramePainter& FramePainter::operator=(FramePainter&&) noexcept = default;

void FramePainter::rgb(const std::uint8_t* screen, const PaletteRgb& palette,
                       std::vector<std::uint8_t>& out) {
    if (sharp_) {
        std::vector<std::uint8_t> screen_rgb;
        // A default layout is scale 1 without the aspect, which gives the source picture at the
        // screen's own size.
        frame_rgb(FrameLayout{}, screen, palette, screen_rgb);
        out =
            scale_sharp(screen_rgb, screen_width, screen_height, layout_.width(), layout_.height())
                .bytes;
        return;
    }
    if (crt_ == nullptr) {
        frame_rgb(layout_, screen, palette, out);
        return;
    }
    out.resize(static_cast<std::size_t>(layout_.width()) * layout_.height() * 3);
    crt_->render(screen, palette.data(), out.data());
}

void FramePainter::rgb(const VideoState& video, std::vector<std::uint8_t>& out) {
    rgb(video.screen.data(), display_palette_rgb(video), out);
}

}  // namespace intro
