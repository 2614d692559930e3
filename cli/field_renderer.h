// Calls one format routine over and over with one reused call block and one
// field buffer: no allocation per value. Guard bytes around the field catch a
// routine that writes outside it.
#pragma once

#include <stdint.h>

#include <string_view>
#include <vector>

#include "module/format_call.h"

namespace kvzdt::cli {

class FieldRenderer {
 public:
  FieldRenderer(format_routine routine, int32_t width, int32_t decimals);

  // Renders one value; the field is blank before the call.
  int32_t render(double value);

  std::string_view field() const { return {field_start(), static_cast<size_t>(width_)}; }
  // What the last call did wrong, or null: a write outside the field, an
  // output_length other than the width, or a value not put back.
  const char* fault() const { return fault_; }

 private:
  static constexpr int32_t guard_size = 16;
  static constexpr char guard_byte = '\xa5';

  char* field_start() { return buffer_.data() + guard_size; }
  const char* field_start() const { return buffer_.data() + guard_size; }
  bool guards_intact() const;
  void restore_guards();

  format_routine routine_;
  int32_t width_;
  format_call call_{};
  double value_ = 0;
  std::vector<char> buffer_;
  const char* fault_ = nullptr;
};

}  // namespace kvzdt::cli
