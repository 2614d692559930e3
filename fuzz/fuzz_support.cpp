/*
 * Loads the module and the shipped catalog once per process, builds a catalog that strains the
 * loader, decodes input bytes and checks what the module answers. A target binds the module to its
 * own host, makes the requests, passes the answers and the language area to the checks, then
 * renders through render_checked. A check that does not hold ends in fail, which aborts, so the
 * fuzzer keeps the input that led there.
 */
#include "fuzz/fuzz_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "contract/format_facts.h"
#include "contract/language_area.h"
#include "host/calendar.h"

namespace kvzdt::fuzz {

// Does not return: callers go on to use a pointer straight after testing it for null and calling
// this.
void fail(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::fputs("fuzz check failed: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
  std::abort();
}

// One loaded module serves all inputs of the process, so each run must bind it to its own host
// before a request or a routine call.
host::LoadedModule& module() {
  static std::unique_ptr<host::LoadedModule> loaded = [] {
    std::string error;
    auto opened = host::LoadedModule::open(host::default_module_path(), &error);
    if (!opened) fail("cannot open the module file: %s", error.c_str());
    return opened;
  }();
  return *loaded;
}

const host::Catalog& shipped_catalog() {
  static const host::Catalog catalog = [] {
    host::Catalog read;
    host::CatalogError error;
    if (!host::read_catalog_file(host::default_catalog_path(), &read, &error))
      fail("cannot read the shipped catalog: %s", error.to_string().c_str());
    return read;
  }();
  return catalog;
}

host::Catalog hostile_catalog() {
  host::Catalog catalog = shipped_catalog();
  const int32_t l = preferred_language;
  // Routine 12 for format 0 (its own routine instead), the date-part record
  // naming the datetime routine itself, wrapped 16-bit numbers, breaks out of
  // order.
  catalog.set(record_message(l, 0), "12 2 0 10 0 10 0 0");
  catalog.set(record_message(l, 1), "7 1 0 300 40 19 0 0");
  catalog.set(record_message(l, 3), "3 3 0 40 0 17 0 0 7 30 9 0 60");
  // Reduced to signed 16 bits, 40000 reads as -25536 and 99999 as -31073.
  catalog.set(record_message(l, 4), "4 2 0 40 0 27 0 0 2 40000 9 99999 14 21 0");
  catalog.set(record_message(l, 7), "99999 7 0 40 21 19 0 0");
  // A January of 256 bytes (its length byte says 255) and a short March of 70
  // bytes: the full weekdays then no longer fit the word buffer.
  catalog.set(word_message(l, 1), std::string(256, 'J') +
                                      " Februarie Maart April Mei Junie Julie Augustus September "
                                      "Oktober November Desember");
  catalog.set(word_message(l, 2),
              "Jan FEB M" + std::string(69, 'R') + " Apr Mei Jun Jul Aug Sep Okt Nov Des");
  return catalog;
}

// Reports only the first rule broken. The length must equal the width even when the width is
// negative. What the field shows is left to the caller, which gets it back from render_checked.
void check_field(const host::RenderedField& field, int32_t routine, double value, int32_t width,
                 int32_t decimals) {
  const char* what = nullptr;
  if (field.output_length != width)
    what = "output_length differs from the width";
  else if (!field.guards_intact)
    what = "a byte outside the field changed";
  else if (!field.value_intact)
    what = "the value's bytes changed";
  else if (field.status != status_ok && field.status != status_conversion_failed &&
           field.status != status_out_of_range)
    what = "unknown status";
  if (what)
    fail("%s: routine %d, value %.17g, width %d, decimals %d: status 0x%08x, output_length %d",
         what, routine, value, width, decimals, static_cast<unsigned>(field.status),
         field.output_length);
}

// The index only serves the messages; the pointer decides what runs.
host::RenderedField render_checked(format_routine routine, int32_t routine_index, double value,
                                   int32_t width, int32_t decimals,
                                   const host::ProbeOptions& options) {
  if (!routine) fail("no routine at index %d", routine_index);
  host::RenderedField field = host::render_field(routine, value, width, decimals, options);
  check_field(field, routine_index, value, width, decimals);
  return field;
}

void check_descriptor_list(const format_list* list) {
  if (!list) fail("request 1 answered null");
  if (list->count != format_count) fail("request 1 answered count %d", list->count);
  for (int32_t i = 0; i < format_count; ++i) {
    const format_descriptor& d = list->descriptors[i];
    // Compares the whole name field, so its padding counts too.
    if (std::memcmp(d.name, format_name_fields.field[i], name_field_size) != 0)
      fail("descriptor %d has a wrong name", i);
    if (d.one != 1) fail("descriptor %d: offset 44 holds %d", i, d.one);
    if (!facts_of(i).decimals && (d.min_decimals || d.max_decimals || d.default_decimals))
      fail("descriptor %d carries decimals", i);
  }
}

void check_routine_list(const routine_list* list, const language_area* area) {
  if (!list) fail("request 2 answered null");
  if (list->word_0 != 0) fail("request 2: word 0 is %u", list->word_0);
  for (int32_t i = 0; i < format_count; ++i) {
    // The routine the format's record names; one outside the table gives the
    // format its own.
    const int32_t named = area->width_records[i].number[record_routine_index];
    // With the hostile catalog, format 0 names 12 and so must get routine 0, and format 7 names
    // 99999, which wraps to -31073, and so must get routine 7.
    const int32_t index = named >= 0 && named < routine_count ? named : i;
    if (!list->routines[i] || list->routines[i] != area->routine_table_copy[index])
      fail("request 2: format %d did not get routine %d (its record names %d)", i, index, named);
  }
}

// Call after check_descriptor_list, since the list is not tested for null here, and while the area
// still holds the load that the descriptors came from.
void check_descriptor_numbers(const format_list* list, const language_area* area) {
  for (int32_t i = 0; i < format_count; ++i) {
    const format_descriptor& d = list->descriptors[i];
    const int16_t* n = area->width_records[i].number;
    const bool decimals = facts_of(i).decimals;
    if (d.min_width != n[record_min_width] || d.max_width != n[record_max_width] ||
        d.default_width != n[record_default_width] ||
        d.min_decimals != (decimals ? n[record_min_decimals] : 0) ||
        d.max_decimals != (decimals ? n[record_max_decimals] : 0) ||
        d.default_decimals != (decimals ? n[record_default_decimals] : 0))
      fail("descriptor %d does not hold the numbers of its record", i);
  }
}

// Looks at the main task whichever task is current. Null means either no anchor or an empty slot.
const language_area* current_area(host::ReferenceHost& host) {
  language_anchor* anchor = host.anchor_of(host.main_task());
  return anchor ? anchor->slots[anchor_slot] : nullptr;
}

void check_word_table(const language_area* area) {
  if (!area) return;
  const uint8_t* begin = area->word_buffer;
  const uint8_t* end = begin + word_buffer_size;
  for (int32_t i = 0; i < word_table_size; ++i) {
    const uint8_t* word = area->word_table[i];
    if (!word) continue;
    // The first two tests come first so that the length byte is read only inside the buffer. A
    // word may end exactly at the buffer's end: on the last byte, length 0 passes and length 1
    // fails.
    if (word < begin || word >= end || word + 1 + *word > end)
      fail("word %d does not lie inside the word buffer", i);
  }
}

const std::vector<double>& probe_days() {
  static const std::vector<double> days = [] {
    std::vector<double> list;
    // Gives 5 January, 7 February and so on to 27 December, so days of one and two digits both
    // occur. The two range limits follow, which still count as valid days.
    for (int32_t month = 1; month <= 12; ++month)
      list.push_back(static_cast<double>(host::days_from_civil(2004, month, 2 * month + 3)));
    list.push_back(lowest_day);
    list.push_back(highest_day);
    return list;
  }();
  return days;
}

// The times include carries: 86399.6 is 23:59:59.6, which rounds into the next day at whole
// seconds. The unsigned cast keeps the index in range for a negative variant: -1 becomes
// 4294967295, which picks entry 0.
double probe_seconds(double day, int32_t variant) {
  static const double times[] = {37230.25, 86399.6, 0.0, 3599.5, 45296.996};
  return day * 86400.0 + times[static_cast<uint32_t>(variant) % 5];
}

// Needs 8 readable bytes. Copying them allows an unaligned address and keeps each bit pattern,
// NaNs included.
double double_from_bytes(const uint8_t* bytes) {
  double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The count may be at most 4, as a further byte would shift past 32 bits. Bytes 34 12 (hex) give
// 0x1234. The result is not sign-extended, so a caller reading 2 signed bytes must cast to int16_t
// first.
uint32_t read_le(const uint8_t* data, size_t size, size_t offset, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = offset + i < size ? data[offset + i] : 0;
    value |= static_cast<uint32_t>(byte) << (8 * i);
  }
  return value;
}

}  // namespace kvzdt::fuzz
