// Helpers shared by the routine tests: calling a routine of the area's table
// the way the host does, what the host itself renders for a missing value, and
// catalogs that differ from the shipped one in a message or two.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/field_probe.h"
#include "contract/host_interface.h"
#include "contract/language_area.h"
#include "tests/support/session.h"

namespace kvzdt::test {

inline constexpr double march_5_2004 = 16135.0;  // a Friday; short month "Mrt"

// Routine `index` of the table request 2 left in the area (routine 9 has no
// format of its own), called with guard bytes; the field must stay inside its
// bytes, the value must be put back and output_length must be the width,
// whatever the path.
inline host::RenderedField render_routine(Session& session, int32_t index, double value,
                                          int32_t width, int32_t decimals,
                                          const host::ProbeOptions& options = {}) {
  format_routine routine = session.routine_at(index);
  EXPECT_NE(routine, nullptr) << "no routine " << index;
  if (!routine) return {};
  host::RenderedField result = host::render_field(routine, value, width, decimals, options);
  EXPECT_TRUE(result.guards_intact)
      << "routine " << index << " width " << width << " wrote outside its field";
  EXPECT_TRUE(result.value_intact) << "routine " << index << " width " << width;
  EXPECT_EQ(result.output_length, width) << "routine " << index;
  return result;
}
inline host::RenderedField render_routine(Session& session, int32_t index, double value,
                                          int32_t width, const host::ProbeOptions& options = {}) {
  return render_routine(session, index, value, width, 0, options);
}

// A day count at a width and the field it must give with status 0.
struct DayField {
  double day;
  int32_t width;
  std::string field;
};

inline void expect_day_fields(Session& session, int32_t format, const DayField* begin,
                              const DayField* end) {
  for (const DayField* c = begin; c != end; ++c) {
    host::RenderedField result = session.render(format, c->day, c->width);
    EXPECT_EQ(result.status, status_ok) << "width " << c->width;
    EXPECT_EQ(result.field, c->field) << "day " << c->day << " width " << c->width;
  }
}

inline std::string routine_text(Session& session, int32_t index, double value, int32_t width) {
  return render_routine(session, index, value, width).field;
}

// What the host's render_missing writes for this value in a field of this
// width: the rendering a routine must hand over to.
inline std::string host_missing_rendering(Session& session, double value, int32_t width) {
  host_context* context = session.host().context();
  auto render_missing = reinterpret_cast<render_fn>(
      context->service_families[family_system][service_render_missing.slot]);
  context->family_use_flags[family_system] = 1;
  return host::render_field(render_missing, value, width).field;
}

// The protocol's exit for a failed calendar conversion: its status, the host's
// rendering of the standard missing value, and the caller's value put back.
inline void expect_conversion_failure(Session& session, const host::RenderedField& result,
                                      int32_t width) {
  EXPECT_EQ(result.status, status_conversion_failed);
  EXPECT_EQ(result.field,
            host_missing_rendering(session, session.host().standard_missing_value(), width));
  EXPECT_TRUE(result.value_intact);
}

inline double double_from_bits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The shipped catalog with some messages of language 11 replaced.
inline host::Catalog shipped_with(const std::vector<std::pair<int32_t, std::string>>& messages) {
  host::Catalog catalog = shipped_catalog();
  for (const auto& [number, text] : messages) catalog.set(number, text);
  return catalog;
}

// The shipped catalog with other short month names (word message 2).
inline host::Catalog with_short_months(const std::string& words) {
  return shipped_with({{word_message(preferred_language, 2), words}});
}

}  // namespace kvzdt::test
