// AFRDFDN, routine 2: the weekday of a day count as one digit, 1 (day count 3)
// to 7, right-aligned. Arithmetic alone: no calendar conversion, no words.
#include "field/field.h"
#include "formats/protocol.h"
#include "formats/routines.h"

namespace kvzdt {

int32_t render_afrdfdn(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, 0, &input, &status)) return status;

  char digit[2];
  char* cursor = digit;
  put_whole_in_two_places(&cursor, weekday_index(input.value) + 1, leading_shrink);  // one place
  place_right(call, digit, static_cast<int32_t>(cursor - digit));
  return status_ok;
}

}  // namespace kvzdt
