// Calls a format routine the way a careful host does: the field lies between
// guard bytes, filled beforehand with a marker byte, and the value lies
// between guard bytes of its own. Reports what the call did to the field, the
// status, output_length and the value.
//
// FieldProbe works in storage its caller provides and allocates nothing, so a
// loop over millions of values (the tool, the sweep) reuses one; render_field
// is the one-call form that tests and fuzzers use.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <cstring>
#include <string>
#include <string_view>

#include "contract/format_call.h"

namespace kvzdt::host {

inline constexpr int32_t guard_size = 16;  // a multiple of 8
inline constexpr char guard_byte = '\xa5';
// What output_length holds before a call, so that a routine that never sets
// it shows, whatever the width.
inline constexpr int32_t unset_output_length = 0x5a5a5a5a;

// Bytes of storage for fields up to `width` bytes wide.
constexpr size_t field_probe_storage(int32_t width) {
  return static_cast<size_t>(width) + 2 * guard_size;
}

struct ProbeOptions {
  char fill = '~';  // what the field holds before the call
  uint32_t host_word_12 = 0;
  uint32_t host_word_32 = 0;
};

struct CallOutcome {
  int32_t status = 0;
  int32_t output_length = 0;
  bool guards_intact = true;  // no byte before or after the field or the value changed
  bool value_intact = true;   // the 8 bytes of the value are as before the call
};

class FieldProbe {
 public:
  // storage: at least field_probe_storage(widest field) bytes, kept by the
  // caller while the probe is used.
  FieldProbe(char* storage, size_t size);
  FieldProbe(const FieldProbe&) = delete;
  FieldProbe& operator=(const FieldProbe&) = delete;

  // The widest field the storage holds; a wider call is a fault of the caller
  // and ends the program.
  int32_t capacity() const { return capacity_; }

  // One call. A width <= 0 gives an empty field between touching guards. The
  // value is taken by its 8 bytes, so NaN payloads reach the routine as given.
  // Defined here, so that a loop of calls inlines it.
  __attribute__((always_inline)) CallOutcome call(format_routine routine, double value,
                                                  int32_t width, int32_t decimals = 0,
                                                  const ProbeOptions& options = {}) {
    if (width > capacity_) refuse(width);
    field_size_ = width > 0 ? static_cast<size_t>(width) : 0;
    field_ = storage_end_ - guard_size - field_size_;
    // Every call lays its guards again: an earlier, wider call may have
    // written where this call's guard lies.
    std::memset(field_ - guard_size, guard_byte, guard_size);
    std::memset(field_, options.fill, field_size_);
    std::memset(field_ + field_size_, guard_byte, guard_size);
    std::memcpy(&value_room_.value, &value, sizeof value);

    format_call block{};
    block.width = width;
    block.decimals = decimals;
    block.value = &value_room_.value;
    block.host_word_12 = options.host_word_12;
    block.output = field_;
    block.output_room = static_cast<int32_t>(field_size_);
    block.output_length = unset_output_length;
    block.host_word_32 = options.host_word_32;

    CallOutcome outcome;
    outcome.status = routine(&block);
    outcome.output_length = block.output_length;
    outcome.guards_intact = all_guard(field_ - guard_size, guard_size) &&
                            all_guard(field_ + field_size_, guard_size) &&
                            all_guard(value_room_.before, sizeof value_room_.before) &&
                            all_guard(value_room_.after, sizeof value_room_.after);
    outcome.value_intact = std::memcmp(&value_room_.value, &value, sizeof value) == 0;
    if (!outcome.guards_intact) lay_value_guards();
    return outcome;
  }

  // The field of the last call.
  std::string_view field() const { return {field_, field_size_}; }

 private:
  // The value and its guards; no padding, so the guards touch the value.
  struct ValueRoom {
    char before[8];
    double value;
    char after[8];
  };
  static_assert(sizeof(ValueRoom) == 24);

  // Guards are whole multiples of 8 bytes, compared 8 bytes at a time.
  static bool all_guard(const char* bytes, size_t count) {
    constexpr uint64_t guard_word = 0x0101010101010101ull * static_cast<unsigned char>(guard_byte);
    for (size_t i = 0; i < count; i += sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if (word != guard_word) return false;
    }
    return true;
  }
  void lay_value_guards() {
    std::memset(value_room_.before, guard_byte, sizeof value_room_.before);
    std::memset(value_room_.after, guard_byte, sizeof value_room_.after);
  }
  [[noreturn]] void refuse(int32_t width) const;

  char* storage_end_;
  int32_t capacity_;
  char* field_ = nullptr;
  size_t field_size_ = 0;
  ValueRoom value_room_{};
};

struct RenderedField : CallOutcome {
  std::string field;  // the width bytes after the call (empty for width <= 0)
};

// Widest field render_field takes (its storage is on the stack).
inline constexpr int32_t widest_rendered_field = 1 << 17;

RenderedField render_field(format_routine routine, double value, int32_t width,
                           int32_t decimals = 0, const ProbeOptions& options = {});

}  // namespace kvzdt::host
