// AFRDFDN, routine 2: the weekday of a day count as one digit, 1 (day count 3)
// to 7, right-aligned. Arithmetic alone: no calendar conversion, no words.
#include "formats/protocol.h"
#include "formats/routines.h"

namespace kvzdt {

int32_t render_afrdfdn(format_call* call) {
  routine_input input;
  int32_t status;
  if (!common_entry(call, 0, &input, &status)) return status;

  const char digit = static_cast<char>('1' + weekday_index(input.value));
  place_right(call, &digit, 1);
  return status_ok;
}

}  // namespace kvzdt
