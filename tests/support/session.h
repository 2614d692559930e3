// A test session: a reference host with a catalog, the real module file bound
// to it, and the routines it handed out through request 2.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "host/catalog_file.h"
#include "host/field_probe.h"
#include "host/module_loader.h"
#include "host/reference_host.h"
#include "contract/language_area.h"
#include "contract/records.h"

namespace kvzdt::test {

// The shipped catalog (afrikaans.cat beside the test executable).
const host::Catalog& shipped_catalog();

// A catalog file's text parsed, failing the test on a parse error.
host::Catalog catalog_from_text(const std::string& text);

class Session {
 public:
  // Binds the module to a new host with this catalog and makes request 2 (when
  // `request_routines`), so the routines are ready to call.
  explicit Session(host::Catalog catalog = shipped_catalog(), bool request_routines = true);

  host::ReferenceHost& host() { return *host_; }
  host::LoadedModule& module();

  // Routine of format i (0 to 8) from the last request 2.
  format_routine routine_of(int32_t format) const;
  // Routine i of the module's table (0 to 9), as the area's copy holds it.
  format_routine routine_at(int32_t routine_index) const;
  const routine_list* routines() const { return routines_; }

  host::RenderedField render(int32_t format, double value, int32_t width, int32_t decimals = 0,
                             const host::ProbeOptions& options = {});
  // The field alone, for the common case.
  std::string text(int32_t format, double value, int32_t width, int32_t decimals = 0);

  // The current task's language area (through the host's anchor), or null.
  const language_area* area();

 private:
  std::unique_ptr<host::ReferenceHost> host_;
  const routine_list* routines_ = nullptr;
};

// Every word the area's table names lies, length byte and text, inside
// word_buffer, and the entries past the 45 words are null.
void expect_words_inside_buffer(const language_area* area);

// Day count of a proleptic Gregorian date (day 0 = 1 January 1960).
double day_of(int32_t year, int32_t month, int32_t day);
// Seconds of a datetime.
double seconds_of(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                  double second);

}  // namespace kvzdt::test
