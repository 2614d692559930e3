// The ten format routines, and routine_table, which holds them by routine index.
#pragma once

#include <stdint.h>

#include "module/format_call.h"
#include "module/records.h"

namespace kvzdt {

int32_t render_afrdfdd(format_call* call);      // 0: numeric day-month-year
int32_t render_afrdfde(format_call* call);      // 1: day, month word, year
int32_t render_afrdfdn(format_call* call);      // 2: weekday number
int32_t render_afrdfwdx(format_call* call);     // 3: date with month name
int32_t render_afrdfwkx(format_call* call);     // 4: weekday and date
int32_t render_afrdfmn(format_call* call);      // 5: month word
int32_t render_afrdfmy(format_call* call);      // 6: month word and year
int32_t render_afrdfdt(format_call* call);      // 7: datetime
int32_t render_afrdfdwn(format_call* call);     // 8: weekday word
int32_t render_dotted_date(format_call* call);  // 9: dotted numeric date

// The ten routines by routine index.
extern const format_routine routine_table[routine_count];

}  // namespace kvzdt
