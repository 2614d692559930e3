// module_dispatch: the module's request entry. Every request makes sure the
// current task's language area exists and is loaded; request 1 answers the
// nine format descriptors, request 2 the routine of each format.
#include "module/registration.h"

#include "contract/format_facts.h"
#include "contract/language_area.h"
#include "field/field.h"
#include "formats/routines.h"
#include "runtime/host_access.h"
#include "runtime/language_loader.h"

namespace kvzdt {

namespace {

void* describe_formats(language_area* area) {
  fill_bytes(reinterpret_cast<char*>(area->descriptors), sizeof area->descriptors, 0);
  for (int32_t i = 0; i < format_count; ++i) {
    format_descriptor& descriptor = area->descriptors[i];
    const width_record& record = area->width_records[i];
    move_bytes(format_name_fields.field[i], descriptor.name, name_field_size);
    descriptor.one = 1;
    descriptor.min_width = record.number[record_min_width];
    descriptor.max_width = record.number[record_max_width];
    descriptor.default_width = record.number[record_default_width];
    if (has_decimals(i)) {
      descriptor.min_decimals = record.number[record_min_decimals];
      descriptor.max_decimals = record.number[record_max_decimals];
      descriptor.default_decimals = record.number[record_default_decimals];
    }
  }
  return make_format_list(request_descriptors, format_count, area->descriptors, nullptr);
}

// The routine a format's record names. An index the table has no entry for
// would hand the host a wild address: the format keeps its own routine then.
format_routine routine_for_format(const language_area* area, int32_t format) {
  const int32_t index = area->width_records[format].number[record_routine_index];
  const bool known = index >= 0 && index < routine_count;
  return area->routine_table_copy[known ? index : format];
}

void* hand_over_routines(language_area* area) {
  for (int32_t i = 0; i < routine_count; ++i) area->routine_table_copy[i] = routine_table[i];
  format_routine routines[format_count];
  for (int32_t i = 0; i < format_count; ++i) routines[i] = routine_for_format(area, i);
  return make_format_list(request_routines, format_count, nullptr, routines);
}

// A block from result_allocator; a failure is reported to the host as fatal.
void* allocate_result_block(uint32_t size) {
  void* block = host_allocate(host_result_allocator(), size);
  if (block == nullptr) host_report_fatal(fatal_allocation, fatal_detail_result_allocator);
  return block;
}

}  // namespace

void* make_format_list(int32_t request, int32_t count, const format_descriptor* descriptors,
                       const format_routine* routines) {
  if (request == request_descriptors) {
    auto* list = static_cast<format_list*>(allocate_result_block(sizeof(format_list)));
    if (list == nullptr) return nullptr;  // report_fatal returned
    list->count = count;
    list->descriptors = descriptors;
    return list;
  }
  if (request == request_routines) {  // GCOVR_EXCL_BR_LINE: both callers pass request 1 or 2
    const uint32_t size = (static_cast<uint32_t>(count) + 1u) * sizeof(format_routine);
    auto* words = static_cast<format_routine*>(allocate_result_block(size));
    if (words == nullptr) return nullptr;  // report_fatal returned
    // Word 0 is left as the allocator gave it: zero.
    for (int32_t i = 0; i < count; ++i) words[i + 1] = routines[i];
    return words;
  }
  return nullptr;  // GCOVR_EXCL_LINE: both callers pass request 1 or 2
}

void* module_dispatch(int32_t request) {
  language_area* area = prepare_language_area();
  if (area == nullptr) return nullptr;  // no task to hold it, or report_fatal returned
  switch (request) {
    case request_descriptors:
      return describe_formats(area);
    case request_routines:
      return hand_over_routines(area);
    default:
      return nullptr;
  }
}

}  // namespace kvzdt
