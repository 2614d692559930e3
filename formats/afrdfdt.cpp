// AFRDFDT, routine 7: a datetime (a count of seconds) as the date, a colon and
// the time of day. The date part comes from the routine that width record 1
// names, at width L + 4 or L + 6 for the month word's length L; the time part
// (hours, minutes, seconds and their decimals, as far as the width allows) is
// rounded to what it shows, with its own carries into minutes and hours.
#include "contract/language_area.h"
#include "field/field.h"
#include "formats/layout_tables.h"
#include "formats/protocol.h"
#include "formats/routines.h"
#include "formats/time_of_day.h"
#include "runtime/host_access.h"

namespace kvzdt {
namespace {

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
// right-aligned in 2 or 10 columns and moved to the left.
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
  if (hours >= 0.0) {  // never beyond largest_hours: time_of reports those as too_many_hours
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

// The room the seconds' block gives render_number: what the date routine's
// block had, less the time text's bytes before the seconds.
constexpr int32_t seconds_room(int32_t hours_length) {
  return built_call_output_room - seconds_start(hours_length);
}

// The minutes and seconds of the time text at `text`, whose first
// `hours_length` bytes hold the hours; the seconds come from the host's
// render_number, given `room` in its block.
[[gnu::always_inline]] inline void write_minutes_and_seconds(const time_fields& time,
                                                             const time_layout& layout,
                                                             int32_t hours_length, int32_t room,
                                                             char* text) {
  if (layout.minutes) {
    text[minutes_start(hours_length) - 1] = ':';
    put_two_digits(time.minutes, text + minutes_start(hours_length));
  }
  if (!layout.seconds) return;
  double seconds = time.seconds;
  char* seconds_at = text + seconds_start(hours_length);
  seconds_at[-1] = ':';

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

// The time text, composed aside and right-aligned in the part: the sign, the
// hours, then the minutes and seconds the width has room for. A width that
// cannot hold the hours makes the part asterisks.
void compose_time_text(const time_fields& time, int32_t width, int32_t decimals, char* part) {
  // Only the first `width` bytes of the time text can reach the part, so
  // only they need their blanks (fill_datetime_widths keeps the part below
  // work_area_size).
  char text[work_area_size];
  fill_bytes(text, width < work_area_size ? width : work_area_size, ' ');  // GCOVR_EXCL_BR_LINE
  const int32_t sign = time.negative ? 1 : 0;
  if (sign != 0) text[0] = '-';
  const int32_t hours_length = put_hours(time.hours, text + sign) + sign;
  if (width < hours_length) {
    fill_bytes(part, width, '*');
    return;
  }
  time_layout layout;
  time_layout_for(width, hours_length, decimals, &layout);
  write_minutes_and_seconds(time, layout, hours_length, seconds_room(hours_length), text);
  fill_bytes(part, width - layout.length, ' ');
  move_bytes(text, part + (width - layout.length), layout.length);
}

// compose_time_text for the common case, the hours of a day (under 100)
// without a sign, written straight into the part: the part is 2, 5 or the
// full time's bytes with its decimals (fill_datetime_widths gives no other),
// and for each of these a one-digit hour's text is one byte shorter than two
// digits' and stands behind a blank that becomes its leading zero. So the
// hours always take two digits, at the part's start, and the layout is that
// of two-digit hours; only the seconds' block still tells the two apart, by
// its room. Both claims are checked when compiled, below.
//
// The layout of two-digit hours for those widths, without time_layout_for's
// tests: the minutes from 5 bytes on, the seconds from the full 8 on, with
// the decimals given in what the part leaves after "hh:mm:".
constexpr void day_hours_layout(int32_t width, int32_t decimals, time_layout* layout) {
  layout->length = width;
  layout->minutes = width >= hours_minutes_width;
  layout->seconds = width >= full_time_width;
  layout->shown = decimals;
  layout->seconds_width = width - (full_time_width - 2);
}

[[gnu::always_inline]] inline void compose_day_hours(const time_fields& time, int32_t width,
                                                     int32_t decimals, char* part) {
  const int32_t whole = static_cast<int32_t>(time.hours);
  const int32_t room = whole < 10 ? seconds_room(1) : seconds_room(2);
  time_layout layout;
  day_hours_layout(width, decimals, &layout);
  put_digit_pair(part, whole);
  write_minutes_and_seconds(time, layout, 2, room, part);
}

// --- The check that ties compose_day_hours to the layouts -----------------

constexpr bool same_layout(const time_layout& a, const time_layout& b, int32_t shorter_by) {
  // The decimals shown and the seconds' width only count where seconds are.
  return a.length == b.length + shorter_by && a.minutes == b.minutes && a.seconds == b.seconds &&
         (!a.seconds || (a.shown == b.shown && a.seconds_width == b.seconds_width));
}

// For a time part of `width` bytes with `decimals` decimals: day_hours_layout
// is time_layout_for's layout of two-digit hours, and one-digit hours take
// the same layout one byte shorter.
constexpr bool day_hours_layout_holds(int32_t width, int32_t decimals) {
  time_layout fast = {}, two_digits = {}, one_digit = {};
  day_hours_layout(width, decimals, &fast);
  time_layout_for(width, 2, decimals, &two_digits);
  time_layout_for(width, 1, decimals, &one_digit);
  return same_layout(fast, two_digits, 0) && same_layout(two_digits, one_digit, 1);
}

// True when the time part is one that compose_day_hours takes: hours_width or
// hours_minutes_width bytes without decimals, or the full time with 0 to
// decimals_limit decimals, in which day_hours_layout holds.
constexpr bool day_hours_width(int32_t width, int32_t decimals) {
  if (width == hours_width || width == hours_minutes_width) return decimals == 0;
  return decimals >= 0 && decimals <= decimals_limit && width == full_time_width_with(decimals);
}

constexpr bool day_hours_layout_holds_for_every_width() {
  if (!day_hours_layout_holds(hours_width, 0)) return false;
  if (!day_hours_layout_holds(hours_minutes_width, 0)) return false;
  for (int32_t decimals = 0; decimals <= decimals_limit; ++decimals) {
    if (!day_hours_layout_holds(full_time_width_with(decimals), decimals)) return false;
  }
  return true;
}
static_assert(day_hours_layout_holds_for_every_width());

// fill_datetime_widths hands out no other time part: every width from the
// date part alone to beyond the cap, every count of decimals asked up to
// beyond it and the extremes, for no month word, a common one and the longest
// (the word's length moves where the time starts, and so the cap).
constexpr bool time_parts_are_day_hours_widths(int32_t word_length) {
  const int32_t asked_extremes[] = {-2147483647 - 1, -1, 2147483647};
  for (int32_t width = word_length; width <= word_length + long_date_room + work_area_size;
       ++width) {
    for (int32_t asked = 0; asked <= decimals_limit + 1; ++asked) {
      const datetime_widths widths = datetime_widths_for(width, word_length, asked);
      if (widths.has_time && !day_hours_width(widths.time_width, widths.decimals)) return false;
    }
    for (int32_t asked : asked_extremes) {
      const datetime_widths widths = datetime_widths_for(width, word_length, asked);
      if (widths.has_time && !day_hours_width(widths.time_width, widths.decimals)) return false;
    }
  }
  return true;
}
static_assert(time_parts_are_day_hours_widths(0));
static_assert(time_parts_are_day_hours_widths(3));
static_assert(time_parts_are_day_hours_widths(longest_word_length));

// The time part's `width` bytes at `part`. Hours beyond the largest count
// make the part asterisks.
void compose_time_part(double value, int32_t width, int32_t decimals, char* part) {
  time_fields time;
  time_of(value, decimals, &time);
  if (time.too_many_hours) {
    fill_bytes(part, width, '*');
  } else if (time.hours >= 0.0 && time.hours < 100.0 && !time.negative) {
    compose_day_hours(time, width, decimals, part);
    return;
  } else {
    compose_time_text(time, width, decimals, part);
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

  const double value = *call->value;
  const double day = host_datetime_to_date(value);
  if (!in_day_range(day)) return fill_out_of_range(call);
  civil_date date;
  int32_t status;
  // A failed conversion leaves the month, and so the month word's index,
  // undefined: the routine takes the common conversion-failure exit instead.
  // Only the month is read here (the date routine converts for itself).
  if (!convert_date(call, day, &date, &status, false, reads_month)) return status;

  const int32_t month_length =
      area_word(area, month_word_index(word_short_month, date.month)).length;
  datetime_widths widths;
  fill_datetime_widths(call->width, month_length, call->decimals, &widths);

  char composed[composed_size];
  render_date_part(call, area, day, widths.date_width, composed);
  int32_t length = widths.date_width;
  if (widths.has_time) {
    composed[length++] = ':';
    compose_time_part(value, widths.time_width, widths.decimals, composed + length);
    length += widths.time_width;
  }

  // The length is the date width (4 or more) and what follows it.
  assume_at_least(length, 0);
  place_right(call, composed, length);
  return status_ok;
}

}  // namespace kvzdt
