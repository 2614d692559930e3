// What the two word-and-number date routines (AFRDFWDX and AFRDFWKX) share:
// the writers of their layouts (the tables are in formats/layout_tables.h),
// the text they build in an 80-byte work area for the rare values, and the
// placing of the text in the field.
#pragma once

#include <stdint.h>

#include <utility>

#include "contract/format_call.h"
#include "contract/language_area.h"
#include "field/field.h"
#include "formats/layout_tables.h"
#include "formats/protocol.h"
#include "runtime/host_access.h"

namespace kvzdt {

template <int32_t... at>
using integer_sequence = std::integer_sequence<int32_t, at...>;
template <int32_t count>
constexpr auto make_integer_sequence() {
  return std::make_integer_sequence<int32_t, count>();
}

// What the elements are written from.
struct date_fields {
  const language_area* area;
  civil_date date;
  int32_t weekday_index;  // 0 to 6, as weekday_index gives it
  int32_t leading_mode;   // break number 0
};

// The text of a layout, built left to right. An element that would run past
// the work area is cut where the area ends: a text longer than the area keeps
// its first work_area_size bytes, and nothing is written beyond them.
class work_text {
 public:
  void add(const date_fields& fields, layout_element element);
  void add_layout(const date_fields& fields, const date_layout& layout);
  // Right-aligned in the field, cut on the right when it is as long or longer.
  void place_in(format_call* call) const;

 private:
  void add_bytes(const char* text, int32_t count);
  void add_word(const language_area* area, int32_t index, bool title_case);
  void add_number(int32_t value, int32_t width, int32_t leading_mode);  // width: 2 or 4

