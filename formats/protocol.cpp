// The steps every format routine shares: finding the task's language area,
// the missing test, the day range, the calendar conversion and its failure
// path, and the right-aligned placing of a built text.
#include "formats/protocol.h"

#include "field/field.h"
#include "module/host_access.h"
#include "module/language_loader.h"

namespace kvzdt {
namespace {

// What an absent word reads as: no text at all.
constexpr char no_text[1] = {0};

// The 8 bytes of a double, moved without going through a floating-point
// register (a signalling NaN must come back exactly as it was).
struct value_bytes {
  uint8_t byte[8];
};

value_bytes keep_bytes(const double* value) {
  const uint8_t* from = reinterpret_cast<const uint8_t*>(value);
  value_bytes kept;
  for (int32_t i = 0; i < 8; ++i) kept.byte[i] = from[i];
  return kept;
}

void restore_bytes(double* value, const value_bytes& kept) {
  uint8_t* to = reinterpret_cast<uint8_t*>(value);
  for (int32_t i = 0; i < 8; ++i) to[i] = kept.byte[i];
}

}  // namespace

word_view area_word_checked(const language_area* area, int32_t index) {
  if (area == nullptr || index < 0 || index >= word_table_size) return {no_text, 0};
  const uint8_t* word = area->word_table[index];
  if (word == nullptr) return {no_text, 0};
  return {reinterpret_cast<const char*>(word + 1), word[0]};
}

char word_first_byte(const language_area* area, int32_t index) {
  word_view word = area_word(area, index);
  return word.length > 0 ? word.text[0] : ' ';
}

const language_area* routine_language_area() {
  // A routine may be called under a task that never made a registration
  // request; it then gets its area the way registration makes one.
  const language_area* area = find_language_area();
  return area != nullptr ? area : prepare_language_area();
}

bool is_missing(const double* value) {
  // The high word of a little-endian double: sign, exponent, top of the
  // fraction. All exponent bits set is every NaN and both infinities.
  const uint8_t* byte = reinterpret_cast<const uint8_t*>(value);
  uint32_t high = static_cast<uint32_t>(byte[4]) | static_cast<uint32_t>(byte[5]) << 8 |
                  static_cast<uint32_t>(byte[6]) << 16 | static_cast<uint32_t>(byte[7]) << 24;
  return (high & 0x7ff00000u) == 0x7ff00000u;
}

int32_t hand_over_missing(format_call* call) {
  host_render_missing(call);  // what the host answers is not looked at
  return status_ok;
}

bool in_day_range(double day) {
  return !(day < lowest_day) && !(day > highest_day);
}

int32_t fill_out_of_range(format_call* call) {
  fill_bytes(call->output, call->width, '*');
  return status_out_of_range;
}

bool convert_date(format_call* call, double day, civil_date* date, int32_t* status) {
  double year = 0.0, month = 0.0, day_of_month = 0.0;
  if (host_date_to_ymd(&year, &month, &day_of_month, host_date_integer(day)) == 0) {
    date->year = truncate_to_int32(year);
    date->month = truncate_to_int32(month);
    date->day = truncate_to_int32(day_of_month);
    return true;
  }
  // The host renders its own standard missing value from the caller's block,
  // so the value is swapped for it during that one call and then put back.
  value_bytes kept = keep_bytes(call->value);
  restore_bytes(call->value, keep_bytes(host_standard_missing_value()));
  host_render_missing(call);
  restore_bytes(call->value, kept);
  *status = status_conversion_failed;
  return false;
}

bool common_entry(format_call* call, uint32_t options, routine_input* input, int32_t* status) {
  const language_area* area = routine_language_area();
  call->output_length = call->width;
  if (area == nullptr) {
    // Only when an allocation failed and the host's report_fatal came back:
    // there is nothing to render with.
    *status = status_ok;
    return false;
  }
  if (options & entry_blanks_field) fill_bytes(call->output, call->width, ' ');
  if (is_missing(call->value)) {
    *status = hand_over_missing(call);
    return false;
  }
  double value = *call->value;
  if (!in_day_range(value)) {
    *status = fill_out_of_range(call);
    return false;
  }
  input->call = call;
  input->area = area;
  input->value = value;
  input->date = {0, 0, 0};
  if ((options & entry_converts_date) && !convert_date(call, value, &input->date, status)) {
    return false;
  }
  *status = status_ok;
  return true;
}

void place_right(format_call* call, const char* text, int32_t length) {
  int32_t width = call->width;
  if (width <= 0) return;  // no room: copy_padded's negative form must not be reached
  if (length < 0) length = 0;
  if (length >= width) {
    copy_padded(text, length, call->output, width);
    return;
  }
  int32_t blanks = width - length;
  fill_bytes(call->output, blanks, ' ');
  // The text fills the rest exactly: nothing for copy_padded to pad.
  if (length > 0) move_bytes(text, call->output + blanks, length);
}

int32_t weekday_index(double value) {
  // (t - 3) mod 7 in 0 to 6; the remainder of t is taken first so that no
  // step can overflow, whatever t is.
  int32_t index = (truncate_to_int32(value) % 7 - 3) % 7;
  return index < 0 ? index + 7 : index;
}

int32_t two_digit_year(int32_t year) {
  return year % 100;
}

}  // namespace kvzdt
