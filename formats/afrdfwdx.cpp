// AFRDFWDX, routine 3: the date with the month in words. Four layouts, from
// the short month alone to day, full month and year; the catalog's five
// wdx_breaks give the leading mode of the numbers and the smallest width of
// each layout.
#include "formats/date_elements.h"
#include "formats/protocol.h"
#include "formats/routines.h"

namespace kvzdt {
int32_t render_afrdfwdx(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status)) return status;

  // Number 0 is the leading mode, numbers 1 to 4 the layouts' bounds.
  const int16_t* breaks = input.area->wdx_breaks;
  date_fields fields = {input.area, input.date, 0, breaks[0]};
  render_layout_for_width<month_name_layouts>(call, fields, breaks + 1);
  return status_ok;
}

}  // namespace kvzdt
