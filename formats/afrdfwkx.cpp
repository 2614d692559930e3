// AFRDFWKX, routine 4: the weekday, alone or followed by the date. Six
// layouts, from the short weekday alone to full weekday, day, full month and
// year; the catalog's seven wkx_breaks give the leading mode of the numbers
// and the smallest width of each layout.
#include "formats/date_elements.h"
#include "formats/layout_words.h"
#include "formats/routines.h"

namespace kvzdt {

static_assert(words_of_layouts(weekday_layouts) == facts_of(routine_weekday_date).words);

int32_t render_afrdfwkx(format_call* call) {
  return render_words_and_numbers<weekday_layouts, &language_area::wkx_breaks>(call);
}

}  // namespace kvzdt
