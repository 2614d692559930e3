// A format routine call the way a careful host makes it: the field lies in a
// heap buffer between guard bytes, filled beforehand with a marker byte, and
// the value's 8 bytes are compared after the call.
#include "host/field_probe.h"

#include <cstring>
#include <memory>
#include <vector>

namespace kvzdt::host {
namespace {

// What output_length holds before the call, so that a routine that never sets
// it shows, whatever the width.
constexpr int32_t unset_output_length = 0x5a5a5a5a;

bool all_guard(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] != guard_byte) return false;
  }
  return true;
}

}  // namespace

RenderedField render_field(format_routine routine, double value, int32_t width, int32_t decimals,
                           const ProbeOptions& options) {
  const size_t field_size = width > 0 ? static_cast<size_t>(width) : 0;
  std::vector<char> buffer(guard_size + field_size + guard_size, guard_byte);
  char* field = buffer.data() + guard_size;
  std::memset(field, options.fill, field_size);

  // The value lives on the heap too, so a write past it is seen by tools.
  auto held = std::make_unique<double>();
  std::memcpy(held.get(), &value, sizeof value);
  unsigned char before[sizeof(double)];
  std::memcpy(before, held.get(), sizeof before);

  format_call call{};
  call.width = width;
  call.decimals = decimals;
  call.value = held.get();
  call.host_word_12 = options.host_word_12;
  call.output = field;
  call.output_room = static_cast<int32_t>(field_size);
  call.output_length = unset_output_length;
  call.host_word_32 = options.host_word_32;

  RenderedField result;
  result.status = routine(&call);
  result.output_length = call.output_length;
  result.field.assign(field, field_size);
  result.guards_intact =
      all_guard(buffer.data(), guard_size) && all_guard(field + field_size, guard_size);
  result.value_intact = std::memcmp(before, held.get(), sizeof before) == 0;
  return result;
}

}  // namespace kvzdt::host
