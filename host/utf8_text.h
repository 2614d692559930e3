// UTF-8 as catalog files and terminals use it: reading one character with a
// reason for bytes that are not UTF-8, writing one, and naming a character in
// a message.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

namespace kvzdt::host {

struct Utf8Character {
  int32_t code_point = -1;      // -1: the bytes are not UTF-8
  size_t size = 1;              // the bytes read: the character's, or the bad sequence's
  const char* fault = nullptr;  // why the bytes are not UTF-8, e.g. "a surrogate"
};

// The character that begins at text[at] (at < text.size()). Refused, as the
// standard requires: a continuation byte with no first byte, a sequence cut
// short, an overlong form, a surrogate (U+D800 to U+DFFF), and anything above
// U+10FFFF.
Utf8Character read_utf8(std::string_view text, size_t at);

// The first byte of the text that does not read as UTF-8, or npos.
size_t first_bad_utf8(std::string_view text, Utf8Character* bad);

void append_utf8(int32_t code_point, std::string* out);

// "U+00EB (ë)": the code and, when it is printable, the character in UTF-8.
std::string character_name(int32_t code_point);

}  // namespace kvzdt::host
