// Calls one format routine over and over through one field probe: its storage
// is allocated once, so rendering a value allocates nothing. The probe's guard
// bytes around the field catch a routine that writes outside it.
#pragma once

#include <stdint.h>

#include <string_view>
#include <vector>

#include "host/field_probe.h"
#include "contract/format_call.h"

namespace kvzdt::cli {

class FieldRenderer {
 public:
  FieldRenderer(format_routine routine, int32_t width, int32_t decimals);

  // Renders one value; the field is blank before the call.
  int32_t render(double value);

  std::string_view field() const { return probe_.field(); }
  // What the last call did wrong, or null: a write outside the field, an
  // output_length other than the width, or a value not put back.
  const char* fault() const { return fault_; }

 private:
  format_routine routine_;
  int32_t width_;
  int32_t decimals_;
  std::vector<char> storage_;
  host::FieldProbe probe_;
  const char* fault_ = nullptr;
};

}  // namespace kvzdt::cli
