// The protocol every format routine follows: the common entry (area, output
// length, missing test, day range, calendar conversion and its failure path),
// the exits that place text in the field, word access and weekday_index.
#pragma once

#include <stdint.h>

#include "formats/format_call.h"
#include "module/language_area.h"

namespace kvzdt {

// A word of the area: its text and length byte. Empty when the area or the
// word_table entry is null (no language could be loaded).
struct word_view {
  const char* text;
  int32_t length;
};
word_view area_word_checked(const language_area* area, int32_t index);
inline word_view area_word(const language_area* area, int32_t index) {
  // A loaded word of a complete table needs no test of its entry.
  if (area != nullptr && area->words_complete != 0 &&
      static_cast<uint32_t>(index) < static_cast<uint32_t>(word_count)) {
    const uint8_t* word = area->word_table[index];
    return {reinterpret_cast<const char*>(word + 1), word[0]};
  }
  return area_word_checked(area, index);
}

// The first text byte of a word (read whatever its length, as the separator
// and the short months are); a blank when the word has no text at all.
char word_first_byte(const language_area* area, int32_t index);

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
  entry_converts_date = 1u << 0,  // step 7: date_integer and date_to_ymd
  entry_blanks_field = 1u << 1,   // step 3 (AFRDFDE): width blanks before the missing test
};

// Steps 1, 2, (3), 4, 6 and (7). True: render the layout from *input. False:
// the call is finished and *status is what the routine returns.
bool common_entry(format_call* call, uint32_t options, routine_input* input, int32_t* status);

// The pieces of the common entry, for AFRDFDT, which orders them its own way.
const language_area* routine_language_area();  // step 1; creates the area if absent
bool is_missing(const double* value);          // step 4's test on the high word
int32_t hand_over_missing(format_call* call);  // step 4's exit: render_missing, 0
bool in_day_range(double day);                 // step 6's test
int32_t fill_out_of_range(format_call* call);  // step 6's exit: asterisks, 0x8001d815
// Step 7 for `day`: true with *date set, or false after the failure path
// (value swapped for the standard missing value around render_missing) with
// *status = 0x8001d814.
bool convert_date(format_call* call, double day, civil_date* date, int32_t* status);

// Exit form 2 (build, then place): text of length L right-aligned in the field,
// cut on the right when L >= width. Writes nothing for width <= 0.
void place_right(format_call* call, const char* text, int32_t length);

// (t - 3) mod 7 in 0 to 6, t the value truncated toward zero.
int32_t weekday_index(double value);

// Year, month or day from date_to_ymd as an integer (truncated toward zero),
// and the year modulo 100 by truncating division.
int32_t two_digit_year(int32_t year);

}  // namespace kvzdt
