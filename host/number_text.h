// The text of render_number: a number in fixed notation with a given count of
// decimals, as std::to_chars writes it, right-aligned in the field.
#pragma once

#include <stdint.h>

namespace kvzdt::host {

// Room fixed_text_exact needs: a sign, ten whole digits, a point, 9 decimals.
inline constexpr int fixed_text_exact_size = 24;

// What std::to_chars(value, fixed, decimals) writes, for the numbers a host
// renders most (up to ten whole digits, at most 9 decimals), by exact integer
// arithmetic instead of the general conversion. Returns the length of the text
// (at most 21 bytes), or -1 for a value it leaves to to_chars.
int fixed_text_exact(double value, int decimals, char* out);

// value (finite, not a negative zero) with `decimals` (>= 0) decimals,
// right-aligned in the `width` (> 0) bytes of field, blanks before it. False,
// and the field untouched, when the text is wider than the field.
bool write_fixed_number(char* field, int32_t width, double value, int decimals);

}  // namespace kvzdt::host
