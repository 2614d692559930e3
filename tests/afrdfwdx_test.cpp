// AFRDFWDX: the date with the month in words. The catalog's wdx_breaks choose
// one of four layouts by the width and give the leading mode of the numbers;
// the text is built in an 80-byte work area and placed right-aligned.
#include <gtest/gtest.h>

#include <string>

#include "formats/layout_tables.h"
#include "tests/support/routine_checks.h"

namespace kvzdt::test {
namespace {

const double september_25_2004 = day_of(2004, 9, 25);

// Record 3 of the shipped catalog with other break numbers (or none).
host::Catalog with_breaks(const std::string& breaks) {
  return shipped_with({{record_message(preferred_language, 3), "3 3 0 40 0 17 0 0 " + breaks}});
}

void expect_fields(Session& session, const DayField* begin, const DayField* end) {
  expect_day_fields(session, format_afrdfwdx, begin, end);
}

TEST(Afrdfwdx, EachLayoutFromItsBoundToOneBelowTheNext) {
  // Shipped breaks: mode 0, layouts from 3, 9, 11 and 17.
  const DayField cases[] = {
      {march_5_2004, 2, "  "},  // below layout 1
      {september_25_2004, 3, "Sep"},
      {march_5_2004, 8, "     Mrt"},
      {september_25_2004, 9, "September"},
      {march_5_2004, 10, "     Maart"},
      {september_25_2004, 11, "25 Sep 2004"},
      {march_5_2004, 11, " 5 Mrt 2004"},  // the day takes one place under mode 0
      {march_5_2004, 16, "      5 Mrt 2004"},
      {september_25_2004, 17, "25 September 2004"},
      {march_5_2004, 17, "     5 Maart 2004"},
      {march_5_2004, 40, std::string(28, ' ') + "5 Maart 2004"},
  };
  Session session;
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfwdx, BreakNumbersThatDoNotIncrease) {
  struct BreakCase {
    const char* breaks;
    DayField field;
  };
  const BreakCase cases[] = {
      // None supplied: all 0, every width from 0 takes layout 4.
      {"", {march_5_2004, 12, "5 Maart 2004"}},
      {"", {march_5_2004, 1, "5"}},
      {"", {march_5_2004, 0, ""}},
      // Layouts 1 and 3 hold no width; layout 2 wins where 4 would too.
      {"0 10 5 20 15", {march_5_2004, 4, "    "}},
      {"0 10 5 20 15", {march_5_2004, 5, "Maart"}},
      {"0 10 5 20 15", {march_5_2004, 19, "              Maart"}},
      {"0 10 5 20 15", {march_5_2004, 20, "        5 Maart 2004"}},
      // Falling bounds: only the last layout holds widths.
      {"0 30 20 10 5", {march_5_2004, 4, "    "}},
      {"0 30 20 10 5", {march_5_2004, 5, "5 Maa"}},
      {"0 30 20 10 5", {march_5_2004, 35, std::string(23, ' ') + "5 Maart 2004"}},
      // A bound of 65535 reads as -1: width -1 takes layout 1 and writes nothing.
      {"0 65535 0 0 0", {march_5_2004, -1, ""}},
  };
  for (const BreakCase& c : cases) {
    Session session(with_breaks(c.breaks));
    SCOPED_TRACE(c.breaks);
    expect_fields(session, &c.field, &c.field + 1);
  }
}

TEST(Afrdfwdx, LeadingModeOfTheDay) {
  // Layout 3 from width 7, cut at width 9, so a leading blank shows.
  struct ModeCase {
    const char* mode;
    const char* field;
  };
  const ModeCase cases[] = {
      {"0", "5 Mrt 200"}, {"1", " 5 Mrt 20"}, {"2", "05 Mrt 20"},
      {"3", "5 Mrt 200"}, {"4", " 5 Mrt 20"}, {"65535", " 5 Mrt 20"},  // -1
  };
  for (const ModeCase& c : cases) {
    Session session(with_breaks(std::string(c.mode) + " 3 5 7 40"));
    EXPECT_EQ(session.text(format_afrdfwdx, march_5_2004, 9), c.field) << "mode " << c.mode;
    // A two-digit day is the same under every mode.
    EXPECT_EQ(session.text(format_afrdfwdx, september_25_2004, 9), "25 Sep 20")
        << "mode " << c.mode;
  }
}

TEST(Afrdfwdx, ShortMonthsInTitleCase) {
  const DayField cases[] = {
      {march_5_2004, 3, "Mrt"},
      {day_of(2004, 4, 1), 3, "apr"},              // a lower-case first letter stays
      {day_of(2004, 5, 1), 11, " 1 M\xe9i 2004"},  // 0xC9 through the host's table
      {day_of(2004, 6, 1), 3, "   "},              // an empty word adds nothing
      {day_of(2004, 6, 1), 11, "    1  2004"},
  };
  Session session(with_short_months("Jan Feb MRT aPR M\xc9I  Jul Aug Sep Okt Nov Des"));
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfwdx, JoiningWordsAreWrittenAsStored) {
  // Word 39 ", ", word 40 two blanks, word 42 empty, word 43 "x".
  Session session(shipped_with({{word_message(preferred_language, 5), "! !, !  ! !!x!/"}}));
  const DayField cases[] = {
      {march_5_2004, 12, "5, Mrt  2004"},
      {march_5_2004, 17, "      5Maartx2004"},
  };
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfwdx, TextLongerThanTheWorkAreaKeepsItsFirst80Bytes) {
  // Layout 4 with a 70-byte word 42: 1 + 70 + 5 + 1 + 4 = 81 bytes.
  const std::string dashes(70, '-');
  Session session(
      shipped_with({{word_message(preferred_language, 5), "! ! ! ! !" + dashes + "! !/"}}));
  const std::string first_80 = "5" + dashes + "Maart 200";
  const DayField cases[] = {
      {march_5_2004, 90, std::string(10, ' ') + first_80},
      {march_5_2004, work_area_size, first_80},
      {march_5_2004, 30, first_80.substr(0, 30)},
  };
  expect_fields(session, std::begin(cases), std::end(cases));

  // An 80-byte short month in layout 3 ("5 " before it): the work area fills
  // up inside the title-cased word, and the copy stops at its end.
  Session long_month(with_short_months("Jan Feb M" + std::string(79, 'A') +
                                       " Apr Mei Jun Jul Aug Sep Okt Nov Des"));
  const std::string cased = "5 M" + std::string(77, 'a');
  for (int32_t width = 11; width <= 16; ++width) {
    const DayField field = {march_5_2004, width, cased.substr(0, width)};
    expect_fields(long_month, &field, &field + 1);
  }
}

TEST(Afrdfwdx, YearsBeyondFourDigitsAndTheEndsOfTheRange) {
  const DayField cases[] = {
      {day_of(10000, 1, 1), 17, "  1 Januarie ****"},
      {highest_day, 17, " 26 Desember ****"},
      {lowest_day, 17, "  8 Januarie 1582"},
  };
  Session session;
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfwdx, TheCommonExits) {
  Session session;
  host::RenderedField outside = session.render(format_afrdfwdx, highest_day + 0.5, 6);
  EXPECT_EQ(outside.status, status_out_of_range);
  EXPECT_EQ(outside.field, "******");

  session.host().fail_conversion_for(march_5_2004);
  expect_conversion_failure(session, session.render(format_afrdfwdx, march_5_2004, 17), 17);
}

}  // namespace
}  // namespace kvzdt::test
