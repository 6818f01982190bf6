// SPDX-License-Identifier: MIT
// The WebP preview of a build without libwebp: the capture refuses --preview before it runs,
// so this is reached only by a caller that did not ask.
#include "capture/output_file.h"
#include "capture/webp_preview.h"

namespace intro {

struct WebpPreview::Encoder {};

WebpPreview::WebpPreview(std::string path, FrameLayout layout)
    : path_(std::move(path)), layout_(layout) {
    throw OutputError(path_, "this build of intro-capture has no WebP encoder");
}
WebpPreview::~WebpPreview() = default;
void WebpPreview::add(const VideoState&) {}
void WebpPreview::finish() {}

}  // namespace intro
