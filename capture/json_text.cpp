// SPDX-License-Identifier: MIT
#include "capture/json_text.h"

#include <cstdint>
#include <set>

namespace intro {

namespace {

// Reads JSON by recursive descent: value_at looks at one character and hands over to the reader
// for that kind, and arrays and objects call it again one level deeper. All readers share the
// position at_, which only moves forward, and the first failure sets error_ and returns false up
// through every caller to read(). The functions after the class look members up in the finished
// tree, start a read, and quote text for writing.
class JsonReader {
  public:
    // Only a view is kept, so the text must outlive the reader; the tree gets its own copies of
    // the strings.
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Succeeds only if nothing but white space follows the value. For "1 2" the number is read,
    // the space skipped, and the error names byte 2. A partly built value is dropped on failure.
    JsonRead read() {
        JsonRead result;
        JsonValue value;
        skip_space();
        if (value_at(value, 0)) {
            skip_space();
            if (at_ == text_.size()) {
                result.value = std::move(value);
                return result;
            }
            error_ = "more after the end of the JSON value";
        }
        result.error = error_ + " (at byte " + std::to_string(at_) + ")";
        return result;
    }

  private:
    // Returns false so that a caller can report and leave in one statement. It leaves at_ alone,
    // and read() adds that position to the message.
    bool fail(const char* what) {
        error_ = what;
        return false;
    }

    void skip_space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    // substr cuts itself short at the end of the text, so "tru" simply compares unequal. Letters
    // after a match, as in "truex", are left for the caller to refuse.
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w)
            return fail("not a JSON value");
        at_ += w.size();
        return true;
    }

    // The outermost value has depth 0, so values at depths 0 to 31 are read and one at 32 is
    // refused. This bounds the recursion, and with it the stack that nested input can use. Callers
    // pass a fresh JsonValue, which is why null and false need not set all their fields.
    bool value_at(JsonValue& out, int depth) {
        if (depth >= json_max_depth)
            return fail("JSON nested too deeply");
        if (at_ >= text_.size())
            return fail("the JSON ends early");
        switch (text_[at_]) {
            case '{':
                return object(out, depth);
            case '[':
                return array(out, depth);
            case '"':
                out.kind = JsonValue::Kind::string;
                return string(out.text);
            case 't':
                out.kind = JsonValue::Kind::boolean;
                out.boolean = true;
                return word("true");
            case 'f':
                out.kind = JsonValue::Kind::boolean;
                return word("false");
            case 'n':
                return word("null");
            // Any other character lands here, and number() refuses it if it starts neither a sign
            // nor a digit.
            default:
                out.kind = JsonValue::Kind::number;
                return number(out.text);
        }
    }

