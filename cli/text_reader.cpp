#include "cli/text_reader.h"

#include <cstdint>
#include <cstring>

#include "cli/blank_trimming.h"
#include "host/calendar.h"
#include "host/shown_bytes.h"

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

namespace {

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

bool is_digit(const char* at, const char* end) {
  return at < end && *at >= '0' && *at <= '9';
}

bool digits(const char* at, const char* end, int count, int32_t* value) {
  int32_t v = 0;
  for (int i = 0; i < count; ++i) {
    if (!is_digit(at + i, end)) return false;
    v = v * 10 + (at[i] - '0');
  }
  *value = v;
  return true;
}

bool is_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

bool is_word(piece_kind kind) {
  return kind == piece_kind::short_month || kind == piece_kind::full_month ||
         kind == piece_kind::short_weekday || kind == piece_kind::full_weekday;
}

bool is_leap(int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int32_t year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

int weekday_index(int64_t day) {
  return static_cast<int>(((day - 3) % 7 + 7) % 7);
}

uint16_t month_bit(int month) {
  return static_cast<uint16_t>(1u << (month - 1));
}

std::string two(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

std::string iso_month(int64_t year, int month) {
  std::string y = std::to_string(year);
  while (y.size() < 4) y.insert(y.begin(), '0');
  return y + "-" + two(month);
}

std::string iso_date(int64_t year, int month, int day) {
  return iso_month(year, month) + "-" + two(day);
}

std::string iso_of_day(int64_t day) {
  const host::civil_date date = host::civil_from_days(day);
  return iso_date(date.year, date.month, date.day);
}

}  // namespace

struct TextReader::attempt {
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

bool read_value::same_as(const read_value& o) const {
  return missing == o.missing && day == o.day && has_time == o.has_time &&
         second_of_day == o.second_of_day && decimal_count == o.decimal_count &&
         (decimal_count == 0 || std::memcmp(decimals, o.decimals, decimal_count) == 0);
}

TextReader::TextReader(const LanguageWords& language, const uint8_t* lower_case, int window_start)
    : language_(language), lower_(lower_case), window_start_(window_start) {
  language_.words.resize(word_count);
  index_words();
}

void TextReader::add_layouts(int routine, int width, int decimals) {
  add_routine_layouts(routine, width, decimals, language_, &layouts_);
  lengths_.clear();
  for (const text_layout& layout : layouts_) lengths_.push_back(lengths_of(layout));
}

TextReader::length_range TextReader::lengths_of(const text_layout& layout) const {
  length_range range;
  for (int n = 0; n < layout.count; ++n) {
    const text_piece& p = layout.pieces[n];
    size_t low = 2, high = 2;
    switch (p.kind) {
      case piece_kind::text:
        low = high = p.length;
        break;
      case piece_kind::day:
      case piece_kind::month_number:
        low = p.two_digits ? 2 : 1;
        break;
      case piece_kind::year:
        low = high = 4;
        break;
      case piece_kind::seconds:
        low = high = 2 + (p.decimals > 0 ? 1 + p.decimals : 0);
        break;
      case piece_kind::weekday_number:
        low = high = 1;
        break;
      case piece_kind::short_month:
      case piece_kind::full_month:
      case piece_kind::short_weekday:
      case piece_kind::full_weekday: {
        const word_class& c = classes_[word_class_of(p.kind)];
        const bool month = c.count == 12;
        low = SIZE_MAX, high = 0;
        for (int i = 0; i < c.count; ++i) {
          if (month && !(layout.months & month_bit(i + 1))) continue;
          const size_t length = language_.words[c.first + i].size();
          low = length < low ? length : low;
          high = length > high ? length : high;
        }
        if (low > high) low = high = 0;
        break;
      }
      case piece_kind::two_digit_year:
      case piece_kind::hours:
      case piece_kind::minutes:
        break;
    }
    range.low += low;
    range.high += high;
  }
  return range;
}

std::string TextReader::unreadable() const {
  std::string missing;
  for (const text_layout& layout : layouts_) {
    const bool month = layout.shows(piece_kind::month_number) ||
                       layout.shows(piece_kind::short_month) ||
                       layout.shows(piece_kind::full_month);
    const bool year = layout.shows(piece_kind::year) || layout.shows(piece_kind::two_digit_year);
    if (month && year) return "";
    if (missing.empty()) {
      missing = "the layout (" + layout.name() + ") does not show the " +
                (!month && !year ? "month and the year"
                 : !month        ? "month"
                                 : "year");
    }
  }
  return missing.empty() ? "no layout at this width: the field is blank" : missing;
}

const std::string& TextReader::weekday_word(int64_t day) const {
  return language_.words[word_full_weekday + weekday_index(day)];
}

bool TextReader::same_bytes(const char* at, const char* end, const char* word,
                            size_t length) const {
  if (static_cast<size_t>(end - at) < length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (lower_[static_cast<uint8_t>(at[i])] != lower_[static_cast<uint8_t>(word[i])]) return false;
  }
  return true;
}

int TextReader::word_class_of(piece_kind kind) {
  return kind == piece_kind::short_month     ? 0
         : kind == piece_kind::full_month    ? 1
         : kind == piece_kind::short_weekday ? 2
                                             : 3;
}

void TextReader::index_words() {
  const int firsts[4] = {word_short_month, word_full_month, word_short_weekday, word_full_weekday};
  for (int k = 0; k < 4; ++k) {
    word_class& c = classes_[k];
    c = word_class{};
    c.first = firsts[k];
    c.count = k < 2 ? 12 : 7;
    for (int i = 0; i < c.count; ++i) {
      const std::string& word = language_.words[c.first + i];
      const uint16_t bit = static_cast<uint16_t>(1u << i);
      if (word.empty()) {
        c.empty |= bit;
        continue;
      }
      c.starting[lower_[static_cast<uint8_t>(word[0])]] |= bit;
      if (word.size() > c.longest) c.longest = word.size();
    }
  }
}

void TextReader::match_word(const text_layout& layout, int index, const char* at, reading& fields,
                            attempt* work) const {
  const text_piece& p = layout.pieces[index];
  const bool month = p.kind == piece_kind::short_month || p.kind == piece_kind::full_month;
  const word_class& c = classes_[word_class_of(p.kind)];
  const size_t rest = static_cast<size_t>(work->end - at);
  // The words that begin with the text's next byte (and the empty ones).
  uint16_t candidates = c.empty | (rest > 0 ? c.starting[lower_[static_cast<uint8_t>(*at)]] : 0);
  if (month) candidates &= layout.months;
  // A word that a letter follows is the start of a longer word, unless the
  // layout's next piece is a word too or a text that begins with that letter:
  // "Vr" of "Vrydog" is no short weekday.
  const text_piece* next = index + 1 < layout.count ? &layout.pieces[index + 1] : nullptr;
  while (candidates != 0) {
    const int i = __builtin_ctz(candidates);
    candidates &= static_cast<uint16_t>(candidates - 1);
    const std::string& word = language_.words[c.first + i];
    if (!same_bytes(at, work->end, word.data(), word.size())) continue;
    const char* after = at + word.size();
    if (after < work->end && is_letter(static_cast<uint8_t>(*after)) &&
        !(next &&
          (next->kind != piece_kind::text ? is_word(next->kind)
                                          : lower_[static_cast<uint8_t>(*after)] ==
                                                lower_[static_cast<uint8_t>(next->text[0])]))) {
      continue;
    }
    if (month) {
      fields.month = i + 1;
    } else {
      fields.weekday = i;
      fields.weekday_text = at;
      fields.weekday_length = static_cast<int32_t>(word.size());
    }
    match(layout, index + 1, after, fields, work);
  }
  // A text that ends inside a word: the word named in the message.
  if (rest == 0 || rest >= c.longest) return;
  for (int i = 0; i < c.count; ++i) {
    if (month && !(layout.months & month_bit(i + 1))) continue;
    const std::string& word = language_.words[c.first + i];
    if (rest < word.size() && same_bytes(at, work->end, word.data(), rest)) {
      work->expect(work->end, expectation(expectation::kind::cut_word, piece_kind::text, false,
                                          word.data(), word.size()));
      return;
    }
  }
}

void TextReader::match(const text_layout& layout, int index, const char* at, reading& fields,
                       attempt* work) const {
  const char* end = work->end;
  if (index == layout.count) {
    if (at != end) {
      work->expect(at, expectation(expectation::kind::end));
      return;
    }
    finish(layout, fields, work);
    return;
  }
  const text_piece& p = layout.pieces[index];
  int32_t n = 0;
  switch (p.kind) {
    case piece_kind::text:
      if (same_bytes(at, end, p.text, p.length))
        return match(layout, index + 1, at + p.length, fields, work);
      break;
    case piece_kind::day:
    case piece_kind::month_number: {
      int32_t& target = p.kind == piece_kind::day ? fields.day : fields.month;
      if (p.two_digits) {
        if (!digits(at, end, 2, &n)) break;
        target = n;
        return match(layout, index + 1, at + 2, fields, work);
      }
      // One digit (perhaps behind the blank of a leading mode) or two.
      const char* from = *at == ' ' && is_digit(at + 1, end) ? at + 1 : at;
      if (!is_digit(from, end)) break;
      target = from[0] - '0';
      match(layout, index + 1, from + 1, fields, work);
      if (from == at && digits(at, end, 2, &n)) {
        target = n;
        match(layout, index + 1, at + 2, fields, work);
      }
      return;
    }
    case piece_kind::year:
      if (end - at >= 4 && std::memcmp(at, "****", 4) == 0) {
        fields.year_stars = true;
        fields.year = -1;
        return match(layout, index + 1, at + 4, fields, work);
      }
      if (!digits(at, end, 4, &n)) break;
      if (is_digit(at + 4, end)) {
        work->expect(at + 4, expectation(expectation::kind::long_year));
        return;
      }
      fields.year = n;
      fields.year_stars = false;
      return match(layout, index + 1, at + 4, fields, work);
    case piece_kind::two_digit_year:
    case piece_kind::hours:
    case piece_kind::minutes:
      if (!digits(at, end, 2, &n)) break;
      (p.kind == piece_kind::two_digit_year ? fields.two_digit_year
       : p.kind == piece_kind::hours        ? fields.hour
                                            : fields.minute) = n;
      return match(layout, index + 1, at + 2, fields, work);
    case piece_kind::seconds: {
      if (!digits(at, end, 2, &n)) break;
      fields.second = n;
      fields.decimals = nullptr;
      fields.decimal_count = 0;
      const char* after = at + 2;
      if (p.decimals > 0) {
        int32_t unused;
        if (after >= end || *after != '.' || !digits(after + 1, end, 1, &unused)) {
          work->expect_piece(at, p);
          return;
        }
        for (int i = 0; i < p.decimals; ++i) {
          if (!is_digit(after + 1 + i, end)) {
            work->expect_piece(at, p);
            return;
          }
        }
        fields.decimals = after + 1;
        fields.decimal_count = p.decimals;
        after += 1 + p.decimals;
      }
      return match(layout, index + 1, after, fields, work);
    }
    case piece_kind::weekday_number:
      if (!digits(at, end, 1, &n) || n < 1 || n > 7) break;
      return match(layout, index + 1, at + 1, fields, work);
    case piece_kind::short_month:
    case piece_kind::full_month:
    case piece_kind::short_weekday:
    case piece_kind::full_weekday:
      match_word(layout, index, at, fields, work);
      work->expect_piece(at, p);  // kept only when nothing got further
      return;
  }
  work->expect_piece(at, p);
}

void TextReader::finish(const text_layout& layout, const reading& fields, attempt* work) const {
  if (fields.month < 0 || (fields.year < 0 && fields.two_digit_year < 0 && !fields.year_stars)) {
    return work->refuse(refusal::not_shown, layout, fields);
  }
  if (fields.month < 1 || fields.month > 12)
    return work->refuse(refusal::month_range, layout, fields);
  if (!(layout.months & month_bit(fields.month))) return;  // another layout's month
  if (fields.year_stars) return work->refuse(refusal::year_stars, layout, fields);
  int32_t year = fields.year;
  if (year < 0) {
    const int offset = ((fields.two_digit_year - window_start_ % 100) % 100 + 100) % 100;
    year = window_start_ + offset;
  }
  const int32_t day_of_month = fields.day < 0 ? 1 : fields.day;  // AFRDFMY: the first
  if (day_of_month < 1 || day_of_month > days_in_month(year, fields.month)) {
    return work->refuse(refusal::day_range, layout, fields, 0, year);
  }
  int64_t day = year >= host::first_year
                    ? host::days_from_civil_32(year, fields.month, day_of_month)
                    : host::days_from_civil(year, fields.month, day_of_month);
  // January 1582 begins inside the range: its first day shown is the 8th.
  if (fields.day < 0 && day < first_day && day + days_in_month(year, fields.month) > first_day) {
    day = first_day;
  }
  if (day < first_day || day > last_day) {
    return work->refuse(refusal::outside_range, layout, fields, day, year);
  }
  if (fields.weekday >= 0 && fields.weekday != weekday_index(day)) {
    return work->refuse(refusal::weekday, layout, fields, day, year);
  }
  // The first value goes straight to the caller's, field by field (a copy
  // of the whole would read back the stores just made, which stalls).
  read_value& value = work->found == 0 ? *work->out : work->other;
  value.day = day;
  value.has_time = false;
  value.second_of_day = 0;
  value.decimals = nullptr;
  value.decimal_count = 0;
  if (fields.hour >= 0) {
    const int32_t minute = fields.minute < 0 ? 0 : fields.minute;
    const int32_t second = fields.second < 0 ? 0 : fields.second;
    bool fraction = false;
    for (int i = 0; i < fields.decimal_count; ++i) fraction |= fields.decimals[i] != '0';
    if (minute > 59 || second > 59 || fields.hour > 24 ||
        (fields.hour == 24 && (minute || second || fraction))) {
      return work->refuse(refusal::time_range, layout, fields, day, year);
    }
    value.has_time = true;
    value.second_of_day = fields.hour * 3600 + minute * 60 + second;
    value.decimals = fields.decimals;
    value.decimal_count = fields.decimal_count;
  }
  if (work->found == 0) {
    work->found = 1;
    work->layout = &layout;
  } else if (work->found == 1 && !value.same_as(*work->out)) {
    work->found = 2;
    work->other_layout = &layout;
  }
}

namespace {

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

std::string wanted(const expectation& e) {
  if (e.what == expectation::kind::end) return "the end of the text";
  if (e.piece == piece_kind::text) return host::quoted(std::string_view(e.text, e.length));
  std::string text = piece_wanted(e);
  return text;
}

std::string what_is_there(const char* at, const char* end) {
  if (at >= end) return "the text ends";
  constexpr size_t shown = 12;
  const size_t rest = static_cast<size_t>(end - at);
  std::string text = host::quoted(std::string_view(at, rest < shown ? rest : shown));
  if (rest > shown) text.insert(text.size() - 1, "...");
  return "found " + text;
}

}  // namespace

bool TextReader::read(std::string_view text, read_value* out, std::string* error) const {
  const std::string_view inner = trimmed(text);
  *out = read_value{};
  if (inner.empty()) {
    *error = "the text is empty";
    return false;
  }
  if (inner == ".") {  // the host's rendering of the missing value
    out->missing = true;
    return true;
  }
  if (inner[0] == '*' && inner.find_first_not_of('*') == std::string_view::npos) {
    *error = "the field shows asterisks: the value was outside the day range";
    return false;
  }
  attempt work;
  work.out = out;
  work.begin = text.data();
  work.end = inner.data() + inner.size();
  // One reading per layout: on every path through a layout each piece sets
  // all of its fields, so what a path that failed left there is overwritten.
  // A layout whose texts are all longer or shorter than this one cannot
  // match it; they are tried too only to say what was expected where.
  for (size_t n = 0; n < layouts_.size(); ++n) {
    if (inner.size() < lengths_[n].low || inner.size() > lengths_[n].high) continue;
    reading fields;
    match(layouts_[n], 0, inner.data(), fields, &work);
  }
  if (work.found == 0 && work.refused == refusal::none) {
    for (size_t n = 0; n < layouts_.size(); ++n) {
      if (inner.size() >= lengths_[n].low && inner.size() <= lengths_[n].high) continue;
      reading fields;
      match(layouts_[n], 0, inner.data(), fields, &work);
    }
  }

  if (work.found == 1) return true;
  char first[64], second[64];
  if (work.found == 2) {
    first[value_text(*out, value_form::iso, first)] = 0;
    second[value_text(work.other, value_form::iso, second)] = 0;
    *error = "the text reads as " + std::string(first) + " by the layout (" + work.layout->name() +
             ") and as " + second + " by the layout (" + work.other_layout->name() + ")";
    return false;
  }
  const reading& f = work.refused_fields;
  switch (work.refused) {
    case refusal::none:
      break;
    case refusal::not_shown: {
      const bool month = f.month >= 0;
      *error = "the layout (" + work.refused_layout->name() + ") does not show the " +
               (month                                ? "year"
                : f.year < 0 && f.two_digit_year < 0 ? "month and the year"
                                                     : "month");
      return false;
    }
    case refusal::year_stars:
      *error = "the year is not shown (****: a year above 9999)";
      return false;
    case refusal::month_range:
      *error = "month " + std::to_string(f.month) + " is not 1 to 12";
      return false;
    case refusal::day_range: {
      const int32_t y = work.refused_year;
      if (f.month == 2 && f.day == 29) {
        *error =
            "29 February " + std::to_string(y) + ": " + std::to_string(y) + " is not a leap year";
      } else {
        *error = "day " + std::to_string(f.day) + ": " + iso_month(y, f.month) + " has " +
                 std::to_string(days_in_month(y, f.month)) + " days";
      }
      return false;
    }
    case refusal::outside_range:
      *error = "the date " + iso_of_day(work.refused_day) + " lies outside the day range, " +
               iso_of_day(first_day) + " to " + iso_of_day(last_day);
      return false;
    case refusal::weekday:
      *error = "the weekday " + host::quoted(std::string_view(f.weekday_text, f.weekday_length)) +
               " does not agree with the date " + iso_of_day(work.refused_day) + ", a " +
               host::quoted(weekday_word(work.refused_day));
      return false;
    case refusal::time_range:
      *error = "the time " + two(f.hour) + ":" + two(f.minute < 0 ? 0 : f.minute) + ":" +
               two(f.second < 0 ? 0 : f.second) + " is not a time of day";
      return false;
  }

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
      return false;
    }
    if (e.what == expectation::kind::long_year) {
      *error = "the year at byte " + std::to_string(position - 4) +
               " has more than four digits (the layouts show years up to 9999)";
      return false;
    }
  }
  std::string expected;
  for (int i = 0; i < work.expected_count; ++i) {
    expected += i == 0 ? "" : i + 1 == work.expected_count ? " or " : ", ";
    expected += wanted(work.expected[i]);
  }
  *error = "expected " + expected + " at byte " + std::to_string(position) + ", " +
           what_is_there(work.farthest, work.end);
  return false;
}

namespace {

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

int value_text(const read_value& value, value_form form, char* out) {
  char* at = out;
  if (value.missing) {
    *at++ = '.';
    return static_cast<int>(at - out);
  }
  const bool fraction_shown = value.decimal_count > 0;
  if (form == value_form::iso) {
    const int64_t day = value.day + value.second_of_day / 86400;  // 24:00:00: the next day
    const int32_t second = value.second_of_day % 86400;
    const host::civil_date date = host::civil_from_days(day);
    if (date.year < 0) *at++ = '-';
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
  if (form == value_form::days) {
    at = put_signed(at, value.day);
    return static_cast<int>(at - out);
  }
  int64_t whole = value.day * 86400 + value.second_of_day;
  bool nonzero = false;
  for (int i = 0; i < value.decimal_count; ++i) nonzero |= value.decimals[i] != '0';
  if (whole < 0 && nonzero) {
    // -12345 + 0.25 is -12344.75: the whole part one nearer 0, the decimals
    // their complement to 1.
    *at++ = '-';
    at = put_digits(at, static_cast<uint64_t>(-(whole + 1)), 1);
    *at++ = '.';
    char* digits = at;
    for (int i = 0; i < value.decimal_count; ++i)
      digits[i] = static_cast<char>('9' - (value.decimals[i] - '0'));
    for (int i = value.decimal_count - 1; i >= 0; --i) {
      if (digits[i] != '9') {
        ++digits[i];
        break;
      }
      digits[i] = '0';
    }
    return static_cast<int>(at + value.decimal_count - out);
  }
  at = put_signed(at, whole);
  if (fraction_shown) {
    *at++ = '.';
    std::memcpy(at, value.decimals, value.decimal_count);
    at += value.decimal_count;
  }
  return static_cast<int>(at - out);
}

}  // namespace kvzdt::cli
