// The two all-digit dates: AFRDFDD (day, month and year with the language's
// separator, one exact layout per width) and the dotted numeric date, the
// routine a catalog can give a format in place of its own.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/routine_checks.h"

namespace kvzdt::test {
namespace {

struct DateCase {
  int32_t year, month, day;
  int32_t width;
  const char* field;
};

void expect_fields(Session& session, int32_t routine, const DateCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const DateCase& c = cases[i];
    host::RenderedField result =
        render_routine(session, routine, day_of(c.year, c.month, c.day), c.width);
    EXPECT_EQ(result.status, status_ok);
    EXPECT_EQ(result.field, c.field)
        << c.year << "-" << c.month << "-" << c.day << " width " << c.width;
  }
}

constexpr int32_t afrdfdd = routine_numeric_date;
constexpr int32_t dotted_date = routine_dotted_date;

TEST(Afrdfdd, EachWidthFromTwoToTenHasItsExactLayout) {
  const DateCase cases[] = {
      {2004, 3, 5, 2, "05"},
      {2004, 3, 5, 3, " 05"},
      {2004, 3, 5, 4, "0503"},
      {2004, 3, 5, 5, "05/03"},
      {2004, 3, 5, 6, "050304"},
      {2004, 3, 5, 7, " 050304"},
      {2004, 3, 5, 8, "05/03/04"},
      {2004, 3, 5, 9, " 05/03/04"},
      {2004, 3, 5, 10, "05/03/2004"},
      {1999, 12, 31, 8, "31/12/99"},
      {2000, 1, 1, 8, "01/01/00"},
      {2000, 1, 1, 10, "01/01/2000"},
      // A year above 9999 is starred in its four places only.
      {12000, 1, 1, 10, "01/01/****"},
      {20000, 12, 26, 10, "26/12/****"},
      {20000, 12, 26, 8, "26/12/00"},
      {20000, 12, 26, 6, "261200"},
  };
  Session session;
  expect_fields(session, afrdfdd, cases, std::size(cases));
}

TEST(Afrdfdd, TheSeparatorIsTheFirstByteOfItsWordAndABlankWhenTheWordIsEmpty) {
  struct SeparatorCase {
    const char* fifth_word_message;
    int32_t width;
    const char* field;
  };
  const SeparatorCase cases[] = {
      {"! ! ! ! ! ! !-x", 10, "05-03-2004"}, {"! ! ! ! ! ! !-x", 5, "05-03"},
      {"! ! ! ! ! ! !-x", 6, "050304"},      {"! ! ! ! ! ! !-x", 7, " 050304"},
      {"! ! ! ! ! ! !", 8, "05 03 04"},      {"! ! ! ! ! ! !", 9, " 05 03 04"},
  };
  for (const SeparatorCase& c : cases) {
    Session session(shipped_with({{word_message(preferred_language, 5), c.fifth_word_message}}));
    EXPECT_EQ(routine_text(session, afrdfdd, march_5_2004, c.width), c.field)
        << '"' << c.fifth_word_message << "\" width " << c.width;
  }
}

TEST(Afrdfdd, AWidthWithoutALayoutLeavesTheFieldAsItWas) {
  Session session;
  for (int32_t width : {-40, -5, -1, 0, 1, 11, 12, 40}) {
    host::RenderedField result = render_routine(session, afrdfdd, march_5_2004, width);
    EXPECT_EQ(result.status, status_ok) << width;
    EXPECT_EQ(result.field, std::string(width > 0 ? width : 0, '~')) << width;
    // The entry steps still run: a value outside the day range is starred.
    result = render_routine(session, afrdfdd, highest_day + 1, width);
    EXPECT_EQ(result.status, status_out_of_range) << width;
    EXPECT_EQ(result.field, std::string(width > 0 ? width : 0, '*')) << width;
  }
}

TEST(DottedDate, DayAndMonthWithoutLeadingZerosThenTheYearByWidth) {
  const DateCase cases[] = {
      {2004, 3, 5, 5, "5.3.-"},
      {2004, 3, 5, 8, " 5.3.-04"},
      {2004, 3, 5, 9, "  5.3.-04"},  // not " 5.3.2004": four digits only from width 10
      {2004, 3, 5, 10, "  5.3.2004"},
      {2004, 3, 5, 12, "    5.3.2004"},
      {2004, 3, 5, 1, "5"},
      {2004, 12, 25, 5, "25.12"},
      {2004, 12, 25, 8, "25.12.-0"},
      {2004, 12, 25, 9, "25.12.-04"},
      {2004, 12, 25, 10, "25.12.2004"},
      {2004, 12, 25, 12, "  25.12.2004"},
      {2004, 12, 25, 1, "2"},
      {2000, 1, 1, 5, "1.1.-"},
      {2000, 1, 1, 8, " 1.1.-00"},
      {2000, 1, 1, 9, "  1.1.-00"},
      {2000, 1, 1, 10, "  1.1.2000"},
      {2000, 1, 1, 12, "    1.1.2000"},
      // A year above 9999 is starred in its four places only.
      {12000, 1, 1, 10, "  1.1.****"},
      {20000, 12, 26, 10, "26.12.****"},
      {20000, 12, 26, 9, "26.12.-00"},
      // Wide fields: the blanks in front reach the field's first byte.
      {2000, 1, 1, 32, "                        1.1.2000"},
      {2000, 1, 1, 33, "                         1.1.2000"},
      {2004, 12, 25, 40, "                              25.12.2004"},
  };
  Session session;
  expect_fields(session, dotted_date, cases, std::size(cases));
}

TEST(DottedDate, ACatalogThatNamesRoutineNineForAfrdfddRendersItDotted) {
  Session session(shipped_with({{record_message(preferred_language, 0), "9 2 0 10 0 10 0 0"}}));
  EXPECT_EQ(session.routine_of(format_afrdfdd), session.routine_at(dotted_date));
  EXPECT_EQ(session.text(format_afrdfdd, march_5_2004, 10), "  5.3.2004");
  EXPECT_EQ(session.text(format_afrdfdd, march_5_2004, 8), " 5.3.-04");
}

}  // namespace
}  // namespace kvzdt::test
