// Blanks around a user's text: what the value reader and the fit's pin lists
// take off before reading an item.
#pragma once

#include <string_view>

namespace kvzdt::cli {

// A blank or a tab.
inline bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// text without the blanks and tabs at either end.
inline std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace kvzdt::cli
