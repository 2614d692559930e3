// The formats' names as the tool prints them, from their facts.
#pragma once

#include <string>

#include "contract/format_facts.h"

namespace kvzdt::cli {

// Format i's name, e.g. "AFRDFWKX" (the name field without its filler).
inline std::string format_name(int format) {
  return facts_of(format).name;
}

// The formats whose descriptors carry decimals, e.g. "AFRDFDT".
inline std::string formats_with_decimals() {
  std::string names;
  for (int format = 0; format < format_count; ++format) {
    if (!facts_of(format).decimals) continue;
    names += (names.empty() ? "" : " and ") + format_name(format);
  }
  return names;
}

}  // namespace kvzdt::cli
