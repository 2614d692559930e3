// The protocol every format routine follows: the common entry (area, output
// length, missing test, day range, calendar conversion and its failure path),
// the exits that place text in the field, word access and weekday_index.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "contract/format_call.h"
#include "contract/language_area.h"
#include "field/double_arithmetic.h"
#include "field/field.h"
#include "runtime/host_access.h"
#include "runtime/language_loader.h"

namespace kvzdt {

// A word of the area: its text and length byte. Empty for an index outside
// the word table or a null word_table entry (the catalog had too few words).
// The area is never null: the routines return before their layouts without one.
// At least word_readable bytes can be read from `text`, whatever the length.
struct word_view {
  const char* text;
  int32_t length;
};

// A word's text lies in the area's word buffer, at its start, and the rest of
// the area follows it; an empty word's text is a run of that many zero bytes.
// So put_word_before may read its word_readable bytes from any word's text.
static_assert(offsetof(language_area, word_buffer) == 0 &&
              sizeof(language_area) >= word_buffer_size + word_readable);

word_view area_word_checked(const language_area* area, int32_t index);

// Word `index` (below words_complete) of an area whose words_complete is set.
inline word_view loaded_word(const language_area* area, int32_t index) {
  const uint8_t* word = area->word_table[index];
  return {reinterpret_cast<const char*>(word + 1), word[0]};
}

inline word_view area_word(const language_area* area, int32_t index) {
  // A loaded word of a complete table needs no test of its entry;
  // words_complete is word_count for a complete table, 0 otherwise, so one
  // compare with it tests the table and the index.
  if (static_cast<uint32_t>(index) < area->words_complete) {
    return loaded_word(area, index);
  }
  return area_word_checked(area, index);
}

// area_word for an index below word_count by construction (a weekday's):
// the table's flag alone, no compare of the index.
inline word_view area_word_in_table(const language_area* area, int32_t index) {
  if (area->words_complete != 0) return loaded_word(area, index);
  return area_word_checked(area, index);
}

// The index of month m's word in the list that starts at `first`: first + m - 1,
// wrapping instead of overflowing, so that a host's month near the ends of the
// 32-bit range names no word of the table.
inline int32_t month_word_index(int32_t first, int32_t month) {
  return static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(month) - 1u);
}

// The first text byte of a word, read whatever its length, as the separator
// is; separator_of_empty_word when the word has no text at all.
char word_first_byte(const language_area* area, int32_t index);

// The date separator's first byte: from the area's own byte when the loader
// set every word, one load where the word would take its entry and length.
inline char date_separator(const language_area* area) {
  if (area->words_complete != 0) return static_cast<char>(area->date_separator);
  return word_first_byte(area, word_date_separator);
}

struct civil_date {
  int32_t year;
  int32_t month;
  int32_t day;
};

// What the common entry hands a routine's layout step.
struct routine_input {
  format_call* call;
  const language_area* area;  // never null when the layout step runs
  double value;               // the value as the caller gave it
  civil_date date;            // set when the entry converted the date
};

enum entry_option : uint32_t {
  // The calendar conversion: date_integer, then date_to_ymd (the routines
  // whose facts say converts_date; the others work from the day count).
  entry_converts_date = 1u << 0,
  // AFRDFDE's blanks: the field blank under whatever the host's render_missing
  // writes, on the missing and the failed-conversion paths. The asterisks of
  // the range exit cover every byte anyway, and the layout writes each byte
  // once itself (blanks where no text goes), so the field ends as it would
  // had the blanks gone first.
  entry_blanks_field = 1u << 1,
};

// The pieces of the common entry, also for AFRDFDT, which orders them its own way.
// The task's area, created when absent.
inline const language_area* routine_language_area() {
  // A routine may be called under a task that never made a registration
  // request; it then gets its area the way registration makes one.
  const language_area* area = find_language_area();
  return area != nullptr ? area : prepare_language_area();
}
// The missing value's exit: render_missing, status_ok.
int32_t hand_over_missing(format_call* call);
// The range exit: asterisks over the field, status_out_of_range.
int32_t fill_out_of_range(format_call* call);
// The missing test, on the high word.
inline bool is_missing(const double* value) {
  // The high word of a little-endian double: sign, exponent, top of the
  // fraction. All exponent bits set is every NaN and both infinities.
  const uint8_t* byte = reinterpret_cast<const uint8_t*>(value);
  uint32_t high = static_cast<uint32_t>(byte[4]) | static_cast<uint32_t>(byte[5]) << 8 |
                  static_cast<uint32_t>(byte[6]) << 16 | static_cast<uint32_t>(byte[7]) << 24;
  return (high & 0x7ff00000u) == 0x7ff00000u;
}

// The range test, on the value as the caller gave it (AFRDFDT: on its day
// count), before any rounding: lowest_day and highest_day are inside.
inline bool in_day_range(double day) {
  double lowest = lowest_day;
  keep_in_register(lowest);
  return !(day < lowest) && !(day > highest_day);
}

// The failed conversion's exit: the value swapped for the standard missing
// value around render_missing; returns status_conversion_failed.
int32_t hand_over_failed_conversion(format_call* call);

// Which of the calendar's results a layout reads besides the month, which
// every layout that converts the date reads.
enum date_reads : uint32_t {
  reads_month = 0,
  reads_year = 1u << 0,
  reads_day = 1u << 1,
  reads_whole_date = reads_year | reads_day,
};

