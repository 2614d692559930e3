// Field-writing primitives: small, allocation-free writers of numbers and words
// into fixed-width byte fields. They write only inside the field they are given
// and call nothing outside this file.
#pragma once

#include <stdint.h>

#include "field/compiler_hints.h"

namespace kvzdt {

inline constexpr int32_t status_number_too_wide = static_cast<int32_t>(0x8000200du);

// Leading modes of put_number for a value from 0 to 9.0.
inline constexpr int32_t leading_shrink = 0;       // one byte less
inline constexpr int32_t leading_blank = 1;        // a blank in front
inline constexpr int32_t leading_zero = 2;         // a '0' in front
inline constexpr int32_t leading_also_shrink = 3;  // one byte less, as leading_shrink

// Runs of 2, 4, 8 and 16 bytes moved as one unaligned load or store each.
// Typed moves, not memcpy: inside the module memcpy and memset are its own
// byte loops, which the optimiser may put in their place.
template <int32_t size>
struct chunk;
template <>
struct chunk<2> {
  typedef uint16_t type __attribute__((aligned(1), may_alias));
};
template <>
struct chunk<4> {
  typedef uint32_t type __attribute__((aligned(1), may_alias));
};
template <>
struct chunk<8> {
  typedef uint64_t type __attribute__((aligned(1), may_alias));
};
template <>
struct chunk<16> {
  typedef long long type __attribute__((vector_size(16), aligned(1), may_alias));
};

template <int32_t size>
inline typename chunk<size>::type load_chunk(const char* from) {
  return *reinterpret_cast<const typename chunk<size>::type*>(from);
}
template <int32_t size>
inline void store_chunk(char* to, typename chunk<size>::type value) {
  *reinterpret_cast<typename chunk<size>::type*>(to) = value;
}

// `size` copies of byte as one chunk.
template <int32_t size>
inline typename chunk<size>::type chunk_of(char byte) {
  const uint64_t eight = 0x0101010101010101ull * static_cast<uint8_t>(byte);
  if constexpr (size == 16) {
    return typename chunk<16>::type{static_cast<long long>(eight), static_cast<long long>(eight)};
  } else {
    return static_cast<typename chunk<size>::type>(eight);
  }
}

// Up to 32 bytes in two moves of the largest power of two not above the
// count, the second ending on the last byte (the two may overlap): a field's
// texts are short, and a byte loop costs a store per byte. Both moves read
// before either writes, so source and destination may overlap too.
template <int32_t size>
inline void move_two_overlapping(const char* source, char* destination, int32_t count) {
  const auto head = load_chunk<size>(source);
  const auto tail = load_chunk<size>(source + count - size);
  store_chunk<size>(destination, head);
  store_chunk<size>(destination + count - size, tail);
}

template <int32_t size>
inline void fill_two_overlapping(char* field, int32_t count, char byte) {
  const auto pattern = chunk_of<size>(byte);
  store_chunk<size>(field, pattern);
  store_chunk<size>(field + count - size, pattern);
}

inline constexpr int32_t short_run = 32;

// count bytes, 0 to short_run of them. The tests split the counts at 8
// first, then at 16 or at 4, so that the counts moved most often, words of
// three to nine bytes and composed texts of 8 to 20, are sorted out first
// (bench/HISTORY.md, item 57; the blanks, mostly 0 to 3, have fill_short's
// own order). With `any_count`, a count beyond short_run is also taken, by a
// byte loop for a source that cannot overlap (a word into a routine's text):
// its test comes only where the counts of 16 and more go.
template <bool any_count = false>
inline void move_short(const char* source, char* destination, int32_t count) {
  if (count >= 8) {
    if (count < 16) {
      move_two_overlapping<8>(source, destination, count);
    } else if (!any_count || count <= short_run) {
      move_two_overlapping<16>(source, destination, count);
    } else {
      for (int32_t i = 0; i < count; ++i) destination[i] = source[i];
    }
  } else if (count >= 4) {
    move_two_overlapping<4>(source, destination, count);
  } else if (count >= 2) {
    move_two_overlapping<2>(source, destination, count);
  } else if (count == 1) {
    destination[0] = source[0];
  }
}

// count copies of byte, 0 to short_run of them, the same way.
inline void fill_short(char* field, int32_t count, char byte) {
  if (count >= 4) {
    if (count < 8) {
      fill_two_overlapping<4>(field, count, byte);
    } else if (count < 16) {
      fill_two_overlapping<8>(field, count, byte);
    } else {
      fill_two_overlapping<16>(field, count, byte);
    }
  } else if (count >= 2) {
    fill_two_overlapping<2>(field, count, byte);
  } else if (count == 1) {
    field[0] = byte;
  }
}

// value right-aligned in width bytes; '*' over the field and
// status_number_too_wide when it does not fit (nothing at all for width <= 0).
int32_t int_to_field(int32_t value, char* field, int32_t width);

// A day, month or year at *cursor in width bytes (one less for a one-digit value
// under modes 0 and 3); advances *cursor past what it took.
void put_number(char** cursor, double value, int32_t width, int32_t leading_mode);

// put_number through a cursor of its own: the caller's cursor then never has
// its address taken, and stays in a register on the common paths.
inline void put_number_aside(char** cursor, int32_t value, int32_t width, int32_t leading_mode) {
  char* rest = *cursor;
  put_number(&rest, value, width, leading_mode);
  *cursor = rest;
}

// "00" "01" ... "99": two digits per lookup.
inline constexpr char digit_pairs[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

// The two digits of a value from 0 to 99 at out, by one load and one store.
inline void put_digit_pair(char* out, int32_t value) {
  store_chunk<2>(out, load_chunk<2>(digit_pairs + 2 * value));
}

// put_number for a whole number in 2 places, the same bytes without the trip
// through a double: a day, a month and a two-digit year are whole, and the
// general writer's tests on the double cost more than the digits. Values
// outside 0 to 99 go to put_number.
inline void put_whole_in_two_places(char** cursor, int32_t value, int32_t leading_mode) {
  char* out = *cursor;
  // Under a leading '0' known when compiled, the pair table holds every value
  // 0 to 99: one test.
  if (KVZDT_KNOWN_WHEN_COMPILED(leading_mode) && leading_mode == leading_zero &&
      static_cast<uint32_t>(value) <= 99u) {
    put_digit_pair(out, value);
    *cursor = out + 2;
  } else if (value >= 10 && value <= 99) {
    put_digit_pair(out, value);
    *cursor = out + 2;
  } else if (value >= 0 && value <= 9) {
    const char digit = static_cast<char>('0' + value);
    if (leading_mode == leading_shrink || leading_mode == leading_also_shrink) {
      out[0] = digit;
      *cursor = out + 1;
      return;
    }
    // Mode 2 writes a '0' in front; every other mode a blank.
    if (leading_mode == leading_zero) {
      put_digit_pair(out, value);
    } else {
      out[0] = ' ';
      out[1] = digit;
    }
    *cursor = out + 2;
  } else {
    put_number_aside(cursor, value, 2, leading_mode);
  }
}

// year / 100 for a year from 0 to 9999 by one multiply and shift: 5243 / 2^19
// is 1/100 a little rounded up, too little to reach the next hundred below
// 43699 (bench/HISTORY.md, item 33).
inline constexpr uint32_t hundredth_scaled = 5243u;
inline constexpr int32_t hundredth_shift = 19;
inline constexpr int32_t hundreds_of(int32_t year) {
  return static_cast<int32_t>(static_cast<uint32_t>(year) * hundredth_scaled >> hundredth_shift);
}
constexpr bool hundreds_of_is_exact() {
  for (int32_t year = 0; year <= 9999; ++year) {
    if (hundreds_of(year) != year / 100) return false;
  }
  return true;
}
static_assert(hundreds_of_is_exact());

// put_number for a whole year in 4 places, the same bytes without the double:
// four digits from 1000 to 9999, the four asterisks of a number that does not
// fit from 10000 up (no leading mode applies to either); any other year goes
// to put_number.
inline void put_whole_year_in_four_places(char** cursor, int32_t year, int32_t leading_mode) {
  char* out = *cursor;
  // The five-digit years first: they are more than half of the day range.
  if (year >= 10000) {
    store_chunk<4>(out, chunk_of<4>('*'));  // one four-byte store
    *cursor = out + 4;
  } else if (year >= 1000) {
    const int32_t high = hundreds_of(year);
    put_digit_pair(out, high);
    put_digit_pair(out + 2, year - 100 * high);
    *cursor = out + 4;
  } else {
    put_number_aside(cursor, year, 4, leading_mode);
  }
}

// length bytes of text at *cursor; advances *cursor.
void put_text(char** cursor, const char* text, int32_t length);

// put_text for a text that cannot overlap the bytes at *cursor (a word of the
// language area copied into a routine's own buffer): two overlapping moves
// for the few bytes of a word, a byte loop beyond short_run, where move_bytes
// would take its general call.
inline void put_separate_text(char** cursor, const char* text, int32_t length) {
  char* out = *cursor;
  move_short<true>(text, out, length);
  if (length > 0) *cursor = out + length;
}

// The bytes put_word_before reads from a word's text, whatever its length.
inline constexpr int32_t word_readable = 8;

// The word of `length` bytes at *cursor, for a text that goes on with at
// least `following` more bytes written after it: a word of up to 4 (or 5 to
// 8) bytes goes as one move of 4 (or 8), and the text that follows writes
// over the bytes it took beyond the word. Any other length by move_short.
// word_readable bytes can be read from `text`. Advances *cursor by the
// word's length.
template <int32_t following>
[[gnu::always_inline]] inline void put_word_before(char** cursor, const char* text,
                                                   int32_t length) {
  static_assert(following >= 1 && following <= 4);
  static_assert(sizeof(chunk<8>::type) <= word_readable);
  char* out = *cursor;
  const uint32_t count = static_cast<uint32_t>(length);
  if (count <= 4u && count + following >= 4u) {
    store_chunk<4>(out, load_chunk<4>(text));
  } else if (count <= 8u && count + following >= 8u) {
    store_chunk<8>(out, load_chunk<8>(text));
  } else {
    move_short<true>(text, out, length);
  }
  *cursor = out + length;
}

// put_separate_text with the first byte as stored and every later one through
// `lower`, a host's lower-case table (as stored when there is none): "MRT" and
// "Mrt" both give "Mrt", "mrt" stays "mrt".
inline void put_title_case_text(char** cursor, const char* text, int32_t length,
                                const uint8_t* lower) {
  if (length <= 0) return;
  char* out = *cursor;
  out[0] = text[0];
  for (int32_t i = 1; i < length; ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    out[i] = static_cast<char>(lower != nullptr ? lower[byte] : byte);
  }
  *cursor = out + length;
}

// source into a field of width bytes, blank-filled; a negative width -w means a
// buffer of w bytes whose text ends in a zero byte. Overlap is allowed.
void copy_padded(const char* source, int32_t source_length, char* destination, int32_t width);

// Moves the run from the first to the last non-blank byte to the left ('L',
// 'l') or right ('R', 'r') edge; stores its length in *length when given.
void justify_field(char* field, int32_t width, char mode, int32_t* length);

// move_bytes and fill_bytes beyond short_run bytes.
void move_long(const char* source, char* destination, int32_t count);
void fill_long(char* field, int32_t count, char byte);

// count bytes, correct for overlapping ranges (nothing for count <= 0).
inline void move_bytes(const char* source, char* destination, int32_t count) {
  if (count <= short_run) {
    move_short(source, destination, count);
  } else {
    move_long(source, destination, count);
  }
}

// count copies of byte at field (nothing for count <= 0).
inline void fill_bytes(char* field, int32_t count, char byte) {
  if (count <= short_run) {
    fill_short(field, count, byte);
  } else {
    fill_long(field, count, byte);
  }
}

// fill_bytes for the blanks in front of a text of at least `following` bytes
// that is written right after them: up to 4 blanks with 4 bytes or more from
// `field` to the text's end go as one 4-byte store, which the text covers
// beyond them.
inline void fill_before_text(char* field, int32_t count, int32_t following, char byte) {
  if (count <= 4 && count + following >= 4) {
    store_chunk<4>(field, chunk_of<4>(byte));
  } else {
    fill_bytes(field, count, byte);
  }
}

}  // namespace kvzdt
