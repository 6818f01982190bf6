// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/kitty_graphics.h"

#include <algorithm>
#include <optional>

#include "apps/terminal-fidelity/kitty_data.h"
#include "apps/terminal-fidelity/screen_edits.h"

namespace intro::fidelity {

namespace {

// The most placements and animation frames kept, and the most cells a placement spans.
constexpr std::size_t most_placements = 4096;
// This counts later_frames alone, so an image holds up to 65 frames with its first picture.
constexpr std::size_t most_frames = 64;
constexpr int most_cells = 10000;

// The meaning of a key depends on the action. For a placement x, y, w and h choose the part of the
// image and c and r its size in cells. For a=f, x and y are where the pixels go, r the frame
// edited and c the frame copied. For a=c, r is the source frame and c the target. For a=a, c is
// the frame to show.
struct Keys {
    char action = 't';
    int format = 32;
    char medium = 'd';
    char compression = 0;
    bool more = false;
    std::uint32_t image = 0;
    std::uint32_t placement = 0;
    int width = 0;   // s
    int height = 0;  // v
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int c = 0;
    int r = 0;
    int source_x = 0;  // X, Y: a=c's source corner
    int source_y = 0;
    bool keep_cursor = false;  // C=1
    char deletion = 'a';
};

// Splits the text at commas into items of one letter, '=' and a value. A key given twice keeps its
// last value, and an unknown key changes nothing. For example "a=T,f=100,i=7" gives action 'T',
// format 100 and image 7, with the defaults elsewhere.
Keys keys_of(std::string_view text) {
    Keys k;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view item = text.substr(at, end - at);
        at = end + 1;
        // An item such as "a=" is dropped here, so value[0] below can be read without a check and
        // the default stays.
        if (item.size() < 3 || item[1] != '=')
            continue;
        const char key = item[0];
        const std::string_view value = item.substr(2);
        long number = 0;
        for (const char c : value) {
            if (c < '0' || c > '9')
                break;
            // The cap of 1073741824 fits an int, which the cast below needs. Reading stops at the
            // first character that is no digit: "12ab" gives 12 and "-5" gives 0.
            number = std::min(number * 10 + (c - '0'), 1L << 30);
        }
        const int n = static_cast<int>(number);
        switch (key) {
            case 'a':
                k.action = value[0];
                break;
            case 'f':
                k.format = n;
                break;
            case 't':
                k.medium = value[0];
                break;
            case 'o':
                k.compression = value[0];
                break;
            case 'm':
                k.more = n == 1;
                break;
            case 'i':
                k.image = static_cast<std::uint32_t>(number);
                break;
            case 'p':
                k.placement = static_cast<std::uint32_t>(number);
                break;
            case 's':
                k.width = n;
                break;
            case 'v':
                k.height = n;
                break;
            case 'x':
                k.x = n;
                break;
            case 'y':
                k.y = n;
                break;
            case 'w':
                k.w = n;
                break;
            case 'h':
                k.h = n;
                break;
            case 'c':
                k.c = n;
                break;
            case 'r':
                k.r = n;
                break;
            case 'C':
                k.keep_cursor = n == 1;
                break;
            case 'd':
                k.deletion = value[0];
                break;
            default:
                break;
        }
    }
    return k;
}

KittyData data_of(const Keys& k) {
    return KittyData{k.format, k.medium, k.compression, k.width, k.height};
}

// Puts an image that is already stored at the cursor; a number with no image behind it does
// nothing. The source rectangle is settled first, because the size in cells is worked out from it
// when c or r is absent.
void place(ScreenModel& s, const Keys& k) {
    const auto found = s.kitty_images.find(k.image);
    if (found == s.kitty_images.end())
        return;
    ++s.counts.drawings;
    const KittyImage& image = found->second;
    KittyPlacement p;
    p.image = k.image;
    p.placement = k.placement;
    p.column = s.column;
    p.row = s.row;
    // With the corner held inside the image, the width and height left over cannot fall below
    // zero. In an image 100 wide, x=500 gives a corner at 100 and a width of 0, which
    // compose_images passes over.
    p.source_x = std::clamp(k.x, 0, image.width);
    p.source_y = std::clamp(k.y, 0, image.height);
    p.source_width = k.w > 0 ? std::min(k.w, image.width - p.source_x) : image.width - p.source_x;
    p.source_height =
        k.h > 0 ? std::min(k.h, image.height - p.source_y) : image.height - p.source_y;
    // Without c, the width is rounded up to whole cells: 100 pixels at 8 a cell is (100 + 7) / 8 =
    // 13 columns. The rows follow the same rule.
    p.columns =
        k.c > 0 ? std::min(k.c, most_cells) : (p.source_width + s.cell_width - 1) / s.cell_width;
    p.rows =
        k.r > 0 ? std::min(k.r, most_cells) : (p.source_height + s.cell_height - 1) / s.cell_height;
    // A placement of the same image and placement number moves that placement.
    if (k.placement != 0) {
        // Number 0 means none was given, so unnumbered placements of one image can stand side by
        // side.
        std::erase_if(s.kitty_placements, [&](const KittyPlacement& old) {
            return old.image == k.image && old.placement == k.placement;
        });
    }
    // One that a new placement hides whole is gone from sight.
    std::erase_if(s.kitty_placements, [&](const KittyPlacement& old) {
        // Compares the cell boxes. A new placement at column 2, 10 wide, ends at 12: an old one
        // from 4 to 12 can go, one from 4 to 13 stays. The rows must fit as well.
        return old.column >= p.column && old.row >= p.row &&
               old.column + old.columns <= p.column + p.columns &&
               old.row + old.rows <= p.row + p.rows;
    });
    // The list runs from oldest to newest and compose_images paints it in that order, so the front
    // is the oldest and the one added at the back lies on top.
    if (s.kitty_placements.size() >= most_placements)
        s.kitty_placements.erase(s.kitty_placements.begin());
    s.kitty_placements.push_back(p);
    // The cursor ends just right of the picture on its last row: 10x4 cells placed at column 5,
    // row 3 leave it at column 15, row 6. move_cursor keeps it on the screen and nothing scrolls.
    if (!k.keep_cursor)
        move_cursor(s, p.column + p.columns, p.row + std::max(p.rows, 1) - 1);
}

// Frame 1 is the image's own pixels and frame 2 is later_frames[0]; 0 or a number past the end
// gives null. The pointer reaches into the image, so adding a later frame can leave it dangling.
std::vector<Rgb>* frame_of(KittyImage& image, int number) {
    if (number == 1)
        return &image.pixels;
    if (number >= 2 && static_cast<std::size_t>(number - 2) < image.later_frames.size())
        return &image.later_frames[static_cast<std::size_t>(number - 2)];
    return nullptr;
}

// Copies width x height pixels from (from_x, from_y) of `source` (source_width wide) to
// (to_x, to_y) of the image's frame `to`, within both.
void paste(const KittyImage& image, std::vector<Rgb>& to, int to_x, int to_y,
           const std::vector<Rgb>& source, int source_width, int source_height, int from_x,
           int from_y, int width, int height) {
    // The trimming below looks only at the right and bottom edges, so a start left of or above a
    // picture has to be refused here.
    if (to_x < 0 || to_y < 0 || from_x < 0 || from_y < 0)
        return;
    // Pixels 20 wide pasted at x=90 of an image 100 wide are cut to 10. A start past an edge makes
    // the result zero or negative, and the loops then copy nothing.
    width = std::min({width, source_width - from_x, image.width - to_x});
    height = std::min({height, source_height - from_y, image.height - to_y});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            to[static_cast<std::size_t>(to_y + y) * image.width + to_x + x] =
                source[static_cast<std::size_t>(from_y + y) * source_width + from_x + x];
}

// a=f: the command's pixels over frame r at x, y; without r, a new frame (a copy of frame
// c, or black) with the pixels on it.
bool edit_frame(ScreenModel& s, const Keys& k, const std::optional<KittyImage>& patch) {
    const auto found = s.kitty_images.find(k.image);
    if (found == s.kitty_images.end())
        return false;
    KittyImage& image = found->second;
    std::vector<Rgb>* target = nullptr;
    // When r is given, c is ignored and the frame has to exist already.
    if (k.r != 0) {
        target = frame_of(image, k.r);
    } else if (image.later_frames.size() < most_frames) {
        const std::vector<Rgb>* base = frame_of(image, k.c);
        // The copy is complete before later_frames grows, so it does not matter that growing may
        // move the frame that base points to. Each new frame has as many pixels as the first,
        // which paste relies on when it indexes by the image's width.
        image.later_frames.push_back(base ? *base : std::vector<Rgb>(image.pixels.size(), Rgb{}));
        target = &image.later_frames.back();
    }
    // Reached with null when r names no frame or when the image already has its full number of
    // later frames; nothing has been changed by then.
    if (!target)
        return false;
    if (patch)
        paste(image, *target, k.x, k.y, patch->pixels, patch->width, patch->height, 0, 0,
              patch->width, patch->height);
    return true;
}

// a=c: a rectangle of frame r (at X, Y) copied onto frame c (at x, y).
bool compose_frames(ScreenModel& s, const Keys& k) {
    const auto found = s.kitty_images.find(k.image);
    if (found == s.kitty_images.end())
        return false;
    KittyImage& image = found->second;
    const std::vector<Rgb>* source = frame_of(image, k.r);
    std::vector<Rgb>* target = frame_of(image, k.c);
    if (!source || !target)
        return false;
    const std::vector<Rgb> from = *source;  // the two may be one frame
    // A missing w or h stands for the whole frame, and paste trims it: from X=30 in a frame 100
    // wide at most 70 columns are copied.
    paste(image, *target, k.x, k.y, from, image.width, image.height, k.source_x, k.source_y,
          k.w > 0 ? k.w : image.width, k.h > 0 ? k.h : image.height);
    return true;
}

// The small letters take away placements and keep the image for later use; the capitals drop the
// stored image data too. Any other letter is counted as skipped.
void remove_placements(ScreenModel& s, const Keys& k) {
    const char d = k.deletion;
    ++s.counts.drawings;
    if (d == 'a' || d == 'A') {
        s.kitty_placements.clear();
        if (d == 'A')
            s.kitty_images.clear();
    } else if (d == 'i' || d == 'I') {
        std::erase_if(s.kitty_placements, [&](const KittyPlacement& p) {
            // Without a placement number every placement of the image goes, with one only that
            // placement.
            return p.image == k.image && (k.placement == 0 || p.placement == k.placement);
        });
        if (d == 'I')
            s.kitty_images.erase(k.image);
    } else {
        ++s.counts.skipped_sequences;
    }
}

// Carries out one complete command, with its chunks already joined. Data that cannot be read, or a
// frame that is not there, adds to kitty_unreadable and leaves images and placements as they were.
void run(ScreenModel& s, const Keys& k, const std::string& payload) {
    switch (k.action) {
        case 't':
        case 'T': {
            // Decoding comes before anything is removed, so unreadable data leaves the earlier
            // image and its placements in view.
            std::optional<KittyImage> image = decode_kitty_pixels(data_of(k), payload);
            if (!image) {
                ++s.counts.kitty_unreadable;
                return;
            }
            // An image sent again under its number replaces the old one and its placements.
            std::erase_if(s.kitty_placements,
                          [&](const KittyPlacement& p) { return p.image == k.image; });
            s.kitty_images[k.image] = std::move(*image);
            // place looks the image up by its number, so it must be stored first.
            if (k.action == 'T')
                place(s, k);
            break;
        }
        case 'p':
            place(s, k);
            break;
        case 'f': {
            // No payload is not an error here: the command may just add a frame. Only a payload
            // that fails to decode is.
            const std::optional<KittyImage> patch =
                payload.empty() ? std::nullopt : decode_kitty_pixels(data_of(k), payload);
            if ((!payload.empty() && !patch) || !edit_frame(s, k, patch)) {
                ++s.counts.kitty_unreadable;
                return;
            }
            ++s.counts.drawings;
            break;
        }
        case 'c':
            if (!compose_frames(s, k)) {
                ++s.counts.kitty_unreadable;
                return;
            }
            ++s.counts.drawings;
            break;
        case 'a': {
            // Of an animation's controls only the frame shown changes a still picture.
            const auto found = s.kitty_images.find(k.image);
            // Checking that the frame exists keeps `shown` valid, since compose_images indexes
            // later_frames with it unchecked.
            if (found != s.kitty_images.end() && k.c > 0 && frame_of(found->second, k.c)) {
                found->second.shown = k.c;
                ++s.counts.drawings;
            }
            break;
        }
        case 'd':
            remove_placements(s, k);
            break;
        default:
            ++s.counts.skipped_sequences;
    }
}

}  // namespace

