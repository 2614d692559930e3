// work_text: the word-and-number routines' text built element by element in
// the work area, cut where the area ends, and placed in the field; the way
// the values and catalogs that the straight writers do not take go. The
// layouts and their choice by width are in formats/layout_tables.h.
#include "formats/date_elements.h"

#include "field/field.h"
#include "runtime/host_access.h"

namespace kvzdt {

void work_text::add_bytes(const char* text, int32_t count) {
  int32_t room = work_area_size - length_;
  if (count > room) count = room;
  if (count <= 0) return;
  // The words and numbers never overlap the work area, the routine's own.
  char* cursor = bytes_ + length_;
  put_separate_text(&cursor, text, count);
  length_ += count;
}

void work_text::add_word(const language_area* area, int32_t index, bool title_case) {
  const word_view word = area_word(area, index);
  if (!title_case) {
    add_bytes(word.text, word.length);
    return;
  }
  // Cut where the work area ends, as add_bytes cuts.
  const int32_t room = work_area_size - length_;
  const int32_t count = word.length < room ? word.length : room;
  char* cursor = bytes_ + length_;
  put_title_case_text(&cursor, word.text, count, host_lower_case_table());
  length_ = static_cast<int32_t>(cursor - bytes_);
}

namespace {

// The elements' numbers are whole days and years in 2 places, or years in 4.
void put_element_number(char** cursor, int32_t value, int32_t width, int32_t leading_mode) {
  if (width == 2) {
    put_whole_in_two_places(cursor, value, leading_mode);
  } else {
    put_whole_year_in_four_places(cursor, value, leading_mode);
  }
}

}  // namespace

void work_text::add_number(int32_t value, int32_t width, int32_t leading_mode) {
  // A number takes up to its whole width: written in place while the work
  // area has that much room left, else aside first, since it may be the
  // element that reaches the end of the work area.
  if (width <= work_area_size - length_) {
    char* cursor = bytes_ + length_;
    put_element_number(&cursor, value, width, leading_mode);
    length_ = static_cast<int32_t>(cursor - bytes_);
    return;
  }
  char digits[4];
  char* cursor = digits;
  put_element_number(&cursor, value, width, leading_mode);
  add_bytes(digits, static_cast<int32_t>(cursor - digits));
}

void work_text::add(const date_fields& fields, layout_element element) {
  const int32_t month = fields.date.month;
  switch (element) {
    case element_day:
      add_number(fields.date.day, 2, fields.leading_mode);
      return;
    case element_year:
      add_number(fields.date.year, 4, fields.leading_mode);
      return;
    case element_two_digit_year:
      add_number(two_digit_year(fields.date.year), 2, leading_zero);
      return;
    default:
      add_word(fields.area, element_word_index(element, month, fields.weekday_index),
               words_of_element(element).title_case);
      return;
  }
}

void work_text::add_layout(const date_fields& fields, const date_layout& layout) {
  for (int32_t i = 0; i < layout.count; ++i) add(fields, layout.element[i]);
}

void render_through_work_text(format_call* call, const date_fields& fields,
                              const date_layout& layout) {
  work_text text;
  text.add_layout(fields, layout);
  text.place_in(call);
}

void work_text::place_in(format_call* call) const {
  place_right(call, bytes_, length_);
}

}  // namespace kvzdt
