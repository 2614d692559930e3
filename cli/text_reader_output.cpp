// What the reader says: the value of a text as kvzdt render takes it, and why
// a text cannot be read.
#include <cstring>

#include "cli/text_reader.h"
#include "cli/text_reader_work.h"
#include "host/calendar.h"
#include "host/shown_bytes.h"

namespace kvzdt::cli {

using namespace reader_work;

namespace {

// Phrases one piece for the "expected ..." list. Only a day and a month number look at
// e.two_digits. Text pieces give an empty string here, because wanted() quotes their bytes before
// it calls this.
const char* piece_wanted(const expectation& e) {
  switch (e.piece) {
    case piece_kind::day:
      return e.two_digits ? "a two-digit day" : "a day";
    case piece_kind::month_number:
      return e.two_digits ? "a two-digit month" : "a month number";
    case piece_kind::year:
      return "a four-digit year";
    case piece_kind::two_digit_year:
      return "a two-digit year";
    case piece_kind::short_month:
      return "a short month word";
    case piece_kind::full_month:
      return "a month word";
    case piece_kind::short_weekday:
      return "a short weekday word";
    case piece_kind::full_weekday:
      return "a weekday word";
    case piece_kind::weekday_number:
      return "a weekday number 1 to 7";
    case piece_kind::hours:
      return "two digits of hours";
    case piece_kind::minutes:
      return "two digits of minutes";
    case piece_kind::seconds:
      return "the seconds";
    case piece_kind::text:
      break;
  }
  return "";
}

// The end is tested before the piece: an expectation built from its kind alone carries
// piece_kind::text with no bytes, so the next test would quote an empty text.
std::string wanted(const expectation& e) {
  if (e.what == expectation::kind::end) return "the end of the text";
  if (e.piece == piece_kind::text) return host::quoted(std::string_view(e.text, e.length));
  return piece_wanted(e);
}

// Shows at most 12 bytes of the rest. With 20 bytes left, the first 12 are quoted and "..." goes
// in before the last byte of the quoted form, its closing quote.
std::string what_is_there(const char* at, const char* end) {
  if (at >= end) return "the text ends";
  constexpr size_t shown = 12;
  const size_t rest = static_cast<size_t>(end - at);
  std::string text = host::quoted(std::string_view(at, rest < shown ? rest : shown));
  if (rest > shown) text.insert(text.size() - 1, "...");
  return "found " + text;
}

}  // namespace

// Picks one message in a fixed order: two layouts that disagree, then the reason kept by refuse(),
// and only then what expect() gathered at the farthest byte reached.
std::string TextReader::failure_text(const attempt& work) const {
  std::string reason;
  std::string* error = &reason;
  const read_value* out = work.out;
  char first[64], second[64];
  if (work.found == 2) {
    // value_text returns a length and writes no terminating zero; the strings built from these
    // buffers need one.
    first[value_text(*out, value_form::iso, first)] = 0;
    second[value_text(work.other, value_form::iso, second)] = 0;
    *error = "the text reads as " + std::string(first) + " by the layout (" + work.layout->name() +
             ") and as " + second + " by the layout (" + work.other_layout->name() + ")";
    return reason;
  }
  const reading& f = work.refused_fields;
  switch (work.refused) {
    case refusal::none:
      break;
    case refusal::not_shown: {
      // A month that was read leaves only the year to be missing. Without a month, the year counts
      // as shown if either the four-digit or the two-digit field is set.
      const bool month = f.month >= 0;
      *error = "the layout (" + work.refused_layout->name() + ") does not show the " +
               (month                                ? "year"
                : f.year < 0 && f.two_digit_year < 0 ? "month and the year"
                                                     : "month");
      return reason;
    }
    case refusal::year_stars:
      *error = "the year is not shown (****: a year above 9999)";
      return reason;
    case refusal::month_range:
      *error = "month " + std::to_string(f.month) + " is not 1 to 12";
      return reason;
    case refusal::day_range: {
      // The year comes from refuse(), not from f.year, which stays -1 when the layout shows only
      // two digits of it.
      const int32_t y = work.refused_year;
      if (f.month == 2 && f.day == 29) {
        *error =
            "29 February " + std::to_string(y) + ": " + std::to_string(y) + " is not a leap year";
      } else {
        *error = "day " + std::to_string(f.day) + ": " + iso_month(y, f.month) + " has " +
                 std::to_string(days_in_month(y, f.month)) + " days";
      }
      return reason;
    }
    case refusal::outside_range:
      *error = "the date " + iso_of_day(work.refused_day) + " lies outside the day range, " +
               iso_of_day(first_day) + " to " + iso_of_day(last_day);
      return reason;
    // f.weekday_text points into the text being read, so the message repeats the word as it was
    // written there, beside the full word for the date.
    case refusal::weekday:
      *error = "the weekday " + host::quoted(std::string_view(f.weekday_text, f.weekday_length)) +
               " does not agree with the date " + iso_of_day(work.refused_day) + ", a " +
               host::quoted(weekday_word(work.refused_day));
      return reason;
    // Minutes and seconds are -1 when not shown, and two(-1) would print "0/", so they become 00:
    // a lone hour 25 is reported as 25:00:00.
    case refusal::time_range:
      *error = "the time " + two(f.hour) + ":" + two(f.minute < 0 ? 0 : f.minute) + ":" +
               two(f.second < 0 ? 0 : f.second) + " is not a time of day";
      return reason;
  }

  // Counted from the text as given, so skipped leading blanks count too: after two blanks, a stop
  // at the first other byte is byte 3.
  const size_t position = static_cast<size_t>(work.farthest - work.begin) + 1;
  for (int i = 0; i < work.expected_count; ++i) {
    const expectation& e = work.expected[i];
    if (e.what == expectation::kind::cut_word) {
      const char* start = work.end;
      // The cut text runs back to where the word began.
      for (const char* at = work.begin; at < work.end; ++at) {
        if (same_bytes(at, work.end, e.text, static_cast<size_t>(work.end - at))) {
          start = at;
          break;
        }
      }
      *error = "the text ends inside a word: " +
               host::quoted(std::string_view(start, work.end - start)) + " at byte " +
               std::to_string(start - work.begin + 1) + " is the start of " +
               host::quoted(std::string_view(e.text, e.length));
      return reason;
    }
    // The stop lies just behind the fourth digit: for a year that begins at byte 7 the position is
    // 11, and 11 - 4 leads back to 7.
    if (e.what == expectation::kind::long_year) {
      *error = "the year at byte " + std::to_string(position - 4) +
               " has more than four digits (the layouts show years up to 9999)";
      return reason;
    }
  }
  std::string expected;
  // Joins as "a", "a or b" or "a, b or c". expect() has already dropped repeats and holds the list
  // to six.
  for (int i = 0; i < work.expected_count; ++i) {
    expected += i == 0 ? "" : i + 1 == work.expected_count ? " or " : ", ";
    expected += wanted(work.expected[i]);
  }
  *error = "expected " + expected + " at byte " + std::to_string(position) + ", " +
           what_is_there(work.farthest, work.end);
  return reason;
}

namespace {

// Collects digits from the last to the first, pads, then writes them in reverse: 5 with at_least 2
// is stored as 5, 0 and written as 05. The do loop gives 0 one digit. Returns the place behind the
// last digit, with no terminating zero.
char* put_digits(char* out, uint64_t value, int at_least) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n < at_least) digits[n++] = '0';
  while (n > 0) *out++ = digits[--n];
  return out;
}

