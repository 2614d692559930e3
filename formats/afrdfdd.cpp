// AFRDFDD, routine 0: day, month and year in digits with the language's date
// separator, one exact layout for each width from 2 to 10 (numeric_layouts in
// formats/layout_tables.h).
#include <utility>

#include "field/field.h"
#include "formats/layout_tables.h"
#include "formats/protocol.h"
#include "formats/routines.h"
#include "contract/language_area.h"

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

// The layout of `width` (numeric_narrowest + one of the indices), written in
// the routine itself: a call through a table of writers would pay a prologue,
// a position-independent base and its arguments on the stack per value.
template <int32_t... index>
[[gnu::always_inline]] inline void write_layout_of_width(int32_t width, const civil_date& date,
                                                         char separator, char* field,
                                                         std::integer_sequence<int32_t, index...>) {
  // Unreached, marked: the last test found false (the routine has already
  // kept the width to the layouts).
  (void)((width == numeric_narrowest + index &&
          (write_layout<numeric_layouts[index]>(date, separator, field), true)) ||
         ...);  // GCOVR_EXCL_BR_LINE
}

}  // namespace

int32_t render_afrdfdd(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status)) return status;
  // A width without a layout matches none and leaves the field as it was.
  write_layout_of_width(
      call->width, input.date, date_separator(input.area), call->output,
      std::make_integer_sequence<int32_t, numeric_widest - numeric_narrowest + 1>());
  return status_ok;
}

}  // namespace kvzdt
