// The catalog check judges every format's layouts by its own model of the
// routines' rules (cli/layout_model.cpp). Here the model meets the module: for
// a value whose words are exactly as long as the longest ones the model
// assumes, each routine's field must have its blanks where the model's text,
// placed or cut as the model says, has them, at every width.
#include "cli/layout_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/routine_checks.h"

namespace kvzdt::test {
namespace {

// 23 September 2004, a Thursday, 10:20:30 and a fraction: in the shipped
// catalog September and Donderdag are the longest full words, and every short
// month and short weekday has the same length.
const double september_23_2004 = day_of(2004, 9, 23);
const double september_23_2004_at_10_20_30 = seconds_of(2004, 9, 23, 10, 20, 30.1234);
// The dotted date's longest text has a two-digit month too.
const double december_23_2004 = day_of(2004, 12, 23);
constexpr int32_t september = 8;  // the month's outcome in the per-month routines

cli::LanguageWords words_of(const language_area& area) {
  cli::LanguageWords language;
  for (int32_t i = 0; i < word_count; ++i) {
    const uint8_t* word = area.word_table[i];
    language.words.emplace_back(word ? reinterpret_cast<const char*>(word + 1) : "",
                                word ? word[0] : 0);
  }
  std::copy(std::begin(area.wdx_breaks), std::end(area.wdx_breaks),
            language.breaks[format_afrdfwdx]);
  std::copy(std::begin(area.wkx_breaks), std::end(area.wkx_breaks),
            language.breaks[format_afrdfwkx]);
  return language;
}

// Where the field has blanks: '.' for a blank, 'x' for any other byte.
std::string blank_mask(const std::string& field) {
  std::string mask = field;
  for (char& c : mask) c = c == ' ' ? '.' : 'x';
  return mask;
}

// The field the model's outcome gives at width w, as a blank mask.
std::string model_mask(const cli::Outcome& outcome, int32_t w) {
  switch (outcome.kind) {
    case cli::Outcome::Kind::fits:
      return blank_mask(std::string(w - outcome.text.size(), ' ') + outcome.text);
    case cli::Outcome::Kind::cut:
      return blank_mask(outcome.text.substr(0, w));
    case cli::Outcome::Kind::unwritten:  // the field keeps the probe's fill, not a blank
      return std::string(w, 'x');
    default:
      return std::string(w, '.');
  }
}

TEST(LayoutModel, AgreesWithTheRoutinesAtEveryWidth) {
  Session session;
  const cli::LanguageWords language = words_of(*session.area());
  // The model's longest words are the value's words, length for length.
  ASSERT_EQ(language.words[word_full_month + 8].size(), 9u);    // September
  ASSERT_EQ(language.words[word_full_weekday + 3].size(), 9u);  // Donderdag
  ASSERT_EQ(language.words[word_short_month + 8].size(), 3u);
  ASSERT_EQ(language.words[word_short_weekday + 3].size(), 2u);

  struct RoutineCase {
    routine_id routine;
    double value;
    int32_t decimals;
    bool per_month;
  };
  const RoutineCase cases[] = {
      {routine_numeric_date, september_23_2004, 0,
       false},  // widths 2 to 10, the field untouched elsewhere
      {routine_day_month_year, september_23_2004, 0, true},
      {routine_weekday_number, september_23_2004, 0, false},
      {routine_month_name_date, september_23_2004, 0, false},
      {routine_weekday_date, september_23_2004, 0, false},
      {routine_month_word, september_23_2004, 0, false},
      {routine_month_year, september_23_2004, 0, true},
      {routine_weekday_word, september_23_2004, 0, false},
      {routine_dotted_date, december_23_2004, 0, false},
      {routine_datetime, september_23_2004_at_10_20_30, 0, true},
      {routine_datetime, september_23_2004_at_10_20_30, 3, true},
      {routine_datetime, september_23_2004_at_10_20_30, 20, true},
      {routine_datetime, september_23_2004_at_10_20_30, 70, true},  // the 80-byte cap
  };
  for (const RoutineCase& c : cases) {
    for (int32_t w = 1; w <= 90; ++w) {
      const std::vector<cli::Outcome> outcomes =
          cli::routine_outcomes(c.routine, w, c.decimals, language);
      const cli::Outcome& outcome = outcomes[c.per_month ? september : 0];
      const host::RenderedField field =
          host::render_field(session.routine_at(c.routine), c.value, w, c.decimals);
      EXPECT_EQ(blank_mask(field.field), model_mask(outcome, w))
          << "routine " << c.routine << ", width " << w << ", decimals " << c.decimals
          << ": module '" << field.field << "', model " << outcome.layout << " '" << outcome.text
          << "'";
    }
  }
}

// An empty separator word: the model writes the byte the module writes for it.
TEST(LayoutModel, WritesTheModulesByteForAnEmptySeparator) {
  Session session(shipped_with({{word_message(preferred_language, 5), "! ! ! ! ! ! !"}}));
  const cli::LanguageWords language = words_of(*session.area());
  ASSERT_TRUE(language.words[word_date_separator].empty());
  for (int32_t w : {8, 10}) {
    const host::RenderedField field =
        host::render_field(session.routine_at(routine_numeric_date), september_23_2004, w, 0);
    EXPECT_EQ(blank_mask(field.field),
              model_mask(cli::routine_outcomes(routine_numeric_date, w, 0, language)[0], w))
        << "width " << w << ": module '" << field.field << "'";
  }
}

}  // namespace
}  // namespace kvzdt::test
