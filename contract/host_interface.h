// The binary interface between the host and the module: the host_context block
// and the host blocks reached from it, the service table, the allocators and the
// signatures of every host service the module calls.
//
// 32-bit x86, little-endian, 32-bit pointers, cdecl in both directions. These
// structs are shared by the module (which reads them) and the reference host
// (which builds them); every offset is pinned by a static_assert, because a host
// written without these headers places its words by the offsets alone.
//
// Only words the module reads are named; everything in between is padding that
// belongs to the host.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace kvzdt {

struct format_call;
struct language_anchor;

// --- Service families and slots ---------------------------------------------

// A host service is entered as families[family][slot] after the module has set
// family_use_flags[family] to 1.
struct service_id {
  uint8_t family;
  uint8_t slot;
};

inline constexpr uint8_t family_message = 0x00;
inline constexpr uint8_t family_system = 0x1e;
inline constexpr uint8_t family_calendar = 0x9b;

inline constexpr service_id service_get_message_text{family_message, 0x5f};
inline constexpr service_id service_date_integer{family_calendar, 0x09};
inline constexpr service_id service_date_to_ymd{family_calendar, 0x15};
inline constexpr service_id service_datetime_to_date{family_calendar, 0x03};
inline constexpr service_id service_time_of_day{family_calendar, 0x11};
inline constexpr service_id service_hour_of_time{family_calendar, 0x08};
inline constexpr service_id service_minute_of_time{family_calendar, 0x0c};
inline constexpr service_id service_second_of_time{family_calendar, 0x0f};
inline constexpr service_id service_get_current_task{family_system, 0xa1};
inline constexpr service_id service_report_fatal{family_system, 0x04};
inline constexpr service_id service_render_missing{family_system, 0xba};
inline constexpr service_id service_render_number{family_system, 0xb8};

// The signatures the host's entries have; the family and slot are not passed.
using get_message_text_fn = int32_t (*)(int32_t catalog, int32_t number, const char** text,
                                        int32_t* length);
using date_integer_fn = double (*)(double value);
using date_to_ymd_fn = int32_t (*)(double* year, double* month, double* day, double day_number);
using seconds_fn = double (*)(double seconds);  // datetime_to_date, time_of_day, *_of_time
using get_current_task_fn = void* (*)(int32_t what);
using report_fatal_fn = void (*)(int32_t code, int32_t detail);
using render_fn = int32_t (*)(format_call* call);

// The catalog that holds the module's language text.
inline constexpr int32_t message_catalog = 0x9a;

// get_current_task(1) answers one of these, or the address of a task block.
inline constexpr uintptr_t no_current_task = 0;
inline constexpr uintptr_t main_task_answer = 1;

// report_fatal codes.
inline constexpr int32_t fatal_allocation = 0x3f8;
inline constexpr int32_t fatal_detail_task_allocator = 0x3f8;
inline constexpr int32_t fatal_detail_result_allocator = 0;

// --- Allocators ---------------------------------------------------------------

// Word 0 of an allocator object is its entry; the host may keep more after it.
// The module always asks with allocation_flags and relies on zero-filled memory
// (or null).
using allocator_entry_fn = void* (*)(void* allocator_object, uint32_t size, uint32_t flags);
struct allocator_object {
  allocator_entry_fn entry;
};
inline constexpr uint32_t allocation_flags = 0x2006;

// --- Blocks on the way from the main task to block B ----------------------------

// B: the host's resource block, reached as main task +144 -> +12.
struct settings_walk_node;
struct host_resources_block {
  uint8_t reserved_0[16];
  settings_walk_node* settings_walk;  // 16: first node of the language_settings walk
  uint8_t reserved_20[4];
  allocator_object* task_allocator;  // 24
};
static_assert(offsetof(host_resources_block, settings_walk) == 16);
static_assert(offsetof(host_resources_block, task_allocator) == 24);
static_assert(sizeof(host_resources_block) == 28);

struct system_data_block {
  uint8_t reserved_0[12];
  host_resources_block* resources;  // 12: block B
};
static_assert(offsetof(system_data_block, resources) == 12);
static_assert(sizeof(system_data_block) == 16);

// --- The language_settings walk ------------------------------------------------

struct language_settings {
  uint8_t reserved_0[1120];
  int16_t highest_language;  // 1120: the highest language number the host has
};
static_assert(offsetof(language_settings, highest_language) == 1120);
static_assert(sizeof(language_settings) == 1122);