// Runs a command at once when it is whole, and otherwise gathers chunks in the model until the
// last one. A non-empty kitty_first_keys is the sign that chunks are being gathered; `more` needs
// an m=1 in the keys, so the text stored is never empty.
void kitty_command(ScreenModel& s, std::string_view command) {
    ++s.counts.kitty_commands;
    const std::size_t semicolon = command.find(';');
    const std::string_view keys = command.substr(0, semicolon);
    const std::string_view payload =
        semicolon == std::string_view::npos ? std::string_view{} : command.substr(semicolon + 1);
    const Keys these = keys_of(keys);
    // Chunks: the first one's keys hold for the whole image; the last has m=0.
    const bool continuing = !s.kitty_first_keys.empty();
    if (!continuing && !these.more) {
        run(s, these, std::string(payload));
        return;
    }
    if (!continuing)
        s.kitty_first_keys = std::string(keys);
    // The limit is on the base64 text gathered so far. Dropping the keys along with the data ends
    // the transfer, so the next command is read as a new one.
    if (s.kitty_chunks.size() + payload.size() > largest_kitty_data) {
        ++s.counts.kitty_unreadable;
        s.kitty_chunks.clear();
        s.kitty_first_keys.clear();
        return;
    }
    s.kitty_chunks.append(payload);
    if (these.more)
        return;
    const Keys first = keys_of(s.kitty_first_keys);
    // The state is emptied before the command runs, and clear() is needed because a string that
    // was moved from has no promised content.
    const std::string data = std::move(s.kitty_chunks);
    s.kitty_chunks.clear();
    s.kitty_first_keys.clear();
    run(s, first, data);
}

