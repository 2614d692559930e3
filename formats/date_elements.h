// What the two word-and-number date routines (AFRDFWDX and AFRDFWKX) share:
// the elements their layouts are made of, the text they build in an 80-byte
// work area, the choice of layout by the catalog's break numbers, and the
// placing of the text in the field.
#pragma once

#include <stdint.h>

#include "formats/format_call.h"
#include "formats/protocol.h"
#include "module/language_area.h"

namespace kvzdt {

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

inline constexpr int32_t longest_layout = 7;
struct date_layout {
  int32_t count;
  layout_element element[longest_layout];
};

// What the elements are written from.
struct date_fields {
  const language_area* area;
  civil_date date;
  int32_t weekday;       // 0 to 6
  int32_t leading_mode;  // break number 0
};

// The text of a layout, built left to right. An element that would run past
// the work area is cut where the area ends: a text longer than the area keeps
// its first work_area_size bytes, and nothing is written beyond them.
inline constexpr int32_t work_area_size = 80;
class work_text {
 public:
  void add(const date_fields& fields, layout_element element);
  void add_layout(const date_fields& fields, const date_layout& layout);
  // Right-aligned in the field, cut on the right when it is as long or longer.
  void place_in(format_call* call) const;

 private:
  void add_bytes(const char* text, int32_t count);
  void add_word(const language_area* area, int32_t index);
  void add_title_case_word(const language_area* area, int32_t index);
  void add_number(int32_t value, int32_t width, int32_t leading_mode);

  char bytes_[work_area_size];
  int32_t length_ = 0;
};

// The layout (1 to count) whose widths hold `width`: layout n holds the
// widths from bound n up to and excluding bound n + 1, the last one every
// width from its bound up; the first in order that holds it wins. 0 when none
// does. bounds[0] is the bound of layout 1.
int32_t choose_layout(int32_t width, const int16_t* bounds, int32_t count);

// Builds the layout that the field's width falls in (by `bounds`, one per
// layout) and places it; an empty field when no layout holds the width.
void render_layout_for_width(format_call* call, const date_fields& fields, const int16_t* bounds,
                             const date_layout* layouts, int32_t layout_count);

}  // namespace kvzdt
