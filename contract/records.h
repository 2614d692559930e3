// The records the host reads from the module: image_information and
// module_descriptor (found through mcn_main), format_descriptor and the two
// forms of format_list that module_dispatch answers.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "contract/format_call.h"

namespace kvzdt {

// The module's request entry, named by its module_descriptor.
using module_dispatch_fn = void* (*)(int32_t request);

// The module's one export.
using mcn_main_fn = const void* (*)(void* host_context, uint32_t unused);

inline constexpr uint32_t image_signature = 0xb0bdebedu;

struct module_descriptor {
  uint16_t zero;                // 0: 0
  uint16_t all_ones;            // 2: 0xffff
  uint32_t word_4;              // 4: 0x400
  uint32_t word_8;              // 8: 0x400
  char name[12];                // 12: "kvzdtmod", zero-filled
  module_dispatch_fn dispatch;  // 24
  uint32_t word_28;             // 28: 1
  uint32_t word_32;             // 32: 0x25d3
  uint32_t word_36;             // 36: 0x2053ae9e
  uint32_t word_40;             // 40: 0xf
  uint32_t word_44;             // 44: 0
};
static_assert(offsetof(module_descriptor, all_ones) == 2);
static_assert(offsetof(module_descriptor, word_4) == 4);
static_assert(offsetof(module_descriptor, word_8) == 8);
static_assert(offsetof(module_descriptor, name) == 12);
static_assert(offsetof(module_descriptor, dispatch) == 24);
static_assert(offsetof(module_descriptor, word_28) == 28);
static_assert(offsetof(module_descriptor, word_32) == 32);
static_assert(offsetof(module_descriptor, word_36) == 36);
static_assert(offsetof(module_descriptor, word_40) == 40);
static_assert(offsetof(module_descriptor, word_44) == 44);
static_assert(sizeof(module_descriptor) == 48);

struct image_information {
  char tag[24];                             // 0: "QVT_Image_Information=" and two zeros
  uint32_t signature;                       // 24: image_signature
  uint32_t eight;                           // 28: 8
  char version[6];                          // 32: "d.dd", zero-filled
  char release[20];                         // 38: 16 characters, zero-filled
  char build_date[26];                      // 58: "Mmm dd yyyy", zero-filled
  const module_descriptor* const* modules;  // 84: null-terminated list
  const char* copyright;                    // 88: zero-terminated
  char tail[4];                             // 92: "001" and a zero
};
static_assert(offsetof(image_information, signature) == 24);
static_assert(offsetof(image_information, eight) == 28);
static_assert(offsetof(image_information, version) == 32);
static_assert(offsetof(image_information, release) == 38);
static_assert(offsetof(image_information, build_date) == 58);
static_assert(offsetof(image_information, modules) == 84);
static_assert(offsetof(image_information, copyright) == 88);
static_assert(offsetof(image_information, tail) == 92);
static_assert(sizeof(image_information) == 96);

struct format_descriptor {
  char name[8];              // 0
  uint8_t zero_8[30];        // 8
  int16_t min_width;         // 38
  int16_t max_width;         // 40
  int16_t default_width;     // 42
  int16_t one;               // 44: 1
  int16_t min_decimals;      // 46: 0 unless the format has decimals
  int16_t max_decimals;      // 48: 0 unless the format has decimals
  int16_t default_decimals;  // 50: 0 unless the format has decimals
  int16_t zero_52;           // 52
};
static_assert(offsetof(format_descriptor, min_width) == 38);
static_assert(offsetof(format_descriptor, max_width) == 40);
static_assert(offsetof(format_descriptor, default_width) == 42);
static_assert(offsetof(format_descriptor, one) == 44);
static_assert(offsetof(format_descriptor, min_decimals) == 46);
static_assert(offsetof(format_descriptor, max_decimals) == 48);
static_assert(offsetof(format_descriptor, default_decimals) == 50);
static_assert(offsetof(format_descriptor, zero_52) == 52);
static_assert(sizeof(format_descriptor) == 54);

inline constexpr int32_t format_count = 9;
inline constexpr int32_t routine_count = 10;

inline constexpr int32_t request_descriptors = 1;
inline constexpr int32_t request_routines = 2;

// The answer to request 1: 8 bytes.
struct format_list {
  int32_t count;                         // 0: 9
  const format_descriptor* descriptors;  // 4: the nine descriptors, in the area
};
static_assert(offsetof(format_list, descriptors) == 4);
static_assert(sizeof(format_list) == 8);

// The answer to request 2: 40 bytes; word 0 is left 0.
struct routine_list {
  uint32_t word_0;
  format_routine routines[format_count];  // 4: the routine of format i at word i + 1
};
static_assert(offsetof(routine_list, routines) == 4);
static_assert(sizeof(routine_list) == 40);

// Format indices, in registration order; format i takes width_record i.
enum format_index : int32_t {
  format_afrdfdd = 0,
  format_afrdfde = 1,
  format_afrdfdn = 2,
  format_afrdfwdx = 3,
  format_afrdfwkx = 4,
  format_afrdfmn = 5,
  format_afrdfmy = 6,
  format_afrdfdt = 7,
  format_afrdfdwn = 8,
};

// The size of a descriptor's name field; the names are in format_facts.h.
inline constexpr int32_t name_field_size = 8;

// Routine indices into the routine table; routine i is format i's own, and
// routine 9 (the dotted numeric date) has no format of its own.
enum routine_id : int32_t {
  routine_numeric_date = 0,
  routine_day_month_year = 1,
  routine_weekday_number = 2,
  routine_month_name_date = 3,
  routine_weekday_date = 4,
  routine_month_word = 5,
  routine_month_year = 6,
  routine_datetime = 7,
  routine_weekday_word = 8,
  routine_dotted_date = 9,
};

}  // namespace kvzdt
