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
  // A short field takes the digit straight from its register, behind the
  // blanks; the general placing, which reads a text from memory, has the
  // rest (no room at all, or a field beyond short_run).
  const int32_t width = call->width;
  if (width >= 1 && width <= short_run) {
    char* const out = call->output;
    fill_short(out, width - 1, ' ');
    out[width - 1] = digit;
    return status_ok;
  }
  const char text[1] = {digit};
  place_right_general(call, text, 1);
  return status_ok;
}

}  // namespace kvzdt
