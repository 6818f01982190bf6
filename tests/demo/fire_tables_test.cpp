// SPDX-License-Identifier: MIT
// The fire's sine and heat tables against the values the x86-64 build fills them with, on
// whatever machine and C library the tests run: every build must draw the same fire.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "demo/fire_setup.h"
#include "fire_tables_expected.h"

namespace intro {
namespace {

// The entries that differ, as "entry: got (expected)", the first ten of them.
class Differences {
  public:
    template <class Value>
    void check(int entry, Value got, Value expected) {
        if (got == expected)
            return;
        if (++count_ <= 10)
            text_ << "\n  " << entry << ": " << got << " (" << expected << ")";
    }
    int count() const { return count_; }
    std::string text() const { return text_.str(); }

  private:
    int count_ = 0;
    std::ostringstream text_;
};

std::string bits_text(std::uint32_t bits) {
    std::ostringstream text;
    text << "0x" << std::hex << bits;
    return text.str();
}

std::string bits_text(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits_text(bits);
}

TEST(FireTables, SineTableHasTheCommittedSingles) {
    static_assert(testing::expected_sine_bits.size() == sine_entries);
    DynamicArray<float> sine;
    create_array(sine, {0, sine_entries - 1});
    fill_sine_table(sine);
    Differences differences;
    for (int e = 0; e < sine_entries; ++e) {
        differences.check(e, bits_text(sine(e)),
                          bits_text(testing::expected_sine_bits[static_cast<std::size_t>(e)]));
    }
    EXPECT_EQ(differences.count(), 0)
        << "sine entries (degrees: bits, expected bits) differ:" << differences.text();
}

TEST(FireTables, HeatTableHasTheCommittedHeats) {
    static_assert(testing::expected_heat.size() == heat_lut_filled);
    DynamicArray<std::int16_t> heat;
    create_array(heat, {0, heat_lut_size - 1});
    fill_heat_lut(heat);
    Differences differences;
    for (int sum = 0; sum < heat_lut_size; ++sum) {
        const int expected =
            sum < heat_lut_filled ? testing::expected_heat[static_cast<std::size_t>(sum)] : 0;
        differences.check(sum, static_cast<int>(heat(sum)), expected);
    }
    EXPECT_EQ(differences.count(), 0)
        << "heat entries (sum: heat, expected heat) differ:" << differences.text();
}

}  // namespace
}  // namespace intro
