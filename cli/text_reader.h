// Reads a field a routine wrote back to its value: the text is matched
// against the routine's layouts (text_layouts.h) with the words the module
// loaded, without regard to case by the host's lower-case table. Reading
// allocates nothing; only a refused text's message is built as a string.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/layout_model.h"
#include "cli/text_layouts.h"

namespace kvzdt::cli {

// Two-digit years fall in first .. first + 99. The POSIX rule: 1969 to 2068.
inline constexpr int posix_window_start = 1969;

// A value read back: a day count, and for a layout with a time the seconds
// of that day (hours, minutes, seconds as shown) and the decimals as written.
struct read_value {
  bool missing = false;  // the text was the missing value's "."
  int64_t day = 0;       // day 0 = 1 January 1960
  bool has_time = false;
  int32_t second_of_day = 0;       // 0 to 86400 (24:00:00 is the next midnight)
  const char* decimals = nullptr;  // into the text read
  int decimal_count = 0;

  bool same_as(const read_value& other) const;
};

struct reading;  // the fields of a text as far as a layout has read it

class TextReader {
 public:
  // `language` is copied; the lower-case table must outlive the reader.
  TextReader(const LanguageWords& language, const uint8_t* lower_case, int window_start);
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Takes the layouts the routine writes at width w with d decimals.
  void add_layouts(int routine, int width, int decimals);
  const std::vector<text_layout>& layouts() const { return layouts_; }

  // Empty when some layout gives a day; otherwise what the layouts do not
  // show, e.g. "the layout (day, month) does not show the year".
  std::string unreadable() const;

  // Reads one text; blanks at either end are skipped. On failure returns
  // false and sets *error to what was wrong and where (byte 1 is the text's
  // first byte as given).
  bool read(std::string_view text, read_value* out, std::string* error) const;

  // The full weekday word of a day count, for messages.
  const std::string& weekday_word(int64_t day) const;

  struct attempt;  // the work of one read (text_reader.cpp)

 private:
  void match(const text_layout& layout, int index, const char* at, reading& fields,
             attempt* work) const;
  void match_word(const text_layout& layout, int index, const char* at, reading& fields,
                  attempt* work) const;
  void finish(const text_layout& layout, const reading& fields, attempt* work) const;
  bool same_bytes(const char* at, const char* end, const char* word, size_t length) const;
  // Why the text of a read that found no value cannot be read.
  std::string failure_text(const attempt& work) const;

  // The words of one kind (short months, full months, short weekdays, full
  // weekdays) by their first byte in lower case: bit i for word first + i.
  struct word_class {
    int first = 0, count = 0;
    uint16_t starting[256] = {};
    uint16_t empty = 0;  // the empty words, which match anywhere
    size_t longest = 0;
  };
  static int word_class_of(piece_kind kind);
  // The shortest and the longest text a layout reads.
  struct length_range {
    size_t low = 0, high = 0;
  };
  length_range lengths_of(const text_layout& layout) const;
  void index_words();

  LanguageWords language_;
  const uint8_t* lower_;
  word_class classes_[4];
  int window_start_;
  std::vector<text_layout> layouts_;
  std::vector<length_range> lengths_;  // of each layout
};

// The value as kvzdt render takes it: a day count; the seconds since 1960
// with the decimals as read (a date alone: its midnight); or an ISO date,
// 2004-03-05, with the time when the layout shows one, 2004-03-05T10:20:30.25.
enum class value_form { days, seconds, iso };
// Writes at most 64 bytes at out; returns the length.
int value_text(const read_value& value, value_form form, char* out);

}  // namespace kvzdt::cli