    bool digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
            ++at_;
        return at_ > start;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number(std::string& out) {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        const std::size_t first_digit = at_;
        if (!digits())
            return fail("not a JSON value");
        // "0" and "0.5" pass, while "012" and "-012" fail: first_digit lies after the sign, and
        // the count covers only the whole part.
        if (text_[first_digit] == '0' && at_ - first_digit > 1)
            return fail("a number with a leading zero");
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!digits())
                return fail("a number with no digits after its point");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            if (!digits())
                return fail("a number with no digits in its exponent");
        }
        // The number stays as written, sign included, so nothing is rounded or overflows here.
        out.assign(text_.substr(start, at_ - start));
        return true;
    }

    bool hex4(std::uint32_t& out) {
        // at_ never passes the end, so the subtraction cannot wrap.
        if (text_.size() - at_ < 4)
            return fail("a \\u escape cut short");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            // The first digit ends up highest: "00e9" gives 0xe9.
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return fail("a \\u escape with a non-hexadecimal digit");
        }
        return true;
    }

    // Uses the shortest form for the code: 0xe9 is below 0x800 and becomes the two bytes 0xc3
    // 0xa9. The caller has already ruled out lone surrogates, and a joined pair reaches at most
    // 0x10ffff, so four bytes are enough.
    static void append_utf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xc0 | code >> 6));
            out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xe0 | code >> 12));
            out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xf0 | code >> 18));
            out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
        }
    }

    // Starts just after the backslash, which string() has consumed.
    bool escape(std::string& out) {
        if (at_ >= text_.size())
            return fail("the JSON ends in a string");
        const char c = text_[at_++];
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out.push_back(c);
                return true;
            case 'b':
                out.push_back('\b');
                return true;
            case 'f':
                out.push_back('\f');
                return true;
            case 'n':
                out.push_back('\n');
                return true;
            case 'r':
                out.push_back('\r');
                return true;
            case 't':
                out.push_back('\t');
                return true;
            case 'u':
                break;
            default:
                return fail("an unknown escape in a string");
        }
        std::uint32_t code = 0;
        if (!hex4(code))
            return false;
        // A low surrogate is valid only as the second half of a pair, and that half is read below,
        // so meeting one first is an error.
        if (code >= 0xdc00 && code <= 0xdfff)
            return fail("a lone low surrogate in a string");
        if (code >= 0xd800 && code <= 0xdbff) {
            std::uint32_t low = 0;
            if (text_.substr(at_, 2) != "\\u")
                return fail("a high surrogate with no low one after it");
            at_ += 2;
            if (!hex4(low))
                return false;
            if (low < 0xdc00 || low > 0xdfff)
                return fail("a high surrogate with no low one after it");
            // Each half carries ten bits above the base 0x10000: d83d and de00 give 0x10000 +
            // 0xf400 + 0x200 = 0x1f600.
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        }
        append_utf8(out, code);
        return true;
    }

    // Appends to `out`, so it must come in empty. Bytes from 0x80 up are copied without checking
    // that they form valid UTF-8.
    bool string(std::string& out) {
        ++at_;  // the opening quote
        for (;;) {
            if (at_ >= text_.size())
                return fail("the JSON ends in a string");
            const char c = text_[at_++];
            if (c == '"')
                return true;
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("a control character in a string");
            if (c == '\\') {
                if (!escape(out))
                    return false;
            } else {
                out.push_back(c);
            }
        }
    }

    bool array(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::array;
        ++at_;
        skip_space();
        // The empty array is taken before the loop, because the loop demands a value each time
        // round. That is also why "[1,]" fails: after the comma, ']' starts no value.
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            JsonValue item;
            if (!value_at(item, depth + 1))
                return false;
            out.items.push_back(std::move(item));
            skip_space();
            if (at_ >= text_.size())
                return fail("the JSON ends in an array");
            const char c = text_[at_++];
            if (c == ']')
                return true;
            if (c != ',')
                return fail("no ',' or ']' after an array's item");
            skip_space();
        }
    }

    bool object(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::object;
        ++at_;
        skip_space();
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            return true;
        }
        // Holds the names seen in this object only, so a nested object may use the same ones
        // again.
        std::set<std::string, std::less<>> names;
        for (;;) {
            if (at_ >= text_.size() || text_[at_] != '"')
                return fail("no name in quotes for an object's member");
            std::string name;
            if (!string(name))
                return false;
            if (!names.insert(name).second)
                return fail("a name twice in one object");
            skip_space();
            if (at_ >= text_.size() || text_[at_] != ':')
                return fail("no ':' after a member's name");
            ++at_;
            skip_space();
            JsonValue value;
            if (!value_at(value, depth + 1))
                return false;
            // Name and value are added together, and only once the value has been read, so both
            // lists keep the same length and order. member() relies on that.
            out.names.push_back(std::move(name));
            out.items.push_back(std::move(value));
            skip_space();
            if (at_ >= text_.size())
                return fail("the JSON ends in an object");
            const char c = text_[at_++];
            if (c == '}')
                return true;
            if (c != ',')
                return fail("no ',' or '}' after an object's member");
            skip_space();
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace

// A linear search. The pointer leads into `items`, so it holds only while this value lives and its
// items are not changed.
const JsonValue* JsonValue::member(std::string_view name) const {
    if (kind != Kind::object)
        return nullptr;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return &items[i];
    }
    return nullptr;
}

JsonRead read_json(std::string_view text) {
    return JsonReader(text).read();
}

std::string json_quoted(std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        // An unsigned value keeps the range test and the two digit indices below from going
        // negative.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\u00";
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 15]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace intro
