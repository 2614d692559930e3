// The catalog file writer: a catalog as file text that the reader gives back,
// each text quoted with escapes so that the file is plain ASCII.
#include <cstdio>
#include <string>

#include "host/catalog_file.h"

namespace kvzdt::host {
namespace {

// A text as a quoted catalog text: printable ASCII as it is, everything else
// escaped, so the file is plain ASCII whatever the catalog's character set.
std::string quote(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte >= 0x20 && byte < 0x7f) {
          out += c;
        } else {
          out += "\\x";
          out += digits[byte >> 4];
          out += digits[byte & 0xf];
        }
    }
  }
  out += '"';
  return out;
}

std::string hex_number(int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(number));
  return text;
}

}  // namespace

std::string format_catalog(const Catalog& catalog) {
  std::string out = "# kvzdt message catalog\n";
  out += "catalog " + hex_number(catalog.number) + "\n\n";
  for (const auto& [number, message] : catalog.messages) {
    out += "message " + std::to_string(number) + " = " + quote(message.text) + "\n";
  }
  return out;
}

}  // namespace kvzdt::host
