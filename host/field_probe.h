// Calls a format routine the way a careful host does, with guard bytes around
// the field, and reports what the call did to the field, the status,
// output_length and the value.
#pragma once

#include <stdint.h>

#include <string>

#include "module/format_call.h"

namespace kvzdt::host {

inline constexpr int guard_size = 16;
inline constexpr char guard_byte = '\xa5';

struct RenderedField {
  std::string field;  // the width bytes after the call (empty for width <= 0)
  int32_t status = 0;
  int32_t output_length = 0;
  bool guards_intact = true;  // no byte before or after the field changed
  bool value_intact = true;   // the 8 bytes of the value are as before the call
};

struct ProbeOptions {
  char fill = '~';  // what the field holds before the call
  uint32_t host_word_12 = 0;
  uint32_t host_word_32 = 0;
};

// value is taken by its 8 bytes, so NaN payloads reach the routine as given.
RenderedField render_field(format_routine routine, double value, int32_t width,
                           int32_t decimals = 0, const ProbeOptions& options = {});

}  // namespace kvzdt::host
