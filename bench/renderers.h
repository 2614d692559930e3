// The renderers the module is measured against. Each takes a value (a day
// count, or seconds for the AFRDFDT cases) and writes the case's field of
// case.width bytes at `field`, which has room for at least field_room bytes.
#pragma once

#include <stdint.h>

#include <unicode/uversion.h>

#include <string>

#include "bench/cases.h"

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace kvzdt::bench {

inline constexpr int32_t field_room = 128;

using plain_renderer = void (*)(double value, char* field);

// (a) The floor: inline civil-from-days, table digit writes, the catalog's
// words as constants, no host calls. Gives the module's bytes exactly.
plain_renderer direct_renderer(case_id id);

// (d) snprintf with the same calendar arithmetic; the same bytes as the module.
plain_renderer snprintf_renderer(case_id id);

// (b) strftime_l with the af_ZA.UTF-8 locale, nearest patterns. Null when the
// locale is not installed (the comparison is then skipped). The renderers of
// (b) and (c) are made once per case and kept for the life of the process.
struct strftime_renderer;
const strftime_renderer* make_strftime_renderer(case_id id);
void render_strftime(const strftime_renderer* renderer, double value, char* field);
const char* strftime_pattern(case_id id);
bool strftime_locale_available();

// (c) ICU SimpleDateFormat with the locale "af", nearest patterns. Null when
// ICU cannot make the formatter.
struct icu_renderer;
const icu_renderer* make_icu_renderer(case_id id);
void render_icu(const icu_renderer* renderer, double value, char* field);
const char* icu_pattern(case_id id);
// Its formatter, whose parse the parse benchmarks time.
const icu::SimpleDateFormat& icu_formatter(const icu_renderer* renderer);

// Text of length bytes right-aligned in a field of width bytes, blanks on the
// left, cut on the right when it is longer: the placement every format uses.
inline void place_right(const char* text, int32_t length, char* field, int32_t width) {
  if (length >= width) {
    for (int32_t i = 0; i < width; ++i) field[i] = text[i];
    return;
  }
  const int32_t pad = width - length;
  for (int32_t i = 0; i < pad; ++i) field[i] = ' ';
  for (int32_t i = 0; i < length; ++i) field[pad + i] = text[i];
}

}  // namespace kvzdt::bench