  char bytes_[work_area_size];
  int32_t length_ = 0;
};

// --- The straight writers -------------------------------------------------
// Each layout of a routine's table becomes, at compile time, a writer of its
// own: the length of every element is known before a byte is written (a
// word's length byte, the day's places from the leading mode, the year's
// four), so the blanks and then each element go once, straight into the
// field. The values it cannot size that way go to work_text.

// The values whose elements have the lengths below: every word set, a month
// that names a word, a day of at most two digits and a year of at least four.
inline bool straight_values(const date_fields& fields) {
  return fields.area->words_complete != 0 && fields.date.month >= 1 && fields.date.month <= 12 &&
         fields.date.day >= 0 && fields.date.day <= 99 && fields.date.year >= 1000;
}

// element_word_index for a month from 1 to 12, as straight_values holds: the
// sum cannot overflow and needs no wrap, so that the compiler folds the
// list's first index into the word table's address.
template <layout_element element>
constexpr int32_t straight_word_index(int32_t month, int32_t weekday_index) {
  constexpr element_words words = words_of_element(element);
  if constexpr (words.count == months_in_year) return words.first + month - 1;
  if constexpr (words.count == days_in_week) return words.first + weekday_index;
  return words.first;
}

template <layout_element... element>
constexpr bool straight_word_indices_agree(std::integer_sequence<layout_element, element...>) {
  for (int32_t month = 1; month <= months_in_year; ++month) {
    for (int32_t weekday = 0; weekday < days_in_week; ++weekday) {
      if (((straight_word_index<element>(month, weekday) !=
            element_word_index(element, month, weekday)) ||
           ...)) {
        return false;
      }
    }
  }
  return true;
}
// The four lists, and every word of the area as a joining word.
static_assert(straight_word_indices_agree(
    std::integer_sequence<layout_element, element_short_month, element_full_month,
                          element_short_weekday, element_full_weekday>()));
static_assert(
    straight_word_indices_agree(std::make_integer_sequence<layout_element, word_count>()));

// An element as a piece of text: a word's text and length (straight_values
// holds, so every index names a set word), or only the places of a number.
template <layout_element element>
inline word_view element_piece(const date_fields& fields) {
  const language_area* area = fields.area;
  if constexpr (element == element_day) {
    const bool shrinks =
        fields.leading_mode == leading_shrink || fields.leading_mode == leading_also_shrink;
    return {nullptr, fields.date.day <= 9 && shrinks ? 1 : 2};
  } else if constexpr (element == element_year) {
    return {nullptr, 4};
  } else if constexpr (element == element_two_digit_year) {
    return {nullptr, 2};
  } else {
    return loaded_word(area, straight_word_index<element>(fields.date.month, fields.weekday_index));
  }
}

template <layout_element element>
inline void write_element(const date_fields& fields, const word_view& piece, char** cursor) {
  if constexpr (element == element_day) {
    put_whole_in_two_places(cursor, fields.date.day, fields.leading_mode);
  } else if constexpr (element == element_year) {
    put_whole_year_in_four_places(cursor, fields.date.year, fields.leading_mode);
  } else if constexpr (element == element_two_digit_year) {
    put_whole_in_two_places(cursor, two_digit_year(fields.date.year), leading_zero);
  } else if constexpr (words_of_element(element).title_case) {
    put_title_case_text(cursor, piece.text, piece.length, host_lower_case_table());
  } else if constexpr (element >= 0) {
    // A joining word is mostly one blank: one test, then the byte.
    if (piece.length == 1) {
      **cursor = piece.text[0];
      *cursor += 1;
    } else {
      put_separate_text(cursor, piece.text, piece.length);
    }
  } else {
    put_separate_text(cursor, piece.text, piece.length);
  }
}

// The layout's pieces, their total length, and their writing: each element
// is looked up once.
template <date_layout layout, int32_t... at>
inline bool render_straight(format_call* call, const date_fields& fields, integer_sequence<at...>) {
  const word_view pieces[] = {element_piece<layout.element[at]>(fields)...};
  const int32_t length = (pieces[at].length + ... + 0);
  const int32_t width = call->width;
  if (length > work_area_size || length > width) return false;
  fill_bytes(call->output, width - length, ' ');
  char* cursor = call->output + (width - length);
  (write_element<layout.element[at]>(fields, pieces[at], &cursor), ...);
  return true;
}

// The layout through work_text (which cuts it), out of line: only the rare
// values and catalogs take this way.
void render_through_work_text(format_call* call, const date_fields& fields,
                              const date_layout& layout);

// A layout rendered into the field: straight when its text fits both the
// work area and the field, else through work_text.
template <date_layout layout>
[[gnu::always_inline]] inline void render_layout(format_call* call, const date_fields& fields) {
  if (straight_values(fields) &&
      render_straight<layout>(call, fields, make_integer_sequence<layout.count>())) {
    return;
  }
  render_through_work_text(call, fields, layout);
}

// Renders the layout of `layouts` that the field's width falls in (by
// `bounds`, one per layout); an empty field when no layout holds the width.
template <const auto& layouts>
[[gnu::always_inline]] inline void render_layout_for_width(format_call* call,
                                                           const date_fields& fields,
                                                           const int16_t* bounds) {
  constexpr int32_t count = sizeof(layouts) / sizeof(layouts[0]);
  const int32_t chosen = choose_layout<count>(call->width, bounds);
  if (chosen != 0) {
    dispatch_on<1, count>(
        chosen, [&](auto at) [[gnu::always_inline]] { render_layout<layouts[at]>(call, fields); });
  } else {
    place_right(call, nullptr, 0);
  }
}

// True when an element of a layout of the table is a weekday word.
template <const auto& layouts>
constexpr bool layouts_show_a_weekday() {
  for (const date_layout& layout : layouts) {
    for (int32_t i = 0; i < layout.count; ++i) {
      const layout_element element = layout.element[i];
      if (element == element_short_weekday || element == element_full_weekday) return true;
    }
  }
  return false;
}

// A word-and-number routine: the common entry, then the layout of `layouts`
// that the width falls in. `breaks` is the area's member with the routine's
// break numbers: number 0 the leading mode of the numbers, numbers 1 on the
// bounds of the layouts.
template <const auto& layouts, auto breaks>
[[gnu::always_inline]] inline int32_t render_words_and_numbers(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status)) return status;
  const int16_t* numbers = input.area->*breaks;
  // A weekday comes from the value as the caller gave it, not from the
  // host's day number.
  const int32_t weekday = layouts_show_a_weekday<layouts>() ? weekday_index(input.value) : 0;
  date_fields fields = {input.area, input.date, weekday, numbers[0]};
  render_layout_for_width<layouts>(call, fields, numbers + 1);
  return status_ok;
}

}  // namespace kvzdt
