// What the benchmark renders: the eleven cases (nine formats at their default
// widths, AFRDFDT with three decimals, the dotted numeric date), the bands of
// the day range, and the sweep that hands out a different value every call.
#pragma once

#include <stdint.h>

#include <span>
#include <string>

#include "contract/format_facts.h"

namespace kvzdt::bench {

enum class case_id {
  afrdfdd,
  afrdfde,
  afrdfdn,
  afrdfwdx,
  afrdfwkx,
  afrdfmn,
  afrdfmy,
  afrdfdt,
  afrdfdt_decimals,
  afrdfdwn,
  dotted,
};

struct bench_case {
  case_id id;
  const char* name;     // as the benchmark names and the tables show it
  int32_t format;       // index into the routine list of request 2
  bool dotted_catalog;  // rendered by the host whose catalog gives format 0 routine 9
  int32_t width;        // the format's default width (AFRDFDT.3: room for 3 decimals)
  int32_t decimals;
  value_unit kind;    // what the routine's value counts (format_facts.h)
  int32_t min_width;  // the catalog's limits, for the sweep over widths
  int32_t max_width;
};

std::span<const bench_case> all_cases();
const bench_case& case_of(case_id id);
const bench_case* find_case(const std::string& name);

// A stretch of the day range; the sweep stays inside it.
struct day_band {
  const char* name;
  int32_t first_day;
  int32_t last_day;
};

inline constexpr day_band full_range{"full range", -138054, 6589335};
std::span<const day_band> range_bands();  // years 1582-1899, 1900-2099, 2100-9999, 10000 on

// Different values one after the other, spread over a band: day counts step by
// a stride coprime with the band's length (so every day of the band comes once
// per round), datetimes add a second stride over the eighths of a second of a
// day, so that times, fractions and carries vary too. Two additions and two
// compares a value: the same small cost under every renderer.
class value_sweep {
 public:
  value_sweep(value_unit kind, const day_band& band);
  double next() {
    day_offset_ += day_stride_;
    if (day_offset_ >= day_span_) day_offset_ -= day_span_;
    const double day = static_cast<double>(first_day_ + day_offset_);
    if (kind_ == value_unit::days) return day;
    eighth_ += eighth_stride;
    if (eighth_ >= eighths_per_day) eighth_ -= eighths_per_day;
    return day * 86400.0 + eighth_ * 0.125;
  }

 private:
  static constexpr int32_t eighths_per_day = 86400 * 8;
  static constexpr int32_t eighth_stride = 427187;  // coprime with eighths_per_day
  value_unit kind_;
  int32_t first_day_;
  int32_t day_span_;
  int32_t day_stride_;
  int32_t day_offset_ = 0;
  int32_t eighth_ = 0;
};

}  // namespace kvzdt::bench
