// Fuzz target: a catalog language made of the input, then registration and
// every routine rendering with it.
//
// Input:
//   byte 0   flags (below)
//   byte 1   highest_language (signed)
//   byte 2   a request number (signed) made before requests 1 and 2
//   then     the 17 messages of the language, each ended by '\n' (fewer lines:
//            the later messages are missing from the catalog)
//   then     12-byte probes: routine index (mod 10), width (signed 16-bit),
//            decimals (signed 8-bit), the 8 bytes of the value
//
// Checked: no sanitizer report; request 1 answers the nine names; request 2
// answers routines of the module's table only; every word lies inside the word
// buffer; every rendering keeps output_length = width, the guard bytes and the
// value, with a known status; rendering changes no byte of the language area.
#include <stddef.h>
#include <stdint.h>

#include <cstring>
#include <string>
#include <vector>

#include "contract/format_facts.h"
#include "contract/language_area.h"
#include "fuzz/fuzz_support.h"

namespace kvzdt::fuzz {
namespace {

enum input_flag : uint8_t {
  flag_double_width = 0x01,
  flag_no_double_width_block = 0x02,
  flag_no_language_settings = 0x04,
  flag_messages_are_language_0 = 0x08,
  flag_shipped_fallback = 0x10,
  flag_routines_first = 0x20,
  flag_reload_over_english = 0x40,
  flag_render_in_new_task = 0x80,
};

struct Probe {
  int32_t routine;
  int32_t width;
  int32_t decimals;
  double value;
};

struct Input {
  uint8_t flags = 0;
  int16_t highest_language = 11;
  int32_t extra_request = 0;
  std::vector<std::string> messages;  // at most 17
  std::vector<Probe> probes;
};

Input parse_input(const uint8_t* data, size_t size) {
  Input input;
  if (size > 0) input.flags = data[0];
  if (size > 1) input.highest_language = static_cast<int8_t>(data[1]);
  if (size > 2) input.extra_request = static_cast<int8_t>(data[2]);
  size_t at = 3;
  while (at < size && input.messages.size() < static_cast<size_t>(messages_per_language)) {
    const void* end = std::memchr(data + at, '\n', size - at);
    const size_t stop = end ? static_cast<const uint8_t*>(end) - data : size;
    input.messages.emplace_back(reinterpret_cast<const char*>(data + at), stop - at);
    at = stop + 1;
  }
  for (; at + 12 <= size; at += 12) {
    Probe probe;
    probe.routine = data[at] % routine_count;
    probe.width = static_cast<int16_t>(read_le(data, size, at + 1, 2));
    probe.decimals = static_cast<int8_t>(data[at + 3]);
    probe.value = double_from_bytes(data + at + 4);
    input.probes.push_back(probe);
  }
  return input;
}

host::Catalog catalog_of(const Input& input) {
  host::Catalog catalog;
  const bool language_0 = input.flags & flag_messages_are_language_0;
  const int32_t language = language_0 ? fallback_language : preferred_language;
  if (!language_0 && (input.flags & flag_shipped_fallback)) {
    const int32_t first = record_message(fallback_language, 0);
    for (int32_t m = first; m < first + messages_per_language; ++m)
      if (const host::CatalogMessage* message = shipped_catalog().find(m))
        catalog.set(m, message->text);
  }
  for (size_t i = 0; i < input.messages.size(); ++i)
    catalog.set(record_message(language, static_cast<int32_t>(i)), input.messages[i]);
  return catalog;
}

int32_t clamp_width(int32_t width) {
  return width < -5 ? -5 : width > 400 ? 400 : width;
}

// Widths worth trying for routine r: its format's limits and a few fixed ones.
std::vector<int32_t> widths_for(const format_descriptor& d) {
  return {
      0, 1, 81, clamp_width(d.min_width), clamp_width(d.default_width), clamp_width(d.max_width)};
}

void render_probes(const Input& input, const format_routine* table,
                   const format_descriptor* descriptors, const language_area* area) {
  const std::vector<double>& days = probe_days();
  for (int32_t r = 0; r < routine_count; ++r) {
    // A routine without a format of its own takes the first format's limits.
    const format_descriptor& d = descriptors[r < format_count ? r : 0];
    const std::vector<int32_t> widths = widths_for(d);
    // Two widths for each day, taken in turn, so every width meets several
    // months and weekdays without rendering every pair.
    int32_t turn = 0;
    for (double day : days) {
      for (int32_t k = 0; k < 2; ++k, ++turn) {
        const int32_t width = widths[static_cast<size_t>(turn) % widths.size()];
        const bool datetime = facts_of(r).unit == value_unit::seconds;
        const double value = datetime ? probe_seconds(day, turn) : day;
        const int32_t decimals = datetime ? (turn % 3 == 2 ? 31 : turn % 3 * 2) : 0;
        render_checked(table[r], r, value, width, decimals);
      }
    }
  }
  for (const Probe& probe : input.probes)
    render_checked(table[probe.routine], probe.routine, probe.value, clamp_width(probe.width),
                   probe.decimals);
  check_word_table(area);
}

void run(const Input& input) {
  host::ReferenceHost host(shipped_catalog());
  if (input.flags & flag_no_language_settings) host.remove_language_settings();
  if (input.flags & flag_no_double_width_block)
    host.remove_double_width_block();
  else
    host.set_double_width(input.flags & flag_double_width);

  host::LoadedModule& loaded = module();
  loaded.bind(host);
  if (input.flags & flag_reload_over_english) {
    // The area first holds the fallback language; the fuzzed one is loaded
    // over it, so old bytes stay behind the new words.
    host.set_highest_language(0);
    check_descriptor_list(loaded.request_descriptors());
  }
  host.set_catalog(catalog_of(input));
  host.set_highest_language(input.highest_language);

  loaded.dispatch(input.extra_request);
  const format_list* descriptors = nullptr;
  const routine_list* routines = nullptr;
  if (input.flags & flag_routines_first) {
    routines = loaded.request_routines();
    descriptors = loaded.request_descriptors();
  } else {
    descriptors = loaded.request_descriptors();
    routines = loaded.request_routines();
  }
  check_descriptor_list(descriptors);
  const language_area* area = current_area(host);
  if (!area) fail("no language area after the requests");
  check_word_table(area);
  check_routine_list(routines, area);
  check_descriptor_numbers(descriptors, area);

  format_routine table[routine_count];
  for (int32_t r = 0; r < routine_count; ++r) table[r] = area->routine_table_copy[r];
  // The descriptors as the host keeps them: its own copy of what request 1 gave.
  format_descriptor limits[format_count];
  std::memcpy(limits, descriptors->descriptors, sizeof limits);

  if (input.flags & flag_render_in_new_task) {
    // The routines are called in a task that has no area yet: the first call
    // creates and loads it.
    task_block* task = host.new_task();
    host.set_current_task(task);
    render_checked(table[0], 0, probe_days()[0], 10, 0);
    language_anchor* anchor = host.anchor_of(task);
    if (!anchor || !anchor->slots[anchor_slot]) fail("a routine left the new task without area");
    area = anchor->slots[anchor_slot];
  }

  uint8_t before[sizeof(language_area)];
  std::memcpy(before, area, sizeof before);
  render_probes(input, table, limits, area);
  if (std::memcmp(before, area, sizeof before) != 0) fail("rendering changed the language area");
  check_descriptor_list(descriptors);
}

}  // namespace
}  // namespace kvzdt::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvzdt::fuzz::module();
  kvzdt::fuzz::shipped_catalog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvzdt::fuzz::run(kvzdt::fuzz::parse_input(data, size));
  return 0;
}
