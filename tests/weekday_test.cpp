// The weekday of a day count, from arithmetic alone: AFRDFDN as a digit (1 for
// day count 3, a Monday) and AFRDFDWN as the weekday word.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/routine_checks.h"

namespace kvzdt::test {
namespace {

// Checks the two weekday routines by their exact output fields, through a session that each test
// builds for itself. A table pairs day counts with the expected digit and word, a run of seven
// days covers a whole week, and the last two tests vary the width to pin down alignment and
// cutting. The digit runs from 1 for Maandag to 7 for Sondag.
struct WeekdayCase {
  double value;
  const char* digit;
  const char* word;
};

TEST(Weekday, TheDigitAndTheWordFollowTheTruncatedDayCount) {
  const WeekdayCase cases[] = {
      {0, "5", "Vrydag"},
      {1, "6", "Saterdag"},
      {2, "7", "Sondag"},
      {3, "1", "Maandag"},
      {4, "2", "Dinsdag"},
      {5, "3", "Woensdag"},
      {6, "4", "Donderdag"},
      {-1, "4", "Donderdag"},
      {-4, "1", "Maandag"},
      {-7, "5", "Vrydag"},
      {lowest_day, "5", "Vrydag"},
      {highest_day, "2", "Dinsdag"},
      // Truncated toward zero, not rounded or floored.
      {-0.5, "5", "Vrydag"},
      {-1.5, "4", "Donderdag"},
      {2.9, "7", "Sondag"},
      {3.0, "1", "Maandag"},
      {march_5_2004 + 0.99, "5", "Vrydag"},
  };
  Session session;
  for (const WeekdayCase& c : cases) {
    EXPECT_EQ(routine_text(session, routine_weekday_number, c.value, 1), c.digit) << c.value;
    // Width 9 fits the longest word, Donderdag, exactly; a longer word in the table would wrap the
    // unsigned padding count. Vrydag gets 9 - 6 = 3 leading blanks.
    EXPECT_EQ(routine_text(session, routine_weekday_word, c.value, 9),
              std::string(9 - std::strlen(c.word), ' ') + c.word)
        << c.value;
  }
}

TEST(Weekday, SevenConsecutiveDaysShowEachWordOnce) {
  const char* const words[] = {"Maandag", "Dinsdag",  "Woensdag", "Donderdag",
                               "Vrydag",  "Saterdag", "Sondag"};
  Session session;
  for (int32_t k = 0; k < 7; ++k) {
    // Day 3 is a Monday and whole weeks keep the weekday, so k = 0 gives day 7003, Maandag and 1,
    // and k = 6 gives day 7009, Sondag and 7.
    double day = 3 + 7 * 1000 + k;
    EXPECT_EQ(routine_text(session, routine_weekday_word, day, 9),
              std::string(9 - std::strlen(words[k]), ' ') + words[k]);
    EXPECT_EQ(routine_text(session, routine_weekday_number, day, 1), std::to_string(k + 1));
  }
}

TEST(Afrdfdn, TheDigitStandsAtTheRightEdge) {
  Session session;
  EXPECT_EQ(routine_text(session, routine_weekday_number, march_5_2004, 1), "5");
  EXPECT_EQ(routine_text(session, routine_weekday_number, march_5_2004, 2), " 5");
  EXPECT_EQ(routine_text(session, routine_weekday_number, march_5_2004, 8), "       5");
}

TEST(Afrdfdwn, TheWordIsRightAlignedAndCutOnTheRight) {
  // The message separates its words by single blanks, so the doubled blank after Donderdag is what
  // makes Friday's word empty.
  const std::string long_word(200, 'W');
  // Friday gets an empty word, Saturday a word of 200.
  Session session(shipped_with({{word_message(preferred_language, 3),
                                 "Maandag Dinsdag Woensdag Donderdag  " + long_word + " Sondag"}}));
  struct WordCase {
    double day;
    int32_t width;
    std::string field;
  };
  // Day 10 is 3 + 7, a Monday. Width 10 leaves 3 blanks before the 7 letters, while width 3 keeps
  // only the first 3.
  const WordCase cases[] = {
      {10, 7, "Maandag"},  // the word alone, no blank
      {10, 10, "   Maandag"},
      {10, 3, "Maa"},
      {10, 1, "M"},
      {march_5_2004, 4, "    "},  // the empty word: blanks only
      {march_5_2004 + 1, 200, long_word},
      {march_5_2004 + 1, 203, "   " + long_word},
      {march_5_2004 + 1, 20, long_word.substr(0, 20)},
  };
  for (const WordCase& c : cases) {
    host::RenderedField result = render_routine(session, routine_weekday_word, c.day, c.width);
    // A cut or empty word still counts as success, so the status must be ok at every width here.
    EXPECT_EQ(result.status, status_ok);
    EXPECT_EQ(result.field, c.field) << c.day << " width " << c.width;
  }
}

}  // namespace
}  // namespace kvzdt::test
