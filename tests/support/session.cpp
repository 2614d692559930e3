/*
 * Joins a host and the module for one test and gives the test checked ways to call the routines.
 * The module and the shipped catalog are loaded once per process and shared, while each Session
 * owns its host and binds the shared module to it, so a later Session binds that same module to
 * another host. Rendering uses the routine list from the constructor's request; the area is looked
 * up through the host on each call.
 */
#include "tests/support/session.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/calendar.h"
#include "contract/language_area.h"

namespace kvzdt::test {
namespace {

// The module file is opened once per process, as a host does.
host::LoadedModule& shared_module() {
  // A failed load aborts the process, so callers never get a null module.
  static std::unique_ptr<host::LoadedModule> module = [] {
    std::string error;
    auto loaded = host::LoadedModule::open(host::default_module_path(), &error);
    if (!loaded) {
      std::fprintf(stderr, "cannot load the module: %s\n", error.c_str());
      std::abort();
    }
    return loaded;
  }();
  return *module;
}

}  // namespace

const host::Catalog& shipped_catalog() {
  static const host::Catalog catalog = [] {
    host::Catalog loaded;
    host::CatalogError error;
    if (!host::read_catalog_file(host::default_catalog_path(), &loaded, &error)) {
      std::fprintf(stderr, "cannot read the shipped catalog: %s\n", error.to_string().c_str());
      std::abort();
    }
    return loaded;
  }();
  return catalog;
}

host::Catalog catalog_from_text(const std::string& text) {
  host::Catalog catalog;
  host::CatalogError error;
  // ASSERT would need a void function, so after a parse error the test is marked failed but runs
  // on with whatever the catalog holds.
  EXPECT_TRUE(host::parse_catalog(text, "fixture", &catalog, &error)) << error.to_string();
  return catalog;
}

Session::Session(host::Catalog catalog, bool request_routines)
    : host_(std::make_unique<host::ReferenceHost>(std::move(catalog))) {
  // Without the request after this bind, routines_ stays null and routine_of gives null for any
  // format.
  module().bind(*host_);
  if (request_routines) routines_ = module().request_routines();
}

host::LoadedModule& Session::module() {
  return shared_module();
}

format_routine Session::routine_of(int32_t format) const {
  return routines_ ? routines_->routines[format] : nullptr;
}

format_routine Session::routine_at(int32_t routine_index) const {
  // The cast only reaches area(), which changes no member of the session.
  const language_area* a = const_cast<Session*>(this)->area();
  return a ? a->routine_table_copy[routine_index] : nullptr;
}

host::RenderedField Session::render(int32_t format, double value, int32_t width, int32_t decimals,
                                    const host::ProbeOptions& options) {
  format_routine routine = routine_of(format);
  EXPECT_NE(routine, nullptr) << "no routine for format " << format;
  if (!routine) return {};
  host::RenderedField result = host::render_field(routine, value, width, decimals, options);
  EXPECT_TRUE(result.guards_intact) << "format " << format << " wrote outside its field";
  EXPECT_EQ(result.output_length, width);
  return result;
}

std::string Session::text(int32_t format, double value, int32_t width, int32_t decimals) {
  return render(format, value, width, decimals).field;
}

const language_area* Session::area() {
  language_anchor* anchor = host_->anchor_of(host_->main_task());
  return anchor ? anchor->slots[anchor_slot] : nullptr;
}

void expect_words_inside_buffer(const language_area* area) {
  ASSERT_NE(area, nullptr);
  const uint8_t* begin = area->word_buffer;
  const uint8_t* end = begin + word_buffer_size;
  for (int k = 0; k < word_table_size; ++k) {
    const uint8_t* entry = area->word_table[k];
    if (k >= word_count) {
      EXPECT_EQ(entry, nullptr) << "entry " << k;
      continue;
    }
    if (entry == nullptr) continue;
    // ASSERT, not EXPECT: a pointer outside the buffer must end the check before entry[0] is read
    // through it.
    ASSERT_TRUE(entry >= begin && entry < end) << "entry " << k << " points outside the buffer";
    // Equality is allowed, since a word may end on the buffer's last byte.
    EXPECT_LE(entry + 1 + entry[0], end) << "entry " << k << " runs past the buffer";
  }
}

double day_of(int32_t year, int32_t month, int32_t day) {
  return static_cast<double>(host::days_from_civil(year, month, day));
}

double seconds_of(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                  double second) {
  // 2 January 1960 is day 1, so 01:02:03.5 on it gives 86400 + 3600 + 120 + 3.5 = 90123.5.
  return day_of(year, month, day) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

}  // namespace kvzdt::test
