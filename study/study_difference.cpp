// SPDX-License-Identifier: MIT
#include "study/study_difference.h"

namespace intro {

// Compares palette indices, not colours, so a pixel that only the palette recoloured stays
// unchanged. Owners are worked out once for the whole screen, from the machine's current frame
// alone.
DifferenceView difference_view(const StudyMachine& machine, const VideoState& before) {
    DifferenceView view;
    view.frame = machine.frame();
    const VideoState& now = machine.video();
    const PixelOwners owners = pixel_owners(machine.demo(), machine.scene());
    for (std::size_t at = 0; at < now.screen.size(); ++at) {
        if (now.screen[at] == before.screen[at]) {
            view.pixel[at] = difference_unchanged;
            continue;
        }
        ++view.changed;
        const std::optional<Layer>& owner = owners.owner[at];
        // A changed pixel that no layer claims is counted as erased too, which keeps changed equal
        // to erased plus the sum of by_layer.
        if (now.screen[at] == 0 || !owner) {
            view.pixel[at] = difference_erased;
            ++view.erased;
        } else {
            view.pixel[at] = static_cast<std::uint8_t>(*owner);
            ++view.by_layer[static_cast<std::size_t>(*owner)];
        }
    }
    for (std::size_t entry = 0; entry < 256; ++entry)
        for (std::size_t c = 0; c < 3; ++c)
            if (now.palette[entry * 3 + c] != before.palette[entry * 3 + c]) {
                // Counted once per entry, even when all three channels differ.
                ++view.palette_entries_changed;
                break;
            }
    return view;
}

}  // namespace intro
