// AFRDFDT's time of day as numbers, before any digit is written: from a
// datetime in seconds to the sign, the hours, the minutes and the seconds,
// the seconds rounded to the decimals shown, with the carries that rounding
// makes into the minutes and hours. The host's time-of-day services give the
// hour, minute and second; formats/afrdfdt.cpp writes the digits.
#pragma once

#include <stdint.h>

#include "field/double_arithmetic.h"
#include "runtime/host_access.h"

namespace kvzdt {

// --- Units of time, and the range of what is rendered -----------------------

inline constexpr double seconds_per_day = 86400.0;
inline constexpr double seconds_per_hour = 3600.0;
inline constexpr double seconds_per_minute = 60.0;
inline constexpr double hours_per_day = 24.0;
// The most decimals the rounding tells apart; more are rounded as these.
inline constexpr int32_t largest_rounding_decimals = 30;
// The largest hour count rendered: beyond it the time part is asterisks.
inline constexpr double largest_hours = 2147483647.0;

// Half a unit of the last of `decimals` decimals, and a little more, for 0 to
// largest_rounding_decimals: what makes the seconds, once rendered, reach 60.
// Computed when compiled, in the same double arithmetic as at run time.
struct increments_table {
  double of_decimals[largest_rounding_decimals + 1];
};
constexpr increments_table make_rounding_increments() {
  increments_table table = {};
  for (int32_t decimals = 0; decimals <= largest_rounding_decimals; ++decimals) {
    table.of_decimals[decimals] = 5.0 / powers_of_ten[decimals + 1] + 1e-8;
  }
  return table;
}
inline constexpr increments_table rounding_increments = make_rounding_increments();

// What the time part shows, as numbers. The structs of this file are filled
// through pointers, never copied or returned whole (field/compiler_hints.h).
struct time_fields {
  bool negative;
  double hours;
  int32_t minutes;
  double seconds;  // whole seconds and their fraction
  bool too_many_hours;
};

// Where the host's hour, minute and second are taken, and what the rare
// path adds to them: the hours of the whole days beyond the first, and the
// carries that the rounding increment causes.
struct time_start {
  double within_day;  // the time within the day, less what a carry takes
  double extra_hours;
  double hour_carry;
  double minute_carry;
};

// The carry that the rounding increment causes for the time `within_day`:
// into the hour or the minute when the rendered seconds would reach 60, with
// what it takes from the time (the time into that hour or minute) in *taken.
// With quotient_range::in_32_bits the time is known to be from 0 to below a
// day, or NaN: the quotients by an hour and a minute then stay far inside the
// 32-bit range, and a NaN gives a NaN, which no comparison passes.
enum carry_kind : int32_t { no_carry, carry_into_hour, carry_into_minute };
template <quotient_range range>
[[gnu::always_inline]] inline carry_kind carry_of(double within_day, double increment,
                                                  double* taken) {
  // The remainders are only compared after the increment is added, and only
  // taken from the time when that sum reaches the unit: a zero's sign never
  // counts.
  const double into_hour = remainder_any_zero<range>(within_day, seconds_per_hour);
  if (into_hour + increment >= seconds_per_hour) {
    *taken = into_hour;
    return carry_into_hour;
  }
  const double into_minute = remainder_any_zero<range>(within_day, seconds_per_minute);
  if (into_minute + increment >= seconds_per_minute) {
    *taken = into_minute;
    return carry_into_minute;
  }
  return no_carry;
}

// Whether the magnitude of the host's time of day takes the rare path: a day
// or more, or a carry.
[[gnu::always_inline]] inline bool needs_carries(double time_magnitude, double increment) {
  double taken;
  // Past the first test the magnitude is below a day, or NaN, and never below
  // 0 (a -0 at most).
  return time_magnitude >= seconds_per_day ||
         carry_of<quotient_range::in_32_bits>(time_magnitude, increment, &taken) != no_carry;
}

// The rare path's start: the rest within the day, the hours of the whole days
// beyond the first, and the carry.
[[gnu::always_inline]] inline void start_with_carries(double time_magnitude, double increment,
                                                      time_start* start) {
  start->within_day = time_magnitude;
  start->extra_hours = 0.0;
  start->hour_carry = 0.0;
  start->minute_carry = 0.0;
  if (time_magnitude >= seconds_per_day) {
    // 1 or more whole days: the truncation is the floor.
    start->extra_hours = hours_per_day * whole_part_any_zero(time_magnitude / seconds_per_day);
    start->within_day = remainder_positive_zero(time_magnitude, seconds_per_day);
  }
  double taken = 0.0;
  // The rest of a huge time within a day may lie anywhere: the exact remainders.
  const carry_kind carry = carry_of<quotient_range::any>(start->within_day, increment, &taken);
  if (carry == carry_into_hour) start->hour_carry = 1.0;
  if (carry == carry_into_minute) start->minute_carry = 1.0;
  if (carry != no_carry) start->within_day -= taken;
}

// The host's hour, minute and second of start.within_day, with the carries
// when `with_carries`, and the round-up of the seconds to the decimals shown
// (`decimals`; `rounding_decimals` is the same, capped at
// largest_rounding_decimals). Without carries the hours and minutes are the
// host's own: adding a zero would only turn a -0 into a +0 (or keep a NaN),
// and neither the digits, the tests on the hours nor the truncated minutes
// tell them apart.
template <bool with_carries>
[[gnu::always_inline]] inline void round_time(bool negative, const time_start& start,
                                              int32_t decimals, int32_t rounding_decimals,
                                              time_fields* time) {
  time->negative = negative;
  const double within_day = start.within_day;
  double hours = host_hour_of_time(within_day);
  if (with_carries) hours = hours + start.extra_hours + start.hour_carry;
  if (hours > largest_hours) {
    time->hours = hours;
    time->minutes = 0;
    time->seconds = 0.0;
    time->too_many_hours = true;
    return;
  }
  // A host's NaN or out-of-range minute becomes -2^31, which shows as
  // asterisks.
  double host_minutes = host_minute_of_time(within_day);
  if (with_carries) host_minutes += start.minute_carry;
  int32_t minutes = truncate_or_lowest(host_minutes);
  const double host_seconds = host_second_of_time(within_day);
  // A zero's sign never counts here either: the fraction is only compared,
  // and the seconds' sum of a zero part and the fraction is the fraction.
  double whole_seconds = whole_part_any_zero(host_seconds);
  double fraction = host_seconds - whole_seconds;

  bool too_many_hours = false;
  bool round_up;
  if (decimals == 0) {
    round_up = fraction >= 0.5;
  } else {
    const double scale = powers_of_ten[rounding_decimals];
    const double scaled = scale * fraction;
    // Taken only for a fraction above 0.9: `scaled` is positive, its
    // truncation its floor.
    round_up =
        fraction > 0.9 && scale - scaled < 1.0 && scaled - whole_part_any_zero(scaled) > 0.4999999;
  }
  if (round_up) {
    whole_seconds += 1.0;
    fraction = 0.0;
    if (whole_seconds == 60.0) {
      whole_seconds = 0.0;
      minutes += 1;
    }
    if (minutes == 60) {
      minutes = 0;
      hours += 1.0;
      // The carry of the round-up may pass the largest hour count rendered;
      // without it the hours passed the test above.
      too_many_hours = hours > largest_hours;
    }
  }
  time->hours = hours;
  time->too_many_hours = too_many_hours;
  time->minutes = minutes;
  time->seconds = whole_seconds + fraction;
}

// The rare path out of line: a time of a day or more, or a carry.
[[gnu::cold, gnu::noinline]] inline void round_time_with_carries(bool negative,
                                                                 double time_magnitude,
                                                                 double increment, int32_t decimals,
                                                                 int32_t rounding_decimals,
                                                                 time_fields* time) {
  time_start start;
  start_with_carries(time_magnitude, increment, &start);
  round_time<true>(negative, start, decimals, rounding_decimals, time);
}

// What the time part of the datetime `value` (seconds) shows with `decimals`
// decimals of the seconds: the time of day from the host, its whole days and
// carries, and the round-up of the seconds.
[[gnu::always_inline]] inline void time_of(double value, int32_t decimals, time_fields* time) {
  double second_of_day = remainder_positive_zero(value, seconds_per_day);
  if (second_of_day < 0.0) second_of_day += seconds_per_day;
  const double time_of_day = host_time_of_day(second_of_day);
  const bool negative = time_of_day < 0.0;
  const double time_magnitude = magnitude(time_of_day);

  const int32_t rounding_decimals =
      decimals < largest_rounding_decimals ? decimals : largest_rounding_decimals;
  const double increment = rounding_increments.of_decimals[rounding_decimals];
  if (needs_carries(time_magnitude, increment)) {
    // Through a struct of its own, which the call makes live in memory,
    // copied a field at a time into *time, which is filled through a pointer.
    time_fields carried;
    round_time_with_carries(negative, time_magnitude, increment, decimals, rounding_decimals,
                            &carried);
    time->negative = carried.negative;
    time->hours = carried.hours;
    time->minutes = carried.minutes;
    time->seconds = carried.seconds;
    time->too_many_hours = carried.too_many_hours;
    return;
  }
  time_start start;
  start.within_day = time_magnitude;  // round_time<false> reads no other field
  round_time<false>(negative, start, decimals, rounding_decimals, time);
}

}  // namespace kvzdt
