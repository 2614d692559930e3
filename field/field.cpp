// Field-writing primitives. Freestanding: no runtime calls, no allocation, no
// state. Digits are written two at a time from a pair table, backward from the
// end of the field, the way small integer formatters do it.
#include "field/field.h"

#include "field/double_arithmetic.h"

namespace kvzdt {
namespace {

constexpr char blank = ' ';
constexpr char asterisk = '*';

int32_t decimal_digit_count(uint32_t magnitude) {
  int32_t count = 1;
  for (;;) {
    if (magnitude < 10u) return count;
    if (magnitude < 100u) return count + 1;
    if (magnitude < 1000u) return count + 2;
    if (magnitude < 10000u) return count + 3;
    magnitude /= 10000u;
    count += 4;
  }
}

// Writes the digits of magnitude so that the last one lands at end[-1].
inline void write_digits_backward(uint32_t magnitude, char* end) {
  while (magnitude >= 100u) {
    const uint32_t pair = (magnitude % 100u) * 2u;
    magnitude /= 100u;
    *--end = digit_pairs[pair + 1];
    *--end = digit_pairs[pair];
  }
  if (magnitude >= 10u) {
    const uint32_t pair = magnitude * 2u;
    *--end = digit_pairs[pair + 1];
    *--end = digit_pairs[pair];
  } else {
    *--end = static_cast<char>('0' + magnitude);
  }
}

bool is_blank(char byte) {
  return byte == blank;
}

}  // namespace

// Beyond short_run bytes: four bytes at a time, then the rest (a byte loop
// costs a store per byte).
void fill_long(char* field, int32_t count, char byte) {
  const auto four = chunk_of<4>(byte);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) store_chunk<4>(field + i, four);
  for (; i < count; ++i) field[i] = byte;
}

void move_long(const char* source, char* destination, int32_t count) {
  // Only move_bytes calls this, with more than short_run bytes.
  if (source == destination) return;
  const uintptr_t from = reinterpret_cast<uintptr_t>(source);
  const uintptr_t to = reinterpret_cast<uintptr_t>(destination);
  // A destination inside the source range, after its start, would overwrite
  // bytes not yet read by a forward copy: copy from the last byte then.
  if (to > from && to - from < static_cast<uint32_t>(count)) {
    for (int32_t i = count - 1; i >= 0; --i) destination[i] = source[i];
  } else {
    // Forward, four bytes at a time: each group is read whole before it is
    // written, and a destination before the source only overwrites bytes
    // already read.
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
      store_chunk<4>(destination + i, load_chunk<4>(source + i));
    }
    for (; i < count; ++i) destination[i] = source[i];
  }
}

int32_t int_to_field(int32_t value, char* field, int32_t width) {
  if (width <= 0) return status_number_too_wide;
  // The common case first: up to four digits, no sign, room for them (a day,
  // a month, a year, an hour), with the digit count from three compares.
  if (static_cast<uint32_t>(value) < 10000u) {
    const uint32_t magnitude = static_cast<uint32_t>(value);
    const int32_t digits = magnitude < 10u ? 1 : magnitude < 100u ? 2 : magnitude < 1000u ? 3 : 4;
    if (digits <= width) {
      write_digits_backward(magnitude, field + width);
      fill_bytes(field, width - digits, blank);
      return 0;
    }
  }
  const bool negative = value < 0;
  // 0u - x is the magnitude for every negative value, INT32_MIN included.
  const uint32_t magnitude =
      negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  const int32_t needed = decimal_digit_count(magnitude) + (negative ? 1 : 0);
  if (needed > width) {
    fill_bytes(field, width, asterisk);
    return status_number_too_wide;
  }
  write_digits_backward(magnitude, field + width);
  if (negative) field[width - needed] = '-';
  fill_bytes(field, width - needed, blank);
  return 0;
}

int32_t saturate_to_int32(double value) {
  if (!(value == value)) return 0;
  return value > 0.0 ? 2147483647 : -2147483647 - 1;
}

void put_number(char** cursor, double value, int32_t width, int32_t leading_mode) {
  // The one-digit test is made on the double: 9.0 is one digit, 9.5 is not.
  if (value >= 0.0 && value <= 9.0 && width > 0) {
    switch (leading_mode) {
      case leading_shrink:
      case leading_also_shrink:
        --width;
        break;
      case leading_blank:
      case leading_zero:
        *(*cursor)++ = leading_mode == leading_zero ? '0' : blank;
        --width;
        break;
      default:
        break;
    }
  }
  // A number that does not fit shows as asterisks; callers never see the status.
  int_to_field(truncate_to_int32(value), *cursor, width);
  if (width > 0) *cursor += width;
}

void put_text(char** cursor, const char* text, int32_t length) {
  if (length <= 0) return;
  move_bytes(text, *cursor, length);
  *cursor += length;
}

void copy_padded(const char* source, int32_t source_length, char* destination, int32_t width) {
  // A negative width -w is a buffer of w bytes: w - 1 of text and a zero byte.
  // -(width + 1) cannot overflow, not even for the most negative width.
  const bool zero_terminated = width < 0;
  const int32_t room = zero_terminated ? -(width + 1) : width;
  int32_t copied = 0;
  if (source != nullptr) {
    copied = source_length < 0 ? 0 : source_length;
    if (copied > room) copied = room;
    move_bytes(source, destination, copied);
  }
  if (zero_terminated) {
    destination[copied] = '\0';
  } else {
    fill_bytes(destination + copied, room - copied, blank);
  }
}

void justify_field(char* field, int32_t width, char mode, int32_t* length) {
  int32_t first = 0;
  while (first < width && is_blank(field[first])) ++first;
  if (first >= width) {  // all blanks, or no field at all
    if (length != nullptr) *length = 0;
    return;
  }
  int32_t last = width - 1;
  while (is_blank(field[last])) --last;
  const int32_t text_length = last - first + 1;

  int32_t start = first;
  if (mode == 'L' || mode == 'l') start = 0;
  if (mode == 'R' || mode == 'r') start = width - text_length;

  if (start != first) {
    move_bytes(field + first, field + start, text_length);
    // Blank what the text left behind: the old run minus the new one.
    const int32_t old_end = first + text_length;
    const int32_t new_end = start + text_length;
    if (start > first) {
      fill_bytes(field + first, (start < old_end ? start : old_end) - first, blank);
    } else {
      const int32_t from = new_end > first ? new_end : first;
      fill_bytes(field + from, old_end - from, blank);
    }
  }
  if (length != nullptr) *length = text_length;
}

}  // namespace kvzdt
