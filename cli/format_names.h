// The nine formats' names as the tool prints them, by format index.
#pragma once

#include "module/records.h"

namespace kvzdt::cli {

inline constexpr const char* format_names[format_count] = {"AFRDFDD",  "AFRDFDE",  "AFRDFDN",
                                                           "AFRDFWDX", "AFRDFWKX", "AFRDFMN",
                                                           "AFRDFMY",  "AFRDFDT",  "AFRDFDWN"};

}  // namespace kvzdt::cli
