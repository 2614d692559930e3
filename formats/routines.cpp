// The routine table: the ten routines by routine index, as request 2 copies
// them into the language area and AFRDFDT finds its date routine.
#include "formats/routines.h"

namespace kvzdt {

const format_routine routine_table[routine_count] = {
    render_afrdfdd,      // 0
    render_afrdfde,      // 1
    render_afrdfdn,      // 2
    render_afrdfwdx,     // 3
    render_afrdfwkx,     // 4
    render_afrdfmn,      // 5
    render_afrdfmy,      // 6
    render_afrdfdt,      // 7
    render_afrdfdwn,     // 8
    render_dotted_date,  // 9: no format of its own; a catalog may name it
};

}  // namespace kvzdt
