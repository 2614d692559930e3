// AFRDFDD, routine 0: day, month and year in digits with the language's date
// separator, one exact layout for each width from 2 to 10.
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
constexpr char layouts[widest_layout - narrowest_layout + 1][widest_layout + 1] = {
    "dd",          // 2:  05
    " dd",         // 3:   05
    "ddmm",        // 4:  0503
    "ddsmm",       // 5:  05-03
    "ddmmyy",      // 6:  050304
    " ddmmyy",     // 7:   050304
    "ddsmmsyy",    // 8:  05-03-04
    " ddsmmsyy",   // 9:   05-03-04
    "ddsmmsYYYY",  // 10: 05-03-2004
};

constexpr bool layouts_fill_their_widths() {
  for (int32_t i = 0; i <= widest_layout - narrowest_layout; ++i) {
    int32_t length = 0;
    while (layouts[i][length] != 0) ++length;
    if (length != narrowest_layout + i) return false;
  }
  return true;
}
static_assert(layouts_fill_their_widths());

void write_layout(const char* layout, const civil_date& date, char separator, char* field) {
  char* cursor = field;
  for (const char* piece = layout; *piece != 0;) {
    switch (*piece) {
      case ' ':
      case 's':
        *cursor++ = *piece == 's' ? separator : ' ';
        piece += 1;
        break;
      case 'd':
        put_whole_in_two_places(&cursor, date.day, leading_zero);
        piece += 2;
        break;
      case 'm':
        put_whole_in_two_places(&cursor, date.month, leading_zero);
        piece += 2;
        break;
      case 'y':
        put_whole_in_two_places(&cursor, two_digit_year(date.year), leading_zero);
        piece += 2;
        break;
      default:  // 'Y'
        put_whole_year_in_four_places(&cursor, date.year, leading_zero);
        piece += 4;
        break;
    }
  }
}

}  // namespace

int32_t render_afrdfdd(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status)) return status;
  int32_t width = call->width;
  // A width without a layout leaves the field as it was.
  if (width < narrowest_layout || width > widest_layout) return status_ok;
  write_layout(layouts[width - narrowest_layout], input.date,
               word_first_byte(input.area, word_date_separator), call->output);
  return status_ok;
}

}  // namespace kvzdt
