/*
 * Reads message texts the way the module's loader does, and keeps beside the result what a checker
 * needs to explain it. read_record turns a record's text into 16-bit numbers and also keeps them
 * as written. load_words packs the word messages into one fixed buffer, cuts it at zero bytes and
 * notes which message each word came from. word_role names a word by its place in that table.
 */
#include "cli/catalog_reading.h"

#include "contract/format_facts.h"
#include "contract/language_area.h"

namespace kvzdt::cli {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int numbers_in_record(int record) {
  return record_number_count + break_count_of_record(record);
}

// Reads numbers separated by blanks until the text ends or another character appears. "12x" gives
// 12 and a stop at position 2. count must not be negative, as it becomes the size of numbers.
RecordReading read_record(std::string_view text, int count) {
  RecordReading reading;
  size_t pos = 0;
  while (true) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos == text.size()) break;
    if (!is_digit(text[pos])) {
      reading.stop = pos;
      break;
    }
    int64_t written = 0;
    uint16_t kept = 0;  // the loader's arithmetic: number * 10 + digit in 16 bits
    while (pos < text.size() && is_digit(text[pos])) {
      // Stops growing once past INT32_MAX, so a long run of digits cannot overflow 64 bits yet
      // still shows as too large.
      if (written <= INT32_MAX) written = written * 10 + (text[pos] - '0');
      // Wraps at 65536, so "65537" is kept as 1; the signed cast below then turns 40000 into
      // -25536.
      kept = static_cast<uint16_t>(kept * 10 + (text[pos] - '0'));
      ++pos;
    }
    reading.written.push_back(written);
    // Numbers beyond count are still listed in written, but not in numbers.
    if (static_cast<int>(reading.numbers.size()) < count) {
      reading.numbers.push_back(static_cast<int16_t>(kept));
    }
  }
  // Numbers the text does not supply become 0, so callers can index up to count.
  reading.numbers.resize(count, 0);
  return reading;
}

// messages must hold at least word_message_count texts. The buffer starts as zeros, so whatever
// the texts leave unused ends the last word.
LoadedWords load_words(const std::vector<std::string>& messages) {
  std::string buffer(word_buffer_bytes, '\0');
  LoadedWords loaded;
  struct Span {
    size_t start, end;
  };
  std::vector<Span> spans;  // where each message lies in the buffer
  size_t p = 0;
  for (int m = 0; m < word_message_count - 1; ++m) {  // the blank-separated messages
    const std::string& text = messages[m];
    // Room is needed for the zero byte before the text, the text and one byte after it. A message
    // that does not fit gets an empty span and leaves p alone, so a shorter one after it can still
    // be copied.
    if (p + text.size() + 2 > word_buffer_bytes) {
      loaded.all_copied = false;
      loaded.copied.push_back(false);
      spans.push_back({p, p});
      continue;
    }
    loaded.copied.push_back(true);
    buffer[p] = '\0';
    buffer.replace(p + 1, text.size(), text);
    spans.push_back({p, p + 1 + text.size()});
    p += 1 + text.size();
  }
  // Blanks become separators only below this point. The last message keeps its blanks as part of
  // its words and separates them with '!'.
  const size_t first_four_end = p;
  const std::string& fifth = messages[word_message_count - 1];
  if (p + fifth.size() + 1 > word_buffer_bytes) {
    loaded.all_copied = false;
    loaded.copied.push_back(false);
    spans.push_back({p, p});
  } else {
    loaded.copied.push_back(true);
    // No zero byte is put in front here: unless the text starts with '!', its first characters
    // continue the word before it.
    for (size_t i = 0; i < fifth.size(); ++i) buffer[p + i] = fifth[i] == '!' ? '\0' : fifth[i];
    spans.push_back({p, p + fifth.size()});
    p += fifth.size();
  }
  for (size_t i = 0; i < first_four_end; ++i) {
    if (buffer[i] == ' ') buffer[i] = '\0';
  }

  // The word table: each zero byte is the length byte of the word after it.
  size_t q = 0;
  // With "Jan Feb" at the start, q = 0 finds length 3 and moves to 4, the zero byte before "Feb".
  // Two separators in a row give an empty word.
  for (int k = 0; k < words_needed; ++k) {
    size_t length = 0;
    while (q + 1 + length < word_buffer_bytes && buffer[q + 1 + length] != '\0') ++length;
    int message = 0;
    for (size_t s = 0; s < spans.size(); ++s) {
      // Messages count from 1, and 0 means the word starts outside every text. Empty spans match
      // nothing.
      if (q >= spans[s].start && q < spans[s].end) message = static_cast<int>(s) + 1;
    }
    if (q < p) ++loaded.words_in_text;
    const size_t available = q + 1 < word_buffer_bytes ? word_buffer_bytes - q - 1 : 0;
    // substr throws when its start lies past the end, so the start is held at the buffer size,
    // which gives an empty word.
    loaded.words.push_back(buffer.substr(q + 1 < word_buffer_bytes ? q + 1 : word_buffer_bytes,
                                         length < available ? length : available));
    loaded.message_of.push_back(message);
    loaded.length_of.push_back(length);
    q += length + 1;
    // Keeps q on the last byte once the buffer is used up, so the remaining words come out empty.
    if (q >= word_buffer_bytes) q = word_buffer_bytes - 1;
  }
  // Words the messages make beyond the 45 the table holds.
  while (q < p) {
    ++loaded.words_in_text;
    size_t length = 0;
    while (q + 1 + length < p && buffer[q + 1 + length] != '\0') ++length;
    q += length + 1;
  }
  return loaded;
}

// word counts from 0, and each test relies on those above it: 11 is full month 12, 12 is short
// month 1, 24 is full weekday 1, and 38 to 43 pick a joining text.
std::string word_role(int word) {
  static constexpr const char* joining[] = {"the joining text after the short weekday",
                                            "the joining text between day and short month",
                                            "the joining text between short month and year",
                                            "the joining text after the full weekday",
                                            "the joining text between day and full month",
                                            "the joining text between full month and year"};
  if (word < 12) return "full month " + std::to_string(word + 1);
  if (word < 24) return "short month " + std::to_string(word - 11);
  if (word < 31) return "full weekday " + std::to_string(word - 23);
  if (word < 38) return "short weekday " + std::to_string(word - 30);
  if (word < 44) return joining[word - 38];
  return "the date separator";
}

}  // namespace kvzdt::cli
