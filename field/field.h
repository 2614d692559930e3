// Field-writing primitives: small, allocation-free writers of numbers and words
// into fixed-width byte fields. They write only inside the field they are given
// and call nothing outside this file.
#pragma once

#include <stdint.h>

namespace kvzdt {

inline constexpr int32_t status_number_too_wide = static_cast<int32_t>(0x8000200du);

// Leading modes of put_number for a value from 0 to 9.0.
inline constexpr int32_t leading_shrink = 0;  // one byte less (also mode 3)
inline constexpr int32_t leading_blank = 1;   // a blank in front
inline constexpr int32_t leading_zero = 2;    // a '0' in front

// value right-aligned in width bytes; '*' over the field and
// status_number_too_wide when it does not fit (nothing at all for width <= 0).
int32_t int_to_field(int32_t value, char* field, int32_t width);

// Truncation toward zero that stays defined for every double: NaN gives 0 and
// values beyond the 32-bit range saturate (callers never pass such values, but
// a host-provided double must not make the conversion undefined).
inline int32_t truncate_to_int32(double value) {
  // Every value whose truncation fits converts directly: one pair of
  // compares on the common path, which NaN fails too.
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  if (!(value == value)) return 0;
  return value > 0.0 ? 2147483647 : -2147483647 - 1;
}

// A day, month or year at *cursor in width bytes (one less for a one-digit value
// under modes 0 and 3); advances *cursor past what it took.
void put_number(char** cursor, double value, int32_t width, int32_t leading_mode);

// put_number for a whole number in 2 places, the same bytes without the trip
// through a double: a day, a month and a two-digit year are whole, and the
// general writer's tests on the double cost more than the digits. Values
// outside 0 to 99 go to put_number.
inline void put_whole_in_two_places(char** cursor, int32_t value, int32_t leading_mode) {
  char* out = *cursor;
  if (value >= 10 && value <= 99) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
    *cursor = out + 2;
  } else if (value >= 0 && value <= 9) {
    const char digit = static_cast<char>('0' + value);
    if (leading_mode == leading_shrink || leading_mode == 3) {
      out[0] = digit;
      *cursor = out + 1;
      return;
    }
    // Mode 2 writes a '0' in front; every other mode a blank.
    out[0] = leading_mode == leading_zero ? '0' : ' ';
    out[1] = digit;
    *cursor = out + 2;
  } else {
    put_number(cursor, value, 2, leading_mode);
  }
}

// put_number for a whole year in 4 places, the same bytes without the double:
// four digits from 1000 to 9999, the four asterisks of a number that does not
// fit from 10000 up (no leading mode applies to either); any other year goes
// to put_number.
inline void put_whole_year_in_four_places(char** cursor, int32_t year, int32_t leading_mode) {
  char* out = *cursor;
  if (year >= 1000 && year <= 9999) {
    const int32_t high = year / 100;
    const int32_t low = year % 100;
    out[0] = static_cast<char>('0' + high / 10);
    out[1] = static_cast<char>('0' + high % 10);
    out[2] = static_cast<char>('0' + low / 10);
    out[3] = static_cast<char>('0' + low % 10);
    *cursor = out + 4;
  } else if (year >= 10000) {
    out[0] = out[1] = out[2] = out[3] = '*';
    *cursor = out + 4;
  } else {
    put_number(cursor, year, 4, leading_mode);
  }
}

// length bytes of text at *cursor; advances *cursor.
void put_text(char** cursor, const char* text, int32_t length);

// put_text for a text that cannot overlap the bytes at *cursor (a word of the
// language area copied into a routine's own buffer): a plain byte loop, which
// for the few bytes of a word costs less than move_bytes' general call.
inline void put_separate_text(char** cursor, const char* text, int32_t length) {
  char* out = *cursor;
  for (int32_t i = 0; i < length; ++i) out[i] = text[i];
  if (length > 0) *cursor = out + length;
}

// source into a field of width bytes, blank-filled; a negative width -w means a
// buffer of w bytes whose text ends in a zero byte. Overlap is allowed.
void copy_padded(const char* source, int32_t source_length, char* destination, int32_t width);

// Moves the run from the first to the last non-blank byte to the left ('L',
// 'l') or right ('R', 'r') edge; stores its length in *length when given.
void justify_field(char* field, int32_t width, char mode, int32_t* length);

// count bytes, correct for overlapping ranges.
void move_bytes(const char* source, char* destination, int32_t count);

// count copies of byte at field (nothing for count <= 0).
void fill_bytes(char* field, int32_t count, char byte);

}  // namespace kvzdt
