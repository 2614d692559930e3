// AFRDFMY, routine 6: the short month word immediately followed by the year,
// right-aligned. With r = width - L, the year has four digits when r >= 4 and
// two (year modulo 100) otherwise:
//   r >= 4   r - 4 blanks, W, yyyy
//   r = 3    1 blank, W, yy
//   r = 2    W, yy
//   r < 2    the first width bytes of W, yy (the text is longer than the field)
#include "field/field.h"
#include "formats/layout_tables.h"
#include "formats/protocol.h"
#include "formats/routines.h"
#include "module/language_area.h"

namespace kvzdt {
namespace {

constexpr int32_t longest_text = longest_word_length + 4;  // W yyyy at its longest

// W and the year at `out`; returns the end of the text.
[[gnu::always_inline]] inline char* write_text(int32_t year, word_view month, bool four_digits,
                                               char* out) {
  put_separate_text(&out, month.text, month.length);
  if (four_digits) {
    put_whole_year_in_four_places(&out, year, leading_zero);
  } else {
    put_whole_in_two_places(&out, two_digit_year(year), leading_zero);
  }
  return out;
}

// W and the year straight into the field behind their blanks, the year's
// places known when compiled; false when the text is longer than the field or
// the year has fewer than four digits, which go through place_right.
template <bool four_digits>
[[gnu::always_inline]] inline bool write_in_place(format_call* call, int32_t year,
                                                  word_view month) {
  // The text's length first: the width may be as low as INT32_MIN, and the
  // difference is taken only when it cannot overflow.
  const int32_t text_length = month.length + (four_digits ? 4 : 2);
  if (call->width < text_length || year < 1000) return false;
  const int32_t blanks = call->width - text_length;
  // At the default widths there are no blanks at all.
  if (blanks != 0) fill_bytes(call->output, blanks, ' ');
  write_text(year, month, four_digits, call->output + blanks);
  return true;
}

}  // namespace

int32_t render_afrdfmy(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status)) return status;

  word_view month = area_word(input.area, month_word_index(word_short_month, input.date.month));
  const bool four_digits = month_year_has_four_digits(call->width, month.length);

  // With a year of four digits or more the text's length is known before a
  // byte is written: the blanks, W and the year go straight into the field.
  if (four_digits ? write_in_place<true>(call, input.date.year, month)
                  : write_in_place<false>(call, input.date.year, month)) {
    return status_ok;
  }

  // The blanks in front are exactly what right-aligning W and the year leaves.
  char text[longest_text];
  char* end = write_text(input.date.year, month, four_digits, text);
  place_right(call, text, static_cast<int32_t>(end - text));
  return status_ok;
}

}  // namespace kvzdt
