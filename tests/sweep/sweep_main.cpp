// The exhaustive sweep: every day count of the accepted range through each of
// the ten routines at its format's default width, and every width from 0 to 100
// on a stride of day counts, through the real module file and the reference
// host with the shipped catalog.
//
// Every call is checked: output_length equals the width, the guard bytes on
// both sides of the field and the value's bytes are untouched, the status is 0
// for a day of the range and 0x8001d815 for one outside it. The fields and
// statuses of all calls are folded into FNV-1a digests, one per part of the
// sweep and one over everything, which are compared with the golden digests
// kept in tests/sweep/golden_digest.txt (copied beside the executable).
//
//   kvzdt_sweep                 sweep and compare with the golden digests
//   kvzdt_sweep --print         sweep and print the digest file, compare nothing
//
// Both targets must give the same digests: a change of any output on purpose
// means regenerating the golden file with --print in the same commit.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/catalog_file.h"
#include "host/field_probe.h"
#include "host/file_text.h"
#include "host/module_loader.h"
#include "host/reference_host.h"
#include "contract/format_facts.h"
#include "contract/language_area.h"

namespace kvzdt::sweep {
namespace {

constexpr int32_t first_day = static_cast<int32_t>(lowest_day);
constexpr int32_t last_day = static_cast<int32_t>(highest_day);
constexpr int32_t widest = 100;
constexpr int32_t day_stride = 997;  // prime, so the days walk through every weekday and month
constexpr double seconds_per_day = 86400.0;

// FNV-1a, 64 bits.
class Digest {
 public:
  void add(const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
      state_ ^= bytes[i];
      state_ *= 0x100000001b3ull;
    }
  }
  void add_word(uint32_t word) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                              static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    add(bytes, sizeof bytes);
  }
  uint64_t value() const { return state_; }

 private:
  uint64_t state_ = 0xcbf29ce484222325ull;
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "sweep: %s\n", what.c_str());
  std::exit(1);
}

// The routine's value is a count of seconds (AFRDFDT's), not of days.
bool takes_seconds(int32_t routine_index) {
  return facts_of(routine_index).unit == value_unit::seconds;
}

// One field probe, reused for every call.
class Field {
 public:
  Field() : storage_(host::field_probe_storage(widest)), probe_(storage_.data(), storage_.size()) {}

  // Renders and checks one call; folds the field and the status into digest.
  void render(format_routine routine, int32_t routine_index, double value, int32_t width,
              int32_t decimals, Digest& digest) {
    const host::CallOutcome outcome = probe_.call(routine, value, width, decimals);
    const double day = takes_seconds(routine_index) ? floor_day(value) : value;
    const int32_t expected =
        (day >= lowest_day && day <= highest_day) ? status_ok : status_out_of_range;
    const Call call{routine_index, value, width, decimals, outcome};
    if (outcome.output_length != width) report("output_length differs from the width", call);
    if (!outcome.value_intact) report("the value changed", call);
    if (outcome.status != expected) report("unexpected status", call);
    if (!outcome.guards_intact) report("a byte outside the field changed", call);
    const std::string_view field = probe_.field();
    digest.add(field.data(), field.size());
    digest.add_word(static_cast<uint32_t>(outcome.status));
    ++calls_;
  }

  uint64_t calls() const { return calls_; }

 private:
  struct Call {
    int32_t routine_index;
    double value;
    int32_t width;
    int32_t decimals;
    host::CallOutcome outcome;
  };

  static double floor_day(double seconds) {
    double day = static_cast<double>(static_cast<int64_t>(seconds / seconds_per_day));
    if (day * seconds_per_day > seconds) day -= 1;
    return day;
  }

  [[noreturn]] static void report(const char* what, const Call& call) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s: routine %d, value %.17g, width %d, decimals %d, status 0x%08x, "
                  "output_length %d",
                  what, call.routine_index, call.value, call.width, call.decimals,
                  static_cast<unsigned>(call.outcome.status), call.outcome.output_length);
    fail(text);
  }

  // On the heap and no larger than the widest field needs: a write past the
  // guards leaves it, where the sanitizer build sees it.
  std::vector<char> storage_;
  host::FieldProbe probe_;
  uint64_t calls_ = 0;
};

// The datetime of day `day` for AFRDFDT: a time of day and a number of
// decimals that vary from day to day, fractions included, so that the time
// layouts, the carries and the round-up are all reached.
double datetime_of(int32_t day) {
  const uint32_t mix = static_cast<uint32_t>(day) * 2654435761u;
  const double whole_seconds = static_cast<double>(mix % 86400u);
  const double fraction = static_cast<double>((mix >> 17) % 1000u) / 1000.0;
  return day * seconds_per_day + whole_seconds + fraction;
}
int32_t decimals_of(int32_t day) {
  return static_cast<int32_t>(static_cast<uint32_t>(day) % 4u);
}

double value_for(int32_t routine_index, int32_t day) {
  return takes_seconds(routine_index) ? datetime_of(day) : static_cast<double>(day);
}

struct Sweep {
  format_routine routines[routine_count] = {};
  int32_t default_width[routine_count] = {};
  std::map<std::string, uint64_t> digests;
  uint64_t calls = 0;
};

