// AFRDFMY, routine 6: the short month word immediately followed by the year,
// right-aligned. With r = width - L, the year has four digits when r >= 4 and
// two (year modulo 100) otherwise:
//   r >= 4   r - 4 blanks, W, yyyy
//   r = 3    1 blank, W, yy
//   r = 2    W, yy
//   r < 2    the first width bytes of W, yy (the text is longer than the field)
#include "contract/language_area.h"
#include "field/field.h"
#include "formats/layout_tables.h"
#include "formats/protocol.h"
#include "formats/routines.h"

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

}  // namespace

int32_t render_afrdfmy(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status, reads_year)) return status;

  word_view month = area_word(input.area, month_word_index(word_short_month, input.date.month));
  const int32_t year = input.date.year;

  // A year of four digits or more where the field has room for them beside
  // W: the text's length is known before a byte is written, so the blanks, W
  // and the year go straight into the field. (L + 4 is compared with the
  // width, not the width less L, which overflows for the lowest widths.)
  const int32_t long_length = month.length + 4;
  if (year >= 1000 && call->width >= long_length) {
    char* out = call->output;
    const int32_t blanks = call->width - long_length;
    // At the default widths there are no blanks at all.
    if (blanks != 0) fill_bytes(out, blanks, ' ');
    out += blanks;
    put_word_before<4>(&out, month.text, month.length);
    put_whole_year_in_four_places(&out, year, leading_zero);
    return status_ok;
  }

  const bool four_digits = month_year_has_four_digits(call->width, month.length);
  // The blanks in front are exactly what right-aligning W and the year leaves.
  char text[longest_text];
  char* end = write_text(year, month, four_digits, text);
  place_right(call, text, static_cast<int32_t>(end - text));
  return status_ok;
}

}  // namespace kvzdt
