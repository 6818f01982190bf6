// SPDX-License-Identifier: MIT
// The JSON reader of the archive's manifest: what it builds, what it refuses with one line,
// and the writer's quoting read back.
#include <gtest/gtest.h>

#include <string>

#include "capture/json_text.h"

namespace intro {
namespace {

// Every value is reached through the one JsonRead, so `r` has to outlive `v` and `a`, which point
// into it.
TEST(JsonText, ReadsObjectsArraysStringsAndNumbers) {
    const JsonRead r = read_json(
        " {\"a\": [1, -2.5e3, true, false, null], \"b\": {\"c\": "
        "\"x\\\"\\u00e9\\ud83d\\ude00\"}}\n");
    // Stops the test here on a failed read, since the next line dereferences the optional.
    ASSERT_TRUE(r.value) << r.error;
    const JsonValue& v = *r.value;
    ASSERT_EQ(v.kind, JsonValue::Kind::object);
    const JsonValue* a = v.member("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->items.size(), 5u);
    // A number keeps its spelling from the source: -2.5e3 stays those six characters and is not
    // turned into -2500.
    EXPECT_EQ(a->items[0].text, "1");
    EXPECT_EQ(a->items[1].text, "-2.5e3");
    EXPECT_TRUE(a->items[2].boolean);
    EXPECT_EQ(a->items[4].kind, JsonValue::Kind::null);
    EXPECT_EQ(v.member("b")->member("c")->text, "x\"\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(v.member("d"), nullptr);
}

TEST(JsonText, RefusesWhatIsNotJsonWithOneLine) {
    // The last case opens one array too many and closes none, so the depth has to be refused
    // before the missing end is noticed.
    const std::pair<std::string, const char*> cases[] = {
        {"", "ends early"},
        {"{", "no name in quotes"},
        {"{\"a\": 1,}", "no name in quotes"},
        {"{\"a\" 1}", "no ':'"},
        {"{\"a\": 1 \"b\": 2}", "no ',' or '}'"},
        {"{\"a\": 1, \"a\": 2}", "a name twice"},
        {"[1 2]", "no ',' or ']'"},
        {"[1,]", "not a JSON value"},
        {"\"abc", "ends in a string"},
        {"\"a\nb\"", "a control character"},
        {"\"\\x\"", "an unknown escape"},
        {"\"\\u12\"", "cut short"},
        {"\"\\u12zz\"", "non-hexadecimal"},
        {"\"\\ud800\"", "a high surrogate with no low one"},
        {"\"\\udc00\"", "a lone low surrogate"},
        {"01", "a leading zero"},
        {"1.", "no digits after its point"},
        {"1e", "no digits in its exponent"},
        {"tru", "not a JSON value"},
        {"{} {}", "more after the end"},
        {std::string(json_max_depth + 1, '['), "nested too deeply"},
    };
    for (const auto& [text, says] : cases) {
        const JsonRead r = read_json(text);
        EXPECT_FALSE(r.value) << text;
        EXPECT_NE(r.error.find(says), std::string::npos) << text << ": " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
    // The limit itself is still allowed: exactly json_max_depth nested arrays are read, one more
    // is refused above.
    EXPECT_TRUE(
        read_json(std::string(json_max_depth, '[') + std::string(json_max_depth, ']')).value);
}

TEST(JsonText, QuotedTextReadsBackAsItWas) {
    const std::string texts[] = {"plain", "a \"quote\" and a \\", "tab\tnew\nline\x01\x7f",
                                 "\xc3\xa9t\xc3\xa9"};
    for (const std::string& text : texts) {
        const std::string quoted = json_quoted(text);
        // Without the cast, a signed char would make the byte 0xC3 equal to -61 and fail the
        // comparison.
        for (const char c : quoted)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << quoted;
        const JsonRead r = read_json(quoted);
        ASSERT_TRUE(r.value) << quoted << ": " << r.error;
        EXPECT_EQ(r.value->text, text);
    }
}

}  // namespace
}  // namespace intro
