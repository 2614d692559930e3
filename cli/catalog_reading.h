// A language's catalog messages read the way the module's loader reads them:
// the numbers of a width record, and the 45 words of the five word messages.
// The catalog check works on what the module will see, not on what the text
// seems to say.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "contract/language_area.h"

namespace kvzdt::cli {

// Numbers the loader reads from width record i: eight, and the break numbers
// after them for the records that carry them.
int numbers_in_record(int record);

struct RecordReading {
  std::vector<int64_t> written;     // the digit runs before the reading stops, as written
  std::vector<int16_t> numbers;     // what the loader keeps: 16-bit, 0 where nothing was read
  size_t stop = std::string::npos;  // offset of the first byte neither blank nor digit
};

RecordReading read_record(std::string_view text, int count);

// The word buffer's limits as sizes: each word message one to four takes a
// zero byte and its text.
inline constexpr size_t word_buffer_bytes = word_buffer_size;
inline constexpr size_t word_text_bytes = word_text_limit;
inline constexpr size_t longest_word_bytes = longest_word_length;
inline constexpr int words_needed = word_count;

struct LoadedWords {
  std::vector<std::string> words;  // words 0 to 44 as the word table gives them
  std::vector<int> message_of;     // word message (1 to 5) that word k lies in; 0: none
  std::vector<size_t> length_of;   // each word's length before it is stored in a byte
  int words_in_text = 0;           // words the messages themselves make
  bool all_copied = true;          // every message fitted into the buffer
  std::vector<bool> copied;        // copied[m - 1]: word message m fitted into the buffer
};

// messages[0] to messages[4]: the texts of word messages one to five.
LoadedWords load_words(const std::vector<std::string>& messages);

// What word k holds, e.g. "short month 3" or "the date separator".
std::string word_role(int word);

}  // namespace kvzdt::cli
