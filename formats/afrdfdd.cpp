// AFRDFDD, routine 0: day, month and year in digits with the language's date
// separator, one exact layout for each width from 2 to 10.
#include <utility>

#include "field/field.h"
#include "formats/protocol.h"
#include "formats/routines.h"
#include "module/language_area.h"

namespace kvzdt {
namespace {

// Pieces, left to right with no gaps; a piece's letter stands once for each
// place it takes, so every layout is exactly as long as its width:
//   dd  day, leading '0'      mm  month, as dd
//   yy  year modulo 100       YYYY  year (above 9999: ****)
//   s   the separator byte    ' '   one blank
constexpr int32_t narrowest_layout = 2;
constexpr int32_t widest_layout = 10;
struct piece_string {
  char at[widest_layout + 1];
};
constexpr piece_string layouts[widest_layout - narrowest_layout + 1] = {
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

constexpr int32_t layout_length(const piece_string& layout) {
  int32_t length = 0;
  while (layout.at[length] != 0) ++length;
  return length;
}

constexpr bool layouts_fill_their_widths() {
  for (int32_t i = 0; i <= widest_layout - narrowest_layout; ++i) {
    if (layout_length(layouts[i]) != narrowest_layout + i) return false;
  }
  return true;
}
static_assert(layouts_fill_their_widths());

// True when a piece begins at byte `at` of the layout (the pieces lie left
// to right with no gaps, each as long as piece_length says).
constexpr bool piece_starts_at(const piece_string& layout, int32_t at) {
  int32_t start = 0;
  while (start < at) start += piece_length(layout.at[start]);
  return start == at;
}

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
inline void write_layout(const civil_date& date, char separator, char* field,
                         std::integer_sequence<int32_t, at...>) {
  (
      [&] {
        if constexpr (piece_starts_at(layout, at))
          write_piece<layout.at[at]>(date, separator, field + at);
      }(),
      ...);
}

using layout_writer = void (*)(const civil_date& date, char separator, char* field);

// The writer of one layout, straight-line code compiled from its pieces.
template <piece_string layout>
void write_layout(const civil_date& date, char separator, char* field) {
  write_layout<layout>(date, separator, field,
                       std::make_integer_sequence<int32_t, layout_length(layout)>());
}

template <int32_t... index>
constexpr auto writers_of(std::integer_sequence<int32_t, index...>) {
  struct writers {
    layout_writer of_width[sizeof...(index)];  // width w at w - narrowest_layout
  };
  return writers{{&write_layout<layouts[index]>...}};
}
constexpr auto layout_writers =
    writers_of(std::make_integer_sequence<int32_t, widest_layout - narrowest_layout + 1>());

}  // namespace

int32_t render_afrdfdd(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status)) return status;
  int32_t width = call->width;
  // A width without a layout leaves the field as it was.
  if (width < narrowest_layout || width > widest_layout) return status_ok;
  layout_writers.of_width[width - narrowest_layout](
      input.date, word_first_byte(input.area, word_date_separator), call->output);
  return status_ok;
}

}  // namespace kvzdt