// Works on copies of the model's pixel layer and its covered flags, so the model stays as it is.
// Placements are painted over them in list order, a later one replacing the pixels of an earlier
// one.
ImageLayer compose_images(const ScreenModel& s) {
    ImageLayer layer{s.pixels, s.covered};
    const int width = s.columns * s.cell_width;
    const int height = s.rows * s.cell_height;
    for (const KittyPlacement& p : s.kitty_placements) {
        const auto found = s.kitty_images.find(p.image);
        if (found == s.kitty_images.end() || p.columns <= 0 || p.rows <= 0 || p.source_width <= 0 ||
            p.source_height <= 0)
            continue;
        const KittyImage& image = found->second;
        if (p.source_x + p.source_width > image.width ||
            p.source_y + p.source_height > image.height)
            continue;  // a part the image no longer has
        // Frame numbers start at 1, so frame 2 is index 0 of later_frames.
        const std::vector<Rgb>& shown =
            image.shown == 1 ? image.pixels
                             : image.later_frames[static_cast<std::size_t>(image.shown - 2)];
        const int to_width = p.columns * s.cell_width;
        const int to_height = p.rows * s.cell_height;
        // Each screen pixel takes the image pixel under its centre.
        const int top = p.row * s.cell_height;
        const int left = p.column * s.cell_width;
        // Only the part on the screen is visited. A placement scrolled two rows off the top with
        // cells 16 high has top = -32, so y starts at 32.
        for (int y = std::max(0, -top); y < std::min(to_height, height - top); ++y) {
            const int py = top + y;
            // Four image rows over eight screen rows: y=3 gives 7 * 4 / 16 = 1 and y=7 gives 15 *
            // 4 / 16 = 3. As 2y + 1 is less than 2 * to_height, the result stays below
            // source_height.
            const int sy =
                p.source_y + static_cast<int>((2L * y + 1) * p.source_height / (2L * to_height));
            for (int x = std::max(0, -left); x < std::min(to_width, width - left); ++x) {
                const int px = left + x;
                const int sx =
                    p.source_x + static_cast<int>((2L * x + 1) * p.source_width / (2L * to_width));
                const auto i = static_cast<std::size_t>(py) * width + px;
                layer.pixels[i] = shown[static_cast<std::size_t>(sy) * image.width + sx];
                layer.covered[i] = 1;
            }
        }
    }
    return layer;
}

}  // namespace intro::fidelity
