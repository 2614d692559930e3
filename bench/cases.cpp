#include "bench/cases.h"

#include <numeric>

#include "contract/format_facts.h"

namespace kvzdt::bench {
namespace {

// A format's case: its name and what its value counts from its facts, the
// widths and limits as the shipped catalog gives them.
constexpr bench_case format_case(case_id id, int32_t format, int32_t width, int32_t min_width,
                                 int32_t max_width) {
  const format_facts& facts = facts_of(format);
  return {id, facts.name, format, false, width, 0, facts.unit, min_width, max_width};
}

// The name of a case with three decimals: the format's name and ".3".
struct decimals_name {
  char text[name_field_size + 3] = {};
};
constexpr decimals_name three_decimals_name(int32_t format) {
  decimals_name name;
  int32_t length = 0;
  for (const char* c = facts_of(format).name; *c != 0; ++c) name.text[length++] = *c;
  name.text[length++] = '.';
  name.text[length] = '3';
  return name;
}
constexpr decimals_name datetime_decimals_name = three_decimals_name(format_afrdfdt);

// AFRDFDT.3 is 22 wide: at the default 19 the routine reduces 3 decimals to 2
// (19 - 3 < 3 + 14), so three decimals need the default width plus three.
constexpr bench_case with_three_decimals(bench_case c) {
  c.id = case_id::afrdfdt_decimals;
  c.name = datetime_decimals_name.text;
  c.width += 3;
  c.decimals = 3;
  return c;
}

// The routine without a format of its own, rendered through format 0 of a
// catalog that gives format 0 that routine.
constexpr bench_case dotted_case() {
  bench_case c = format_case(case_id::dotted, 0, 10, 5, 12);
  c.name = "dotted";
  c.dotted_catalog = true;
  c.kind = facts_of(routine_dotted_date).unit;
  return c;
}

constexpr bench_case cases[] = {
    format_case(case_id::afrdfdd, format_afrdfdd, 10, 2, 10),
    format_case(case_id::afrdfde, format_afrdfde, 9, 5, 12),
    format_case(case_id::afrdfdn, format_afrdfdn, 1, 1, 32),
    format_case(case_id::afrdfwdx, format_afrdfwdx, 17, 3, 40),
    format_case(case_id::afrdfwkx, format_afrdfwkx, 27, 2, 40),
    format_case(case_id::afrdfmn, format_afrdfmn, 9, 1, 32),
    format_case(case_id::afrdfmy, format_afrdfmy, 7, 5, 32),
    format_case(case_id::afrdfdt, format_afrdfdt, 19, 7, 40),
    with_three_decimals(format_case(case_id::afrdfdt, format_afrdfdt, 19, 7, 40)),
    format_case(case_id::afrdfdwn, format_afrdfdwn, 9, 1, 32),
    dotted_case(),
};

// case_of indexes the table by case_id.
constexpr bool cases_in_id_order() {
  for (int32_t i = 0; i < static_cast<int32_t>(sizeof cases / sizeof cases[0]); ++i) {
    if (static_cast<int32_t>(cases[i].id) != i) return false;
  }
  return true;
}
static_assert(cases_in_id_order());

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

value_sweep::value_sweep(value_unit kind, const day_band& band)
    : kind_(kind),
      first_day_(band.first_day),
      day_span_(band.last_day - band.first_day + 1),
      day_stride_(coprime_stride(day_span_)) {}

}  // namespace kvzdt::bench
