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

// A day, month or year at *cursor in width bytes (one less for a one-digit value
// under modes 0 and 3); advances *cursor past what it took.
void put_number(char** cursor, double value, int32_t width, int32_t leading_mode);

// length bytes of text at *cursor; advances *cursor.
void put_text(char** cursor, const char* text, int32_t length);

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