struct settings_inner_block {
  uint8_t reserved_0[56];
  language_settings* settings;  // 56: the candidate
};
static_assert(offsetof(settings_inner_block, settings) == 56);
static_assert(sizeof(settings_inner_block) == 60);

struct settings_detail_block {
  uint8_t reserved_0[60];
  settings_inner_block* inner;  // 60
};
static_assert(offsetof(settings_detail_block, inner) == 60);
static_assert(sizeof(settings_detail_block) == 64);

struct settings_walk_entry {
  uint8_t reserved_0[8];
  settings_walk_node* next_node;  // 8
  uint8_t reserved_12[16];
  settings_detail_block* detail;  // 28
};
static_assert(offsetof(settings_walk_entry, next_node) == 8);
static_assert(offsetof(settings_walk_entry, detail) == 28);
static_assert(sizeof(settings_walk_entry) == 32);

struct settings_walk_node {
  uint8_t reserved_0[16];
  settings_walk_entry* entry;  // 16: null ends the walk
};
static_assert(offsetof(settings_walk_node, entry) == 16);
static_assert(sizeof(settings_walk_node) == 20);

// --- Task blocks and the language_anchor cell -----------------------------------

struct language_links_block {
  uint8_t reserved_0[92];
  language_anchor* anchor;  // 92: the task's language_anchor, null until created
};
static_assert(offsetof(language_links_block, anchor) == 92);
static_assert(sizeof(language_links_block) == 96);

struct task_data_block {
  uint8_t reserved_0[48];
  language_links_block* language_links;  // 48
};
static_assert(offsetof(task_data_block, language_links) == 48);
static_assert(sizeof(task_data_block) == 52);

// A task block. The main task block is one too, and it alone also carries the
// first word (the task used when get_current_task answers 0 and the host_context
// has no fallback cell) and the word at 144.
struct task_block {
  task_block* first_task;  // 0: main task block only
  uint8_t reserved_4[36];
  task_data_block* task_data;  // 40
  uint8_t reserved_44[100];
  system_data_block* system_data;  // 144: main task block only
};
static_assert(offsetof(task_block, first_task) == 0);
static_assert(offsetof(task_block, task_data) == 40);
static_assert(offsetof(task_block, system_data) == 144);
static_assert(sizeof(task_block) == 148);

// --- Other host data ------------------------------------------------------------

struct missing_value_block {
  uint8_t reserved_0[368];
  double standard_missing_value;  // 368
};
static_assert(offsetof(missing_value_block, standard_missing_value) == 368);
static_assert(sizeof(missing_value_block) == 376);

struct display_options_block {
  uint8_t reserved_0[36];
  uint8_t double_width_flag;  // 36: nonzero means set
};
static_assert(offsetof(display_options_block, double_width_flag) == 36);
static_assert(sizeof(display_options_block) == 37);

struct display_block {
  uint8_t reserved_0[12];
  display_options_block* options;  // 12: may be null (flag not set)
};
static_assert(offsetof(display_block, options) == 12);
static_assert(sizeof(display_block) == 16);

// Bit of char_class_table that marks a decimal digit.
inline constexpr uint8_t char_class_digit = 0x04;

// --- host_context ---------------------------------------------------------------

struct host_context {
  void*** service_families;            // 0: service_family tables by family number
  uint8_t* family_use_flags;           // 4: one byte per family number
  uint8_t reserved_8[8];               //
  task_block* main_task;               // 16
  uint8_t reserved_20[8];              //
  const uint8_t* lower_case_table;     // 28: 256 bytes
  const uint8_t* char_class_table;     // 32: 256 bytes
  missing_value_block* missing;        // 36
  allocator_object* result_allocator;  // 40
  uint8_t reserved_44[8];              //
  display_block* display;              // 52
  uint8_t reserved_56[168];            //
  task_block** fallback_task_cell;     // 224: may be null
};
static_assert(offsetof(host_context, service_families) == 0);
static_assert(offsetof(host_context, family_use_flags) == 4);
static_assert(offsetof(host_context, main_task) == 16);
static_assert(offsetof(host_context, lower_case_table) == 28);
static_assert(offsetof(host_context, char_class_table) == 32);
static_assert(offsetof(host_context, missing) == 36);
static_assert(offsetof(host_context, result_allocator) == 40);
static_assert(offsetof(host_context, display) == 52);
static_assert(offsetof(host_context, fallback_task_cell) == 224);
static_assert(sizeof(host_context) == 228);

}  // namespace kvzdt