// Every day of the range, and the values just outside it, at the default width.
void sweep_every_day(Sweep& sweep, Field& field, Digest& total) {
  static const double outside[] = {lowest_day - 1, lowest_day - 0.5, highest_day + 0.5,
                                   highest_day + 1};
  for (int32_t r = 0; r < routine_count; ++r) {
    Digest digest;
    const format_routine routine = sweep.routines[r];
    const int32_t width = sweep.default_width[r];
    for (int32_t day = first_day; day <= last_day; ++day)
      field.render(routine, r, value_for(r, day), width, decimals_of(day), digest);
    for (double value : outside) {
      const double given = takes_seconds(r) ? value * seconds_per_day : value;
      field.render(routine, r, given, width, 0, digest);
    }
    sweep.digests["days_routine_" + std::to_string(r)] = digest.value();
    total.add_word(static_cast<uint32_t>(digest.value()));
    total.add_word(static_cast<uint32_t>(digest.value() >> 32));
  }
}

// Every width from 0 to 100 on a stride of days, the last day included.
void sweep_every_width(Sweep& sweep, Field& field, Digest& total) {
  for (int32_t r = 0; r < routine_count; ++r) {
    Digest digest;
    const format_routine routine = sweep.routines[r];
    for (int32_t day = first_day;; day += day_stride) {
      if (day > last_day) day = last_day;
      for (int32_t width = 0; width <= widest; ++width)
        field.render(routine, r, value_for(r, day), width, decimals_of(day + width), digest);
      if (day == last_day) break;
    }
    sweep.digests["widths_routine_" + std::to_string(r)] = digest.value();
    total.add_word(static_cast<uint32_t>(digest.value()));
    total.add_word(static_cast<uint32_t>(digest.value() >> 32));
  }
}

std::string hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

std::map<std::string, std::string> read_golden(const std::string& path) {
  std::string text, reason;
  if (!host::read_file_text(path, &text, &reason))
    fail("cannot read the golden digests " + path + ": " + reason);
  std::map<std::string, std::string> golden;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, value;
    if (words >> name >> value) golden[name] = value;
  }
  return golden;
}

std::string directory_file(const std::string& name) {
  const std::string directory = host::executable_directory();
#if defined(_WIN32)
  return directory + "\\" + name;
#else
  return directory + "/" + name;
#endif
}

int run(bool print_only) {
  host::Catalog catalog;
  host::CatalogError error;
  if (!host::read_catalog_file(host::default_catalog_path(), &catalog, &error))
    fail("cannot read the shipped catalog: " + error.to_string());
  std::string open_error;
  std::unique_ptr<host::LoadedModule> module =
      host::LoadedModule::open(host::default_module_path(), &open_error);
  if (!module) fail(open_error);
  host::ReferenceHost host(std::move(catalog));
  module->bind(host);
  const format_list* formats = module->request_descriptors();
  if (!module->request_routines() || !formats) fail("registration failed");
  language_anchor* anchor = host.anchor_of(host.main_task());
  const language_area* area = anchor ? anchor->slots[anchor_slot] : nullptr;
  if (!area) fail("no language area after registration");

  Sweep sweep;
  for (int32_t r = 0; r < routine_count; ++r) {
    sweep.routines[r] = area->routine_table_copy[r];
    if (!sweep.routines[r]) fail("routine " + std::to_string(r) + " is null");
    // Routine 9 has no format of its own: it sweeps at AFRDFDD's width.
    const int32_t format = r == routine_dotted_date ? format_afrdfdd : r;
    sweep.default_width[r] = formats->descriptors[format].default_width;
  }

  const auto start = std::chrono::steady_clock::now();
  Field field;
  Digest total;
  sweep_every_day(sweep, field, total);
  sweep_every_width(sweep, field, total);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sweep.digests["total"] = total.value();

  std::printf(
      "# Golden digests of the exhaustive sweep (tests/sweep/sweep_main.cpp): FNV-1a\n"
      "# 64 over the field bytes and the status of every call, one digest per part of\n"
      "# the sweep and routine, and one over all of them. linux-x86 and win32 must\n"
      "# both give exactly these. A change of the module's output on purpose means\n"
      "# regenerating this file in the same commit, with the reason in its message:\n"
      "#   build/linux-x86/kvzdt_sweep --print > tests/sweep/golden_digest.txt\n");
  std::printf("# %" PRIu64 " calls: every day %d to %d at the default width, widths 0 to %d\n",
              field.calls(), first_day, last_day, widest);
  std::printf("# every %d days.\n", day_stride);
  for (const auto& [name, value] : sweep.digests)
    std::printf("%s %s\n", name.c_str(), hex(value).c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "sweep: %" PRIu64 " calls in %.1f s\n", field.calls(), seconds);
  if (print_only) return 0;

  const std::map<std::string, std::string> golden =
      read_golden(directory_file("sweep_golden_digest.txt"));
  int differences = 0;
  for (const auto& [name, value] : sweep.digests) {
    auto it = golden.find(name);
    const std::string expected = it == golden.end() ? "(none)" : it->second;
    if (expected != hex(value)) {
      std::fprintf(stderr, "sweep: %s is %s, the golden digest %s\n", name.c_str(),
                   hex(value).c_str(), expected.c_str());
      ++differences;
    }
  }
  if (differences) fail("the outputs differ from the golden digests");
  std::fprintf(stderr, "sweep: every digest equals the golden one\n");
  return 0;
}

}  // namespace
}  // namespace kvzdt::sweep

int main(int argc, char** argv) {
  bool print_only = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--print") == 0) {
      print_only = true;
    } else {
      std::fprintf(stderr, "usage: kvzdt_sweep [--print]\n");
      return 2;
    }
  }
  return kvzdt::sweep::run(print_only);
}
