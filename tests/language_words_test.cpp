// The words of the language area as the loaded module fills them from the
// catalog's word messages: the word table, the messages that do not fit, and
// the fetch result of a missing message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/host_interface.h"
#include "contract/language_area.h"
#include "tests/support/language_loader.h"
#include "tests/support/session.h"

namespace kvzdt::test {
namespace {

struct WordCase {
  const char* name;
  int message;  // word message 1 to 5 of language 11
  std::string text;
  std::vector<std::pair<int, std::string>> words;  // word index, expected word
};

TEST_F(LanguageLoader, WordMessagesMakeTheWordTable) {
  const WordCase cases[] = {
      {"marked words keep their blanks; '!!' is an empty word",
       5,
       "!, !ab!",
       {{37, "So"}, {38, ", "}, {39, "ab"}, {40, ""}, {41, ""}, {44, ""}}},
      {"blanks inside a marked word stay", 5, "!a b!!c", {{38, "a b"}, {39, ""}, {40, "c"}}},
      {"a trailing blank adds an empty word and shifts the rest",
       1,
       "Januarie Februarie Maart April Mei Junie Julie Augustus September Oktober November "
       "Desember ",
       {{11, "Desember"},
        {12, ""},
        {13, "Jan"},
        {24, "Des"},
        {25, "Maandag"},
        {38, "So"},
        {39, " "},
        {44, " "}}},
      {"two blanks make an empty word",
       4,
       "Ma  Di Wo Do Vr Sa So",
       {{31, "Ma"}, {32, ""}, {33, "Di"}, {38, "So"}}},
      {"an empty word message still starts a word",
       2,
       "",
       {{11, "Desember"}, {12, ""}, {13, "Maandag"}}},
      {"a message that would leave no room for the next zero byte is not copied",
       1,
       std::string(499, 'x'),
       {{0, "Jan"}, {11, "Des"}, {12, "Maandag"}}},
      {"a word of more than 255 bytes: length 255, the next word after the whole run",
       1,
       std::string(300, 'x') + " Feb",
       {{0, std::string(longest_word_length, 'x')}, {1, "Feb"}, {2, "Jan"}}},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::Catalog catalog = test::shipped_catalog();
    catalog.set(word_message(11, c.message), c.text);
    start(catalog);
    const language_area* area = request();
    ASSERT_EQ(area->loaded_language, 11);
    for (const auto& [k, expected] : c.words) EXPECT_EQ(word(area, k), expected) << "word " << k;
    expect_words_inside_buffer(area);
  }
}

TEST_F(LanguageLoader, WordMessagesThatDoNotFitAreNotCopied) {
  // Message one takes 491 of the 500 bytes; message two would not leave room
  // for the next zero byte and is skipped; three, four and five still fit, and
  // the text then reaches the end of the buffer with words still to come.
  host::Catalog catalog = test::shipped_catalog();
  catalog.set(word_message(11, 1), std::string(490, 'x'));
  catalog.set(word_message(11, 2), "Jan Feb Mrt Apr Mei");
  catalog.set(word_message(11, 3), "Ma");
  catalog.set(word_message(11, 4), "Di");
  catalog.set(word_message(11, 5), "!/");
  start(catalog);
  const language_area* area = request();
  ASSERT_EQ(area->loaded_language, 11);
  EXPECT_EQ(word(area, 0), std::string(longest_word_length, 'x'));
  EXPECT_EQ(word(area, 1), "Ma");
  EXPECT_EQ(word(area, 2), "Di");
  EXPECT_EQ(word(area, 3), "/");
  EXPECT_EQ(word(area, 4), "");
  for (int k = 5; k < word_count; ++k) EXPECT_EQ(area->word_table[k], nullptr) << "word " << k;
  EXPECT_EQ(area->word_table[0], area->word_buffer);  // nothing written past the buffer
  EXPECT_EQ(record(area, 0), (std::vector<int16_t>{0, 2, 0, 10, 0, 10, 0, 0}));
  expect_words_inside_buffer(area);

  // A fifth message that would not fit is not copied either.
  catalog = test::shipped_catalog();
  for (int m = 1; m <= 4; ++m) catalog.set(word_message(11, m), "");
  catalog.set(word_message(11, 5), "!" + std::string(word_text_limit, 'y'));
  start(catalog);
  area = request();
  ASSERT_EQ(area->loaded_language, 11);
  for (int k = 0; k < word_count; ++k) EXPECT_EQ(word(area, k), "") << "word " << k;
  expect_words_inside_buffer(area);
}

TEST_F(LanguageLoader, FewerWordsThanAnEarlierLanguageLeaveEmptyWords) {
  // Language 0 fills all 45 words; language 11 supplies only the months. The
  // words past them are empty, not what language 0 left in the buffer.
  host::Catalog catalog = test::shipped_catalog();
  for (int m = 2; m <= 4; ++m) catalog.set(word_message(11, m), "");
  catalog.set(word_message(11, 5), "");
  start(catalog);
  host().set_highest_language(10);
  const language_area* area = request();
  ASSERT_EQ(word(area, 30), "Sunday");
  host().set_highest_language(11);
  request();
  ASSERT_EQ(area->loaded_language, 11);
  EXPECT_EQ(word(area, 11), "Desember");
  for (int k = 12; k < word_count; ++k) EXPECT_EQ(word(area, k), "") << "word " << k;
}

struct FetchResultCase {
  const char* name;
  int32_t erased;  // message of language 11
  int32_t result;  // what the host answers for it
  int16_t loaded;  // the language the area ends with
};

TEST_F(LanguageLoader, TheFetchResultOfAMissingMessage) {
  // A negative result fails the load wherever it comes; a positive one fails
  // records and message five, while word messages one to four take it as
  // success (an empty text).
  const FetchResultCase cases[] = {
      {"record", record_message(11, 5), 1, 0},
      {"word message two", word_message(11, 2), 1, 11},
      {"word message five", word_message(11, 5), 1, 0},
      {"record", record_message(11, 5), -1, 0},
      {"word message one", word_message(11, 1), -1, 0},
      {"word message four", word_message(11, 4), -1, 0},
  };
  for (const FetchResultCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " answered " + std::to_string(c.result));
    host::Catalog catalog = test::shipped_catalog();
    catalog.erase(c.erased);
    start(catalog);
    host().set_missing_message_result(c.result);
    const language_area* area = request();
    EXPECT_EQ(area->loaded_language, c.loaded);
    if (c.loaded == 0) {
      EXPECT_EQ(word(area, 0), "January");
    }
    expect_words_inside_buffer(area);
  }
}

}  // namespace
}  // namespace kvzdt::test
