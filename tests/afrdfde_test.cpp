// AFRDFDE: two-digit day, short month word and year, right-aligned; the room
// beside the month word (d = width - word length) chooses the pieces, and the
// host's double_width_flag decides what the widest and narrowest fields show.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/routine_checks.h"

namespace kvzdt::test {
namespace {

constexpr int32_t afrdfde = routine_day_month_year;

struct FieldCase {
  int32_t width;
  const char* field;
};

TEST(Afrdfde, TheRoomBesideTheMonthWordChoosesTheLayout) {
  // 5 March 2004, "Mrt": d runs from 2 to 9.
  const FieldCase cases[] = {
      {5, "05Mrt"},     {6, " 05Mrt"},      {7, "05Mrt04"},      {8, " 05Mrt04"},
      {9, "05Mrt2004"}, {10, " 05Mrt2004"}, {11, "  05Mrt2004"}, {12, "   05Mrt2004"},
  };
  Session session;
  for (const FieldCase& c : cases) {
    host::RenderedField result = render_routine(session, afrdfde, march_5_2004, c.width);
    EXPECT_EQ(result.status, status_ok);
    EXPECT_EQ(result.field, c.field) << "width " << c.width;
  }
}

TEST(Afrdfde, OutsideTheLayoutsTheDoubleWidthFlagDecides) {
  struct FlagCase {
    bool flag;
    int32_t width;
    const char* field;
  };
  const FlagCase cases[] = {
      {false, 13, "             "},  // d = 10
      {false, 15, "               "},
      {false, 4, "    "},  // d = 1
      {false, 1, " "},
      {true, 13, "    05Mrt2004"},  // d - 6 blanks, then dd W yyyy
      {true, 15, "      05Mrt2004"},
      {true, 4, "05Mr"},  // the first width bytes of dd W yyyy, nothing beyond
      {true, 3, "05M"},
      {true, 1, "0"},
      {true, 9, "05Mrt2004"},  // inside the layouts the flag changes nothing
      {true, 7, "05Mrt04"},
  };
  for (const FlagCase& c : cases) {
    Session session;
    session.host().set_double_width(c.flag);
    host::RenderedField result = render_routine(session, afrdfde, march_5_2004, c.width);
    EXPECT_EQ(result.status, status_ok);
    EXPECT_EQ(result.field, c.field) << "flag " << c.flag << " width " << c.width;
  }
}

TEST(Afrdfde, MonthWordsOfOtherLengthsShiftTheLayouts) {
  // March gets an empty word, April four letters, May a word of 255.
  const std::string long_word(longest_word_length, 'M');
  Session session(with_short_months("Jan Feb  Apri " + long_word + " Jun Jul Aug Sep Okt Nov Des"));
  session.host().set_double_width(true);
  struct WordCase {
    double day;
    int32_t width;
    std::string field;
  };
  const WordCase cases[] = {
      {march_5_2004, 4, "0504"},  // d = 4: day and two-digit year
      {march_5_2004, 2, "05"},
      {march_5_2004, 7, " 052004"},
      {day_of(2004, 4, 5), 9, " 05Apri04"},  // where "Mrt" shows the four-digit year
      {day_of(2004, 4, 5), 10, "05Apri2004"},
      {day_of(2004, 5, 5), 261, "05" + long_word + "2004"},
      {day_of(2004, 5, 5), 270, std::string(9, ' ') + "05" + long_word + "2004"},
      {day_of(2004, 5, 5), 40, "05" + long_word.substr(0, 38)},
  };
  for (const WordCase& c : cases) {
    host::RenderedField result = render_routine(session, afrdfde, c.day, c.width);
    EXPECT_EQ(result.status, status_ok);
    EXPECT_EQ(result.field, c.field) << c.day << " width " << c.width;
  }
}

TEST(Afrdfde, AMonthWordThatEndsInABlankIsComposedAsideAndJustified) {
  // With one short month and no weekdays, April's word is the first joining
  // word of message five: a blank. The day and that word leave a blank at the
  // end, which the field does not show there.
  Session session(shipped_with({{word_message(preferred_language, 2), "Jan"},
                                {word_message(preferred_language, 3), ""},
                                {word_message(preferred_language, 4), ""}}));
  EXPECT_EQ(routine_text(session, afrdfde, day_of(2004, 4, 5), 3), " 05");
  EXPECT_EQ(routine_text(session, afrdfde, day_of(2004, 4, 5), 4), "  05");
}

TEST(Afrdfde, AYearAboveNineThousandNineHundredAndNinetyNineIsStarredInItsPlace) {
  Session session;
  EXPECT_EQ(routine_text(session, afrdfde, day_of(12000, 3, 5), 9), "05Mrt****");
  EXPECT_EQ(routine_text(session, afrdfde, day_of(12000, 3, 5), 10), " 05Mrt****");
  EXPECT_EQ(routine_text(session, afrdfde, day_of(12000, 3, 5), 7), "05Mrt00");
}

// A host whose missing rendering writes only the field's last byte shows what
// lies under it: the blanks the routine owes every path that hands over.
int32_t last_byte_missing(format_call* call) {
  if (call->width > 0) call->output[call->width - 1] = '.';
  return 0;
}

TEST(Afrdfde, TheHostsMissingRenderingLandsOnABlankField) {
  Session session;
  void** entries = session.host().context()->service_families[family_system];
  void* real = entries[service_render_missing.slot];
  entries[service_render_missing.slot] = reinterpret_cast<void*>(&last_byte_missing);
  session.host().fail_conversion_for(march_5_2004);
  const host::RenderedField missing =
      render_routine(session, afrdfde, double_from_bits(0x7ff8000000000000ull), 9);
  const host::RenderedField failed = render_routine(session, afrdfde, march_5_2004, 9);
  entries[service_render_missing.slot] = real;
  EXPECT_EQ(missing.status, status_ok);
  EXPECT_EQ(missing.field, "        .");
  EXPECT_EQ(failed.status, status_conversion_failed);
  EXPECT_EQ(failed.field, "        .");
}

}  // namespace
}  // namespace kvzdt::test
