// The work of one read of TextReader: the fields a layout has read, why a
// text is refused, what a layout wanted where it stopped. Shared by the
// matching (text_reader.cpp) and its messages (text_reader_output.cpp).
#pragma once

#include <stdint.h>

#include <cstring>
#include <string>

#include "cli/text_reader.h"
#include "host/calendar.h"

namespace kvzdt::cli {

// The fields of one text as far as a layout has read them; -1: not shown.
struct reading {
  int32_t day = -1, month = -1, year = -1, two_digit_year = -1;
  int32_t weekday = -1;  // weekday_index of the weekday word
  const char* weekday_text = nullptr;
  int32_t weekday_length = 0;
  int32_t hour = -1, minute = -1, second = -1;
  const char* decimals = nullptr;
  int32_t decimal_count = 0;
  bool year_stars = false;
};

namespace reader_work {

// The first day and the last day the routines render.
constexpr int64_t first_day = -138054;
constexpr int64_t last_day = 6589335;

enum class refusal : uint8_t {
  none,
  not_shown,  // the layout shows no month or no year
  year_stars,
  month_range,
  day_range,
  outside_range,
  weekday,
  time_range,
};

// What a layout wanted where it stopped.
// Trivial to construct, so that a read's list of them costs nothing until used.
struct expectation {
  enum class kind : uint8_t { piece, end, long_year, cut_word } what;
  piece_kind piece;
  bool two_digits;
  const char* text;  // a text piece's bytes, or the word a cut text begins
  size_t length;

  expectation() = default;
  explicit expectation(kind w, piece_kind p = piece_kind::text, bool two = false,
                       const char* bytes = nullptr, size_t n = 0)
      : what(w), piece(p), two_digits(two), text(bytes), length(n) {}
};

inline bool is_digit(const char* at, const char* end) {
  return at < end && *at >= '0' && *at <= '9';
}

inline bool digits(const char* at, const char* end, int count, int32_t* value) {
  int32_t v = 0;
  for (int i = 0; i < count; ++i) {
    if (!is_digit(at + i, end)) return false;
    v = v * 10 + (at[i] - '0');
  }
  *value = v;
  return true;
}

inline bool is_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

inline bool is_word(piece_kind kind) {
  return kind == piece_kind::short_month || kind == piece_kind::full_month ||
         kind == piece_kind::short_weekday || kind == piece_kind::full_weekday;
}

inline bool is_leap(int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

inline int days_in_month(int32_t year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

inline int weekday_index(int64_t day) {
  return static_cast<int>(((day - 3) % 7 + 7) % 7);
}

inline uint16_t month_bit(int month) {
  return static_cast<uint16_t>(1u << (month - 1));
}

inline std::string two(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

inline std::string iso_month(int64_t year, int month) {
  std::string y = std::to_string(year);
  while (y.size() < 4) y.insert(y.begin(), '0');
  return y + "-" + two(month);
}

inline std::string iso_date(int64_t year, int month, int day) {
  return iso_month(year, month) + "-" + two(day);
}

inline std::string iso_of_day(int64_t day) {
  const host::calendar_date date = host::civil_from_days(day);
  return iso_date(date.year, date.month, date.day);
}

}  // namespace reader_work

struct TextReader::attempt {
  using refusal = reader_work::refusal;
  using expectation = reader_work::expectation;
  const char* begin;  // the text as given
  const char* end;    // its last byte but blanks, plus one
  const char* farthest = nullptr;
  expectation expected[6];
  int expected_count = 0;

  int found = 0;    // 0, 1, or 2 for two different values
  read_value* out;  // the first value read
  read_value other;
  const text_layout *layout = nullptr, *other_layout = nullptr;

  refusal refused = refusal::none;
  reading refused_fields;
  const text_layout* refused_layout = nullptr;
  int64_t refused_day = 0;
  int32_t refused_year = 0;

  void expect(const char* at, const expectation& e) {
    if (farthest == nullptr || at > farthest) {
      farthest = at;
      expected_count = 0;
    }
    if (at < farthest || expected_count == static_cast<int>(sizeof expected / sizeof *expected)) {
      return;
    }
    for (int i = 0; i < expected_count; ++i) {
      const expectation& known = expected[i];
      if (known.what == e.what && known.piece == e.piece && known.two_digits == e.two_digits &&
          known.length == e.length && (!e.length || !std::memcmp(known.text, e.text, e.length))) {
        return;
      }
    }
    expected[expected_count++] = e;
  }
  void expect_piece(const char* at, const text_piece& p) {
    expect(at, expectation(expectation::kind::piece, p.kind, p.two_digits, p.text, p.length));
  }
  void refuse(refusal why, const text_layout& layout, const reading& fields, int64_t day = 0,
              int32_t year = 0) {
    if (refused != refusal::none) return;  // the first reason found is named
    refused = why;
    refused_layout = &layout;
    refused_fields = fields;
    refused_day = day;
    refused_year = year;
  }
};

}  // namespace kvzdt::cli
