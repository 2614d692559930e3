/*
 * Escapes text byte by byte for messages; quoted adds the same mark that shown_bytes escapes.
 */
#include "host/shown_bytes.h"

namespace kvzdt::host {

std::string shown_bytes(std::string_view text, char mark) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Unsigned, since a negative char would index digits out of range; 0xe9 gives \xe9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != mark && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += digits[byte >> 4];
      out += digits[byte & 0xf];
    }
  }
  return out;
}

std::string quoted(std::string_view text, char mark) {
  return mark + shown_bytes(text, mark) + mark;
}

}  // namespace kvzdt::host
