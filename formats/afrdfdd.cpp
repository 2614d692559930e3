// AFRDFDD, routine 0: day, month and year in digits with the language's date
// separator, one exact layout for each width from 2 to 10 (numeric_layouts in
// formats/layout_tables.h).
#include <utility>

#include "contract/language_area.h"
#include "field/field.h"
#include "formats/layout_tables.h"
#include "formats/protocol.h"
#include "formats/routines.h"

namespace kvzdt {
namespace {

// Every piece writes exactly its places (the 2- and 4-place writers always
// advance by 2 and 4 under a leading '0'), so each one's byte is known when
// the layout is compiled.
template <char piece>
inline void write_piece(const civil_date& date, char separator, char* out) {
  if constexpr (piece == ' ') {
    *out = ' ';
  } else if constexpr (piece == 's') {
    *out = separator;
  } else if constexpr (piece == 'd') {
    put_whole_in_two_places(&out, date.day, leading_zero);
  } else if constexpr (piece == 'm') {
    put_whole_in_two_places(&out, date.month, leading_zero);
  } else if constexpr (piece == 'y') {
    put_whole_in_two_places(&out, two_digit_year(date.year), leading_zero);
  } else {
    static_assert(piece == 'Y');
    put_whole_year_in_four_places(&out, date.year, leading_zero);
  }
}

template <piece_string layout, int32_t... at>
[[gnu::always_inline]] inline void write_layout(const civil_date& date, char separator, char* field,
                                                std::integer_sequence<int32_t, at...>) {
  (
      [&] {
        if constexpr (piece_starts_at(layout, at))
          write_piece<layout.at[at]>(date, separator, field + at);
      }(),
      ...);
}

// The writer of one layout, straight-line code compiled from its pieces.
template <piece_string layout>
[[gnu::always_inline]] inline void write_layout(const civil_date& date, char separator,
                                                char* field) {
  write_layout<layout>(date, separator, field,
                       std::make_integer_sequence<int32_t, piece_string_length(layout)>());
}

}  // namespace

int32_t render_afrdfdd(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status)) return status;
  // The layout of the width; a width without a layout matches none and leaves
  // the field as it was.
  const civil_date& date = input.date;
  const char separator = date_separator(input.area);
  char* const field = call->output;
  dispatch_on<numeric_narrowest, numeric_widest - numeric_narrowest + 1>(
      call->width, [&](auto index) [[gnu::always_inline]] {
        write_layout<numeric_layouts[index]>(date, separator, field);
      });
  return status_ok;
}

}  // namespace kvzdt
