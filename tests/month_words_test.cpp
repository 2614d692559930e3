// The month word formats: AFRDFMN (the full month word alone) and AFRDFMY
// (the short month word and the year, four digits when the field leaves room
// for them beside the word, else two).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/routine_checks.h"

namespace kvzdt::test {
namespace {

struct WordCase {
  double day;
  int32_t width;
  std::string field;
};

void expect_fields(Session& session, int32_t routine, const WordCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const WordCase& c = cases[i];
    host::RenderedField result = render_routine(session, routine, c.day, c.width);
    EXPECT_EQ(result.status, status_ok);
    EXPECT_EQ(result.field, c.field)
        << "routine " << routine << " day " << c.day << " width " << c.width;
  }
}

TEST(Afrdfmn, TheMonthWordIsRightAlignedAndCutOnTheRight) {
  const std::string long_word(longest_word_length, 'L');
  // March gets an empty word, April one of 255.
  Session session(shipped_with(
      {{word_message(preferred_language, 1), "Januarie Februarie  " + long_word +
                                                 " Mei Junie Julie Augustus September Oktober "
                                                 "November Desember"}}));
  const WordCase cases[] = {
      {day_of(2004, 1, 5), 8, "Januarie"},  // the word alone, no blank
      {day_of(2004, 1, 5), 12, "    Januarie"},
      {day_of(2004, 1, 5), 3, "Jan"},
      {day_of(2004, 1, 5), 1, "J"},
      {day_of(2004, 12, 31), 9, " Desember"},
      {march_5_2004, 6, "      "},  // the empty word: blanks only
      {day_of(2004, 4, 5), longest_word_length, long_word},
      {day_of(2004, 4, 5), 256, " " + long_word},
      {day_of(2004, 4, 5), 30, long_word.substr(0, 30)},
  };
  expect_fields(session, routine_month_word, cases, std::size(cases));
}

TEST(Afrdfmy, TheRoomBesideTheWordChoosesTheYearDigits) {
  const WordCase cases[] = {
      {march_5_2004, 7, "Mrt2004"},  // w = L + 4: no blank
      {march_5_2004, 10, "   Mrt2004"},
      {march_5_2004, 6, " Mrt04"},  // w = L + 3
      {march_5_2004, 5, "Mrt04"},   // w = L + 2
      {day_of(2005, 3, 5), 5, "Mrt05"},
      {day_of(2000, 3, 5), 6, " Mrt00"},
      // A year above 9999: four asterisks in four places, 00 in two.
      {day_of(12000, 3, 5), 7, "Mrt****"},
      {day_of(12000, 3, 5), 6, " Mrt00"},
      {day_of(12000, 3, 5), 5, "Mrt00"},
      // Below L + 2 the field holds the first width bytes of the word and the
      // two-digit year, and nothing is written past it.
      {march_5_2004, 4, "Mrt0"},
      {march_5_2004, 3, "Mrt"},
      {march_5_2004, 2, "Mr"},
      {march_5_2004, 1, "M"},
  };
  Session session;
  expect_fields(session, routine_month_year, cases, std::size(cases));
}

TEST(Afrdfmy, WordsOfOtherLengthsShiftTheYear) {
  const std::string long_word(longest_word_length, 'L');
  // March gets an empty word, April four letters, May a word of 255.
  Session session(with_short_months("Jan Feb  Apri " + long_word + " Jun Jul Aug Sep Okt Nov Des"));
  const WordCase cases[] = {
      {day_of(2004, 2, 5), 7, "Feb2004"},  // where "Apri" gets two digits
      {day_of(2004, 4, 5), 7, " Apri04"},
      {day_of(2004, 4, 5), 8, "Apri2004"},
      {march_5_2004, 6, "  2004"},  // the empty word
      {march_5_2004, 3, " 04"},
      {march_5_2004, 2, "04"},
      {march_5_2004, 1, "0"},
      {day_of(2004, 5, 5), 259, long_word + "2004"},
      {day_of(2004, 5, 5), 258, " " + long_word + "04"},
      {day_of(2004, 5, 5), 257, long_word + "04"},
      {day_of(2004, 5, 5), 256, long_word + "0"},
      {day_of(2004, 5, 5), 20, long_word.substr(0, 20)},
  };
  expect_fields(session, routine_month_year, cases, std::size(cases));
}

}  // namespace
}  // namespace kvzdt::test
