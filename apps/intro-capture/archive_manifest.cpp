// SPDX-License-Identifier: MIT
#include "apps/intro-capture/archive_manifest.h"

#include "apps/intro-capture/capture_options.h"
#include "apps/intro-capture/sound_capture.h"
#include "capture/json_text.h"
#include "capture/sha256.h"
#include "capture/video_encoder.h"
#include "hosts/picture/picture_shape.h"
#include "platform/time_of_day_text.h"
#include "platform/video_state.h"
#include "platform/whole_number.h"

namespace intro {

namespace {

// Turns an ArchiveManifest into JSON text and reads such text back under strict checks. Writing
// lays the fields out by hand in a fixed order. Reading parses the text to a tree, then walks it
// section by section through one ManifestFields object, which shares the result's error string and
// keeps the first fault it meets. Each failed check returns at once with ok still false, so a
// manifest may be half filled and is usable only when ok is true. Key names and fixed values must
// agree between the writer and the reader.
std::string aspect_text() {
    return std::to_string(pixel_aspect_width) + ":" + std::to_string(pixel_aspect_height);
}

// Reading the tree: each field checked, the first fault kept as one line.
class ManifestFields {
  public:
    // Holds a reference, so the caller's string must outlive this object. It must also start
    // empty, or fail would keep the old text.
    explicit ManifestFields(std::string& error) : error_(error) {}

    // Returns false in every case, so a check can record its fault and report failure in one
    // return statement.
    bool fail(const std::string& what) {
        if (error_.empty())
            error_ = what;
        return false;
    }

    // The pointer leads into the parsed tree and is valid only while that tree lives. On null the
    // fault is already recorded, so callers just return.
    const JsonValue* object(const JsonValue& in, std::string_view name) {
        const JsonValue* v = in.member(name);
        if (v == nullptr || v->kind != JsonValue::Kind::object) {
            fail("\"" + std::string(name) + "\" is missing or not an object");
            return nullptr;
        }
        return v;
    }

    bool text(const JsonValue& in, std::string_view name, std::string& out) {
        const JsonValue* v = in.member(name);
        if (v == nullptr || v->kind != JsonValue::Kind::string)
            return fail("\"" + std::string(name) + "\" is missing or not a string");
        out = v->text;
        return true;
    }

    // Both bounds are allowed values. `out` is written only on success, so a refused number leaves
    // the caller's variable as it was.
    bool whole(const JsonValue& in, std::string_view name, long min, long max, long& out) {
        const JsonValue* v = in.member(name);
        if (v == nullptr || v->kind != JsonValue::Kind::number)
            return fail("\"" + std::string(name) + "\" is missing or not a number");
        const auto value = whole_number_in(v->text, min, max);
        if (!value)
            return fail("\"" + std::string(name) + "\" is " + shortened(v->text) +
                        ", not a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max));
        out = *value;
        return true;
    }

    // A field that must hold what this program writes there.
    bool exactly(const JsonValue& in, std::string_view name, long expected) {
        // Passing the expected value as both bounds leaves one number that fits: for 320, a 321 is
        // refused as "not a whole number from 320 to 320". The value itself is then not needed.
        long value = 0;
        if (!whole(in, name, expected, expected, value))
            return false;
        return true;
    }

    // `out` already holds the text when the digit check refuses it, so it counts only if this
    // returns true.
    bool digest(const JsonValue& in, std::string_view name, std::string& out) {
        if (!text(in, name, out))
            return false;
        if (!is_sha256_hex(out))
            return fail("the SHA-256 of \"" + std::string(name) + "\" is " + shortened(out) +
                        ", not 64 lowercase hexadecimal digits");
        return true;
    }

    // Makes manifest text fit for a one-line message: 50 characters become the first 40, "..." and
    // the quotes, and control characters, line breaks among them, become '?'. The cut counts
    // bytes, so it can fall inside a UTF-8 character.
    static std::string shortened(const std::string& text) {
        std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
        for (char& c : shown) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                c = '?';
        }
        return "\"" + shown + "\"";
    }

