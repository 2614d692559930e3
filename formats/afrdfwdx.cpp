// AFRDFWDX, routine 3: the date with the month in words. Four layouts, from
// the short month alone to day, full month and year; the catalog's five
// wdx_breaks give the leading mode of the numbers and the smallest width of
// each layout.
#include "formats/date_elements.h"
#include "formats/protocol.h"
#include "formats/routines.h"

namespace kvzdt {
namespace {

// Layouts 1 to 4.
constexpr date_layout wdx_layouts[] = {
    {1, {element_short_month}},
    {1, {element_full_month}},
    {5,
     {element_day, word_day_short_month, element_short_month, word_short_month_year, element_year}},
    {5, {element_day, word_day_full_month, element_full_month, word_full_month_year, element_year}},
};
constexpr auto wdx_renderers = renderers_of<wdx_layouts>();

}  // namespace

int32_t render_afrdfwdx(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, entry_converts_date, &input, &status)) return status;

  // Number 0 is the leading mode, numbers 1 to 4 the layouts' bounds.
  const int16_t* breaks = input.area->wdx_breaks;
  date_fields fields = {input.area, input.date, 0, breaks[0]};
  render_layout_for_width(call, fields, breaks + 1, wdx_renderers);
  return status_ok;
}

}  // namespace kvzdt
