// The exhaustive round trip of kvzdt parse's reader: every day count from
// 8 January 1582 to 31 December 9999 rendered through the real module file at
// the default width of each format whose layout shows the day, the month and a
// four-digit year, and read back; AFRDFDT also with seconds and hundredths at
// the width that shows them all. Every text must give its value back.
//
//   kvzdt_parse_sweep     prints what it read and each failure; exit status 1
//                         when any text did not read back
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/text_reader.h"
#include "contract/language_area.h"
#include "host/calendar.h"
#include "host/catalog_file.h"
#include "host/field_probe.h"
#include "host/module_loader.h"
#include "host/reference_host.h"

namespace kvzdt {
namespace {

constexpr int32_t first_day = -138054;
const int32_t last_day = host::days_from_civil_32(9999, 12, 31);

struct Case {
  int32_t format;
  int32_t width;  // 0: the format's default
  int32_t decimals;
};

constexpr Case cases[] = {
    {format_afrdfdd, 0, 0},  {format_afrdfde, 0, 0}, {format_afrdfwdx, 0, 0},
    {format_afrdfwkx, 0, 0}, {format_afrdfmy, 0, 0}, {format_afrdfdt, 25, 2},
};

// What a read must give for a day and, for AFRDFDT, the second and hundredths
// rendered with it.
bool read_back(const cli::read_value& v, bool month_only, int32_t day, int32_t second,
               int32_t hundredths, int32_t decimals) {
  if (month_only) {
    const host::calendar_date date = host::civil_from_days(day);
    const int32_t first = host::days_from_civil_32(static_cast<int32_t>(date.year), date.month, 1);
    return v.day == (first < first_day ? first_day : first);
  }
  if (v.day != day) return false;
  if (decimals == 0) return true;
  return v.second_of_day == second && v.decimal_count == decimals &&
         (v.decimals[0] - '0') * 10 + (v.decimals[1] - '0') == hundredths;
}

int run() {
  host::Catalog catalog;
  host::CatalogError catalog_error;
  std::string error;
  if (!host::read_catalog_file(host::default_catalog_path(), &catalog, &catalog_error)) {
    std::fprintf(stderr, "cannot read the shipped catalog: %s\n",
                 catalog_error.to_string().c_str());
    return 1;
  }
  std::unique_ptr<host::LoadedModule> module =
      host::LoadedModule::open(host::default_module_path(), &error);
  if (!module) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  host::ReferenceHost host(std::move(catalog));
  module->bind(host);
  const format_list* formats = module->request_descriptors();
  const routine_list* routines = module->request_routines();
  const language_anchor* anchor = host.anchor_of(host.main_task());
  const language_area* area = anchor ? anchor->slots[anchor_slot] : nullptr;
  if (!formats || !routines || !area) {
    std::fprintf(stderr, "registration failed\n");
    return 1;
  }

  std::vector<char> storage(host::field_probe_storage(64));
  host::FieldProbe probe(storage.data(), storage.size());
  const auto start = std::chrono::steady_clock::now();
  long reads = 0, failures = 0;
  for (const Case& c : cases) {
    const int32_t width = c.width ? c.width : formats->descriptors[c.format].default_width;
    cli::TextReader reader(cli::area_words(area, false), host.context()->lower_case_table,
                           cli::posix_window_start);
    reader.add_layouts(area->width_records[c.format].number[record_routine_index], width,
                       c.decimals);
    const bool month_only = !reader.layouts()[0].shows(cli::piece_kind::day);
    cli::read_value value;
    long case_failures = 0;
    for (int32_t day = first_day; day <= last_day; ++day) {
      // AFRDFDT: a second of the day and hundredths that change from day to day.
      const int32_t second =
          static_cast<int32_t>((static_cast<int64_t>(day) * 7919) % 86400 + 86400) % 86400;
      const int32_t hundredths = ((day % 90) + 90) % 90;
      const double input =
          c.format == format_afrdfdt
              ? static_cast<double>(int64_t{day} * 86400 + second) + hundredths / 100.0
              : day;
      probe.call(routines->routines[c.format], input, width, c.decimals);
      ++reads;
      if (reader.read(probe.field(), &value, &error) &&
          read_back(value, month_only, day, second, hundredths, c.decimals)) {
        continue;
      }
      if (case_failures++ < 5) {
        std::printf("format %d width %d: day %d, \"%.*s\" did not read back%s%s\n", c.format, width,
                    day, static_cast<int>(probe.field().size()), probe.field().data(),
                    error.empty() ? "" : ": ", error.c_str());
      }
      error.clear();
    }
    std::printf("format %d (%.8s) width %d.%d: %d days read, %ld failures\n", c.format,
                formats->descriptors[c.format].name, width, c.decimals, last_day - first_day + 1,
                case_failures);
    failures += case_failures;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld texts rendered and read back in %.1f s, %ld failures\n", reads, seconds,
              failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kvzdt

int main() {
  return kvzdt::run();
}
