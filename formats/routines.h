// The ten format routines, and routine_table, which holds them by routine index.
#pragma once

#include <stdint.h>

#include "contract/format_call.h"
#include "contract/records.h"

namespace kvzdt {

int32_t render_afrdfdd(format_call* call);      // routine_numeric_date
int32_t render_afrdfde(format_call* call);      // routine_day_month_year
int32_t render_afrdfdn(format_call* call);      // routine_weekday_number
int32_t render_afrdfwdx(format_call* call);     // routine_month_name_date
int32_t render_afrdfwkx(format_call* call);     // routine_weekday_date
int32_t render_afrdfmn(format_call* call);      // routine_month_word
int32_t render_afrdfmy(format_call* call);      // routine_month_year
int32_t render_afrdfdt(format_call* call);      // routine_datetime
int32_t render_afrdfdwn(format_call* call);     // routine_weekday_word
int32_t render_dotted_date(format_call* call);  // routine_dotted_date

// The ten routines by routine index.
extern const format_routine routine_table[routine_count];

}  // namespace kvzdt
