// The text reader of kvzdt parse against the module itself: fields the
// routines render read back to the values that went in, and texts that
// cannot be read refused with a message that says why.
#include "cli/text_reader.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <time.h>

#include <algorithm>
#include <memory>

#include "host/calendar.h"
#include "support/session.h"

namespace kvzdt {
namespace {

using cli::read_value;
using cli::TextReader;

// Day counts run from 1 January 1960 as day 0, so 16135 is 5 March 2004 and dates before 1960 are
// negative. This is the earliest day the reader accepts: 01Jan1582 is refused further down as
// outside the range.
constexpr int64_t first_day = -138054;  // 8 January 1582
// The samples stop here because a field for a later year shows **** in place of the digits, which
// the reader refuses.
const int64_t last_four_digit_day = static_cast<int64_t>(test::day_of(9999, 12, 31));

std::unique_ptr<TextReader> reader_for(test::Session& session, int format, int width, int decimals,
                                       int window = cli::posix_window_start) {
  const language_area* area = session.area();
  auto reader = std::make_unique<TextReader>(cli::area_words(area, false),
                                             session.host().context()->lower_case_table, window);
  // Layouts belong to a routine, not to a format, so the routine number comes from the session's
  // width record. A catalog that changes the record therefore changes what is read here, with no
  // change to the callers.
  const int routine = area->width_records[format].number[record_routine_index];
  reader->add_layouts(routine, width, decimals);
  return reader;
}

// True when every layout of the reader shows a day (or is AFRDFMY's month and
// year), a month and a year of the digits asked for.
bool shows_date(const TextReader& reader, cli::piece_kind year) {
  // Without layouts the loop below would have nothing to reject and the answer would be true;
  // expected_day would then index an empty list.
  if (reader.layouts().empty()) return false;
  for (const cli::text_layout& layout : reader.layouts()) {
    // The month counts in any of its three forms. The day is not tested, so a layout of month and
    // year alone passes, and expected_day allows for it.
    const bool month = layout.shows(cli::piece_kind::month_number) ||
                       layout.shows(cli::piece_kind::short_month) ||
                       layout.shows(cli::piece_kind::full_month);
    if (!month || !layout.shows(year)) return false;
  }
  return true;
}

// True when the layout model says some value's text is cut at the width: its
// field holds no whole layout to read.
bool cuts_text(test::Session& session, int format, int width, int decimals) {
  const language_area* area = session.area();
  const int routine = area->width_records[format].number[record_routine_index];
  for (const cli::Outcome& outcome : cli::routine_outcomes(
           static_cast<routine_id>(routine), width, decimals, cli::area_words(area, false))) {
    // One cut outcome is enough to leave the width out, since a sampled day could meet it and its
    // field would then not read back.
    if (outcome.kind == cli::Outcome::Kind::cut) return true;
  }
  return false;
}

// The day the module shows for a day count: the first of its month when the
// layouts show no day (8 January for January 1582).
int64_t expected_day(const TextReader& reader, int64_t day) {
  // The first layout speaks for all the layouts of the reader.
  if (reader.layouts()[0].shows(cli::piece_kind::day)) return day;
  const host::calendar_date date = host::civil_from_days(day);
  // For 20 January 1582 the first of the month would be day -138061, seven days before the range
  // begins, so the maximum gives -138054 instead.
  return std::max(first_day, host::days_from_civil(date.year, date.month, 1));
}

// Renders every sampled day count at every width of the format whose layouts
// show the date, and reads each field back; returns the widths tried.
int round_trip_days(test::Session& session, int format, cli::piece_kind year, int64_t from,
                    int64_t to, int window = cli::posix_window_start) {
  // The width limits come from the session's own record, so a replaced record is tried over its
  // own widths.
  const width_record& limits = session.area()->width_records[format];
  int widths = 0;
  for (int width = limits.number[record_min_width]; width <= limits.number[record_max_width];
       ++width) {
    const auto reader = reader_for(session, format, width, 0, window);
    // Widths that show no month, show the year in another form or cut the text are passed over and
    // not counted. Callers expect a result above 0, so a format with no usable width fails instead
    // of passing without a comparison.
    if (!shows_date(*reader, year) || cuts_text(session, format, width, 0)) continue;
    ++widths;
    int failures = 0;
    constexpr int64_t samples = 1500;  // the first and the last day among them
    for (int64_t i = 0; i <= samples && failures < 3; ++i) {
      // Multiplying before dividing spreads the rounding over the range and makes i = 1500 land
      // exactly on the last day. From 1969 to 2068 the span is 36524 days, so i = 1 gives day 24
      // of the span and i = 2 gives day 48.
      const int64_t day = from + (to - from) * i / samples;
      const std::string field = session.text(format, static_cast<double>(day), width);
      read_value value;
      std::string error;
      const bool read = reader->read(field, &value, &error);
      // A date field must also come back without a time, so a reader that set has_time for it
      // would fail even with the right day.
      const bool right = read && value.day == expected_day(*reader, day) && !value.has_time;
      EXPECT_TRUE(right) << "format " << format << " width " << width << " day " << day
                         << " field \"" << field
                         << "\": " << (read ? "read as " + std::to_string(value.day) : error);
      // A wrong day adds 1, and the third one ends this width, which keeps a broken layout from
      // flooding the output with 1501 messages.
      failures += !right;
    }
  }
  return widths;
}

TEST(TextReader, FourDigitYearLayoutsGiveTheDayCountsBack) {
  test::Session session;
  for (int format :
       {format_afrdfdd, format_afrdfde, format_afrdfwdx, format_afrdfwkx, format_afrdfmy}) {
    EXPECT_GT(
        round_trip_days(session, format, cli::piece_kind::year, first_day, last_four_digit_day), 0)
        << "format " << format;
  }
}

TEST(TextReader, TwoDigitYearLayoutsGiveTheDaysInsideTheWindow) {
  test::Session session;
  // The window is exactly one hundred years, so each pair of digits names one year: 69 is 1969 and
  // 68 is 2068. A sample one day earlier, 31 December 1968, would read back as 2068 and fail.
  const int64_t from = static_cast<int64_t>(test::day_of(1969, 1, 1));
  const int64_t to = static_cast<int64_t>(test::day_of(2068, 12, 31));
  for (int format : {format_afrdfdd, format_afrdfde, format_afrdfwkx, format_afrdfmy}) {
    EXPECT_GT(round_trip_days(session, format, cli::piece_kind::two_digit_year, from, to), 0)
        << "format " << format;
  }
  // A window of its own: 1900 to 1999.
  EXPECT_GT(round_trip_days(session, format_afrdfde, cli::piece_kind::two_digit_year,
                            static_cast<int64_t>(test::day_of(1900, 1, 1)),
                            static_cast<int64_t>(test::day_of(1999, 12, 31)), 1900),
            0);
}

TEST(TextReader, TheDottedDateOfACatalogThatNamesIt) {
  host::Catalog catalog = test::shipped_catalog();
  // The record has to be in the catalog before the session is built from it, because the helpers
  // take both routine and widths from the session's area.
  catalog.set(record_message(preferred_language, format_afrdfdd), "9 2 0 12 0 10 0 0");
  test::Session session(catalog);
  EXPECT_GT(round_trip_days(session, format_afrdfdd, cli::piece_kind::year, first_day,
                            last_four_digit_day),
            0);
  EXPECT_GT(round_trip_days(session, format_afrdfdd, cli::piece_kind::two_digit_year,
                            static_cast<int64_t>(test::day_of(1969, 1, 1)),
                            static_cast<int64_t>(test::day_of(2068, 12, 31))),
            0);
}

// AFRDFDT: seconds and hundredths (and whole seconds) to the text's precision,
// at every width that shows the four-digit year and the full time.
TEST(TextReader, DatetimeGivesSecondsAndHundredthsBack) {
  test::Session session;
  const width_record& limits = session.area()->width_records[format_afrdfdt];
  int widths = 0;
  for (int decimals : {0, 2}) {
    for (int width = limits.number[record_min_width]; width <= limits.number[record_max_width];
         ++width) {
      const auto reader = reader_for(session, format_afrdfdt, width, decimals);
      bool full = shows_date(*reader, cli::piece_kind::year) &&
                  !cuts_text(session, format_afrdfdt, width, decimals);
      // Every layout must end in a piece with exactly the decimals asked for. With decimals 2, a
      // width that has room only for whole seconds is skipped, as its field could not give the
      // hundredths back.
      for (const cli::text_layout& layout : reader->layouts()) {
        full = full && layout.shows(cli::piece_kind::seconds) &&
               layout.pieces[layout.count - 1].decimals == decimals;
      }
      if (!full) continue;
      ++widths;
      int failures = 0;
      for (int64_t day = first_day, i = 0; day <= last_four_digit_day && failures < 3;
           day += 3001, ++i) {
        // The second of the day and the hundredths move with i, so each sampled day has another
        // time. At i = 11, 87109 % 86400 gives second 709, and 407 % 90 gives 47 hundredths.
        const int32_t second = static_cast<int32_t>(i * 7919 % 86400);
        const int32_t hundredths = decimals ? static_cast<int32_t>(i * 37 % 90) : 0;
        // The time counts forward from midnight for days before 1960 too: day -1 with second 86399
        // and 25 hundredths is -0.75, and must read back as day -1, not day 0.
        const double seconds = static_cast<double>(day * 86400 + second) + hundredths / 100.0;
        const std::string field = session.text(format_afrdfdt, seconds, width, decimals);
        read_value value;
        std::string error;
        const bool read = reader->read(field, &value, &error);
        // The decimals are a pointer with a count, so the string is built by length, and a null
        // pointer gives an empty one.
        const std::string shown =
            read ? std::string(value.decimals ? value.decimals : "", value.decimal_count) : "";
        // The order of the tests matters: std::stoi throws on text without digits, and it is
        // reached only after a successful read whose decimal count matches. It also turns "07"
        // into 7 for the comparison.
        const bool right = read && value.day == day && value.second_of_day == second &&
                           value.decimal_count == decimals &&
                           (decimals == 0 || std::stoi(shown) == hundredths);
        EXPECT_TRUE(right) << "width " << width << "." << decimals << " field \"" << field
                           << "\": " << error;
        failures += !right;
      }
    }
  }
  EXPECT_GT(widths, 0);
}

TEST(TextReader, ValueTexts) {
  struct Case {
    int64_t day;
    bool has_time;
    int32_t second;
    const char* decimals;
    cli::value_form form;
    const char* text;
  };
  // For -0.75, day -1 and second 86399 make -1 whole second, and the .25 is added to it, so the
  // sign and the fraction both change. Second 86400 is allowed and becomes midnight of the next
  // day in the iso form.
  const Case cases[] = {
      {16135, false, 0, "", cli::value_form::days, "16135"},
      {16135, false, 0, "", cli::value_form::seconds, "1394064000"},
      {16135, true, 37230, "25", cli::value_form::seconds, "1394101230.25"},
      {-1, true, 86399, "25", cli::value_form::seconds, "-0.75"},
      {-1, true, 86399, "00", cli::value_form::seconds, "-1.00"},
      {-2, true, 0, "", cli::value_form::seconds, "-172800"},
      {16135, true, 37230, "25", cli::value_form::iso, "2004-03-05T10:20:30.25"},
      {16135, true, 86400, "", cli::value_form::iso, "2004-03-06T00:00:00"},
      {-138054, false, 0, "", cli::value_form::iso, "1582-01-08"},
  };
  for (const Case& c : cases) {
    read_value value;
    value.day = c.day;
    value.has_time = c.has_time;
    value.second_of_day = c.second;
    value.decimals = c.decimals;
    value.decimal_count = static_cast<int>(strlen(c.decimals));
    char out[64];
    // The call's result is the length of the text in out, so the comparison does not depend on a
    // terminator.
    EXPECT_EQ(std::string(out, cli::value_text(value, c.form, out)), c.text);
  }
}

// Texts that cannot be read, each with its message.
TEST(TextReader, BadTextsAreRefusedWithWhatIsWrong) {
  test::Session session;
  struct Case {
    int format;
    int width;
    const char* text;
    const char* message;
  };
  // Positions in the messages count bytes from 1: the x in "05Mrt2004x" is byte 10. Quoted text
  // stops after 12 bytes with "...", and bytes outside ASCII appear as \x escapes, so a two-byte
  // letter shows as two.
  const Case cases[] = {
      {format_afrdfde, 9, "32Mrt2004", "day 32: 2004-03 has 31 days"},
      {format_afrdfde, 9, "29Feb2003", "29 February 2003: 2003 is not a leap year"},
      {format_afrdfwkx, 27, "Saterdag 5 Maart 2004",
       "the weekday \"Saterdag\" does not agree with the date 2004-03-05, a \"Vrydag\""},
      {format_afrdfwkx, 27, "Vrydog 5 Maart 2004",
       "expected a weekday word at byte 1, found \"Vrydog 5 Maa...\""},
      {format_afrdfwkx, 27, "Vrydag 5 Maa",
       "the text ends inside a word: \"Maa\" at byte 10 is the start of \"Maart\""},
      {format_afrdfwdx, 17, "5 Maart 20040",
       "the year at byte 9 has more than four digits (the layouts show years up to 9999)"},
      {format_afrdfde, 9, "05Mrt2004x", "expected the end of the text at byte 10, found \"x\""},
      {format_afrdfde, 9, "   ", "the text is empty"},
      {format_afrdfde, 9, "05Mrt2004\xc3\xa9",
       "expected the end of the text at byte 10, found \"\\xc3\\xa9\""},
      {format_afrdfde, 9, "05M\xe9t2004",
       "expected a short month word at byte 3, found \"M\\xe9t2004\""},
      {format_afrdfde, 9, "01Jan****", "the year is not shown (****: a year above 9999)"},
      {format_afrdfde, 9, "01Jan1582",
       "the date 1582-01-01 lies outside the day range, 1582-01-08 to 20000-12-26"},
      {format_afrdfdd, 10, "05/13/2004", "month 13 is not 1 to 12"},
      {format_afrdfdd, 10, "05-03-2004", "expected \"/\" at byte 3, found \"-03-2004\""},
      {format_afrdfdt, 19, "05Mrt2004:10:61:30", "the time 10:61:30 is not a time of day"},
      {format_afrdfde, 9, "*********",
       "the field shows asterisks: the value was outside the day range"},
  };
  for (const Case& c : cases) {
    const auto reader = reader_for(session, c.format, c.width, 0);
    read_value value;
    std::string error;
    EXPECT_FALSE(reader->read(c.text, &value, &error)) << c.text;
    // The whole message is compared, so any change to the reader's wording has to be made in the
    // table as well.
    EXPECT_EQ(error, c.message) << c.text;
  }
}

// Without a width every layout of the format is read; a layout that leaves
// out the year is named, and a text two layouts read differently is refused.
TEST(TextReader, AnyLayoutOfTheFormat) {
  test::Session session;
  const language_area* area = session.area();
  TextReader reader(cli::area_words(area, false), session.host().context()->lower_case_table,
                    cli::posix_window_start);
  // Each call adds to the layouts already there, so one reader takes the texts of all eight
  // widths.
  for (int width = 5; width <= 12; ++width) reader.add_layouts(routine_day_month_year, width, 0);
  read_value value;
  std::string error;
  // Blanks on either side, letter case and a two-digit year make no difference; 04 falls in the
  // window as 2004, so all three give day 16135.
  for (const char* text : {"05Mrt2004", "  05mrt04", "05MRT2004  "}) {
    EXPECT_TRUE(reader.read(text, &value, &error)) << text << ": " << error;
    EXPECT_EQ(value.day, 16135) << text;
  }
  EXPECT_FALSE(reader.read("05Mrt", &value, &error));
  EXPECT_EQ(error, "the layout (day, short month) does not show the year");
  // A lone period is a successful read of a missing value, so a caller has to look at missing
  // before it uses the day.
  EXPECT_TRUE(reader.read(".", &value, &error));
  EXPECT_TRUE(value.missing);

  // Two months of one short word: the text names either.
  host::Catalog catalog = test::shipped_catalog();
  // With January and February both "Jan", a single layout gives two dates for "05Jan2004", which
  // is why the message names the same layout twice.
  catalog.set(word_message(preferred_language, 2),
              "Jan Jan Mrt Apr Mei Jun Jul Aug Sep Okt Nov Des");
  test::Session twins(catalog);
  const auto twin_reader = reader_for(twins, format_afrdfde, 9, 0);
  EXPECT_FALSE(twin_reader->read("05Jan2004", &value, &error));
  EXPECT_EQ(error,
            "the text reads as 2004-01-05 by the layout (day, short month, year) and as "
            "2004-02-05 by the layout (day, short month, year)");
}

// Dates in the C library's own Afrikaans, where the locale is installed.
TEST(TextReader, DatesOfTheAfrikaansLocale) {
#if defined(_WIN32)
  GTEST_SKIP() << "the af_ZA locale is a C library locale of Linux";
#else
  locale_t locale = newlocale(LC_ALL_MASK, "af_ZA.UTF-8", static_cast<locale_t>(0));
  if (!locale) GTEST_SKIP() << "the af_ZA.UTF-8 locale is not installed";
  test::Session session;
  struct Case {
    const char* pattern;
    int format;
  };
  // The %-d form drops the leading zero of the day, so AFRDFWDX layouts are tried with both "05"
  // and "5".
  const Case cases[] = {{"%A %-d %B %Y", format_afrdfwkx},
                        {"%d %B %Y", format_afrdfwdx},
                        {"%-d %B %Y", format_afrdfwdx}};
  for (const Case& c : cases) {
    const auto reader = reader_for(session, c.format, 40, 0);
    // A step of 2999 days leaves 3 modulo 7, so successive samples go through all seven weekdays.
    for (int64_t day = first_day; day <= last_four_digit_day; day += 2999) {
      const host::calendar_date date = host::civil_from_days(day);
      struct tm t {};
      t.tm_year = static_cast<int>(date.year - 1900);
      t.tm_mon = date.month - 1;
      t.tm_mday = date.day;
      // Day 0 was a Friday: -3 % 7 is -3, and adding 7 and 1 gives 5. The added 7 keeps the result
      // from going negative before 1960. A wrong weekday would make the reader refuse the %A text
      // for disagreeing with its date.
      t.tm_wday = static_cast<int>(((day - 3) % 7 + 7 + 1) % 7);  // Sunday 0
      char text[128];
      const size_t length = strftime_l(text, sizeof text, c.pattern, &t, locale);
      read_value value;
      std::string error;
      ASSERT_TRUE(reader->read(std::string_view(text, length), &value, &error))
          << text << ": " << error;
      EXPECT_EQ(value.day, day) << text;
    }
  }
  freelocale(locale);
#endif
}

}  // namespace
}  // namespace kvzdt
