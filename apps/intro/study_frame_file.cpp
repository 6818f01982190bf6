// SPDX-License-Identifier: MIT
#include "apps/intro/study_frame_file.h"

#include <vector>

#include "capture/frame_image.h"
#include "capture/output_file.h"
#include "capture/png_writer.h"

namespace intro {

std::string save_shown_frame(const StudySession& session, const std::string& folder) {
    const std::string path =
        folder + "/" + shown_frame_file_name(session.machine().frame(), session.layers);
    save_frame_png(session.shown(), path);
    return path;
}

void save_frame_png(const VideoState& video, const std::string& path) {
    const FrameLayout layout{1, false};
    std::vector<std::uint8_t> indices;
    scale_indices(layout, video.screen.data(), indices);
    // Only to a file: the window waits for the save, and a pipe could keep it waiting.
    OutputFile file(path, OutputKinds::files_only);
    write_png_indexed(file, layout, indices, display_palette_rgb(video));
    file.publish();
}

}  // namespace intro
