// AFRDFDE, routine 1: the two-digit day, the short month word and the year,
// with no separators, right-aligned. The room the field leaves beside the
// month word, d = width - L, chooses the pieces (day_month_year_layout_for in
// formats/layout_tables.h). AFRDFDT calls this routine
// for its date part at widths L + 4 and L + 6.
#include "field/field.h"
#include "formats/layout_tables.h"
#include "formats/protocol.h"
#include "formats/routines.h"
#include "module/host_access.h"
#include "module/language_area.h"

namespace kvzdt {
namespace {

// dd W yyyy at its longest.
constexpr int32_t longest_text = 2 + longest_word_length + 4;

// T at `out`: dd, W and the year piece.
[[gnu::always_inline]] inline void write_text(const civil_date& date, word_view month,
                                              year_piece year, char* out) {
  put_whole_in_two_places(&out, date.day, leading_zero);
  put_separate_text(&out, month.text, month.length);
  if (year == year_piece::two_digits) {
    put_whole_in_two_places(&out, two_digit_year(date.year), leading_zero);
  } else if (year == year_piece::four_digits) {
    put_whole_year_in_four_places(&out, date.year, leading_zero);
  }
}

// True when T has exactly 2 + L + the year's places bytes, none of them a
// blank at either end: a day of two digits and a year of two or four, and,
// with no year, a month word that does not end in a blank.
bool writes_in_place(const civil_date& date, word_view month, year_piece year) {
  if (date.day < 0 || date.day > 99) return false;
  if (year == year_piece::none) return month.length == 0 || month.text[month.length - 1] != ' ';
  return date.year >= 1000;
}

}  // namespace

int32_t render_afrdfde(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date | entry_blanks_field, &input, &status)) {
    return status;
  }
  if (call->width <= 0) return status_ok;  // no room: nothing to write
  word_view month = area_word(input.area, month_word_index(word_short_month, input.date.month));
  const int32_t d = call->width - month.length;
  // The double_width_flag is read only where it decides.
  const day_month_year_layout chosen =
      day_month_year_layout_for(d, d >= 2 && d <= 9 ? false : host_double_width());
  if (!chosen.written) return status_ok;

  const int32_t length = 2 + month.length + year_piece_length(chosen.year);
  if (length <= call->width && writes_in_place(input.date, month, chosen.year)) {
    // The field was blanked at entry, and T's first and last bytes are not
    // blanks: T at the right edge is where justifying would put it.
    write_text(input.date, month, chosen.year, call->output + (call->width - length));
    return status_ok;
  }

  // T is composed aside: with d below 2 it is longer than the field, which
  // then holds its first width bytes.
  char text[longest_text];
  write_text(input.date, month, chosen.year, text);
  move_bytes(text, call->output, length < call->width ? length : call->width);

  // The field was blanked at entry; the run of text goes to its right edge.
  // A text that ends on the field's last byte is there already (the common
  // case, the text as long as the field), and justifying would not move it.
  if (call->output[call->output_length - 1] == ' ') {
    justify_field(call->output, call->output_length, 'r', nullptr);
  }
  return status_ok;
}

}  // namespace kvzdt
