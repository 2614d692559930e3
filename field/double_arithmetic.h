// Truncation and remainders of doubles without a runtime library: the
// conversions of the host's doubles to 32-bit integers, and AFRDFDT's time
// of day. Bit-exact, so that both targets give the same results.
//
//   truncate_or_lowest(v)          the processor's int32 truncation, -2^31 outside
//   truncate_to_int32(v)           int32 truncation, NaN 0, saturating outside
//   whole_part_exact(v)            trunc(v) for every double, a zero's sign kept
//   whole_part_any_zero(v)         trunc(v), a zero part as +0
//   remainder_any_zero(v, d)       v - d * trunc(v / d), a zero result +0 or -0
//   remainder_positive_zero(v, d)  the same, a zero result always +0
#pragma once

#include <stdint.h>

#include "field/compiler_hints.h"

namespace kvzdt {

// The processor's conversion answers -2^31 for every value outside the 32-bit
// range (and NaN); any other answer is the exact truncation.
inline constexpr int32_t outside_32_bits = -2147483647 - 1;

// The processor's truncation toward zero: -2^31 for NaN and for every value
// beyond the 32-bit range. Defined for every double, where a cast of those
// values is not; the answer is the one the cast gave on both targets.
inline int32_t truncate_or_lowest(double value) {
  typedef double two_doubles __attribute__((vector_size(16)));
  return __builtin_ia32_cvttsd2si(two_doubles{value, 0.0});
}

// Truncation toward zero that stays defined for every double: NaN gives 0 and
// values beyond the 32-bit range saturate (callers never pass such values, but
// a host-provided double must not make the conversion undefined).
// The answer for a value whose processor truncation is -2^31: out of line, so
// the common path keeps no register or stack slot for it.
[[gnu::cold, gnu::noinline]] int32_t saturate_to_int32(double value);
inline int32_t truncate_to_int32(double value) {
  // The processor's answer for NaN and for every value beyond the range is
  // -2^31, so one compare sorts out the common path; that answer is also the
  // truncation of -2^31 and of what lies above -2^31 - 1.
  const int32_t whole = truncate_or_lowest(value);
  if (whole != outside_32_bits) return whole;
  return saturate_to_int32(value);
}

inline constexpr int32_t fraction_bits = 52;
inline constexpr int32_t exponent_bias = 1023;
inline constexpr uint64_t sign_bit = uint64_t{1} << 63;

// Toward zero, by clearing the fraction bits below the binary point: exact
// for every double, NaN and the infinities as they are.
inline double whole_part_exact(double value) {
  uint64_t bits = __builtin_bit_cast(uint64_t, value);
  int32_t exponent = static_cast<int32_t>((bits >> fraction_bits) & 0x7ff) - exponent_bias;
  if (exponent >= fraction_bits) return value;  // integral already, or not finite
  // |value| < 1: ±0. Unreached: called only for magnitudes of 2^31 or more, exponent 31 or more.
  if (exponent < 0) return __builtin_bit_cast(double, bits& sign_bit);  // GCOVR_EXCL_BR_LINE
  uint64_t below_point = (uint64_t{1} << (fraction_bits - exponent)) - 1;
  return __builtin_bit_cast(double, bits & ~below_point);
}

// Toward zero, for callers to whom a zero's sign never counts: a zero part
// comes back as +0. A value whose truncation is -2^31 itself takes the
// masks, which give the same. Inside the 32-bit range a conversion to an integer and
// back gives it in the SSE registers, where the 64-bit masks are built in two
// 32-bit halves on this target; the masks stay out of this common path, so
// that it is small enough to be inlined.
[[gnu::always_inline]] inline double whole_part_any_zero(double value) {
  const int32_t whole = truncate_or_lowest(value);
  if (whole != outside_32_bits) return static_cast<double>(whole);
  return whole_part_exact(value);
}

// What a caller of remainder_any_zero knows of the quotient value / divisor.
enum class quotient_range {
  any,         // any double: beyond the 32-bit range the masks take it
  in_32_bits,  // inside the 32-bit range, or NaN: the conversion alone
};

// The remainder of truncating division, value - divisor * trunc(value /
// divisor), but that a zero may be -0: for callers to whom a zero's sign never
// counts. Inside the 32-bit range the quotient's integer conversion gives it
// with fewer steps than the masks. With quotient_range::in_32_bits a NaN
// quotient gives a NaN, as the masks would: the conversion's -2^31 times the
// divisor, from a NaN value.
template <quotient_range range = quotient_range::any>
[[gnu::always_inline]] inline double remainder_any_zero(double value, double divisor) {
  const double quotient = value / divisor;
  const int32_t whole = truncate_or_lowest(quotient);
  if (range == quotient_range::in_32_bits || whole != outside_32_bits) {
    return value - divisor * static_cast<double>(whole);
  }
  return value - divisor * whole_part_exact(quotient);
}

// The remainder with the sign of the value, and +0 for a zero one. The signed
// zero of the exact truncation only matters when the result is zero, and a
// zero result is +0 either way (x - x and -0 - -0 both give +0), which the
// + 0.0 makes of the -0 - +0 of a zero quotient too. Beyond the 32-bit range
// the value is far from zero and a NaN stays NaN: there the + 0.0 changes
// nothing.
[[gnu::always_inline]] inline double remainder_positive_zero(double value, double divisor) {
  return remainder_any_zero(value, divisor) + 0.0;
}

// The value without its sign when it is below zero; -0 and NaN as they are.
// As a branch: a negative time is rare.
inline double magnitude(double value) {
  if (rarely(value < 0.0)) {
    value = -value;
    keep_as_branch(value);
  }
  return value;
}

// 10^0 to 10^31, each the double nearest to it.
inline constexpr double powers_of_ten[32] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31,
};

}  // namespace kvzdt