// The calendar conversion of `day`: true with *date set, or false after the
// failed conversion's exit with *status = status_conversion_failed (over a
// blanked field when `blank_first`). The month and the results in `reads`
// are zeroed before the host writes them, so that a host that answers
// success without writing one gives 0 there, never stack bytes; the others
// are left to the host and come back as 0 in *date.
[[gnu::always_inline]] inline bool convert_date(format_call* call, double day, civil_date* date,
                                                int32_t* status, bool blank_first = false,
                                                uint32_t reads = reads_whole_date) {
  double year, month = 0.0, day_of_month;
  if (reads & reads_year) year = 0.0;
  if (reads & reads_day) day_of_month = 0.0;
  if (host_date_to_ymd(&year, &month, &day_of_month, host_date_integer(day)) != 0) {
    if (blank_first) fill_bytes(call->output, call->width, ' ');
    *status = hand_over_failed_conversion(call);
    return false;
  }
  date->year = (reads & reads_year) ? truncate_to_int32(year) : 0;
  date->month = truncate_to_int32(month);
  date->day = (reads & reads_day) ? truncate_to_int32(day_of_month) : 0;
  return true;
}

// The common entry, in this order: find the task's area (created when
// absent); set output_length to the width; the missing test (with the field
// blanked first when `options` asks); the range test; the calendar
// conversion when `options` asks. True: render the layout from *input.
// False: the call is finished and *status is what the routine returns.
// `reads`: what of the converted date the layout reads (see convert_date).
// Inline in every routine: the steps are a few tests, and a call of their
// own would pass everything through memory.
[[gnu::always_inline]] inline bool common_entry(format_call* call, uint32_t options,
                                                routine_input* input, int32_t* status,
                                                uint32_t reads = reads_whole_date) {
  const language_area* area = routine_language_area();
  call->output_length = call->width;
  if (area == nullptr) {
    // Only when an allocation failed and the host's report_fatal came back:
    // there is nothing to render with.
    *status = status_ok;
    return false;
  }
  const bool blanks = (options & entry_blanks_field) != 0;
  if (is_missing(call->value)) {
    if (blanks) fill_bytes(call->output, call->width, ' ');
    *status = hand_over_missing(call);
    return false;
  }
  const double value = *call->value;
  if (!in_day_range(value)) {
    *status = fill_out_of_range(call);
    return false;
  }
  input->call = call;
  input->area = area;
  input->value = value;
  if (options & entry_converts_date) {
    if (!convert_date(call, value, &input->date, status, blanks, reads)) return false;
  } else {
    input->date = {0, 0, 0};
  }
  *status = status_ok;
  return true;
}

// Exit form 2 (build, then place): text of length L right-aligned in the field,
// cut on the right when L >= width. Writes nothing for width <= 0.
void place_right_general(format_call* call, const char* text, int32_t length);
[[gnu::always_inline]] inline void place_right(format_call* call, const char* text,
                                               int32_t length) {
  // The common case inline: a short field with room for the text. The
  // field's address read once (field/compiler_hints.h).
  const int32_t width = call->width;
  char* const out = call->output;
  // Unsigned, a negative length or width fails the test and is left to the
  // general form.
  if (static_cast<uint32_t>(length) <= static_cast<uint32_t>(width) &&
      static_cast<uint32_t>(width) <= static_cast<uint32_t>(short_run)) {
    const int32_t blanks = width - length;
    fill_before_text(out, blanks, length, ' ');
    move_short(text, out + blanks, length);
    return;
  }
  place_right_general(call, text, length);
}

// place_right for a text that ends at `end` in a buffer of the routine's own
// whose short_run bytes before the text are blanks: in a short field with
// room for the text, the blanks and the text go as one move of the width,
// whose length the column fixes, where the blanks' count varies per value.
[[gnu::always_inline]] inline void place_right_after_blanks(format_call* call, const char* end,
                                                            int32_t length) {
  const int32_t width = call->width;
  if (static_cast<uint32_t>(length) <= static_cast<uint32_t>(width) &&
      static_cast<uint32_t>(width) <= static_cast<uint32_t>(short_run)) {
    move_short(end - width, call->output, width);
    return;
  }
  place_right_general(call, end - length, length);
}

// (t - 3) mod 7 in 0 to 6, t a value of the day range truncated toward zero
// (the routines ask after the range test): the conversion is exact there, and
// t plus a multiple of 7 beyond -lowest_day + 3 is positive, so one unsigned
// remainder by a constant (a multiply) gives the index.
inline constexpr int32_t weekday_shift = (static_cast<int32_t>(-lowest_day) + 3 + 6) / 7 * 7;
// The remainder then comes from two multiplies, with no quotient: with
// c = 2^32 / 7 rounded up (7c = 2^32 + 3) and shifted = 7q + r, the low word
// of c * shifted is 3q + r c, a fraction of 2^32 whose seven times, kept to
// its high word, is r + (21q + 3r) / 2^32: exactly r while 3 * shifted stays
// below 2^32 (the low word does not wrap either: r c + 3q < 2^32).
inline constexpr uint32_t seventh_rounded_up = 0x24924925u;
static_assert(uint64_t{seventh_rounded_up} * 7u == (uint64_t{1} << 32) + 3u);
static_assert(highest_day + weekday_shift < 4294967296.0 / 3);
inline int32_t weekday_index(double value) {
  const uint32_t shifted = static_cast<uint32_t>(truncate_or_lowest(value) + weekday_shift - 3);
  const uint32_t fraction = shifted * seventh_rounded_up;  // modulo 2^32
  const uint32_t index = static_cast<uint32_t>((uint64_t{fraction} * 7u) >> 32);
  // Exact for every t of the day range, so the remainder is 0 to 6: the
  // weekday routines' word index then needs no bound test.
  assume_in_range(static_cast<int32_t>(index), 0, 6);
  return static_cast<int32_t>(index);
}

// The year modulo 100 by truncating division.
int32_t two_digit_year(int32_t year);

}  // namespace kvzdt
