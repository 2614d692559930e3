// The language area as the loaded module fills it from the catalog: which
// language it loads, the width record numbers and what a failed load leaves
// (the word messages: language_words_test.cpp). Requests go through
// module_dispatch; the area is read through the host's task blocks.
#include "tests/support/language_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "contract/host_interface.h"
#include "contract/language_area.h"
#include "tests/support/session.h"

namespace kvzdt::test {
namespace {

const std::vector<std::string> kAfrikaansWords = {
    "Januarie", "Februarie", "Maart",    "April",     "Mei",      "Junie",    "Julie",
    "Augustus", "September", "Oktober",  "November",  "Desember",  //
    "Jan",      "Feb",       "Mrt",      "Apr",       "Mei",      "Jun",      "Jul",
    "Aug",      "Sep",       "Okt",      "Nov",       "Des",                             //
    "Maandag",  "Dinsdag",   "Woensdag", "Donderdag", "Vrydag",   "Saterdag", "Sondag",  //
    "Ma",       "Di",        "Wo",       "Do",        "Vr",       "Sa",       "So",      //
    " ",        " ",         " ",        " ",         " ",        " ",        "/"};

TEST_F(LanguageLoader, ShippedCatalogFillsTheAreaWithLanguage11) {
  start(test::shipped_catalog());
  const language_area* area = request();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->loaded_language, 11);
  EXPECT_EQ(fetches(), 17);
  for (int k = 0; k < word_count; ++k) EXPECT_EQ(word(area, k), kAfrikaansWords[k]) << "word " << k;
  expect_words_inside_buffer(area);
  EXPECT_EQ(record(area, 0), (std::vector<int16_t>{0, 2, 0, 10, 0, 10, 0, 0}));
  EXPECT_EQ(record(area, 7), (std::vector<int16_t>{7, 7, 0, 40, 21, 19, 0, 0}));
  EXPECT_EQ(std::vector<int16_t>(area->wdx_breaks, area->wdx_breaks + 5),
            (std::vector<int16_t>{0, 3, 9, 11, 17}));
  EXPECT_EQ(std::vector<int16_t>(area->wkx_breaks, area->wkx_breaks + 7),
            (std::vector<int16_t>{0, 2, 9, 12, 14, 21, 27}));

