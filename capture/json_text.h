// SPDX-License-Identifier: MIT
// JSON as the archive's manifest is written in: a reader that builds a small tree (it reads
// outside input: bounded depth and length, one line for what is wrong) and the writer's
// string quoting.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace intro {

struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    std::string text;                // a string's value, or a number as written ("245", "1e9")
    std::vector<JsonValue> items;    // an array's items, or an object's members' values
    std::vector<std::string> names;  // an object's members' names, in order, none twice

    // The member named `name` of an object, or nullptr.
    const JsonValue* member(std::string_view name) const;
};

// The deepest nesting the reader takes: far more than a manifest has.
inline constexpr int json_max_depth = 32;

struct JsonRead {
    std::optional<JsonValue> value;
    std::string error;  // when there is no value: what is wrong and at which byte
};

// One JSON value filling `text` (white space around it allowed).
JsonRead read_json(std::string_view text);

// `text` as a JSON string, quotes included: '"', '\\' and control characters escaped.
std::string json_quoted(std::string_view text);

}  // namespace intro
