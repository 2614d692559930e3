// AFRDFDWN, routine 8: the full weekday word, right-aligned, cut on the right
// when the field is narrower than the word. The weekday comes from the day
// count itself; there is no calendar conversion.
#include "formats/protocol.h"
#include "formats/routines.h"
#include "contract/language_area.h"

namespace kvzdt {

int32_t render_afrdfdwn(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, 0, &input, &status)) return status;

  word_view weekday =
      area_word_in_table(input.area, word_full_weekday + weekday_index(input.value));
  place_right(call, weekday.text, weekday.length);
  return status_ok;
}

}  // namespace kvzdt
