// AFRDFDE, routine 1: the two-digit day, the short month word and the year,
// with no separators, right-aligned. The room the field leaves beside the
// month word, d = width - L, chooses the pieces (day_month_year_layout_for in
// formats/layout_tables.h). AFRDFDT calls this routine
// for its date part at widths L + 4 and L + 6.
#include "contract/language_area.h"
#include "field/field.h"
#include "formats/layout_tables.h"
#include "formats/protocol.h"
#include "formats/routines.h"
#include "runtime/host_access.h"

namespace kvzdt {
namespace {

// dd W yyyy at its longest.
constexpr int32_t longest_text = 2 + longest_word_length + 4;

// T at `out`: dd, W and the year piece.
[[gnu::always_inline]] inline void write_text(const civil_date& date, word_view month,
                                              year_piece year, char* out) {
  put_whole_in_two_places(&out, date.day, leading_zero);
  if (year == year_piece::two_digits) {
    put_word_before<2>(&out, month.text, month.length);
    put_whole_in_two_places(&out, two_digit_year(date.year), leading_zero);
  } else if (year == year_piece::four_digits) {
    put_word_before<4>(&out, month.text, month.length);
    put_whole_year_in_four_places(&out, date.year, leading_zero);
  } else {
    put_separate_text(&out, month.text, month.length);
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

// T at the right edge behind `blanks` blanks (0 or more), when
// writes_in_place holds: the year piece known when compiled, so that its
// length and its writer are too. False when T has to be composed aside.
template <year_piece year>
[[gnu::always_inline]] inline bool write_behind_blanks(format_call* call, const civil_date& date,
                                                       word_view month, int32_t blanks) {
  if (!writes_in_place(date, month, year)) return false;
  // T's first and last bytes are not blanks: at the right edge, behind the
  // blanks, is where blanking, writing and justifying would put it.
  char* const out = call->output;  // the field's address read once (field/compiler_hints.h)
  // The widths of d from 2 to 9 leave at most 3 blanks, mostly none; T has
  // at least its day and year piece.
  fill_before_text(out, blanks, 2 + year_piece_length(year), ' ');
  write_text(date, month, year, out + blanks);
  return true;
}

// write_behind_blanks for the blanks that T leaves in the field, when it fits.
template <year_piece year>
[[gnu::always_inline]] inline bool write_in_place(format_call* call, const civil_date& date,
                                                  word_view month) {
  const int32_t blanks = call->width - (2 + year_piece_length(year)) - month.length;
  return blanks >= 0 && write_behind_blanks<year>(call, date, month, blanks);
}

// The fast path's rooms: the values of d for which it writes dd W yyyy, and
// those for which it writes dd W yy, each tested by one unsigned compare.
struct room_range {
  int32_t first;
  int32_t last;
};
inline constexpr room_range four_digit_rooms = {6, 9};
inline constexpr room_range two_digit_rooms = {4, 5};
constexpr bool in_rooms(int32_t d, room_range rooms) {
  return static_cast<uint32_t>(d - rooms.first) <= static_cast<uint32_t>(rooms.last - rooms.first);
}

// The double_width_flag decides only outside the rooms from 2 to 9.
constexpr bool double_width_decides(int32_t d) {
  return !(d >= 2 && d <= 9);
}

// The fast path agrees with day_month_year_layout_for: inside each of its
// rooms the table chooses that year piece under either flag, and the flag
// changes nothing where double_width_decides says it does not. Both rooms
// lie well inside the range tested; beyond it neither holds and the flag
// decides.
constexpr bool fast_rooms_agree_with_layouts() {
  for (int32_t d = -longest_word_length; d <= 2 * longest_word_length; ++d) {
    for (int32_t flagged = 0; flagged <= 1; ++flagged) {
      const day_month_year_layout layout = day_month_year_layout_for(d, flagged != 0);
      if (in_rooms(d, four_digit_rooms) &&
          !(layout.written && layout.year == year_piece::four_digits)) {
        return false;
      }
      if (in_rooms(d, two_digit_rooms) &&
          !(layout.written && layout.year == year_piece::two_digits)) {
        return false;
      }
      const day_month_year_layout unflagged = day_month_year_layout_for(d, false);
      if (!double_width_decides(d) &&
          (layout.written != unflagged.written || layout.year != unflagged.year)) {
        return false;
      }
    }
  }
  return true;
}
static_assert(fast_rooms_agree_with_layouts());

// The blanks in front of T when the field holds it: what d leaves beside the
// day and the year piece.
constexpr int32_t blanks_beside(int32_t d, year_piece year) {
  return d - (2 + year_piece_length(year));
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
  // dd W yyyy first, the default widths' layout, then dd W yy, AFRDFDT's
  // date part at its default widths.
  if (in_rooms(d, four_digit_rooms) &&
      write_behind_blanks<year_piece::four_digits>(call, input.date, month,
                                                   blanks_beside(d, year_piece::four_digits))) {
    return status_ok;
  }
  if (in_rooms(d, two_digit_rooms) &&
      write_behind_blanks<year_piece::two_digits>(call, input.date, month,
                                                  blanks_beside(d, year_piece::two_digits))) {
    return status_ok;
  }
  // The double_width_flag is read only where it decides.
  const day_month_year_layout chosen =
      day_month_year_layout_for(d, double_width_decides(d) && host_double_width());
  if (!chosen.written) {
    fill_bytes(call->output, call->width, ' ');
    return status_ok;
  }

  // The two-digit year is chosen only in its rooms, tried above; so is the
  // four-digit one there, and here it is d beyond them under the double
  // width flag.
  if (chosen.year == year_piece::four_digits) {
    if (write_in_place<year_piece::four_digits>(call, input.date, month)) return status_ok;
  } else if (chosen.year == year_piece::none) {
    if (write_in_place<year_piece::none>(call, input.date, month)) return status_ok;
  }

  // T is composed aside: with d below 2 it is longer than the field, which
  // then holds its first width bytes.
  const int32_t length = 2 + month.length + year_piece_length(chosen.year);
  char text[longest_text];
  write_text(input.date, month, chosen.year, text);
  fill_bytes(call->output, call->width, ' ');
  move_bytes(text, call->output, length < call->width ? length : call->width);

  // The run of text goes to the right edge of the blanked field. A text that
  // ends on the field's last byte is there already (the common case, the
  // text as long as the field), and justifying would not move it.
  if (call->output[call->output_length - 1] == ' ') {
    justify_field(call->output, call->output_length, 'r', nullptr);
  }
  return status_ok;
}

}  // namespace kvzdt
