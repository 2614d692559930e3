// The field lies at the end of the caller's storage, so that a write past its
// after guard also leaves the storage, where the sanitizers see it.
#include "host/field_probe.h"

#include <cstdio>
#include <cstdlib>

namespace kvzdt::host {

FieldProbe::FieldProbe(char* storage, size_t size)
    : storage_end_(storage + size),
      capacity_(size < field_probe_storage(0)
                    ? -1
                    : static_cast<int32_t>(size - field_probe_storage(0))) {
  lay_value_guards();
}

void FieldProbe::refuse(int32_t width) const {
  std::fprintf(stderr, "field probe: width %d is wider than the storage's %d\n",
               static_cast<int>(width), static_cast<int>(capacity_));
  std::abort();
}

RenderedField render_field(format_routine routine, double value, int32_t width, int32_t decimals,
                           const ProbeOptions& options) {
  char storage[field_probe_storage(widest_rendered_field)];
  FieldProbe probe(storage, sizeof storage);
  RenderedField result;
  static_cast<CallOutcome&>(result) = probe.call(routine, value, width, decimals, options);
  result.field.assign(probe.field());
  return result;
}

}  // namespace kvzdt::host
