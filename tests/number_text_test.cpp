// The fixed-notation text of the host's render_number: its exact integer path
// must write what std::to_chars writes, for every value it takes on.
#include "host/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace kvzdt {
namespace {

std::string to_chars_text(double value, int decimals) {
  char text[400];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, written.ptr);
}

// The exact text when fixed_text_exact takes the value on, else nothing.
bool exact_text(double value, int decimals, std::string* text) {
  char out[host::fixed_text_exact_size];
  const int length = host::fixed_text_exact(value, decimals, out);
  if (length < 0) return false;
  *text = std::string(out, static_cast<size_t>(length));
  return true;
}

TEST(NumberText, ExactPathWritesWhatToCharsWrites) {
  // Ties at every rounding position, the edges of the ten whole digits, binary
  // fractions, and values just off a tie.
  const double named[] = {0.0,   0.5,          1.5,        2.5,          0.125,
                          0.375, 1.005,        2.675,      0.045,        9.995,
                          99.5,  4294967295.0, 4294967296, 429496729.55, 0.1,
                          1e-9,  5e-10,        1.5e-9,     123456.789,   -0.5,
                          -2.5,  -1234.5678,   1e9,        9999999999.0, 0.000123};
  for (double value : named) {
    for (int decimals = 0; decimals <= 9; ++decimals) {
      std::string text;
      if (exact_text(value, decimals, &text)) {
        EXPECT_EQ(text, to_chars_text(value, decimals)) << value << " " << decimals;
      }
    }
  }
  // Pseudo-random doubles spread over the exponents the path covers.
  uint64_t state = 0x9e3779b97f4a7c15ull;
  int taken = 0;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const int decimals = static_cast<int>((state >> 60) % 10);
    const double value =
        std::ldexp(static_cast<double>(state >> 11), -53 + static_cast<int>((state >> 3) % 40) - 8);
    std::string text;
    const double signed_value = (state & 1) ? -value : value;
    if (!exact_text(signed_value, decimals, &text)) continue;
    ++taken;
    ASSERT_EQ(text, to_chars_text(signed_value, decimals)) << signed_value << " " << decimals;
  }
  EXPECT_GT(taken, 50000) << "most of the draw should reach the exact path";
}

TEST(NumberText, ExactPathTakesTheCommonNumbersAndLeavesTheRest) {
  struct Case {
    double value;
    int decimals;
    bool exact;
  };
  const Case cases[] = {
      {12345.678, 3, true},     {4294967295.0, 0, true}, {0.5, 9, true},
      {4294967296.0, 0, false},                      // eleven digits' worth of scaled value
      {429496729.6, 1, false},                       // scaled past 32 bits
      {1.0, 10, false},                              // more than 9 decimals
      {1.0, -1, false},         {4e-320, 2, false},  // a subnormal
      {INFINITY, 2, false},     {NAN, 2, false},         {9007199254740992.0, 0, false},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(exact_text(c.value, c.decimals, &text), c.exact) << c.value << " " << c.decimals;
  }
}

}  // namespace
}  // namespace kvzdt
