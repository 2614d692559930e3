// AFRDFWKX, routine 4: the weekday, alone or followed by the date. Six
// layouts, from the short weekday alone to full weekday, day, full month and
// year; the catalog's seven wkx_breaks give the leading mode of the numbers
// and the smallest width of each layout.
#include "formats/date_elements.h"
#include "formats/protocol.h"
#include "formats/routines.h"

namespace kvzdt {
int32_t render_afrdfwkx(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status)) return status;

  // Number 0 is the leading mode, numbers 1 to 6 the layouts' bounds.
  const int16_t* breaks = input.area->wkx_breaks;

  // The weekday comes from the value as the caller gave it, not from the
  // host's day number.
  date_fields fields = {input.area, input.date, weekday_index(input.value), breaks[0]};
  render_layout_for_width<weekday_layouts>(call, fields, breaks + 1);
  return status_ok;
}

}  // namespace kvzdt
