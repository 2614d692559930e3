// The module against what a careless catalog can do to it: words at and past
// every length limit, numbers past 16 bits, routine indices outside the table,
// no language at all.
//
// Every rendering goes through the routines the host obtained, with guard
// bytes around the field; after every load, every word must lie inside the
// word buffer.
#include <gtest/gtest.h>
#include <stdint.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "formats/layout_tables.h"
#include "host/field_probe.h"
#include "contract/host_interface.h"
#include "contract/language_area.h"
#include "tests/support/routine_checks.h"
#include "tests/support/session.h"

namespace kvzdt::test {
namespace {

constexpr double seconds_10_20_30 = 37230.0;

std::string repeat(char byte, size_t count) {
  return std::string(count, byte);
}

int32_t words_of(int32_t word) {
  return word_message(preferred_language, word);
}
int32_t record_of(int32_t record) {
  return record_message(preferred_language, record);
}

// Every routine, every month (and so every weekday), at widths around every
// length a hostile word can give: nothing may leave its field, the status is
// that of a day of the range, and the area is not changed.
void expect_every_routine_safe(Session& session) {
  expect_words_inside_buffer(session.area());
  std::vector<uint8_t> before(sizeof(language_area));
  std::memcpy(before.data(), session.area(), before.size());
  const int32_t widths[] = {-1, 0, 1, 2, 5, 10, 19, 27, 40, 64, 79, 80, 81, 100, 200, 270, 300};
  for (int32_t r = 0; r < routine_count; ++r) {
    for (int32_t month = 1; month <= 12; ++month) {
      const double day = day_of(2004, month, month + 10);
      const double value = r == format_afrdfdt ? day * 86400.0 + seconds_10_20_30 : day;
      for (int32_t width : widths) {
        const int32_t decimals = r == format_afrdfdt ? month % 4 : 0;
        EXPECT_EQ(render_routine(session, r, value, width, decimals).status, status_ok)
            << "routine " << r << " month " << month << " width " << width;
      }
    }
  }
  EXPECT_EQ(std::memcmp(before.data(), session.area(), before.size()), 0)
      << "a routine wrote into the language area";
}

// --- Long words -----------------------------------------------------------------------

struct LongWordCase {
  const char* name;
  host::Catalog catalog;
  int32_t routine;
  double value;
  int32_t width;
  int32_t decimals;
  std::string field;
};

std::vector<LongWordCase> long_word_cases() {
  const double day = march_5_2004;
  const double datetime = day * 86400.0 + seconds_10_20_30;
  const std::string months_with_march =
      "Januarie Februarie " + repeat('M', longest_word_length) +
      " April Mei Junie Julie Augustus September Oktober November Desember";
  const host::Catalog march_255 = shipped_with({{words_of(1), months_with_march}});
  // A run of 300 bytes is a word of 255: the words after it keep their places.
  const host::Catalog march_300 = shipped_with(
      {{words_of(1), "Januarie Februarie " + repeat('M', 300) +
                         " April Mei Junie Julie Augustus September Oktober November Desember"}});
  // AFRDFDT with short months longer than the 65 bytes its layouts were made
  // for: every rule still holds, in a composed text of up to 270 bytes.
  const std::string w100 = "M" + repeat('r', 99);
  const std::string w255 = "M" + repeat('r', longest_word_length - 1);
  const host::Catalog short_100 =
      shipped_with({{words_of(2), "Jan Feb " + w100 + " Apr Mei Jun Jul Aug Sep Okt Nov Des"}});
  const host::Catalog short_255 =
      shipped_with({{words_of(2), "Jan Feb " + w255 + " Apr Mei Jun Jul Aug Sep Okt Nov Des"}});
  const std::string date4_100 = "05" + w100 + "04";
  const std::string date6_100 = "05" + w100 + "2004";
  const std::string date4_255 = "05" + w255 + "04";
  const std::string date6_255 = "05" + w255 + "2004";
  return {
      {"month word of 255 bytes, whole", march_255, format_afrdfmn, day, longest_word_length, 0,
       repeat('M', longest_word_length)},
      {"month word of 255 bytes, right-aligned", march_255, format_afrdfmn, day, 260, 0,
       "     " + repeat('M', longest_word_length)},
      {"month word of 255 bytes, cut", march_255, format_afrdfmn, day, 3, 0, "MMM"},
      {"run of 300 bytes: a word of 255", march_300, format_afrdfmn, day, 256, 0,
       " " + repeat('M', longest_word_length)},
      {"run of 300 bytes: the next word in its place", march_300, format_afrdfmn,
       day_of(2004, 4, 1), 5, 0, "April"},
      {"AFRDFDT, L 100, below L + 4: the left of DATE4", short_100, format_afrdfdt, datetime, 103,
       0, date4_100.substr(0, 103)},
      {"AFRDFDT, L 100, L + 4", short_100, format_afrdfdt, datetime, 104, 0, date4_100},
      {"AFRDFDT, L 100, L + 5", short_100, format_afrdfdt, datetime, 105, 0, " " + date4_100},
      {"AFRDFDT, L 100, L + 6", short_100, format_afrdfdt, datetime, 106, 0, date6_100},
      {"AFRDFDT, L 100, L + 7: hours", short_100, format_afrdfdt, datetime, 107, 0,
       date4_100 + ":10"},
      {"AFRDFDT, L 100, L + 10: hours, minutes", short_100, format_afrdfdt, datetime, 110, 0,
       date4_100 + ":10:20"},
      {"AFRDFDT, L 100, L + 13: the time", short_100, format_afrdfdt, datetime, 113, 0,
       date4_100 + ":10:20:30"},
      {"AFRDFDT, L 100, L + 16: DATE6 and the time", short_100, format_afrdfdt, datetime, 116, 0,
       " " + date6_100 + ":10:20:30"},
      {"AFRDFDT, L 100, decimals past the 80-byte cap", short_100, format_afrdfdt, datetime, 118, 2,
       "   " + date6_100 + ":10:20:30"},
      {"AFRDFDT, L 255, L + 7", short_255, format_afrdfdt, datetime, 262, 0, date4_255 + ":10"},
      {"AFRDFDT, L 255, L + 16: 270 bytes", short_255, format_afrdfdt, datetime, 271, 0,
       " " + date6_255 + ":10:20:30"},
      {"AFRDFDT, L 255, wide, decimals", short_255, format_afrdfdt, datetime, 300, 3,
       repeat(' ', 30) + date6_255 + ":10:20:30"},
      {"AFRDFDE, L 255, d 6", short_255, format_afrdfde, day, 261, 0, date6_255},
      {"AFRDFMY, L 255, the four-digit year", short_255, format_afrdfmy, day, 259, 0,
       w255 + "2004"},
      {"AFRDFMY, L 255, narrower than the word", short_255, format_afrdfmy, day, 10, 0,
       w255.substr(0, 10)},
  };
}

TEST(HostileCatalog, LongWordsRenderWholeCutOrPlacedAndNothingPastTheField) {
  for (const LongWordCase& c : long_word_cases()) {
    SCOPED_TRACE(c.name);
    Session session(c.catalog);
    expect_words_inside_buffer(session.area());
    host::RenderedField result = render_routine(session, c.routine, c.value, c.width, c.decimals);
    EXPECT_EQ(result.status, status_ok);
    EXPECT_EQ(result.field, c.field);
  }
}

// Words that make a layout text longer than the 80-byte work area of AFRDFWDX
// and AFRDFWKX: the text is the first 80 bytes of what the layout gives, then
// placed as usual.
TEST(HostileCatalog, TextsOverTheWorkAreaStopAt80Bytes) {
  const std::string friday = repeat('V', 50);
  const std::string march = repeat('M', work_area_size);
  Session session(shipped_with({
      {words_of(1), "Januarie Februarie " + march +
                        " April Mei Junie Julie Augustus September Oktober November Desember"},
      {words_of(3), "Maandag Dinsdag Woensdag Donderdag " + friday + " Saterdag Sondag"},
  }));
  const std::string wkx_layout_6 = friday + " 5 " + repeat('M', 27);  // 80 of 98 bytes
  const std::string wdx_layout_4 = "5 " + repeat('M', 78);            // 80 of 87 bytes
  struct Case {
    int32_t routine;
    int32_t width;
    std::string field;
  };
  const Case cases[] = {
      {format_afrdfwkx, 100, repeat(' ', 20) + wkx_layout_6},
      {format_afrdfwkx, work_area_size, wkx_layout_6},
      {format_afrdfwkx, 60, wkx_layout_6.substr(0, 60)},
      {format_afrdfwdx, 90, repeat(' ', 10) + wdx_layout_4},
      {format_afrdfwdx, 17, wdx_layout_4.substr(0, 17)},
      {format_afrdfwdx, 10, repeat('M', 10)},  // layout 2: the full month alone, 80 bytes
  };
  for (const Case& c : cases) {
    host::RenderedField result = render_routine(session, c.routine, march_5_2004, c.width);
    EXPECT_EQ(result.field, c.field) << "routine " << c.routine << " width " << c.width;
  }
  expect_every_routine_safe(session);

  // A joining word that pushes the year across the 80th byte keeps the
  // digits that fall inside it.
  Session joined(shipped_with({{words_of(5), "! ! ! ! !" + repeat('j', 70) + "! !/"}}));
  EXPECT_EQ(render_routine(joined, format_afrdfwdx, march_5_2004, work_area_size).field,
            "5" + repeat('j', 70) + "Maart 200");
}

// --- The word buffer's limits ------------------------------------------------------------

struct BufferCase {
  const char* name;
  host::Catalog catalog;
};

// Word messages that do not fit the 500-byte buffer, runs that fill it to its
// last byte, words pushed out of their places: whatever the words become,
// each lies inside the buffer and every routine renders inside its field.
TEST(HostileCatalog, WordMessagesAtAndPastTheBufferRenderSafely) {
  const BufferCase cases[] = {
      {"months of 255 and 256 bytes: the weekdays no longer fit",
       shipped_with({{words_of(1), repeat('J', 256) + " Februarie Maart April Mei Junie Julie "
                                                      "Augustus September Oktober November "
                                                      "Desember"},
                     {words_of(2),
                      "Jan FEB M" + repeat('R', 69) + " Apr Mei Jun Jul Aug Sep Okt Nov Des"}})},
      {"a first message of 499 bytes", shipped_with({{words_of(1), repeat('x', 499)}})},
      {"a fifth message that does not fit", shipped_with({{words_of(5), "!" + repeat('y', 480)}})},
      {"few words that fill the buffer to its last byte",
       shipped_with({{words_of(1), repeat('a', 200)},
                     {words_of(2), repeat('b', 150)},
                     {words_of(3), "c"},
                     {words_of(4), "d"},
                     {words_of(5), "!" + repeat('e', 141)}})},
      {"blanks only", shipped_with({{words_of(1), repeat(' ', 200)},
                                    {words_of(2), repeat(' ', 200)},
                                    {words_of(5), repeat('!', 90)}})},
      {"every byte value",
       [] {
         std::string all;
         for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
         return shipped_with({{words_of(1), all}, {words_of(5), all}});
       }()},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session session(c.catalog);
    expect_every_routine_safe(session);
  }
}

// A fifth word message that does not fit leaves words 38 to 44 empty: the
// joining texts vanish and the separator, taken from an empty word, is a blank.
TEST(HostileCatalog, AFifthMessageThatDoesNotFitLeavesEmptyJoiningWords) {
  Session session(shipped_with({{words_of(5), "!" + repeat('y', 480)}}));
  EXPECT_EQ(render_routine(session, format_afrdfdd, march_5_2004, 10).field, "05 03 2004");
  EXPECT_EQ(render_routine(session, format_afrdfwkx, march_5_2004, 27).field,
            repeat(' ', 11) + "Vrydag5Maart2004");
}

// --- Numbers and routine indices ---------------------------------------------------------

// Break numbers past 32767 wrap to negative 16-bit numbers and are compared
// as such: layout 1 then holds every width below 9, layout 2 none, layout 3
// the widths 9 to 13.
TEST(HostileCatalog, WrappedBreakNumbersChooseLayoutsBySignedComparison) {
  Session session(shipped_with({{record_of(3), "3 3 0 40 0 17 0 0 0 40000 9 99999 14"}}));
  ASSERT_EQ(session.area()->wdx_breaks[1], -25536);
  ASSERT_EQ(session.area()->wdx_breaks[3], -31073);
  struct Case {
    int32_t width;
    const char* field;
  };
  const Case cases[] = {
      {0, ""},          {5, "  Mrt"},          {8, "     Mrt"},
      {9, "5 Mrt 200"}, {13, "   5 Mrt 2004"}, {14, "  5 Maart 2004"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(render_routine(session, format_afrdfwdx, march_5_2004, c.width).field, c.field)
        << "width " << c.width;
}

// Routine indices outside 0 to 9 (12, or 40000, which wraps to -25536) give
// each format its own routine; AFRDFDT never renders its date part through
// itself, so a record 1 that names routine 7 or 12 makes routine 1 do it.
TEST(HostileCatalog, RoutineIndicesOutsideTheTableGiveEachFormatItsOwnRoutine) {
  const double datetime = march_5_2004 * 86400.0 + seconds_10_20_30;
  const int32_t widths[] = {7, 9, 19, 22, 40};
  std::vector<std::string> shipped_fields;
  {
    Session shipped;  // one host is active at a time: this one before the others
    for (int32_t width : widths)
      shipped_fields.push_back(render_routine(shipped, format_afrdfdt, datetime, width, 2).field);
  }
  for (const char* index : {"12", "40000", "7"}) {
    SCOPED_TRACE(index);
    std::vector<std::pair<int32_t, std::string>> records;
    for (int32_t format = 0; format < format_count; ++format) {
      const std::string text = shipped_catalog().find(record_of(format))->text;
      const bool replace = std::string(index) != "7" || format == format_afrdfde;
      if (replace) records.push_back({record_of(format), index + text.substr(text.find(' '))});
    }
    Session session(shipped_with(records));
    for (int32_t format = 0; format < format_count; ++format) {
      const bool named_7 = std::string(index) == "7" && format == format_afrdfde;
      EXPECT_EQ(session.routine_of(format), session.routine_at(named_7 ? format_afrdfdt : format))
          << "format " << format;
    }
    for (size_t w = 0; w < std::size(widths); ++w) {
      EXPECT_EQ(render_routine(session, format_afrdfdt, datetime, widths[w], 2).field,
                shipped_fields[w])
          << "width " << widths[w];
    }
    expect_every_routine_safe(session);
  }
}

// --- No language at all ----------------------------------------------------------------

// Neither language can be loaded: every word is null and every record number
// 0, so every format is handed routine 0 and every break is 0. The routines
// that use words read them as empty; AFRDFDT renders its date part through
// routine 0, the one record 1 names.
TEST(HostileCatalog, NoLoadableLanguageRendersFromEmptyWords) {
  Session session{host::Catalog{}};
  ASSERT_NE(session.area(), nullptr);
  for (int32_t k = 0; k < word_table_size; ++k) ASSERT_EQ(session.area()->word_table[k], nullptr);
  for (int32_t format = 0; format < format_count; ++format)
    EXPECT_EQ(session.routine_of(format), session.routine_at(0)) << "format " << format;

  const double datetime = march_5_2004 * 86400.0 + seconds_10_20_30;
  struct Case {
    int32_t routine;
    double value;
    int32_t width;
    const char* field;
  };
  const Case cases[] = {
      {format_afrdfwdx, march_5_2004, 10, "     52004"},
      {format_afrdfwkx, march_5_2004, 6, " 52004"},
      {format_afrdfwkx, march_5_2004, 3, "520"},
      {format_afrdfdt, datetime, 4, "0503"},
      {format_afrdfdt, datetime, 19, "    050304:10:20:30"},
      {format_afrdfdwn, march_5_2004, 3, "   "},
  };
  for (const Case& c : cases) {
    host::RenderedField result = render_routine(session, c.routine, c.value, c.width);
    EXPECT_EQ(result.status, status_ok);
    EXPECT_EQ(result.field, c.field) << "routine " << c.routine << " width " << c.width;
  }
  expect_every_routine_safe(session);
}

}  // namespace
}  // namespace kvzdt::test
