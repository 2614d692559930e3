// What each routine writes at a width, worked out from the words alone by the
// routines' layout rules, for the values that make the longest texts: every
// month and weekday, two-digit days, four-digit years.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "contract/format_facts.h"
#include "formats/layout_tables.h"

namespace kvzdt::cli {

struct LanguageWords {
  std::vector<std::string> words;  // the 45 words as the module sees them
  // The break numbers of width record r, for the records that carry them
  // (break_count_of_record): number 0 the leading mode, then the bounds.
  int16_t breaks[format_count][most_break_numbers] = {};
  int16_t date_routine = date_part_routine;  // routine index of AFRDFDT's date-part record
  bool double_width = false;
};

struct Outcome {
  enum class Kind {
    fits,       // the whole text stands in the field
    cut,        // the text is longer than the field and loses its right end
    blank,      // no layout for the width: the field is blank
    unwritten,  // no layout for the width: the routine leaves the field as it was
  };
  Kind kind = Kind::fits;
  bool fullest = false;  // the routine's most complete layout
  std::string layout;    // which layout, e.g. "layout 5" or "day, month word, year"
  std::string text;      // the longest text of the layout (empty for no layout)
};

// The outcomes of routine `routine` at width w with d decimals: one for each
// value that matters (each month for the routines whose layout depends on the
// month word's length, otherwise one for the longest words).
std::vector<Outcome> routine_outcomes(routine_id routine, int width, int decimals,
                                      const LanguageWords& language);

// Every text a routine that chooses its layout by break numbers can build in
// its work area, whatever the width; none for the other routines.
std::vector<Outcome> work_area_texts(routine_id routine, const LanguageWords& language);

// The longest month word the datetime routine's composed text holds: the
// work area less dd, yyyy, the colon and hh:mm:ss.
inline constexpr size_t longest_datetime_month =
    work_area_size - long_date_extra - 1 - full_time_width;

}  // namespace kvzdt::cli
