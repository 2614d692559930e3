// The work text of the word-and-number date routines: its elements, the
// layouts built of them and their placing in the field.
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

void work_text::add_word(const language_area* area, int32_t index) {
  word_view word = area_word(area, index);
  add_bytes(word.text, word.length);
}

void work_text::add_title_case_word(const language_area* area, int32_t index) {
  // The first byte as stored, every later one through the host's lower-case
  // table: "MRT" and "Mrt" both give "Mrt", "mrt" stays "mrt".
  word_view word = area_word(area, index);
  add_bytes(word.text, word.length > 0 ? 1 : 0);
  const uint8_t* lower = host_lower_case_table();
  for (int32_t i = 1; i < word.length && length_ < work_area_size; ++i) {
    uint8_t byte = static_cast<uint8_t>(word.text[i]);
    bytes_[length_++] = static_cast<char>(lower != nullptr ? lower[byte] : byte);
  }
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
    case element_short_month:
      add_title_case_word(fields.area, month_word_index(word_short_month, month));
      return;
    case element_full_month:
      add_word(fields.area, month_word_index(word_full_month, month));
      return;
    case element_short_weekday:
      add_word(fields.area, word_short_weekday + fields.weekday_index);
      return;
    case element_full_weekday:
      add_word(fields.area, word_full_weekday + fields.weekday_index);
      return;
    default:
      add_word(fields.area, element);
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
