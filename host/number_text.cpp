#include "host/number_text.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace kvzdt::host {

// A finite double is m / 2^k exactly, so value * 10^d is m * 10^d / 2^k: the
// bits shifted out decide the rounding, half to even on an exact tie, as
// to_chars rounds.
int fixed_text_exact(double value, int decimals, char* out) {
  static constexpr uint32_t powers[10] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};
  // The largest mantissa whose product with powers[d] fits 64 bits (a table:
  // a 64-bit division is a runtime call on a 32-bit target).
  static constexpr uint64_t largest_mantissa[10] = {
      UINT64_MAX / 1,         UINT64_MAX / 10,        UINT64_MAX / 100,     UINT64_MAX / 1000,
      UINT64_MAX / 10000,     UINT64_MAX / 100000,    UINT64_MAX / 1000000, UINT64_MAX / 10000000,
      UINT64_MAX / 100000000, UINT64_MAX / 1000000000};
  if (decimals < 0 || decimals > 9) return -1;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased_exponent = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  uint32_t scaled = 0;  // |value| * 10^decimals, rounded
  if (biased_exponent == 0) {
    if (mantissa != 0) return -1;  // a subnormal
  } else {
    if (biased_exponent == 0x7ff) return -1;
    mantissa |= uint64_t{1} << 52;
    int shift = 1075 - biased_exponent;  // |value| = mantissa / 2^shift
    if (shift <= 0) return -1;           // 2^52 and more
    const int trailing_zeros = __builtin_ctzll(mantissa);
    const int dropped = trailing_zeros < shift ? trailing_zeros : shift;
    mantissa >>= dropped;
    shift -= dropped;
    if (shift > 63 || mantissa > largest_mantissa[decimals]) return -1;
    const uint64_t product = mantissa * powers[decimals];
    uint64_t quotient = product;
    if (shift > 0) {
      quotient = product >> shift;
      const uint64_t rest = product & ((uint64_t{1} << shift) - 1);
      const uint64_t half = uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (quotient & 1) != 0)) ++quotient;
    }
    if (quotient > UINT32_MAX) return -1;
    scaled = static_cast<uint32_t>(quotient);
  }
  uint32_t whole = scaled / powers[decimals];
  uint32_t fraction = scaled - whole * powers[decimals];
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  int length = 0;
  if (negative) out[length++] = '-';
  while (count > 0) out[length++] = reversed[--count];
  if (decimals > 0) {
    out[length++] = '.';
    for (int i = decimals - 1; i >= 0; --i) {
      out[length + i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    length += decimals;
  }
  return length;
}

bool write_fixed_number(char* field, int32_t width, double value, int decimals) {
  char exact[fixed_text_exact_size];
  const int exact_length = fixed_text_exact(value, decimals, exact);
  if (exact_length >= 0) {
    if (exact_length > width) return false;
    const size_t blanks = static_cast<size_t>(width - exact_length);
    std::memset(field, ' ', blanks);
    std::memcpy(field + blanks, exact, static_cast<size_t>(exact_length));
    return true;
  }
  // The text is written into a buffer of the field's width: when to_chars
  // finds no room, the number does not fit.
  char small[128];
  std::vector<char> large;
  char* text = small;
  if (static_cast<size_t>(width) > sizeof small) {
    large.resize(static_cast<size_t>(width));
    text = large.data();
  }
  const std::to_chars_result written =
      std::to_chars(text, text + width, value, std::chars_format::fixed, decimals);
  if (written.ec != std::errc()) return false;
  const size_t length = static_cast<size_t>(written.ptr - text);
  const size_t blanks = static_cast<size_t>(width) - length;
  std::memset(field, ' ', blanks);
  std::memcpy(field + blanks, text, length);
  return true;
}

}  // namespace kvzdt::host
