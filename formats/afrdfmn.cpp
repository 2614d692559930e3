// AFRDFMN, routine 5: the full month word alone, right-aligned, cut on the
// right when the field is narrower than the word.
#include "formats/protocol.h"
#include "formats/routines.h"
#include "contract/language_area.h"

namespace kvzdt {

int32_t render_afrdfmn(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status, reads_month)) return status;

  word_view month = area_word(input.area, month_word_index(word_full_month, input.date.month));
  place_right(call, month.text, month.length);
  return status_ok;
}

}  // namespace kvzdt