char* put_signed(char* out, int64_t value) {
  if (value < 0) {
    *out++ = '-';
    return put_digits(out, static_cast<uint64_t>(-value), 1);
  }
  return put_digits(out, static_cast<uint64_t>(value), 1);
}

}  // namespace

// A missing value is "." in all three forms. The decimals are copied from the text that was read,
// so that text must still exist at this call.
int value_text(const read_value& value, value_form form, char* out) {
  char* at = out;
  if (value.missing) {
    *at++ = '.';
    return static_cast<int>(at - out);
  }
  const bool fraction_shown = value.decimal_count > 0;
  if (form == value_form::iso) {
    const int64_t day = value.day + value.second_of_day / 86400;  // 24:00:00: the next day
    // 86400 wraps to 0, so 2004-03-05 at 24:00:00 is written as 2004-03-06T00:00:00.
    const int32_t second = value.second_of_day % 86400;
    const host::calendar_date date = host::civil_from_days(day);
    if (date.year < 0) *at++ = '-';
    // Four digits are a minimum: a year above 9999 is written in full.
    at = put_digits(at, static_cast<uint64_t>(date.year < 0 ? -date.year : date.year), 4);
    *at++ = '-';
    at = put_digits(at, static_cast<uint64_t>(date.month), 2);
    *at++ = '-';
    at = put_digits(at, static_cast<uint64_t>(date.day), 2);
    if (value.has_time) {
      *at++ = 'T';
      at = put_digits(at, static_cast<uint64_t>(second / 3600), 2);
      *at++ = ':';
      at = put_digits(at, static_cast<uint64_t>(second / 60 % 60), 2);
      *at++ = ':';
      at = put_digits(at, static_cast<uint64_t>(second % 60), 2);
      if (fraction_shown) {
        *at++ = '.';
        std::memcpy(at, value.decimals, value.decimal_count);
        at += value.decimal_count;
      }
    }
    return static_cast<int>(at - out);
  }
  // Writes value.day alone; the time and the decimals play no part.
  if (form == value_form::days) {
    at = put_signed(at, value.day);
    return static_cast<int>(at - out);
  }
  // 24:00:00 needs no special case here: day 1 with 86400 seconds gives 172800, the midnight that
  // begins day 2.
  int64_t whole = value.day * 86400 + value.second_of_day;
  // Decimals that are all zero must take the plain path below: complementing .00 would carry out
  // of the first digit and turn -12345.00 into -12344.00.
  bool nonzero = false;
  for (int i = 0; i < value.decimal_count; ++i) nonzero |= value.decimals[i] != '0';
  if (whole < 0 && nonzero) {
    // -12345 + 0.25 is -12344.75: the whole part one nearer 0, the decimals
    // their complement to 1.
    *at++ = '-';
    // The sign is already written, so a whole part of -1 with .25 still comes out as -0.75
    // although its digits are just 0.
    at = put_digits(at, static_cast<uint64_t>(-(whole + 1)), 1);
    *at++ = '.';
    char* digits = at;
    for (int i = 0; i < value.decimal_count; ++i)
      digits[i] = static_cast<char>('9' - (value.decimals[i] - '0'));
    // Adds one to the nines' complement, carrying leftwards: .250 became 749 and now becomes 750.
    // Some decimal is not 0, so its complement is below 9 and the carry stops there at the latest.
    for (int i = value.decimal_count - 1; i >= 0; --i) {
      if (digits[i] != '9') {
        ++digits[i];
        break;
      }
      digits[i] = '0';
    }
    // `at` still stands at the first decimal, so their count is added to the length.
    return static_cast<int>(at + value.decimal_count - out);
  }
  at = put_signed(at, whole);
  if (fraction_shown) {
    *at++ = '.';
    // Copied as written, so trailing zeros stay: .50 is not shortened to .5.
    std::memcpy(at, value.decimals, value.decimal_count);
    at += value.decimal_count;
  }
  return static_cast<int>(at - out);
}

}  // namespace kvzdt::cli
