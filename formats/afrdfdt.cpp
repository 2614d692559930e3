// AFRDFDT, routine 7: a datetime (a count of seconds) as the date, a colon and
// the time of day. The date part comes from the routine that width record 1
// names, at width L + 4 or L + 6 for the month word's length L; the time part
// (hours, minutes, seconds and their decimals, as far as the width allows) is
// rounded to what it shows, with its own carries into minutes and hours.
#include "field/field.h"
#include "formats/datetime_arithmetic.h"
#include "formats/layout_tables.h"
#include "formats/protocol.h"
#include "formats/routines.h"
#include "runtime/host_access.h"
#include "contract/language_area.h"

namespace kvzdt {
namespace {

// --- Units of time and the limits of the time arithmetic ----------------

constexpr double seconds_per_day = 86400.0;
constexpr double seconds_per_hour = 3600.0;
constexpr double seconds_per_minute = 60.0;
constexpr double hours_per_day = 24.0;
constexpr int32_t largest_rounding_decimals = 30;
constexpr double largest_hours = 2147483647.0;

// Half a unit of the last of e decimals, and a little more, for e from 0 to
// the largest: computed when compiled, in the same double arithmetic as at run time.
struct increments_table {
  double of_decimals[largest_rounding_decimals + 1];
};
constexpr increments_table make_rounding_increments() {
  increments_table table = {};
  for (int32_t e = 0; e <= largest_rounding_decimals; ++e)
    table.of_decimals[e] = 5.0 / powers_of_ten[e + 1] + 1e-8;
  return table;
}
constexpr increments_table rounding_increments = make_rounding_increments();

// The composed text holds the longest date part (the longest month word and
// the four-digit year), the colon and a time part without decimals: beyond
// decimals_limit bytes before the time, the cap leaves it no decimals.
constexpr int32_t composed_size = longest_word_length + long_date_extra + 1 + full_time_width;

// A call block as the module builds it: zero but for what is set after.
format_call built_call() {
  format_call block;
  block.width = 0;
  block.decimals = 0;
  block.value = nullptr;
  block.host_word_12 = 0;
  block.output = nullptr;
  block.output_room = 0;
  block.output_length = 0;
  block.unused_28 = 0;
  block.host_word_32 = 0;
  block.unused_36 = 0;
  return block;
}

// The routine that renders the date part: the one width record 1 names, from
// the area's copy of the routine table, or from the module's own table while
// no request 2 has written the copy. Never this routine itself (it would call
// itself without end), nor an index the table does not have: routine 1 then.
format_routine date_routine(const language_area* area) {
  int32_t index = area->width_records[date_part_record].number[record_routine_index];
  if (index < 0 || index >= routine_count || index == routine_datetime) index = date_part_routine;
  format_routine copied = area->routine_table_copy[index];
  return copied != nullptr ? copied : routine_table[index];
}

// The date part's `width` bytes at `text`, for the day count `day`.
void render_date_part(const format_call* call, const language_area* area, double day, int32_t width,
                      char* text) {
  const format_routine routine = date_routine(area);
  double day_copy = day;
  format_call block = built_call();
  block.width = width;
  block.value = &day_copy;
  block.host_word_12 = call->host_word_12;
  block.output = text;
  block.output_room = built_call_output_room;
  block.host_word_32 = call->host_word_32;
  // Its status is not looked at. The module's own date routine writes every
  // byte of its field on every path, and is called directly; any other is
  // given blanks first, so that what it leaves unwritten shows as blanks,
  // never as stale stack bytes.
  if (routine == &render_afrdfde) {
    render_afrdfde(&block);
  } else {
    fill_bytes(text, width, ' ');
    routine(&block);
  }
}

// The time part as numbers, before any digit is written: its sign, the hours,
// the minutes, the seconds with their fraction, and whether the hours overflow.
struct time_fields {
  bool negative;
  double hours;
  int32_t minutes;
  double seconds;  // S + f
  bool too_many_hours;
};

// Where the host's hour, minute and second are taken, and what the rare
// paths add to them: the hours of the whole days beyond the first, and the
// carries that the rounding increment causes.
struct time_start {
  double u;  // the time within the day, less what the carries take
  double extra_hours;
  double hour_carry;
  double minute_carry;
};

// The structs of the time part are filled field by field through pointers,
// never copied or returned whole: the compiler keeps the fields of an
// aggregate that is copied in memory, where these stay in registers.

// remainder_of_any_zero for u from 0 to below a day, or NaN: the quotient by
// an hour or a minute then stays far inside the 32-bit range, and a NaN
// gives a NaN either way (the conversion's -2^31 or the masks'), which no
// comparison passes.
[[gnu::always_inline]] inline double remainder_within_day(double u, double divisor) {
  return u - divisor * static_cast<double>(truncate_or_lowest(u / divisor));
}

// The remainder that carry_of takes: the short one when u is known to be
// within a day, the exact one for any other.
template <bool within_day>
[[gnu::always_inline]] inline double remainder_in_day(double u, double divisor) {
  if constexpr (within_day) {
    return remainder_within_day(u, divisor);
  } else {
    return remainder_of_any_zero(u, divisor);
  }
}

// The carry that the rounding increment causes for the time u within a day:
// into the hour or the minute when the rendered seconds would reach 60, with
// what it takes from u (the time into that hour or minute). within_day: u is
// known to be from 0 to below a day, or NaN.
enum carry_kind : int32_t { no_carry, carry_into_hour, carry_into_minute };
template <bool within_day>
[[gnu::always_inline]] inline carry_kind carry_of(double u, double increment, double* taken) {
  // The remainders are only compared after the increment is added, and only
  // taken from u when that sum reaches the unit: a zero's sign never counts.
  const double into_hour = remainder_in_day<within_day>(u, seconds_per_hour);
  if (into_hour + increment >= seconds_per_hour) {
    *taken = into_hour;
    return carry_into_hour;
  }
  const double into_minute = remainder_in_day<within_day>(u, seconds_per_minute);
  if (into_minute + increment >= seconds_per_minute) {
    *taken = into_minute;
    return carry_into_minute;
  }
  return no_carry;
}

// Whether the magnitude a of the host's time of day takes the rare path: a
// day or more, or a carry.
[[gnu::always_inline]] inline bool is_adjusted(double a, double increment) {
  double taken;
  // Past the first test a is below a day, or NaN, and never below 0 (a -0 at most).
  return a >= seconds_per_day || carry_of<true>(a, increment, &taken) != no_carry;
}

// The rare path's start from a: the rest within the day, the hours of the
// whole days beyond the first, and the carry.
[[gnu::always_inline]] inline void start_of(double a, double increment, time_start* start) {
  start->u = a;
  start->extra_hours = 0.0;
  start->hour_carry = 0.0;
  start->minute_carry = 0.0;
  if (a >= seconds_per_day) {
    start->extra_hours =
        hours_per_day * truncate_any_zero(a / seconds_per_day);  // 1 or more: the floor
    start->u = remainder_of(a, seconds_per_day);
  }
  double taken = 0.0;
  // The rest of a huge a within a day may lie anywhere: the exact remainders.
  const carry_kind carry = carry_of<false>(start->u, increment, &taken);
  if (carry == carry_into_hour) start->hour_carry = 1.0;
  if (carry == carry_into_minute) start->minute_carry = 1.0;
  if (carry != no_carry) start->u -= taken;
}

// The host's hour, minute and second of start.u, with the adjustments, and
// the round-up of the seconds to the decimals shown (e of them, capped).
// Without adjustments the hours and minutes are the host's own: adding a
// zero would only turn a -0 into a +0 (or keep a NaN), and neither the
// digits, the tests on the hours nor the truncated minutes tell them apart.
template <bool adjusted>
[[gnu::always_inline]] inline void finish_time(bool negative, const time_start& start,
                                               int32_t decimals, int32_t e, time_fields* time) {
  time->negative = negative;
  const double u = start.u;
  double hours = host_hour_of_time(u);
  if (adjusted) hours = hours + start.extra_hours + start.hour_carry;
  if (hours > largest_hours) {
    time->hours = hours;
    time->minutes = 0;
    time->seconds = 0.0;
    time->too_many_hours = true;
    return;
  }
  // A host's NaN or out-of-range minute becomes -2^31, which shows as
  // asterisks.
  double host_minutes = host_minute_of_time(u);
  if (adjusted) host_minutes += start.minute_carry;
  int32_t minutes = truncate_or_lowest(host_minutes);
  double v = host_second_of_time(u);
  // A zero's sign never counts here either: the fraction is only compared,
  // and the seconds' sum of a zero part and the fraction is the fraction.
  double whole_seconds = truncate_any_zero(v);
  double fraction = v - whole_seconds;

  bool too_many_hours = false;
  bool round_up;
  if (decimals == 0) {
    round_up = fraction >= 0.5;
  } else {
    double p = powers_of_ten[e];
    double q = p * fraction;
    // Taken only for a fraction above 0.9: q is positive, its truncation its floor.
    round_up = fraction > 0.9 && p - q < 1.0 && q - truncate_any_zero(q) > 0.4999999;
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

// The rare path out of line, from the magnitude of the time of day on: a
// time of a day or more, or a carry.
[[gnu::cold, gnu::noinline]] void finish_adjusted_time(bool negative, double a, double increment,
                                                       int32_t decimals, int32_t e,
                                                       time_fields* time) {
  time_start start;
  start_of(a, increment, &start);
  finish_time<true>(negative, start, decimals, e, time);
}

// Steps from the value to what the time part shows: time of day, whole days,
// the carries that the rounding increment causes, and the round-up of the
// seconds to the decimals shown.
[[gnu::always_inline]] inline void time_of(double x, int32_t decimals, time_fields* time) {
  double s = remainder_of(x, seconds_per_day);
  if (s < 0.0) s += seconds_per_day;
  const double r = host_time_of_day(s);
  const bool negative = r < 0.0;
  const double a = magnitude(r);

  // Half a unit of the last decimal shown, and a little more: what makes the
  // seconds, once rendered, reach 60.
  const int32_t e = decimals < largest_rounding_decimals ? decimals : largest_rounding_decimals;
  const double increment = rounding_increments.of_decimals[e];
  if (is_adjusted(a, increment)) {
    // Through a struct of its own, which the call makes live in memory,
    // copied a field at a time into *time, which stays in registers.
    time_fields adjusted;
    finish_adjusted_time(negative, a, increment, decimals, e, &adjusted);
    time->negative = adjusted.negative;
    time->hours = adjusted.hours;
    time->minutes = adjusted.minutes;
    time->seconds = adjusted.seconds;
    time->too_many_hours = adjusted.too_many_hours;
    return;
  }
  time_start start;
  start.u = a;  // no adjustments: finish_time<false> reads no other field
  finish_time<false>(negative, start, decimals, e, time);
}

// Two digits with a leading zero, for the minutes.
[[gnu::always_inline]] inline void put_two_digits(int32_t value, char* at) {
  if (value >= 0 && value <= 99) {  // the minutes always are: written directly
    put_whole_in_two_places(&at, value, leading_zero);
    return;
  }
  int_to_field(value, at, 2);  // below 0 or above 99: never a leading blank
}

// The hours without leading zeros at `at`; returns the number of bytes. From 0
// to the largest count rendered the digits are written directly; any other
// value (only a host's NaN or negative hour could give one) is written
// right-aligned in 2 or 10 columns and moved to the left (a NaN as asterisks).
[[gnu::always_inline]] inline int32_t put_hours(double hours, char* at) {
  if (hours >= 0.0 && hours < 100.0) {  // the hours of a day, and a few days more
    const int32_t whole = static_cast<int32_t>(hours);
    if (whole < 10) {
      at[0] = static_cast<char>('0' + whole);
      return 1;
    }
    put_digit_pair(at, whole);
    return 2;
  }
  if (hours >= 0.0) {  // never beyond largest_hours: compose_time_part stars those
    uint32_t whole = static_cast<uint32_t>(hours);
    int32_t digits = 1;
    for (uint32_t rest = whole; rest >= 10u; rest /= 10u) ++digits;
    for (int32_t i = digits - 1; i >= 0; --i, whole /= 10u) {
      at[i] = static_cast<char>('0' + whole % 10u);
    }
    return digits;
  }
  int32_t columns = hours < 10.0 ? 2 : 10;
  int32_t digits = 0;
  int_to_field(truncate_or_lowest(hours), at, columns);  // NaN: -2^31, asterisks
  justify_field(at, columns, 'l', &digits);
  return digits;
}

// What of the time text a part of `width` bytes shows, for hours of hl
// bytes (sign included) that fit.
struct time_layout {
  int32_t length;  // of the text: hl, hl + 3 or hl + 4 + seconds_width
  bool minutes;
  bool seconds;
  int32_t shown;  // decimals of the seconds
  int32_t seconds_width;
};

// Filled through a pointer, as the time's fields are.
[[gnu::always_inline]] inline void time_layout_for(int32_t width, int32_t hl, int32_t decimals,
                                                   time_layout* layout) {
  layout->length = hl;
  layout->minutes = width >= hl + 3;
  layout->seconds = width >= hl + 6;
  layout->shown = 0;
  layout->seconds_width = 0;
  if (layout->minutes) layout->length = hl + 3;
  if (layout->seconds) {
    int32_t shown = width - hl - 7;
    if (shown < 0) shown = 0;
    if (shown > decimals) shown = decimals;
    layout->shown = shown;
    layout->seconds_width = shown + 2 + (shown >= 1 ? 1 : 0);
    layout->length = hl + 4 + layout->seconds_width;
  }
}

// The room the seconds' block gives render_number: what the date routine's
// block had, less the time text's bytes before the seconds, for hours of hl
// bytes.
constexpr int32_t seconds_room(int32_t hl) {
  return built_call_output_room - (hl + 4);
}

// The minutes and seconds of the time text at `text`, whose first hl bytes
// hold the hours; the seconds come from the host's render_number, given
// `room` in its block.
[[gnu::always_inline]] inline void write_minutes_and_seconds(const time_fields& time,
                                                             const time_layout& layout, int32_t hl,
                                                             int32_t room, char* text) {
  if (layout.minutes) {
    text[hl] = ':';
    put_two_digits(time.minutes, text + hl + 1);
  }
  if (!layout.seconds) return;
  double seconds = time.seconds;
  char* seconds_at = text + hl + 4;
  text[hl + 3] = ':';

  format_call block = built_call();
  block.width = layout.seconds_width;
  block.decimals = layout.shown;
  block.value = &seconds;
  block.host_word_12 = 8;
  block.output = seconds_at;
  block.output_room = room;
  task_block* main_task = host_main_task();
  block.host_word_32 =
      main_task != nullptr
          ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(main_task->system_data))
          : 0;
  host_render_number(&block);  // its status is not looked at
  if (seconds_at[0] == ' ') seconds_at[0] = '0';
}

// The common case, the hours of a day (under 100) without a sign: the text
// of the general case below is right-aligned in a part of 2, 5 or the full
// time's bytes with its decimals (fill_datetime_widths gives no other), and
// for each of these a one-digit hour's text is one byte shorter than two
// digits' and stands behind a blank that becomes its leading zero. So the
// hours always take two digits, at the part's start, and the layout is that
// of two-digit hours; only the seconds' block still tells the two apart, by
// its room.
[[gnu::always_inline]] inline void compose_day_hours(const time_fields& time, int32_t width,
                                                     int32_t decimals, char* part) {
  const int32_t whole = static_cast<int32_t>(time.hours);
  const int32_t hl = whole < 10 ? 1 : 2;
  // time_layout_for(width, 2, decimals) for those widths: the minutes from 5
  // bytes on, the seconds from the full 8 on, with the decimals given in
  // what the part leaves after "hh:mm:".
  time_layout layout;
  layout.length = width;
  layout.minutes = width >= hours_minutes_width;
  layout.seconds = width >= full_time_width;
  layout.shown = decimals;
  layout.seconds_width = width - (full_time_width - 2);
  put_digit_pair(part, whole);
  write_minutes_and_seconds(time, layout, 2, seconds_room(hl), part);
}

// The hours of a day (under 100) with a sign: their length is known before
// a byte is written, so the time text goes straight to its place in the part.
void compose_signed_in_place(const time_fields& time, int32_t width, int32_t decimals, char* part) {
  const int32_t hl = 1 + (time.hours < 10.0 ? 1 : 2);
  if (width < hl) {
    fill_bytes(part, width, '*');
    return;
  }
  time_layout layout;
  time_layout_for(width, hl, decimals, &layout);
  fill_bytes(part, width - layout.length, ' ');
  char* text = part + (width - layout.length);
  text[0] = '-';
  put_hours(time.hours, text + 1);
  write_minutes_and_seconds(time, layout, hl, seconds_room(hl), text);
}

// Any other hours: the time composed in a text of its own, right-aligned in
// the part.
void compose_aside(const time_fields& time, int32_t width, int32_t decimals, char* part) {
  // Only the first `width` bytes of the time text can reach the part, so
  // only they need their blanks (fill_datetime_widths' cap keeps the part
  // narrower than work_area_size).
  char text[work_area_size];
  fill_bytes(text, width < work_area_size ? width : work_area_size, ' ');  // GCOVR_EXCL_BR_LINE
  const int32_t sign = time.negative ? 1 : 0;
  if (sign != 0) text[0] = '-';
  const int32_t hl = put_hours(time.hours, text + sign) + sign;
  if (width < hl) {
    fill_bytes(part, width, '*');
    return;
  }
  time_layout layout;
  time_layout_for(width, hl, decimals, &layout);
  write_minutes_and_seconds(time, layout, hl, seconds_room(hl), text);
  fill_bytes(part, width - layout.length, ' ');
  move_bytes(text, part + (width - layout.length), layout.length);
}

// The time part's `width` bytes at `part`. A width that cannot hold the
// hours, or hours beyond the largest count, make the part asterisks.
void compose_time_part(double x, int32_t width, int32_t decimals, char* part) {
  time_fields time;
  time_of(x, decimals, &time);
  if (time.too_many_hours) {
    fill_bytes(part, width, '*');
  } else if (time.hours >= 0.0 && time.hours < 100.0) {
    if (!time.negative) {
      compose_day_hours(time, width, decimals, part);
      return;
    }
    compose_signed_in_place(time, width, decimals, part);
  } else {
    compose_aside(time, width, decimals, part);
  }
  // A one-digit hour, right-aligned behind a blank, gets its leading zero.
  if (part[0] == ' ') part[0] = '0';
}

}  // namespace

int32_t render_afrdfdt(format_call* call) {
  const language_area* area = routine_language_area();
  call->output_length = call->width;
  // No area only when an allocation failed and the host's report_fatal came
  // back: nothing can be rendered, as in the other routines.
  if (area == nullptr) return status_ok;
  if (is_missing(call->value)) return hand_over_missing(call);

  const double x = *call->value;
  const double day = host_datetime_to_date(x);
  if (!in_day_range(day)) return fill_out_of_range(call);
  civil_date date;
  int32_t status;
  // A failed conversion leaves the month, and so the month word's index,
  // undefined: the routine takes the common conversion-failure exit instead.
  // Only the month is read here (the date routine converts for itself).
  if (!convert_date(call, day, &date, &status, false, reads_month)) return status;

  const int32_t l = area_word(area, month_word_index(word_short_month, date.month)).length;
  datetime_widths widths;
  fill_datetime_widths(call->width, l, call->decimals, &widths);

  char composed[composed_size];
  render_date_part(call, area, day, widths.date_width, composed);
  int32_t p = widths.date_width;
  if (widths.has_time) {
    composed[p++] = ':';
    compose_time_part(x, widths.time_width, widths.decimals, composed + p);
    p += widths.time_width;
  }

  // p is the date width (4 or more) and what follows it: never negative,
  // which, said to the compiler, drops the placing's test of it.
  if (p < 0) __builtin_unreachable();  // GCOVR_EXCL_BR_LINE
  place_right(call, composed, p);
  return status_ok;
}

}  // namespace kvzdt
