/*
 * Renders a sweep of values to text once per case, then checks and times how parsers read those
 * texts back. The module, strftime_l and ICU write from the same values, so index i stands for one
 * value in every non-empty list of a case. check_parsers compares what the module's reader gives
 * with those values, and for the other two parsers counts unread texts. register_parse_benchmarks
 * hands raw pointers into the same static list to the benchmark bodies, which cycle through the
 * texts.
 */
#include "bench/parse_benchmarks.h"

#include <benchmark/benchmark.h>
#include <locale.h>
#include <stdio.h>
#include <time.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/renderers.h"
#include "cli/text_reader.h"
#include "host/calendar.h"

namespace kvzdt::bench {

namespace {

struct parse_case {
  case_id id;
  const char* strptime_pattern;  // strptime has no "%-d": its %d reads one digit too
};

constexpr parse_case parse_cases[] = {
    {case_id::afrdfdd, "%d/%m/%Y"},  {case_id::afrdfde, "%d%b%Y"},
    {case_id::afrdfwdx, "%d %B %Y"}, {case_id::afrdfwkx, "%A %d %B %Y"},
    {case_id::afrdfmy, "%b%Y"},      {case_id::afrdfdt, "%d%b%Y:%H:%M:%S"},
};

// Days whose years have four digits, the years every parser here reads.
constexpr day_band four_digit_years{"1582-9999", -138054, 2936549};
// Texts per case, and the modulus that wraps an index in the loops, so a run of any length stays
// inside the lists.
constexpr size_t text_count = 4096;

// Drops the padding that place_right puts on the left. The result points into field, so it must be
// copied before the next render overwrites the buffer; a field of blanks alone gives an empty
// view.
std::string_view without_blanks(const char* field, int32_t width) {
  std::string_view text(field, static_cast<size_t>(width));
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// The texts of one case: the module's fields for the reader, strftime_l's
// and ICU's own texts of the same values for theirs.
struct case_texts {
  const bench_case* c = nullptr;
  const parse_case* p = nullptr;
  std::vector<double> values;
  // fields always gets text_count entries; the other parsers' lists stay empty when their renderer
  // could not be made, and that is what later code tests before using them.
  std::vector<std::string> fields, strftime_texts;
  std::vector<icu::UnicodeString> icu_texts;
  std::unique_ptr<cli::TextReader> reader;
  const icu_renderer* icu = nullptr;
};

std::unique_ptr<case_texts> make_texts(module_path& path, const parse_case& p) {
  auto t = std::make_unique<case_texts>();
  t->c = &case_of(p.id);
  t->p = &p;
  const bench_case& c = *t->c;
  module_column column(path.routine_for(c), c.width, c.decimals, field_room);
  host::ReferenceHost& host = path.host_for(c);
  const language_anchor* anchor = host.anchor_of(host.main_task());
  const language_area* area = anchor->slots[anchor_slot];
  t->reader = std::make_unique<cli::TextReader>(
      cli::area_words(area, false), host.context()->lower_case_table, cli::posix_window_start);
  // The reader gets the numbers of the record the area holds for this format, with the same width
  // and decimals as the column, so it looks for the layout the column writes.
  t->reader->add_layouts(area->width_records[c.format].number[record_routine_index], c.width,
                         c.decimals);
  const strftime_renderer* s = make_strftime_renderer(c.id);
  t->icu = make_icu_renderer(c.id);
  value_sweep sweep(c.kind, four_digit_years);
  // One buffer serves all the renderers in turn, so each text is copied out before the next call
  // writes over it.
  char field[field_room];
  for (size_t i = 0; i < text_count; ++i) {
    const double value = sweep.next();
    t->values.push_back(value);
    column.render(value, field);
    // The module's text keeps its full width, leading blanks included, while the texts for
    // strptime_l and ICU lose theirs.
    t->fields.emplace_back(field, static_cast<size_t>(c.width));
    if (s) {
      render_strftime(s, value, field);
      t->strftime_texts.emplace_back(without_blanks(field, c.width));
    }
    if (t->icu) {
      render_icu(t->icu, value, field);
      const std::string_view text = without_blanks(field, c.width);
      // ICU parses UnicodeString, so the conversion from UTF-8 happens here, outside the timed
      // loop.
      t->icu_texts.push_back(icu::UnicodeString::fromUTF8(
          icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
    }
  }
  return t;
}

std::vector<std::unique_ptr<case_texts>>& all_texts(module_path& path) {
  // Filled on the first call and not changed afterwards: a later call ignores its path. The texts
  // live until the process ends, which the pointers held by the benchmark bodies depend on.
  static std::vector<std::unique_ptr<case_texts>> texts;
  if (texts.empty()) {
    for (const parse_case& p : parse_cases) texts.push_back(make_texts(path, p));
  }
  return texts;
}

// The value a read gives, as the routine takes it.
double value_of(const cli::read_value& v, value_unit kind) {
  if (kind == value_unit::days) return static_cast<double>(v.day);
  // Adds the decimal digits by place: '2' and '5' give 0.2 + 0.05 = 0.25. The fraction always
  // counts forward from the second, so day -1, second 86399 and decimal 5 give -0.5.
  double fraction = 0, unit = 1;
  for (int i = 0; i < v.decimal_count; ++i) {
    unit /= 10;
    fraction += (v.decimals[i] - '0') * unit;
  }
  return static_cast<double>(v.day * 86400 + v.second_of_day) + fraction;
}

// How far the text may lie from the value: the routines round the seconds to
// the decimals shown; day counts are whole.
double tolerance(const bench_case& c) {
  // With 0 decimals a datetime may lie 0.5 seconds away, with 3 decimals 0.0005, plus a slack of
  // 1e-6 in both; a day count must match exactly.
  return c.kind == value_unit::days ? 0.0 : 0.5 * std::pow(10.0, -c.decimals) + 1e-6;
}

// The read value is the one rendered; AFRDFMY shows the month only, and
// reads back as its first day.
bool same_value(const case_texts& t, const cli::read_value& read, double value) {
  // Without a day in the text, the exact value cannot come back. Day 74 (15 March 1960) must read
  // as day 60 (1 March): same year and month, and day 1.
  if (!t.reader->layouts()[0].shows(cli::piece_kind::day)) {
    const host::calendar_date a = host::civil_from_days(read.day);
    const host::calendar_date b = host::civil_from_days(static_cast<int64_t>(value));
    return a.year == b.year && a.month == b.month && a.day == 1;
  }
  return std::fabs(value_of(read, t.c->kind) - value) <= tolerance(*t.c);
}

// Counts the texts strptime_l does not read to their end; the values it gives are not compared. -1
// means there were no texts to try, which differs from 0 failures.
int strptime_failures(const case_texts& t) {
  if (t.strftime_texts.empty()) return -1;
  locale_t locale = newlocale(LC_ALL_MASK, "af_ZA.UTF-8", static_cast<locale_t>(0));
  int failures = 0;
  for (const std::string& text : t.strftime_texts) {
    struct tm tm {};
    const char* end = strptime_l(text.c_str(), t.p->strptime_pattern, &tm, locale);
    // A null end is a mismatch; an end before the terminating zero means that part of the text was
    // left over. Both count as one failure.
    failures += end == nullptr || *end != 0;
  }
  freelocale(locale);
  return failures;
}

int icu_failures(const case_texts& t) {
  if (!t.icu) return -1;
  int failures = 0;
  for (const icu::UnicodeString& text : t.icu_texts) {
    icu::ParsePosition position(0);
    icu_formatter(t.icu).parse(text, position);
    // A failed parse leaves the index at 0 and a partial one leaves it short of the end, so one
    // comparison catches both.
    failures += position.getIndex() != text.length();
  }
  return failures;
}

}  // namespace

bool check_parsers(module_path& path) {
  bool sound = true;
  for (const auto& t : all_texts(path)) {
    const bench_case& c = *t->c;
    cli::read_value value;
    std::string error;
    int wrong = 0;
    for (size_t i = 0; i < text_count; ++i) {
      const bool read = t->reader->read(t->fields[i], &value, &error);
      // The value is compared only after a successful read, so what an earlier read left in it is
      // not judged.
      if (!read || !same_value(*t, value, t->values[i])) {
        // Every wrong text is counted, but only the first of a case is printed.
        if (wrong++ == 0) {
          printf("parse check %s: \"%s\" (value %.17g): %s\n", c.name, t->fields[i].c_str(),
                 t->values[i], read ? "another value" : error.c_str());
        }
      }
    }
    // The counts are taken after the pass above, so what the reader, value or error string
    // allocated there is left out. The million reads then go through the texts about 244 times.
    const allocation_counts before = allocations_so_far();
    for (int32_t i = 0; i < 1000000; ++i) {
      t->reader->read(t->fields[static_cast<size_t>(i) % text_count], &value, &error);
    }
    const allocation_counts after = allocations_so_far();
    const int64_t allocations =
        after.operator_new - before.operator_new + after.malloc_family - before.malloc_family;
    printf(
        "parse check %s: %d of %zu module texts read wrong, %lld allocations in a million "
        "reads; texts not read: strptime_l %d, ICU %d\n",
        c.name, wrong, text_count, static_cast<long long>(allocations), strptime_failures(*t),
        icu_failures(*t));
    // The result depends on the module's reader alone; texts that strptime_l or ICU could not read
    // are reported without failing the check.
    sound = sound && wrong == 0 && allocations == 0;
  }
  return sound;
}

// Builds the texts if check_parsers has not run yet, so their cost falls in registration and not
// in a timed loop.
void register_parse_benchmarks(module_path& path) {
  for (const auto& texts : all_texts(path)) {
    const case_texts* t = texts.get();
    const std::string name = t->c->name;
    benchmark::RegisterBenchmark(("parse_kvzdt/" + name).c_str(), [t](benchmark::State& state) {
      cli::read_value value;
      std::string error;
      size_t i = 0;
      for (auto _ : state) {
        t->reader->read(t->fields[i++ % text_count], &value, &error);
        benchmark::DoNotOptimize(value);
      }
      state.SetItemsProcessed(state.iterations());
    });
    // A case without strftime texts gets no strptime_l benchmark, which also keeps the body from
    // indexing an empty list.
    if (!t->strftime_texts.empty()) {
      benchmark::RegisterBenchmark(
          ("parse_strptime_l/" + name).c_str(), [t](benchmark::State& state) {
            // Opened and freed once per run, outside the timed loop.
            locale_t locale = newlocale(LC_ALL_MASK, "af_ZA.UTF-8", static_cast<locale_t>(0));
            size_t i = 0;
            for (auto _ : state) {
              // Cleared for each text, because strptime_l sets only what its pattern names: a date
              // pattern leaves the hours, minutes and seconds at the zeros the sum below relies
              // on.
              struct tm tm {};
              benchmark::DoNotOptimize(strptime_l(t->strftime_texts[i++ % text_count].c_str(),
                                                  t->p->strptime_pattern, &tm, locale));
              // The value, as the other parsers give it: a day count (and seconds).
              const int64_t day =
                  host::days_from_civil_32(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
              benchmark::DoNotOptimize(day * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 +
                                       tm.tm_sec);
            }
            freelocale(locale);
            state.SetItemsProcessed(state.iterations());
          });
    }
    if (t->icu) {
      benchmark::RegisterBenchmark(("parse_icu/" + name).c_str(), [t](benchmark::State& state) {
        size_t i = 0;
        for (auto _ : state) {
          // parse moves the position forward, so each text needs a new one starting at 0.
          icu::ParsePosition position(0);
          benchmark::DoNotOptimize(
              icu_formatter(t->icu).parse(t->icu_texts[i++ % text_count], position));
        }
        state.SetItemsProcessed(state.iterations());
      });
    }
  }
}

}  // namespace kvzdt::bench
