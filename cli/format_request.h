// A format as the host's users write it: NAMEw.d, e.g. AFRDFDE9., AFRDFDT25.2,
// or the name alone for the default width.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvzdt::cli {

struct FormatRequest {
  std::string name;             // upper case
  std::optional<int> width;     // absent: the format's default width
  std::optional<int> decimals;  // absent: the format's default decimals
};

// Widths and decimals the tool accepts at all (the host's fields are 16-bit).
inline constexpr int largest_width = 32767;

// Splits the text into name, width and decimals. On failure returns false
// and sets *error to what is wrong.
bool parse_format_request(std::string_view text, FormatRequest* out, std::string* error);

// The request written back, e.g. "AFRDFDT25.2" ("AFRDFDE9." when decimals is 0
// and the format has none).
std::string format_request_text(const std::string& name, int width, int decimals,
                                bool show_decimals);

}  // namespace kvzdt::cli
