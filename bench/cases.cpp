#include "bench/cases.h"

#include <numeric>

#include "contract/records.h"

namespace kvzdt::bench {
namespace {

// Widths and limits as the shipped catalog gives them. AFRDFDT.3 is 22 wide:
// at the default 19 the routine reduces 3 decimals to 2 (19 - 3 < 3 + 14), so
// three decimals need the default width plus three.
constexpr bench_case cases[] = {
    {case_id::afrdfdd, "AFRDFDD", format_afrdfdd, false, 10, 0, value_kind::days, 2, 10},
    {case_id::afrdfde, "AFRDFDE", format_afrdfde, false, 9, 0, value_kind::days, 5, 12},
    {case_id::afrdfdn, "AFRDFDN", format_afrdfdn, false, 1, 0, value_kind::days, 1, 32},
    {case_id::afrdfwdx, "AFRDFWDX", format_afrdfwdx, false, 17, 0, value_kind::days, 3, 40},
    {case_id::afrdfwkx, "AFRDFWKX", format_afrdfwkx, false, 27, 0, value_kind::days, 2, 40},
    {case_id::afrdfmn, "AFRDFMN", format_afrdfmn, false, 9, 0, value_kind::days, 1, 32},
    {case_id::afrdfmy, "AFRDFMY", format_afrdfmy, false, 7, 0, value_kind::days, 5, 32},
    {case_id::afrdfdt, "AFRDFDT", format_afrdfdt, false, 19, 0, value_kind::seconds, 7, 40},
    {case_id::afrdfdt_decimals, "AFRDFDT.3", format_afrdfdt, false, 22, 3, value_kind::seconds, 7,
     40},
    {case_id::afrdfdwn, "AFRDFDWN", format_afrdfdwn, false, 9, 0, value_kind::days, 1, 32},
    {case_id::dotted, "dotted", format_afrdfdd, true, 10, 0, value_kind::days, 5, 12},
};

constexpr day_band bands[] = {
    {"1582-1899", -138054, -21915},
    {"1900-2099", -21914, 51134},
    {"2100-9999", 51135, 2936549},
    {"10000-20000", 2936550, 6589335},
};

// About the golden section of the span, moved up to the next number that
// shares no factor with it.
int32_t coprime_stride(int32_t span) {
  int32_t stride = static_cast<int32_t>(span * 0.6180339887);
  if (stride < 1) stride = 1;
  while (std::gcd(stride, span) != 1) ++stride;
  return stride;
}

}  // namespace

std::span<const bench_case> all_cases() {
  return cases;
}

const bench_case& case_of(case_id id) {
  return cases[static_cast<int>(id)];
}

const bench_case* find_case(const std::string& name) {
  for (const bench_case& c : cases) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

std::span<const day_band> range_bands() {
  return bands;
}

value_sweep::value_sweep(value_kind kind, const day_band& band)
    : kind_(kind),
      first_day_(band.first_day),
      day_span_(band.last_day - band.first_day + 1),
      day_stride_(coprime_stride(day_span_)) {}

}  // namespace kvzdt::bench
