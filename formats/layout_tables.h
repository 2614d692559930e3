// The layouts of the date routines and the width arithmetic that picks one,
// stated once: the routines write by them, and the tool's layout model
// (which the catalog check uses) works out the same texts from them.
// Freestanding: constants and constexpr functions only.
#pragma once

#include <stdint.h>

#include "contract/format_facts.h"
#include "contract/language_area.h"

namespace kvzdt {

// --- AFRDFDD (routine 0): one exact layout for each width from 2 to 10 ---------
// Pieces, left to right with no gaps; a piece's letter stands once for each
// place it takes, so every layout is exactly as long as its width:
//   dd  day, leading '0'      mm  month, as dd
//   yy  year modulo 100       YYYY  year (above 9999: ****)
//   s   the separator byte    ' '   one blank
inline constexpr int32_t numeric_narrowest = 2;
inline constexpr int32_t numeric_widest = 10;
struct piece_string {
  char at[numeric_widest + 1];
};
inline constexpr piece_string numeric_layouts[numeric_widest - numeric_narrowest + 1] = {
    {"dd"},          // 2:  05
    {" dd"},         // 3:   05
    {"ddmm"},        // 4:  0503
    {"ddsmm"},       // 5:  05-03
    {"ddmmyy"},      // 6:  050304
    {" ddmmyy"},     // 7:   050304
    {"ddsmmsyy"},    // 8:  05-03-04
    {" ddsmmsyy"},   // 9:   05-03-04
    {"ddsmmsYYYY"},  // 10: 05-03-2004
};

constexpr int32_t piece_length(char piece) {
  return piece == 'Y' ? 4 : piece == ' ' || piece == 's' ? 1 : 2;
}

constexpr int32_t piece_string_length(const piece_string& layout) {
  int32_t length = 0;
  while (layout.at[length] != 0) ++length;
  return length;
}

constexpr bool numeric_layouts_fill_their_widths() {
  for (int32_t i = 0; i <= numeric_widest - numeric_narrowest; ++i) {
    if (piece_string_length(numeric_layouts[i]) != numeric_narrowest + i) return false;
  }
  return true;
}
static_assert(numeric_layouts_fill_their_widths());

// True when a piece begins at byte `at` of the layout.
constexpr bool piece_starts_at(const piece_string& layout, int32_t at) {
  int32_t start = 0;
  while (start < at) start += piece_length(layout.at[start]);
  return start == at;
}

// --- AFRDFDE (routine 1): chosen by d = width - L, L the month word's length ---
//   d          text T
//   2, 3       dd W
//   4, 5       dd W yy
//   6 to 9     dd W yyyy
//   10 and up  dd W yyyy with the double_width_flag set, else nothing
//   below 2    dd W yyyy with the flag set (cut to the field), else nothing
enum class year_piece { none, two_digits, four_digits };
struct day_month_year_layout {
  bool written;  // false: the field stays blank
  year_piece year;
};

constexpr day_month_year_layout day_month_year_layout_for(int32_t d, bool double_width) {
  if (d >= 2 && d <= 3) return {true, year_piece::none};
  if (d >= 4 && d <= 5) return {true, year_piece::two_digits};
  if (d >= 6 && d <= 9) return {true, year_piece::four_digits};
  if (double_width) return {true, year_piece::four_digits};
  return {false, year_piece::none};
}

constexpr int32_t year_piece_length(year_piece year) {
  return year == year_piece::four_digits ? 4 : year == year_piece::two_digits ? 2 : 0;
}

// --- AFRDFMY (routine 6): W and the year, four digits when r = width - L >= 4 -
constexpr bool month_year_has_four_digits(int32_t width, int32_t word_length) {
  return width >= word_length + 4;
}

// --- Routine 9: d.m.yyyy from 10 places, d.m.-yy below -------------------------
inline constexpr int32_t dotted_four_digit_year_width = 10;

// --- AFRDFWDX (routine 3) and AFRDFWKX (routine 4): layouts of elements --------
// One element of a layout. A code of 0 or more is a word of the area written
// as stored (the joining words); the negative codes are the elements whose
// word or number depends on the date.
using layout_element = int8_t;
// The day, in 2 places, and the year, in 4, with break number 0's leading mode.
inline constexpr layout_element element_day = -1;
inline constexpr layout_element element_year = -2;
// The year modulo 100, always two digits.
inline constexpr layout_element element_two_digit_year = -3;
// Word 11 + m in title case, and word m - 1 as stored.
inline constexpr layout_element element_short_month = -4;
inline constexpr layout_element element_full_month = -5;
// Word 31 + weekday_index and word 24 + weekday_index, as stored.
inline constexpr layout_element element_short_weekday = -6;
inline constexpr layout_element element_full_weekday = -7;

// The words a word element names (any element but the three numbers, which
// their writers take first): a list of `count` words from `first`, the one of
// the date chosen by its month or weekday; a joining word is a list of one,
// itself. Short months are written in title case.
inline constexpr int32_t months_in_year = 12;
inline constexpr int32_t days_in_week = 7;
struct element_words {
  int32_t first;
  int32_t count;
  bool title_case;
};
constexpr element_words words_of_element(layout_element element) {
  switch (element) {
    case element_short_month:
      return {word_short_month, months_in_year, true};
    case element_full_month:
      return {word_full_month, months_in_year, false};
    case element_short_weekday:
      return {word_short_weekday, days_in_week, false};
    case element_full_weekday:
      return {word_full_weekday, days_in_week, false};
    default:
      return {element, 1, false};  // a joining word
  }
}

// The index of the word that a word element names for month `month` (1 to 12)
// and weekday `weekday_index` (0 to 6). The sum wraps instead of overflowing,
// so that a host's month near the ends of the 32-bit range names no word of
// the table.
constexpr int32_t element_word_index(layout_element element, int32_t month, int32_t weekday_index) {
  const element_words words = words_of_element(element);
  const uint32_t pick = words.count == months_in_year ? static_cast<uint32_t>(month) - 1u
                        : words.count == days_in_week ? static_cast<uint32_t>(weekday_index)
                                                      : 0u;
  return static_cast<int32_t>(static_cast<uint32_t>(words.first) + pick);
}

inline constexpr int32_t longest_layout = 7;
struct date_layout {
  int32_t count;
  layout_element element[longest_layout];
};

// AFRDFWDX's layouts 1 to 4; the catalog's five wdx_breaks give the leading
// mode of the numbers and the smallest width of each layout.
inline constexpr date_layout month_name_layouts[] = {
    {1, {element_short_month}},
    {1, {element_full_month}},
    {5,
     {element_day, word_day_short_month, element_short_month, word_short_month_year, element_year}},
    {5, {element_day, word_day_full_month, element_full_month, word_full_month_year, element_year}},
};
static_assert(sizeof(month_name_layouts) / sizeof(month_name_layouts[0]) == wdx_break_count - 1);

// AFRDFWKX's layouts 1 to 6; the seven wkx_breaks, the same way.
inline constexpr date_layout weekday_layouts[] = {
    {1, {element_short_weekday}},
    {1, {element_full_weekday}},
    {7,
     {element_short_weekday, word_after_short_weekday, element_day, word_day_short_month,
      element_short_month, word_short_month_year, element_two_digit_year}},
    {7,
     {element_short_weekday, word_after_short_weekday, element_day, word_day_short_month,
      element_short_month, word_short_month_year, element_year}},
    {7,
     {element_full_weekday, word_after_full_weekday, element_day, word_day_short_month,
      element_short_month, word_short_month_year, element_year}},
    {7,
     {element_full_weekday, word_after_full_weekday, element_day, word_day_full_month,
      element_full_month, word_full_month_year, element_year}},
};
static_assert(sizeof(weekday_layouts) / sizeof(weekday_layouts[0]) == wkx_break_count - 1);

// The 80-byte work area the two routines build a text in; AFRDFDT's time part
// ends within as many bytes (decimals_limit).
inline constexpr int32_t work_area_size = 80;

// The layout (1 to count) whose widths hold `width`: layout n holds the
// widths from bound n up to and excluding bound n + 1, the last one every
// width from its bound up; the first in order that holds it wins. 0 when none
// does. bounds[0] is the bound of layout 1.
// Unrolled (field/compiler_hints.h).
template <int32_t count>
constexpr int32_t choose_layout(int32_t width, const int16_t* bounds) {
#pragma GCC unroll 8
  for (int32_t n = 1; n < count; ++n) {
    if (width >= bounds[n - 1] && width < bounds[n]) return n;
  }
  return width >= bounds[count - 1] ? count : 0;
}

// --- AFRDFDT (routine 7): the date part, then a colon and the time part ---------
// The date part is rendered by the routine date_part_record names
// (format_facts.h).
inline constexpr int32_t short_date_extra = 4;  // dd W yy
inline constexpr int32_t long_date_extra = 6;   // dd W yyyy
inline constexpr int32_t decimals_room = 14;    // L + 14: the first width with seconds' decimals
inline constexpr int32_t long_date_room = 16;   // L + 16: dd W yyyy with hh:mm:ss

// The time part: hh, hh:mm or hh:mm:ss with the seconds' decimals after a
// point, right-aligned in its part (time_layout_for below). Two-digit hours
// give these widths, which fill_datetime_widths hands out.
inline constexpr int32_t minutes_piece = 3;  // ":mm"
inline constexpr int32_t seconds_piece = 3;  // ":ss"
inline constexpr int32_t hours_width = 2;
inline constexpr int32_t hours_minutes_width = hours_width + minutes_piece;
inline constexpr int32_t full_time_width = hours_minutes_width + seconds_piece;
// The cap: the time at p holds at most decimals_limit - p decimals, so that
// hh:mm:ss, the point and the decimals end within the work_area_size bytes.
inline constexpr int32_t decimals_limit = work_area_size - full_time_width - 1;

// The full time's width with `decimals` decimals of the seconds: hh:mm:ss,
// then the point and the decimals when there are any.
constexpr int32_t full_time_width_with(int32_t decimals) {
  return full_time_width + (decimals >= 1 ? 1 + decimals : 0);
}

struct datetime_widths {
  int32_t date_width;  // L + 4 or L + 6
  bool has_time;       // false up to L + 6: the date part alone
  int32_t time_width;  // hours_width, hours_minutes_width or full_time_width_with(decimals)
  int32_t decimals;    // the seconds' decimals shown
};

// The widths of a field of w bytes with a month word of L bytes, for the
// decimals asked (any numbers a caller passes). w - d is compared in 64 bits;
// from then on every sum and difference fits in 32 (d stays below w - L - 13,
// or is 0, and the cap compares it alone, before any sum). Filled through a
// pointer (field/compiler_hints.h).
constexpr void fill_datetime_widths(int32_t w, int32_t l, int32_t asked_decimals,
                                    datetime_widths* widths) {
  int32_t d = asked_decimals > 0 ? asked_decimals : 0;
  if (d >= 1 && int64_t{w} - d < l + decimals_room) {
    d = w > l + decimals_room ? w - l - decimals_room : 0;
  }
  widths->time_width = 0;
  widths->decimals = 0;
  widths->has_time = w > l + long_date_extra;
  if (!widths->has_time) {
    // Up to L + 6 the date part alone: dd W yyyy at exactly L + 6.
    widths->date_width = w == l + long_date_extra ? l + long_date_extra : l + short_date_extra;
    return;
  }
  widths->date_width = w - d >= l + long_date_room ? l + long_date_extra : l + short_date_extra;
  const int32_t p = widths->date_width + 1;  // the time starts after the colon
  if (w < p + hours_minutes_width) {
    widths->time_width = hours_width;
  } else if (w < p + full_time_width) {
    widths->time_width = hours_minutes_width;
  } else {
    // The cap: at most decimals_limit - p decimals (none below 0). For d of 1
    // or more that is the time's full_time_width + d + 1 bytes within
    // work_area_size - p; without decimals there is nothing to cap.
    const int32_t most = decimals_limit - p;
    if (d > most) d = most > 0 ? most : 0;
    widths->time_width = full_time_width_with(d);
    widths->decimals = d;
  }
}

// What of the time text a part of `width` bytes shows, for hours of
// `hours_length` bytes (a sign included) that fit: the minutes from
// hours_length + 3 bytes on, the seconds from hours_length + 6 on, and after
// a point as many of the `decimals` decimals as the rest has room for.
// Where the minutes' and the seconds' digits start in the time text, for
// hours of `hours_length` bytes: each after its colon.
constexpr int32_t minutes_start(int32_t hours_length) {
  return hours_length + 1;
}
constexpr int32_t seconds_start(int32_t hours_length) {
  return hours_length + minutes_piece + 1;
}

struct time_layout {
  int32_t length;  // of the text: the hours and the pieces shown
  bool minutes;
  bool seconds;
  int32_t shown;          // decimals of the seconds
  int32_t seconds_width;  // the seconds' digits, with the point and decimals
};

constexpr void time_layout_for(int32_t width, int32_t hours_length, int32_t decimals,
                               time_layout* layout) {
  const int32_t with_minutes = hours_length + minutes_piece;
  const int32_t with_seconds = with_minutes + seconds_piece;
  layout->length = hours_length;
  layout->minutes = width >= with_minutes;
  layout->seconds = width >= with_seconds;
  layout->shown = 0;
  layout->seconds_width = 0;
  if (layout->minutes) layout->length = with_minutes;
  if (layout->seconds) {
    int32_t shown = width - with_seconds - 1;  // after the point
    if (shown < 0) shown = 0;
    if (shown > decimals) shown = decimals;
    layout->shown = shown;
    layout->seconds_width = shown + 2 + (shown >= 1 ? 1 : 0);
    layout->length = seconds_start(hours_length) + layout->seconds_width;
  }
}

constexpr datetime_widths datetime_widths_for(int32_t w, int32_t l, int32_t asked_decimals) {
  datetime_widths widths = {};
  fill_datetime_widths(w, l, asked_decimals, &widths);
  return widths;
}

}  // namespace kvzdt
