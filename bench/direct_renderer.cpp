// The floor to measure the module against: each case written straight into
// the field with the calendar inline, two digits a table load, the words as
// constants. No host calls, no catalog, no protocol: only the bytes.
#include <stdint.h>

#include "bench/afrikaans_words.h"
#include "bench/plain_calendar.h"
#include "bench/renderers.h"

namespace kvzdt::bench {
namespace {

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The pair for a value starts at twice the value, so 37 is read from places 74 and 75. The value
// must stay below 100. Like the other helpers that return a pointer, it gives back the place after
// its last character, so calls can be chained.
inline char* two_digits(char* out, uint32_t value) {
  out[0] = digit_pairs[2 * value];
  out[1] = digit_pairs[2 * value + 1];
  return out + 2;
}

// One digit for 1 to 9, two for 10 to 31 (the formats' leading mode 0).
inline char* short_number(char* out, uint32_t value) {
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  return two_digits(out, value);
}

// Four digits; a five-digit year does not fit its four places: "****".
inline char* four_digit_year(char* out, int32_t year) {
  // Without this test 10000 would give y / 100 = 100, one past the last pair of the table.
  if (year > 9999) {
    out[0] = out[1] = out[2] = out[3] = '*';
    return out + 4;
  }
  const uint32_t y = static_cast<uint32_t>(year);
  // 2004 splits into 20 and 04, so the leading zero of the second half is kept.
  two_digits(out, y / 100);
  two_digits(out + 2, y % 100);
  return out + 4;
}

// Copies by the stored length and writes no terminator; the caller tracks the end through the
// returned pointer.
inline char* word(char* out, const fixed_word& w) {
  __builtin_memcpy(out, w.text, static_cast<uint32_t>(w.length));
  return out + w.length;
}

// Takes months 1 to 12. The fourth byte of an entry is its terminator and is left out.
inline char* short_month(char* out, int32_t month) {
  const char* text = short_months[month - 1];
  out[0] = text[0];
  out[1] = text[1];
  out[2] = text[2];
  return out + 3;
}

// The cast drops any fraction, so this suits whole day counts; datetimes go through split_datetime
// first.
inline plain_date date_of(double value) {
  return civil_from_day_count(static_cast<int32_t>(value));
}

// "05/03/2004"
void direct_afrdfdd(double value, char* field) {
  const plain_date date = date_of(value);
  char* out = two_digits(field, date.day);
  *out++ = date_separator;
  out = two_digits(out, date.month);
  *out++ = date_separator;
  four_digit_year(out, date.year);
}

// "05Mrt2004"
void direct_afrdfde(double value, char* field) {
  const plain_date date = date_of(value);
  // The calls nest from the inside out: two digits of day, three letters, four digits of year,
  // which fill the width of 9 exactly.
  four_digit_year(short_month(two_digits(field, date.day), date.month), date.year);
}

// "5" (Friday)
void direct_afrdfdn(double value, char* field) {
  // Index 0 is Monday and shows as 1, so Friday, index 4, gives '5'.
  field[0] = static_cast<char>('1' + weekday_of_day_count(static_cast<int32_t>(value)));
}

// "5 Maart 2004", right-aligned in 17
void direct_afrdfwdx(double value, char* field) {
  const plain_date date = date_of(value);
  // Built aside first because the length must be known before the text can be right-aligned. The
  // longest, such as "30 September 2004", has 17 characters and just fills the field.
  char text[32];
  char* out = short_number(text, date.day);
  *out++ = ' ';
  out = word(out, full_months[date.month - 1]);
  *out++ = ' ';
  out = four_digit_year(out, date.year);
  place_right(text, static_cast<int32_t>(out - text), field, 17);
}

// "Vrydag 5 Maart 2004", right-aligned in 27
void direct_afrdfwkx(double value, char* field) {
  const int32_t day_count = static_cast<int32_t>(value);
  // The day count is kept because both the date and the weekday are worked out from it.
  const plain_date date = civil_from_day_count(day_count);
  // At most 9 + 1 + 2 + 1 + 9 + 1 + 4 = 27 characters, as with a Donderdag in September.
  char text[40];
  char* out = word(text, full_weekdays[weekday_of_day_count(day_count)]);
  *out++ = ' ';
  out = short_number(out, date.day);
  *out++ = ' ';
  out = word(out, full_months[date.month - 1]);
  *out++ = ' ';
  out = four_digit_year(out, date.year);
  place_right(text, static_cast<int32_t>(out - text), field, 27);
}

// "Maart", right-aligned in 9
void direct_afrdfmn(double value, char* field) {
  const fixed_word& w = full_months[date_of(value).month - 1];
  // The constant is placed straight from the table; the longest names, Februarie and September,
  // take all 9 places.
  place_right(w.text, w.length, field, 9);
}

// "Mrt2004"
void direct_afrdfmy(double value, char* field) {
  const plain_date date = date_of(value);
  four_digit_year(short_month(field, date.month), date.year);
}

// Hours are not reduced modulo 24, so a rounded-up 86400 gives 24:00:00. For 37230 the steps are
// 10, then 620 % 60 = 20, then 30.
char* time_digits(char* out, uint32_t second_of_day) {
  out = two_digits(out, second_of_day / 3600);
  *out++ = ':';
  out = two_digits(out, second_of_day / 60 % 60);
  *out++ = ':';
  return two_digits(out, second_of_day % 60);
}

// " 05Mrt2004:10:20:30": seconds rounded half up, carried into minutes and
// hours (23:59:59.5 shows 24:00:00 beside the same day).
void direct_afrdfdt(double value, char* field) {
  const plain_datetime datetime = split_datetime(value);
  const plain_date date = civil_from_day_count(datetime.day_count);
  // The cast cuts off the fraction, which the next line compares with a half: 86399.5 becomes
  // 86399 and then 86400. The date was taken before this, so the carry cannot move it to the next
  // day.
  uint32_t whole = static_cast<uint32_t>(datetime.second_of_day);
  if (datetime.second_of_day - whole >= 0.5) ++whole;
  // The text has 18 characters in a width of 19, so one blank leads.
  field[0] = ' ';
  char* out = four_digit_year(short_month(two_digits(field + 1, date.day), date.month), date.year);
  *out++ = ':';
  time_digits(out, whole);
}

// "05Mrt2004:10:20:30.125": the sweep's eighths of a second are exact in
// three decimals, so no rounding is needed.
void direct_afrdfdt_decimals(double value, char* field) {
  const plain_datetime datetime = split_datetime(value);
  const plain_date date = civil_from_day_count(datetime.day_count);
  const uint32_t whole = static_cast<uint32_t>(datetime.second_of_day);
  // For 37230.125 the fraction 0.125 gives 125. Both casts cut off, so 86399.875 stays
  // 23:59:59.875 and does not carry.
  const uint32_t millis = static_cast<uint32_t>((datetime.second_of_day - whole) * 1000.0);
  // Starts at the first place with no leading blank: 9 + 1 + 8 + 1 + 3 characters fill the width
  // of 22.
  char* out = four_digit_year(short_month(two_digits(field, date.day), date.month), date.year);
  *out++ = ':';
  out = time_digits(out, whole);
  *out++ = '.';
  *out++ = static_cast<char>('0' + millis / 100);
  // 125 was split into the digit 1 above and the pair 25 here, which keeps a zero as in 5.
  two_digits(out, millis % 100);
}

// "Vrydag", right-aligned in 9
void direct_afrdfdwn(double value, char* field) {
  const fixed_word& w = full_weekdays[weekday_of_day_count(static_cast<int32_t>(value))];
  place_right(w.text, w.length, field, 9);
}

// "5.3.2004", right-aligned in 10
void direct_dotted(double value, char* field) {
  const plain_date date = date_of(value);
  // With two-digit day and month the text is 10 long and fills the field.
  char text[16];
  char* out = short_number(text, date.day);
  *out++ = '.';
  out = short_number(out, date.month);
  *out++ = '.';
  out = four_digit_year(out, date.year);
  place_right(text, static_cast<int32_t>(out - text), field, 10);
}

}  // namespace

// Chosen by case and not by format, since dotted and afrdfdd share a format but differ in text.
// The checks and counted runs call the result without testing for null, so a new case_id needs an
// entry here.
plain_renderer direct_renderer(case_id id) {
  switch (id) {
    case case_id::afrdfdd:
      return direct_afrdfdd;
    case case_id::afrdfde:
      return direct_afrdfde;
    case case_id::afrdfdn:
      return direct_afrdfdn;
    case case_id::afrdfwdx:
      return direct_afrdfwdx;
    case case_id::afrdfwkx:
      return direct_afrdfwkx;
    case case_id::afrdfmn:
      return direct_afrdfmn;
    case case_id::afrdfmy:
      return direct_afrdfmy;
    case case_id::afrdfdt:
      return direct_afrdfdt;
    case case_id::afrdfdt_decimals:
      return direct_afrdfdt_decimals;
    case case_id::afrdfdwn:
      return direct_afrdfdwn;
    case case_id::dotted:
      return direct_dotted;
  }
  return nullptr;
}

}  // namespace kvzdt::bench
