// The nine formats' names as the tool prints them, by format index: the
// registered name fields without their trailing blanks and zero bytes.
#pragma once

#include <string>

#include "contract/records.h"

namespace kvzdt::cli {

inline std::string format_name(int format) {
  const char* field = format_name_fields[format];
  int length = name_field_size;
  while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == '\0')) --length;
  return std::string(field, length);
}

}  // namespace kvzdt::cli
