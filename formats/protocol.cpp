// The steps every format routine shares: finding the task's language area,
// the missing test, the day range, the calendar conversion and its failure
// path, and the right-aligned placing of a built text.
#include "formats/protocol.h"

#include "field/field.h"
#include "runtime/host_access.h"
#include "runtime/language_loader.h"

namespace kvzdt {
namespace {

// What an absent word reads as: no text at all, and word_readable bytes to read.
constexpr char no_text[word_readable] = {};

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
  if (index < 0 || index >= word_table_size) return {no_text, 0};
  const uint8_t* word = area->word_table[index];
  if (word == nullptr) return {no_text, 0};
  return {reinterpret_cast<const char*>(word + 1), word[0]};
}

char word_first_byte(const language_area* area, int32_t index) {
  word_view word = area_word(area, index);
  // Reached only for an incomplete table, which ends before the separator (the
  // last word) unless an earlier load set it and a later one failed.
  return word.length > 0 ? word.text[0] : separator_of_empty_word;  // GCOVR_EXCL_BR_LINE
}

int32_t hand_over_missing(format_call* call) {
  host_render_missing(call);  // what the host answers is not looked at
  return status_ok;
}

int32_t fill_out_of_range(format_call* call) {
  fill_bytes(call->output, call->width, '*');
  return status_out_of_range;
}

int32_t hand_over_failed_conversion(format_call* call) {
  // The host renders its own standard missing value from the caller's block,
  // so the value is swapped for it during that one call and then put back.
  // A host without that value still renders its missing text for the call,
  // from the caller's value as it is.
  const double* standard = host_standard_missing_value();
  if (standard == nullptr) {
    host_render_missing(call);
    return status_conversion_failed;
  }
  value_bytes kept = keep_bytes(call->value);
  restore_bytes(call->value, keep_bytes(standard));
  host_render_missing(call);
  restore_bytes(call->value, kept);
  return status_conversion_failed;
}

void place_right_general(format_call* call, const char* text, int32_t length) {
  int32_t width = call->width;
  if (width <= 0) return;      // no room: copy_padded's negative form must not be reached
  if (length < 0) length = 0;  // GCOVR_EXCL_BR_LINE: every caller passes a length it measured
  if (length >= width) {
    copy_padded(text, length, call->output, width);
    return;
  }
  int32_t blanks = width - length;
  fill_bytes(call->output, blanks, ' ');
  // The text fills the rest exactly: nothing for copy_padded to pad.
  if (length > 0) move_bytes(text, call->output + blanks, length);
}

int32_t two_digit_year(int32_t year) {
  return year % 100;
}

}  // namespace kvzdt
