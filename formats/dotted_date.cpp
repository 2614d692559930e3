// Routine 9, the dotted numeric date: day and month without leading zeros,
// each followed by a point, then the four-digit year when the field has 10 or
// more places, otherwise a hyphen and the two-digit year. Right-aligned, cut on
// the right. It has no format of its own; a catalog assigns it to one.
#include "field/field.h"
#include "formats/layout_tables.h"
#include "formats/protocol.h"
#include "formats/routines.h"

namespace kvzdt {
namespace {

constexpr int32_t longest_text = 10;  // "25.12.2004"

}  // namespace

int32_t render_dotted_date(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status)) return status;

  // short_run blanks, then the text (at most longest_text bytes): the
  // placing moves the field's width of bytes that end with the text, and
  // every branch of the short moves reads inside the buffer.
  static_assert(longest_text <= short_run && short_run >= 16 && short_run <= 32);
  char buffer[short_run + short_run];
  fill_two_overlapping<16>(buffer, short_run, ' ');
  char* const text = buffer + short_run;
  char* cursor = text;
  put_whole_in_two_places(&cursor, input.date.day, leading_shrink);  // d
  *cursor++ = '.';
  put_whole_in_two_places(&cursor, input.date.month, leading_shrink);  // m
  *cursor++ = '.';
  if (call->width >= dotted_four_digit_year_width) {
    put_whole_year_in_four_places(&cursor, input.date.year, leading_shrink);  // yyyy
  } else {
    *cursor++ = '-';
    put_whole_in_two_places(&cursor, two_digit_year(input.date.year), leading_zero);  // yy
  }
  // Every writer above advances by its places alone (2, 1, 2, 1, then 4 or
  // 1 and 2, at most), so the length is 0 to longest_text.
  const int32_t length = static_cast<int32_t>(cursor - text);
  assume_in_range(length, 0, longest_text);
  place_right_after_blanks(call, cursor, length);
  return status_ok;
}

}  // namespace kvzdt
