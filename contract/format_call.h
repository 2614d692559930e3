// The call block of a format routine, the statuses a routine returns and the
// accepted day range. Shared by the module and every host.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace kvzdt {

struct format_call {
  int32_t width;          // 0: field width in bytes
  int32_t decimals;       // 4: read by the routine of a format with decimals (format_facts.h)
  double* value;          // 8: days or seconds, by the routine (format_facts.h)
  uint32_t host_word_12;  // 12: not interpreted; AFRDFDT hands it on
  char* output;           // 16: first byte of the field
  int32_t output_room;    // 20: not read; 40 in the blocks the module builds
  int32_t output_length;  // 24: set to width at entry
  uint32_t unused_28;     // 28
  uint32_t host_word_32;  // 32: not interpreted; AFRDFDT hands it on
  uint32_t unused_36;     // 36
};
static_assert(offsetof(format_call, width) == 0x00);
static_assert(offsetof(format_call, decimals) == 0x04);
static_assert(offsetof(format_call, value) == 0x08);
static_assert(offsetof(format_call, host_word_12) == 0x0c);
static_assert(offsetof(format_call, output) == 0x10);
static_assert(offsetof(format_call, output_room) == 0x14);
static_assert(offsetof(format_call, output_length) == 0x18);
static_assert(offsetof(format_call, host_word_32) == 0x20);
static_assert(sizeof(format_call) == 40);

// A format routine: renders *call->value into call->output, returns a status.
using format_routine = int32_t (*)(format_call* call);

inline constexpr int32_t status_ok = 0;
inline constexpr int32_t status_conversion_failed = static_cast<int32_t>(0x8001d814u);
inline constexpr int32_t status_out_of_range = static_cast<int32_t>(0x8001d815u);

// Day counts a routine renders, both bounds included (day 0 = 1 January 1960).
inline constexpr double lowest_day = -138054.0;
inline constexpr double highest_day = 6589335.0;

// Room the module states in the call blocks it builds.
inline constexpr int32_t built_call_output_room = 40;

}  // namespace kvzdt
