// SPDX-License-Identifier: MIT
// The archive's manifest: what is written reads back as it was, and a manifest that names
// another path, a run no capture makes or a digest that is no digest is refused with one
// line.
#include <gtest/gtest.h>

#include <string>

#include "apps/intro-capture/archive_manifest.h"

namespace intro {
namespace {

// Builds one valid manifest, turns it into JSON and checks what read_manifest makes of the text.
// Written unchanged, it must come back field by field; with one piece of the text swapped by
// changed(), it must be refused with a fitting one-line error. The sample's values are therefore
// tied to the cases below, which search for its exact time, volume, digest and frame numbers in
// the JSON. Names are also put straight to is_plain_file_name, without a manifest around them.
ArchiveManifest sample_manifest() {
    ArchiveManifest m;
    m.program = "intro-capture (Grumflax 64k intro) 1.0";
    m.version = "1.0";
    m.start = TimeOfDay{23, 59, 58, 0};
    // Both ends belong to the stretch, so the count written is 280 - 36 + 1 = 245, the number the
    // refusal cases search for.
    m.frames = CaptureStretch{36, 280};
    // The quotes have to be escaped by the writer and unescaped by the reader, so the round trip
    // covers both.
    m.file = "take \"one\".mkv";
    m.sound = SoundSettings{SpeakerVoice::clean, 65, false};
    m.command_line = {"intro-capture", "--preset", "archive", "--video", "take \"one\".mkv"};
    // The three digests differ, so two fields that changed places would show, and replacing 64
    // times 'a' can only hit the file's digest.
    m.file_sha256 = std::string(64, 'a');
    m.frames_sha256 = std::string(32, '0') + std::string(32, 'f');
    m.pcm_sha256 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    return m;
}

// The sample's JSON with `from` replaced by `to` (once, where it must be).
std::string changed(const std::string& from, const std::string& to) {
    std::string json = manifest_json(sample_manifest());
    const std::size_t at = json.find(from);
    // Only records the failure: a piece that is not found leaves the JSON valid, and the case
    // using it then fails again because the manifest is accepted.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? json : json.replace(at, from.size(), to);
}

TEST(ArchiveManifest, ReadsBackWhatIsWritten) {
    const ArchiveManifest m = sample_manifest();
    const ManifestRead r = read_manifest(manifest_json(m));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.manifest.program, m.program);
    EXPECT_EQ(r.manifest.version, m.version);
    // One number stands for the whole time, so a difference in hours, minutes, seconds or
    // hundredths shows in a single comparison.
    EXPECT_EQ(hundredths_since_midnight(r.manifest.start), hundredths_since_midnight(m.start));
    EXPECT_EQ(r.manifest.frames.first, 36);
    EXPECT_EQ(r.manifest.frames.last, 280);
    EXPECT_EQ(r.manifest.file, m.file);
    EXPECT_EQ(r.manifest.sound.voice, SpeakerVoice::clean);
    EXPECT_EQ(r.manifest.sound.volume, 65);
    EXPECT_EQ(r.manifest.command_line, m.command_line);
    EXPECT_EQ(r.manifest.file_sha256, m.file_sha256);
    EXPECT_EQ(r.manifest.frames_sha256, m.frames_sha256);
    EXPECT_EQ(r.manifest.pcm_sha256, m.pcm_sha256);
}

TEST(ArchiveManifest, RefusesWhatNoCaptureWroteWithOneLine) {
    // This is the name as it stands in the JSON, with a backslash before each inner quote, not as
    // it stands in the struct.
    const std::string name = "\"file\": \"take \\\"one\\\".mkv\"";
    // Last and count are replaced together, so a case can keep them in agreement. With first at
    // 36, a last of 1000000000000 and a count of 999999999965 add up, which leaves the upper limit
    // as the reason to refuse; 280 with 246 is in range and fails on the sum alone.
    const std::string last = "\"last\": 280, \"count\": 245";
    // Each text is made while this array is filled, so a piece missing from the JSON is reported
    // before the loop reads the first case. The second member is a part of the error that is
    // expected, not the whole of it.
    const std::pair<std::string, const char*> cases[] = {
        // Another path than a file beside the manifest.
        {changed(name, "\"file\": \"../secret.mkv\""), "names only a file in its own folder"},
        {changed(name, "\"file\": \"/etc/passwd\""), "names only a file in its own folder"},
        {changed(name, "\"file\": \"sub/take.mkv\""), "names only a file in its own folder"},
        {changed(name, "\"file\": \"..\""), "names only a file in its own folder"},
        {changed(name, "\"file\": \"C:take.mkv\""), "names only a file in its own folder"},
        {changed(name, "\"file\": \"sub\\\\take.mkv\""), "names only a file in its own folder"},
        {changed(name, "\"file\": \"\""), "names only a file in its own folder"},
        {changed(name, "\"file\": \"take\\n.mkv\""), "names only a file in its own folder"},
        {changed(name, "\"file\": 7"), "\"file\" is missing or not a string"},
        // Frames no capture runs.
        {changed(last, "\"last\": 1000000000000, \"count\": 999999999965"),
         "\"last\" is \"1000000000000\", not a whole number from 1 to 100000000"},
        {changed(last, "\"last\": 99999999999999999999999, \"count\": 245"), "not a whole number"},
        {changed(last, "\"last\": 2.8e2, \"count\": 245"), "not a whole number"},
        {changed(last, "\"last\": -280, \"count\": 245"), "not a whole number"},
        {changed(last, "\"last\": 35, \"count\": 245"), "the frames do not add up"},
        {changed(last, "\"last\": 280, \"count\": 246"), "the frames do not add up"},
        {changed("\"per_second\": 35", "\"per_second\": 70"), "\"per_second\" is \"70\""},
        {changed("\"width\": 320", "\"width\": 1600"), "\"width\" is \"1600\""},
        // Digests that are none.
        {changed(std::string(64, 'a'), std::string(64, 'A')), "not 64 lowercase hexadecimal"},
        {changed(std::string(64, 'a'), std::string(63, 'a')), "not 64 lowercase hexadecimal"},
        {changed(std::string(64, 'a'), std::string(63, 'a') + "g"), "of \"file\" is"},
        {changed("\"pcm\": ", "\"wav\": "), "\"pcm\" is missing or not a string"},
        // Other faults.
        {changed("archive manifest 1", "archive manifest 2"), "not a manifest this program reads"},
        {changed("\"23:59:58.00\"", "\"24:00:00.00\""), "not a time of day"},
        {changed("\"voice\": \"clean\"", "\"voice\": \"loud\""), "not speaker or clean"},
        {changed("\"volume\": 65", "\"volume\": 101"), "\"volume\" is \"101\""},
        {changed("\"command_line\": [", "\"command_line\": [1, "), "other than strings"},
        {"[]", "its JSON is not an object"},
        {"{\"manifest\": ", "not JSON: the JSON ends early (at byte 13)"},
        {std::string(manifest_max_bytes + 1, ' '), "no manifest is that long"},
    };
    for (const auto& [text, says] : cases) {
        const ManifestRead r = read_manifest(text);
        // The text is cut to 300 characters because the last case is one byte longer than
        // manifest_max_bytes and would flood the report.
        EXPECT_FALSE(r.ok) << text.substr(0, 300);
        EXPECT_NE(r.error.find(says), std::string::npos) << says << ": " << r.error;
        // This matters most for the name with "\n" in it: the reader decodes the escape to a real
        // line break, which must not reach the message as one.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

TEST(ArchiveManifest, APlainFileNameIsOneInTheFolderItIsReadIn) {
    // Three dots are an ordinary name, unlike one or two. The last name starts with two bytes
    // above 0x7f, which are negative where char is signed, so a test for control characters must
    // not catch them.
    for (const char* name : {"intro.mkv", "take 3.mkv", ".hidden.mkv", "...", "\xc3\xa9.mkv"})
        EXPECT_TRUE(is_plain_file_name(name)) << name;
    // Both kinds of slash and the drive colon are refused on whichever system the test runs, so a
    // manifest means the same everywhere.
    for (const char* name : {"", ".", "..", "a/b", "/abs", "a\\b", "C:x", "a\tb"})
        EXPECT_FALSE(is_plain_file_name(name)) << name;
}

}  // namespace
}  // namespace intro
