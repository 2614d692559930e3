// The facts of each format and routine that more than one place needs, in one
// table: registration, the tool's check, fit and layout model, the fuzzers
// and the bench read them here instead of testing a format's index.
// Freestanding: constants and constexpr functions only.
//
// A format and its own routine share a row: row i is format i (registration
// order) and routine i (routine_table order). Routine 9, the dotted numeric
// date, has a row without a format of its own.
#pragma once

#include <stdint.h>

#include "contract/language_area.h"
#include "contract/records.h"

namespace kvzdt {

// What the value a routine is handed counts.
enum class value_unit : uint8_t {
  days,     // a day count, day 0 = 1 January 1960
  seconds,  // a count of seconds from the same day 0
};

// What a field too narrow for all of the routine's text shows.
enum class narrow_cut : uint8_t {
  // No cut text: a layout for each width, or none (blanks, or the field
  // left as it was); a cut the tool's model finds is a fault of the catalog.
  none,
  // The word's first letters, by design: the minimum width is the
  // translator's to choose.
  first_letters,
  // The first bytes of the short month word and the two-digit year: the
  // minimum width must hold them whole.
  text_below_minimum,
};

// The groups of words a routine reads from the language area, as bits.
enum word_group : uint8_t {
  no_words = 0,
  full_month_words = 1u << 0,     // words 0 to 11
  short_month_words = 1u << 1,    // words 12 to 23
  full_weekday_words = 1u << 2,   // words 24 to 30
  short_weekday_words = 1u << 3,  // words 31 to 37
  joining_words = 1u << 4,        // words 38 to 43
  separator_word = 1u << 5,       // word 44
};

// The group of word `word` (0 to word_count - 1).
constexpr uint8_t word_group_of(int32_t word) {
  if (word < word_short_month) return full_month_words;
  if (word < word_full_weekday) return short_month_words;
  if (word < word_short_weekday) return full_weekday_words;
  if (word < word_after_short_weekday) return short_weekday_words;
  return word < word_date_separator ? joining_words : separator_word;
}

// AFRDFDT renders its date part with the routine that this width record
// names; with routine 1 when it names AFRDFDT's own routine or no routine of
// the table.
inline constexpr int32_t date_part_record = format_afrdfde;
inline constexpr int32_t date_part_routine = routine_day_month_year;

// The most break numbers a width record carries after its eight numbers.
inline constexpr int32_t most_break_numbers = wkx_break_count;

struct format_facts {
  // The format's name as the tool shows it, and the byte that fills its
  // 8-byte name field after it (a blank, a zero byte; nothing for a name of
  // eight letters). Empty for routine 9.
  const char* name;
  char name_filler;
  routine_id routine;
  value_unit unit;
  // The format's descriptor carries the decimals of its width record;
  // every other descriptor has zeros there.
  bool decimals;
  // The routine asks the host's calendar for year, month and day; the
  // weekday routines work from the day count alone.
  bool converts_date;
  // Break numbers after the eight of this row's width record: the routine
  // picks its layout by them (wdx_breaks, wkx_breaks). 0: none.
  int8_t break_count;
  // The routine renders its date part with the routine date_part_record names.
  bool calls_date_routine;
  narrow_cut narrow;
  uint8_t words;  // word_group bits
  const char* description;
};

inline constexpr format_facts routine_facts[routine_count] = {
    // name, filler, routine, unit, decimals, converts_date, break_count,
    // calls_date_routine, narrow, words, description
    {"AFRDFDD", ' ', routine_numeric_date, value_unit::days, false, true, 0, false,
     narrow_cut::none, separator_word, "numeric day-month-year"},
    {"AFRDFDE", ' ', routine_day_month_year, value_unit::days, false, true, 0, false,
     narrow_cut::none, short_month_words, "day, month word, year"},
    {"AFRDFDN", ' ', routine_weekday_number, value_unit::days, false, false, 0, false,
     narrow_cut::none, no_words, "weekday number"},
    {"AFRDFWDX", 0, routine_month_name_date, value_unit::days, false, true, wdx_break_count, false,
     narrow_cut::none, full_month_words | short_month_words | joining_words,
     "date with month name"},
    {"AFRDFWKX", 0, routine_weekday_date, value_unit::days, false, true, wkx_break_count, false,
     narrow_cut::none,
     full_month_words | short_month_words | full_weekday_words | short_weekday_words |
         joining_words,
     "weekday and date"},
    {"AFRDFMN", 0, routine_month_word, value_unit::days, false, true, 0, false,
     narrow_cut::first_letters, full_month_words, "month word"},
    {"AFRDFMY", 0, routine_month_year, value_unit::days, false, true, 0, false,
     narrow_cut::text_below_minimum, short_month_words, "month word and year"},
    {"AFRDFDT", 0, routine_datetime, value_unit::seconds, true, true, 0, true, narrow_cut::none,
     short_month_words, "datetime"},
    {"AFRDFDWN", 0, routine_weekday_word, value_unit::days, false, false, 0, false,
     narrow_cut::first_letters, full_weekday_words, "weekday word"},
    {"", 0, routine_dotted_date, value_unit::days, false, true, 0, false, narrow_cut::none,
     no_words, "dotted numeric date"},
};

// The facts of routine (or format) i; i must be 0 to routine_count - 1.
constexpr const format_facts& facts_of(int32_t i) {
  return routine_facts[i];
}

// 0 to routine_count - 1 (a negative index wraps past them as unsigned).
constexpr bool is_routine_index(int32_t index) {
  return static_cast<uint32_t>(index) < static_cast<uint32_t>(routine_count);
}

// The break numbers width record `record` (0 to 11) carries after its eight:
// none for the records without a format.
constexpr int32_t break_count_of_record(int32_t record) {
  return record < format_count ? routine_facts[record].break_count : 0;
}

// The width record, besides the rendered format's own, whose numbers routine
// i reads when it renders: the record of its break numbers, or AFRDFDT's
// date-part record; -1 when none.
constexpr int32_t record_read_by(int32_t routine) {
  const format_facts& facts = routine_facts[routine];
  if (facts.break_count > 0) return routine;
  return facts.calls_date_routine ? date_part_record : -1;
}

// The formats with decimals, as bits by format index: what the module reads
// at run time, so that it indexes no row of the table (whose texts would then
// be built into it).
constexpr uint32_t make_decimal_formats() {
  uint32_t bits = 0;
  for (int32_t format = 0; format < format_count; ++format) {
    if (routine_facts[format].decimals) bits |= 1u << format;
  }
  return bits;
}
inline constexpr uint32_t decimal_formats = make_decimal_formats();
static_assert(format_count <= 32);

// Format `format`'s descriptor carries its record's decimals.
constexpr bool has_decimals(int32_t format) {
  return ((decimal_formats >> format) & 1u) != 0;
}

// The double-width flag doubles the maximum and default widths of every
// width record but AFRDFDD's, whose layouts do not grow.
constexpr bool widths_double(int32_t record) {
  return record != format_afrdfdd;
}

// The formats' 8-byte name fields, by format index, as registration writes
// them: each name, then its filler to the end of the field.
struct name_fields {
  char field[format_count][name_field_size];
};
constexpr name_fields make_name_fields() {
  name_fields fields = {};
  for (int32_t format = 0; format < format_count; ++format) {
    const format_facts& facts = routine_facts[format];
    int32_t length = 0;
    for (; facts.name[length] != 0; ++length) fields.field[format][length] = facts.name[length];
    for (; length < name_field_size; ++length) fields.field[format][length] = facts.name_filler;
  }
  return fields;
}
inline constexpr name_fields format_name_fields = make_name_fields();

// --- What the table promises, checked where it is stated -------------------------

constexpr bool rows_follow_the_routine_table() {
  for (int32_t i = 0; i < routine_count; ++i) {
    if (routine_facts[i].routine != i) return false;
  }
  return true;
}
static_assert(rows_follow_the_routine_table());

constexpr int32_t name_length(const char* name) {
  int32_t length = 0;
  while (name[length] != 0) ++length;
  return length;
}

// Every format has a name that fits its field; the routine without a format
// has none.
constexpr bool names_fit_their_fields() {
  for (int32_t i = 0; i < routine_count; ++i) {
    const int32_t length = name_length(routine_facts[i].name);
    if (i < format_count && (length == 0 || length > name_field_size)) return false;
    if (i >= format_count && length != 0) return false;
  }
  return true;
}
static_assert(names_fit_their_fields());

// The language area keeps break numbers for rows 3 and 4 alone, in
// wdx_breaks and wkx_breaks.
static_assert(break_count_of_record(format_afrdfwdx) == wdx_break_count &&
              break_count_of_record(format_afrdfwkx) == wkx_break_count);
constexpr bool only_two_rows_have_breaks() {
  for (int32_t i = 0; i < routine_count; ++i) {
    const bool kept = i == format_afrdfwdx || i == format_afrdfwkx;
    if (!kept && routine_facts[i].break_count != 0) return false;
    if (routine_facts[i].break_count > most_break_numbers) return false;
  }
  return true;
}
static_assert(only_two_rows_have_breaks());

// A routine that reads a month word asks the calendar for the month; one
// that reads only weekday words or none may work from the day count.
constexpr bool month_words_need_the_date() {
  for (int32_t i = 0; i < routine_count; ++i) {
    const uint8_t months = full_month_words | short_month_words;
    if ((routine_facts[i].words & months) != 0 && !routine_facts[i].converts_date) return false;
  }
  return true;
}
static_assert(month_words_need_the_date());

}  // namespace kvzdt