  // Loaded: a later request fetches nothing and changes nothing.
  const std::vector<uint8_t> before = snapshot(area);
  host().reset_service_counts();
  request();
  EXPECT_EQ(fetches(), 0);
  EXPECT_EQ(snapshot(area), before);
}

TEST_F(LanguageLoader, HighestLanguageBelow11LoadsLanguage0Directly) {
  start(test::shipped_catalog());
  host().set_highest_language(10);
  const language_area* area = request();
  EXPECT_EQ(area->loaded_language, 0);
  EXPECT_EQ(fetches(), 17);  // language 11 is never asked for
  EXPECT_EQ(word(area, 0), "January");
  EXPECT_EQ(word(area, 24), "Monday");
  host().reset_service_counts();
  request();
  EXPECT_EQ(fetches(), 0);

  // Once the host has language 11, the next request loads it afresh.
  host().set_highest_language(11);
  request();
  EXPECT_EQ(area->loaded_language, 11);
  EXPECT_EQ(fetches(), 17);
  EXPECT_EQ(word(area, 0), "Januarie");
}

TEST_F(LanguageLoader, NoLanguageSettingsRecordLoadsLanguage0) {
  start(test::shipped_catalog());
  host().remove_language_settings();
  const language_area* area = request();
  EXPECT_EQ(area->loaded_language, 0);
  EXPECT_EQ(fetches(), 17);
  EXPECT_EQ(word(area, 0), "January");
}

TEST_F(LanguageLoader, LanguageSettingsFoundFurtherAlongTheWalk) {
  start(test::shipped_catalog());
  host().set_settings_node(3);
  EXPECT_EQ(request()->loaded_language, 11);
  host().set_highest_language(0);
  host().set_settings_node(2);
  EXPECT_EQ(request()->loaded_language, 0);
}

TEST_F(LanguageLoader, Language11WithoutItsFirstMessageFallsBackAtOnce) {
  host::Catalog catalog = test::shipped_catalog();
  catalog.erase(226);
  start(catalog);
  const language_area* area = request();
  EXPECT_EQ(area->loaded_language, 0);
  EXPECT_EQ(fetches(), 1 + 17);
  EXPECT_EQ(word(area, 0), "January");

  // The failed first fetch leaves a loaded area untouched, and the fallback to
  // the language it holds fetches nothing more.
  const std::vector<uint8_t> before = snapshot(area);
  host().reset_service_counts();
  request();
  EXPECT_EQ(fetches(), 1);
  EXPECT_EQ(snapshot(area), before);
}

// Language 11's records differ from language 0's, and its fifth word message
// is missing: the load fails after it wrote the records and the words.
host::Catalog catalog_failing_part_way() {
  host::Catalog catalog = test::shipped_catalog();
  for (int i = 0; i < 12; ++i) catalog.set(record_message(11, i), "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9");
  catalog.set(word_message(11, 1), "Een Twee Drie");
  catalog.erase(word_message(11, 5));
  return catalog;
}

TEST_F(LanguageLoader, FailedLoadPartWayReloadsTheFallbackLanguage) {
  start(catalog_failing_part_way());
  host().set_highest_language(10);
  const language_area* area = request();
  ASSERT_EQ(area->loaded_language, 0);
  const std::vector<uint8_t> language0 = snapshot(area);

  // Language 11 overwrites records and words, then fails; the area no longer
  // holds language 0, so language 0 is loaded again in full.
  host().set_highest_language(11);
  host().reset_service_counts();
  request();
  EXPECT_EQ(fetches(), 17 + 17);
  EXPECT_EQ(area->loaded_language, 0);
  EXPECT_EQ(snapshot(area), language0);
}

TEST_F(LanguageLoader, FailedLoadPartWayMarksTheAreaAsHoldingNoLanguage) {
  host::Catalog catalog = catalog_failing_part_way();
  catalog.erase(word_message(0, 5));
  start(catalog);
  const language_area* area = request();
  EXPECT_EQ(area->loaded_language, -1);
  EXPECT_EQ(record(area, 0), (std::vector<int16_t>{0, 2, 0, 10, 0, 10, 0, 0}));  // language 0's
  expect_words_inside_buffer(area);

  // Nothing is marked loaded, so each request tries again.
  host().reset_service_counts();
  request();
  EXPECT_EQ(fetches(), 17 + 17);
}

struct RecordTextCase {
  const char* text;
  std::vector<int16_t> numbers;
};

TEST_F(LanguageLoader, WidthRecordNumberReading) {
  const RecordTextCase cases[] = {
      {"1 5 0 12 0 9 0 0", {1, 5, 0, 12, 0, 9, 0, 0}},
      {"  1 5  0 12 0 9 0 0", {1, 5, 0, 12, 0, 9, 0, 0}},  // extra blanks change nothing
      {"1 5 0 12 0 9 0 0   ", {1, 5, 0, 12, 0, 9, 0, 0}},
      {"1 5x 0 12 0 9 0 0", {1, 5, 0, 0, 0, 0, 0, 0}},  // a letter ends the reading
      {"1 5 x0 12 0 9 0 0", {1, 5, 0, 0, 0, 0, 0, 0}},
      {"1\t5 0 12", {1, 0, 0, 0, 0, 0, 0, 0}},  // only 0x20 is a blank
      {"1 5", {1, 5, 0, 0, 0, 0, 0, 0}},        // missing numbers count as 0
      {"", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"1 2 3 4 5 6 7 8 9", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"007 32767 32768 65535 65536 70000 99999 655361",  // kept in 16 bits
       {7, 32767, -32768, -1, 0, 4464, -31073, 1}},
  };
  for (const RecordTextCase& c : cases) {
    host::Catalog catalog = test::shipped_catalog();
    catalog.set(record_message(11, 1), c.text);
    start(catalog);
    const language_area* area = request();
    EXPECT_EQ(area->loaded_language, 11) << c.text;
    EXPECT_EQ(record(area, 1), c.numbers) << '"' << c.text << '"';
  }
}

TEST_F(LanguageLoader, BreakNumbersFollowRecords3And4) {
  host::Catalog catalog = test::shipped_catalog();
  catalog.set(record_message(0, 3), "3 3 0 40 0 17 0 0 1 2 3 4 5 6");
  catalog.set(record_message(0, 4), "4 2 0 40 0 27 0 0 11 12 13 14 15 16 17 18");
  catalog.set(record_message(11, 3), "3 3 0 40 0 17 0 0");  // no breaks
  catalog.set(record_message(11, 4), "4 2 0 40 0 27 0 0 21 x 23");
  start(catalog);
  host().set_highest_language(10);
  const language_area* area = request();
  EXPECT_EQ(std::vector<int16_t>(area->wdx_breaks, area->wdx_breaks + 5),
            (std::vector<int16_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(std::vector<int16_t>(area->wkx_breaks, area->wkx_breaks + 7),
            (std::vector<int16_t>{11, 12, 13, 14, 15, 16, 17}));

  // A later load sets every break number afresh.
  host().set_highest_language(11);
  request();
  EXPECT_EQ(std::vector<int16_t>(area->wdx_breaks, area->wdx_breaks + 5),
            (std::vector<int16_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<int16_t>(area->wkx_breaks, area->wkx_breaks + 7),
            (std::vector<int16_t>{21, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LanguageLoader, DoubleWidthDoublesMaximumAndDefaultOfRecords1To11) {
  host::Catalog catalog = test::shipped_catalog();
  catalog.set(record_message(11, 9), "0 1 2 3 4 5 6 7");
  catalog.set(record_message(11, 11), "0 0 0 20000 0 40000 0 0");  // doubled in 16 bits
  start(catalog);
  host().set_double_width(true);
  const language_area* area = request();
  EXPECT_EQ(record(area, 0), (std::vector<int16_t>{0, 2, 0, 10, 0, 10, 0, 0}));
  EXPECT_EQ(record(area, 1), (std::vector<int16_t>{1, 5, 0, 24, 0, 18, 0, 0}));
  EXPECT_EQ(record(area, 3), (std::vector<int16_t>{3, 3, 0, 80, 0, 34, 0, 0}));
  EXPECT_EQ(record(area, 7), (std::vector<int16_t>{7, 7, 0, 80, 21, 38, 0, 0}));
  EXPECT_EQ(record(area, 9), (std::vector<int16_t>{0, 1, 2, 6, 4, 10, 6, 7}));
  EXPECT_EQ(record(area, 11), (std::vector<int16_t>{0, 0, 0, -25536, 0, 14464, 0, 0}));
  EXPECT_EQ(std::vector<int16_t>(area->wdx_breaks, area->wdx_breaks + 5),
            (std::vector<int16_t>{0, 3, 9, 11, 17}));
  EXPECT_EQ(std::vector<int16_t>(area->wkx_breaks, area->wkx_breaks + 7),
            (std::vector<int16_t>{0, 2, 9, 12, 14, 21, 27}));
}

TEST_F(LanguageLoader, AbsentDoubleWidthBlockMeansNotSet) {
  start(test::shipped_catalog());
  host().set_double_width(true);
  host().remove_double_width_block();
  EXPECT_EQ(record(request(), 1), (std::vector<int16_t>{1, 5, 0, 12, 0, 9, 0, 0}));
}

}  // namespace
}  // namespace kvzdt::test
