/*
 * Decodes and encodes UTF-8 one character at a time, keeping no state between calls.
 * first_bad_utf8 walks a text through read_utf8, advancing by the size each result carries until a
 * negative code_point stops it. character_name goes the other way and gets its printable form from
 * append_utf8.
 */
#include "host/utf8_text.h"

#include <cstdio>

namespace kvzdt::host {
namespace {

bool is_continuation(unsigned char byte) {
  return (byte & 0xc0) == 0x80;
}

}  // namespace

Utf8Character read_utf8(std::string_view text, size_t at) {
  const auto first = static_cast<unsigned char>(text[at]);
  if (first < 0x80) return {first, 1, nullptr};
  if (is_continuation(first)) return {-1, 1, "a continuation byte with no first byte"};
  // The sequence's length and the smallest character each length may hold.
  size_t size = 0;
  int32_t smallest = 0;
  if (first >= 0xc0 && first < 0xe0) {
    size = 2, smallest = 0x80;
  } else if (first >= 0xe0 && first < 0xf0) {
    size = 3, smallest = 0x800;
  } else if (first >= 0xf0 && first < 0xf8) {
    size = 4, smallest = 0x10000;
  } else {
    return {-1, 1, "a byte that UTF-8 never uses"};
  }
  // Keeps the first byte's payload bits: for size 3 the mask is 0x7f >> 3 = 0x0f, so 0xe2 gives 2.
  int32_t code_point = first & (0x7f >> size);
  for (size_t k = 1; k < size; ++k) {
    // The bounds test must come first, or text[at + k] could be read past the end. The size k
    // leaves out the byte that broke the sequence, since it may begin a character itself.
    if (at + k >= text.size() || !is_continuation(static_cast<unsigned char>(text[at + k]))) {
      return {-1, k, "a sequence cut short"};
    }
    code_point = (code_point << 6) | (text[at + k] & 0x3f);
  }
  // For example, 0xc0 0xaf decodes to 0x2f, which fits in one byte.
  if (code_point < smallest) return {-1, size, "an overlong form"};
  if (code_point >= 0xd800 && code_point <= 0xdfff) return {-1, size, "a surrogate"};
  if (code_point > 0x10ffff) return {-1, size, "above U+10FFFF"};
  return {code_point, size, nullptr};
}

// Writes *bad only when it returns a position; with npos it stays untouched.
size_t first_bad_utf8(std::string_view text, Utf8Character* bad) {
  size_t at = 0;
  while (at < text.size()) {
    const Utf8Character character = read_utf8(text, at);
    if (character.code_point < 0) {
      *bad = character;
      return at;
    }
    at += character.size;
  }
  return std::string_view::npos;
}

// The limits match the smallest values in read_utf8, so the shortest form is written: 0xeb becomes
// 0xc3 0xab.
void append_utf8(int32_t code_point, std::string* out) {
  if (code_point < 0x80) {
    *out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    *out += static_cast<char>(0xc0 | (code_point >> 6));
    *out += static_cast<char>(0x80 | (code_point & 0x3f));
  } else if (code_point < 0x10000) {
    *out += static_cast<char>(0xe0 | (code_point >> 12));
    *out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3f));
    *out += static_cast<char>(0x80 | (code_point & 0x3f));
  } else {
    *out += static_cast<char>(0xf0 | (code_point >> 18));
    *out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3f));
    *out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3f));
    *out += static_cast<char>(0x80 | (code_point & 0x3f));
  }
}

std::string character_name(int32_t code_point) {
  // The longest result, "U+" with eight hex digits and the terminator, takes 11 bytes.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(code_point));
  std::string name = code;
  // Controls (C0, DEL, C1) and the line and paragraph separators would act
  // on a terminal instead of showing.
  const bool printable = code_point >= 0xa0 ? code_point != 0x2028 && code_point != 0x2029
                                            : code_point > 0x20 && code_point < 0x7f;
  if (printable) {
    name += " (";
    append_utf8(code_point, &name);
    name += ")";
  }
  return name;
}

}  // namespace kvzdt::host
