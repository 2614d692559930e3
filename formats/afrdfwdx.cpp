// AFRDFWDX, routine 3: the date with the month in words. Four layouts, from
// the short month alone to day, full month and year; the catalog's five
// wdx_breaks give the leading mode of the numbers and the smallest width of
// each layout.
#include "formats/date_elements.h"
#include "formats/layout_words.h"
#include "formats/routines.h"

namespace kvzdt {

static_assert(words_of_layouts(month_name_layouts) == facts_of(routine_month_name_date).words);

int32_t render_afrdfwdx(format_call* call) {
  return render_words_and_numbers<month_name_layouts, &language_area::wdx_breaks>(call);
}

}  // namespace kvzdt
