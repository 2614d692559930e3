/*
 * Makes texts printable: shown_bytes escapes byte by byte, quoted adds the marks, and quoted_text
 * uses it for the runs between characters it converts itself.
 */
#include "host/shown_bytes.h"

#include "host/utf8_text.h"

namespace kvzdt::host {

std::string shown_bytes(std::string_view text, char mark) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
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

std::string quoted_text(std::string_view text, char mark) {
  std::string out(1, mark);
  size_t run = 0;  // the bytes not yet shown: [run, i)
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Such bytes stay in the run. For 'S', 0xEB, 'p', the run "S" is written at i = 1 and the next
    // starts at 2.
    if (byte < 0xa0 || byte == 0xad) continue;
    out += shown_bytes(text.substr(run, i - run), mark);
    // From 0xA0 up, a Windows-1252 byte equals its Unicode code point.
    append_utf8(byte, &out);
    run = i + 1;
  }
  out += shown_bytes(text.substr(run), mark);
  return out + mark;
}

}  // namespace kvzdt::host