  private:
    std::string& error_;
};

}  // namespace

// Only the whole names "." and ".." are refused; "a..b" passes, since without a separator it
// cannot leave the folder. The cast to unsigned char keeps bytes from 0x80 up from counting as
// negative, so UTF-8 names pass too.
bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // '\\' and ':' are a folder and a drive on Windows.
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

std::string manifest_json(const ArchiveManifest& m) {
    // Quotes the name but inserts the value as it stands, so callers pass finished JSON: a quoted
    // string, a number or a whole object.
    const auto field = [](std::string_view name, const std::string& value) {
        return json_quoted(name) + ": " + value;
    };
    const auto number = [](long n) { return std::to_string(n); };
    std::string command;
    for (std::size_t i = 0; i < m.command_line.size(); ++i)
        command += (i == 0 ? "" : ", ") + json_quoted(m.command_line[i]);
    // Both ends are included: frames 36 to 70 are 35 frames.
    const long count = m.frames.last - m.frames.first + 1;
    std::string out = "{\n";
    out += "  " + field("manifest", json_quoted(manifest_format)) + ",\n";
    out += "  " + field("program", json_quoted(m.program)) + ",\n";
    out += "  " + field("version", json_quoted(m.version)) + ",\n";
    out += "  " + field("start", json_quoted(time_of_day_text(m.start))) + ",\n";
    out += "  " +
           field("frames", "{" + field("first", number(m.frames.first)) + ", " +
                               field("last", number(m.frames.last)) + ", " +
                               field("count", number(count)) + ", " +
                               field("per_second", number(video_frames_per_second)) + "}") +
           ",\n";
    out += "  " +
           field("video", "{" + field("file", json_quoted(m.file)) + ", " +
                              field("codec", json_quoted("ffv1")) + ", " +
                              field("width", number(screen_width)) + ", " +
                              field("height", number(screen_height)) + ", " +
                              field("sample_aspect_ratio", json_quoted(aspect_text())) + ", " +
                              field("frame_format", json_quoted("rgb24")) + "}") +
           ",\n";
    out += "  " +
           field("sound", "{" + field("voice", json_quoted(speaker_voice_name(m.sound.voice))) +
                              ", " + field("volume", number(m.sound.volume)) + ", " +
                              field("codec", json_quoted("flac")) + ", " +
                              field("sample_rate", number(capture_sample_rate_hz)) + ", " +
                              field("channels", "1") + ", " +
                              field("sample_format", json_quoted("s16le")) + "}") +
           ",\n";
    out += "  " + field("command_line", "[" + command + "]") + ",\n";
    out += "  " +
           field("sha256", "{\n    " + field("file", json_quoted(m.file_sha256)) + ",\n    " +
                               field("frames", json_quoted(m.frames_sha256)) + ",\n    " +
                               field("pcm", json_quoted(m.pcm_sha256)) + "\n  }") +
           "\n}\n";
    return out;
}

ManifestRead read_manifest(std::string_view text) {
    ManifestRead result;
    // Checked before parsing, so that an oversized input costs no parsing work.
    if (text.size() > manifest_max_bytes) {
        result.error =
            "more than " + std::to_string(manifest_max_bytes) + " bytes: no manifest is that long";
        return result;
    }
    const JsonRead json = read_json(text);
    if (!json.value) {
        result.error = "not JSON: " + json.error;
        return result;
    }
    const JsonValue& root = *json.value;
    if (root.kind != JsonValue::Kind::object) {
        result.error = "not a manifest: its JSON is not an object";
        return result;
    }
    ArchiveManifest& m = result.manifest;
    // result.error is still empty here, because each branch above that sets it also returns. From
    // now on a failed check leaves its message there, and `return result` is all that remains to
    // do.
    ManifestFields f(result.error);
    std::string format;
    if (!f.text(root, "manifest", format))
        return result;
    // The layout is settled before any other field is read, so a manifest of another layout is
    // refused for that reason and not for some field it lacks.
    if (format != manifest_format) {
        f.fail("not a manifest this program reads: \"manifest\" is " + f.shortened(format) +
               ", not \"" + std::string(manifest_format) + "\"");
        return result;
    }
    std::string start;
    if (!f.text(root, "program", m.program) || !f.text(root, "version", m.version) ||
        !f.text(root, "start", start))
        return result;
    if (const auto time = parse_time_of_day_text(start)) {
        m.start = *time;
    } else {
        f.fail("\"start\" is " + f.shortened(start) + ", not a time of day HH:MM:SS.hh");
        return result;
    }

    const JsonValue* frames = f.object(root, "frames");
    long count = 0;
    // Each number is held to 1..max_frames first, which keeps the subtraction in the next check
    // within small positive values.
    if (frames == nullptr || !f.whole(*frames, "first", 1, max_frames, m.frames.first) ||
        !f.whole(*frames, "last", 1, max_frames, m.frames.last) ||
        !f.whole(*frames, "count", 1, max_frames, count) ||
        !f.exactly(*frames, "per_second", video_frames_per_second))
        return result;
    // The count repeats what first and last say and must agree: 10 to 12 needs a count of 3.
    // verify_archive later relies on the stretch holding at least one frame.
    if (m.frames.first > m.frames.last || count != m.frames.last - m.frames.first + 1) {
        f.fail("the frames do not add up: first " + std::to_string(m.frames.first) + ", last " +
               std::to_string(m.frames.last) + ", count " + std::to_string(count));
        return result;
    }

    const JsonValue* video = f.object(root, "video");
    // Width and height must be this program's own, since the digests cover raw frame bytes and
    // another size could not match them.
    if (video == nullptr || !f.text(*video, "file", m.file) ||
        !f.exactly(*video, "width", screen_width) || !f.exactly(*video, "height", screen_height))
        return result;
    // verify_archive joins this name to the manifest's folder and opens the result, so the check
    // has to come before the name is handed back.
    if (!is_plain_file_name(m.file)) {
        f.fail("the video is named " + f.shortened(m.file) +
               ": a manifest names only a file in its own folder, with no folder in its name");
        return result;
    }

    const JsonValue* sound = f.object(root, "sound");
    std::string voice;
    // A long because whole() writes one; it is narrowed to int below, after the range check.
    long volume = 0;
    if (sound == nullptr || !f.text(*sound, "voice", voice) ||
        !f.whole(*sound, "volume", min_volume, max_volume, volume) ||
        !f.exactly(*sound, "sample_rate", capture_sample_rate_hz))
        return result;
    // In the failing branch the comma operator records the fault first and then yields result as
    // the value returned.
    if (const auto v = parse_speaker_voice(voice))
        m.sound.voice = *v;
    else
        return f.fail("\"voice\" is " + f.shortened(voice) + ", not speaker or clean"), result;
    m.sound.volume = static_cast<int>(volume);

    // An empty array is accepted; a missing one is not. Words read before a faulty one stay in the
    // manifest, but ok remains false.
    if (const JsonValue* line = root.member("command_line");
        line != nullptr && line->kind == JsonValue::Kind::array) {
        for (const JsonValue& word : line->items) {
            if (word.kind != JsonValue::Kind::string)
                return f.fail("\"command_line\" holds something other than strings"), result;
            m.command_line.push_back(word.text);
        }
    } else {
        return f.fail("\"command_line\" is missing or not an array"), result;
    }

    const JsonValue* digests = f.object(root, "sha256");
    if (digests == nullptr || !f.digest(*digests, "file", m.file_sha256) ||
        !f.digest(*digests, "frames", m.frames_sha256) || !f.digest(*digests, "pcm", m.pcm_sha256))
        return result;
    // The one place ok becomes true, reached only when no check above has returned. A new check
    // belongs before it.
    result.ok = true;
    return result;
}

}  // namespace intro
