// SPDX-License-Identifier: MIT
#include "capture/webp_preview.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>
#include <vector>

#include "capture/frame_image.h"
#include "capture/frame_painter.h"
#include "capture/output_file.h"

namespace intro {

namespace {

constexpr int frames_per_second = 35;

// Frame k (from 0) starts at k/35 s, in whole milliseconds: no rounding accumulates.
int timestamp_ms(long k) {
    return static_cast<int>(k * 1000 / frames_per_second);
}

}  // namespace

struct WebpPreview::Encoder {
    WebPAnimEncoder* anim = nullptr;
    WebPConfig config{};
    long frames = 0;
    std::unique_ptr<FramePainter> painter;  // the frames in the layout's look
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> rgba;
    ~Encoder() {
        if (anim != nullptr)
            WebPAnimEncoderDelete(anim);
    }
};

WebpPreview::WebpPreview(std::string path, FrameLayout layout)
    : path_(std::move(path)), layout_(layout), encoder_(new Encoder) {
    encoder_->painter = std::make_unique<FramePainter>(layout_);
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&encoder_->config))
        throw OutputError(path_, "the WebP encoder could not start");
    options.anim_params.loop_count = 0;  // for ever
    options.allow_mixed = 0;
    options.kmin = 35;  // a key frame at least every 35 frames, so a player can seek
    options.kmax = 70;
    encoder_->config.lossless = 1;
    encoder_->config.quality = 75;  // lossless: how hard it tries
    encoder_->config.method = 4;
    encoder_->anim = WebPAnimEncoderNew(layout_.width(), layout_.height(), &options);
    if (encoder_->anim == nullptr)
        throw OutputError(path_, "the WebP encoder could not start");
}

WebpPreview::~WebpPreview() = default;

void WebpPreview::add(const VideoState& video) {
    Encoder& e = *encoder_;
    e.painter->rgb(video, e.rgb);
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        throw OutputError(path_, "the WebP encoder could not take a frame");
    picture.use_argb = 1;
    picture.width = layout_.width();
    picture.height = layout_.height();
    const bool imported = WebPPictureImportRGB(&picture, e.rgb.data(), layout_.width() * 3) != 0;
    const bool added =
        imported && WebPAnimEncoderAdd(e.anim, &picture, timestamp_ms(e.frames), &e.config) != 0;
    WebPPictureFree(&picture);
    if (!added)
        throw OutputError(path_, "the WebP encoder failed on a frame");
    ++e.frames;
}

void WebpPreview::finish() {
    Encoder& e = *encoder_;
    // The end of the last frame, so that it lasts its 1/35 s too.
    WebPAnimEncoderAdd(e.anim, nullptr, timestamp_ms(e.frames), nullptr);
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(e.anim, &data))
        throw OutputError(path_, "the WebP encoder could not assemble the animation");
    try {
        OutputFile file(path_);
        file.write(data.bytes, data.size);
        file.publish();
    } catch (...) {
        WebPDataClear(&data);
        throw;
    }
    WebPDataClear(&data);
}

}  // namespace intro
