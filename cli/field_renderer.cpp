#include "cli/field_renderer.h"

#include <cstring>

namespace kvzdt::cli {

FieldRenderer::FieldRenderer(format_routine routine, int32_t width, int32_t decimals)
    : routine_(routine),
      width_(width > 0 ? width : 0),
      buffer_(static_cast<size_t>(width_) + 2 * guard_size, guard_byte) {
  call_.width = width;
  call_.decimals = decimals;
  call_.value = &value_;
  call_.output = field_start();
  call_.output_room = width_;
}

int32_t FieldRenderer::render(double value) {
  std::memset(field_start(), ' ', static_cast<size_t>(width_));
  if (!routine_) {
    fault_ = "the module handed out no routine for the format";
    return status_ok;
  }
  value_ = value;
  call_.output_length = 0;
  const int32_t status = routine_(&call_);

  fault_ = nullptr;
  if (!guards_intact()) {
    fault_ = "the routine wrote outside its field";
    restore_guards();
  } else if (call_.output_length != call_.width) {
    fault_ = "the routine did not set output_length to the width";
  } else if (std::memcmp(&value_, &value, sizeof value) != 0) {
    fault_ = "the routine did not put the value back";
  }
  return status;
}

bool FieldRenderer::guards_intact() const {
  const char* before = buffer_.data();
  const char* after = field_start() + width_;
  for (int32_t i = 0; i < guard_size; ++i) {
    if (before[i] != guard_byte || after[i] != guard_byte) return false;
  }
  return true;
}

void FieldRenderer::restore_guards() {
  std::memset(buffer_.data(), guard_byte, guard_size);
  std::memset(field_start() + width_, guard_byte, guard_size);
}

}  // namespace kvzdt::cli
