/*
 * Reads a format request in one pass from left to right and writes one back as text. The helpers
 * share one position: letters make the name, number_at consumes the digits of the width, and after
 * a point those of the decimals. The request is built in a local variable and handed over only
 * when the whole text was consumed, so a failure leaves *out as it was.
 */
#include "cli/format_request.h"

namespace kvzdt::cli {
namespace {

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A run of digits at *pos as a number up to largest_width; absent when there
// are no digits.
bool number_at(std::string_view text, size_t* pos, const char* what, std::optional<int>* out,
               std::string* error) {
  const size_t start = *pos;
  long value = 0;
  while (*pos < text.size() && is_digit(text[*pos])) {
    value = value * 10 + (text[*pos] - '0');
    // Tested after each digit, so the value stays at or below 327679 and cannot overflow, however
    // many digits follow.
    if (value > largest_width) {
      *error = std::string(what) + " is above " + std::to_string(largest_width);
      return false;
    }
    ++*pos;
  }
  // Without digits *out is not touched and the call still succeeds: "AFRDFDE" and "AFRDFDE." both
  // leave width and decimals absent.
  if (*pos > start) *out = static_cast<int>(value);
  return true;
}

}  // namespace

bool parse_format_request(std::string_view text, FormatRequest* out, std::string* error) {
  FormatRequest request;
  size_t pos = 0;
  while (pos < text.size() && is_letter(text[pos])) request.name += upper(text[pos++]);
  if (request.name.empty()) {
    *error = "expected a format name, a width and decimals, e.g. AFRDFDE9. or AFRDFDT25.2";
    return false;
  }
  if (!number_at(text, &pos, "the width", &request.width, error)) return false;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    if (!number_at(text, &pos, "the number of decimals", &request.decimals, error)) return false;
  }
  // Whatever the scan could not use is an error: "AFRDFDE9x" stops at the x.
  if (pos != text.size()) {
    *error = "unexpected '" + std::string(text.substr(pos)) +
             "' after the format (expected NAMEw.d, e.g. AFRDFDT25.2)";
    return false;
  }
  *out = std::move(request);
  return true;
}

std::string format_request_text(const std::string& name, int width, int decimals,
                                bool show_decimals) {
  std::string text = name + std::to_string(width) + ".";
  // Zero decimals are left out even when decimals are to be shown.
  if (show_decimals && decimals != 0) text += std::to_string(decimals);
  return text;
}

}  // namespace kvzdt::cli
