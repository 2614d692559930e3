/*
 * Turns a rendered field back into a day and a time by trying the text against each layout that
 * was added. read trims the text, settles the special fields and starts match, which walks the
 * pieces recursively and follows every possible split of the text. A path that uses up both layout
 * and text ends in finish, which checks the collected fields and computes the value. All paths
 * report into one shared attempt: a single distinct value is a success, two differing ones or none
 * become an error message. Layouts must be added before read is called, as it tries no others.
 */
#include "cli/text_reader.h"

#include <cstdint>
#include <cstring>

#include "cli/blank_trimming.h"
#include "cli/text_reader_work.h"
#include "host/calendar.h"

namespace kvzdt::cli {

using namespace reader_work;

// Decimals are compared as digits, so .5 and .50 count as different values. The pointers may be
// null when the count is 0, hence the test before memcmp.
bool read_value::same_as(const read_value& o) const {
  return missing == o.missing && day == o.day && has_time == o.has_time &&
         second_of_day == o.second_of_day && decimal_count == o.decimal_count &&
         (decimal_count == 0 || std::memcmp(decimals, o.decimals, decimal_count) == 0);
}

TextReader::TextReader(const LanguageWords& language, const uint8_t* lower_case, int window_start)
    : language_(language), lower_(lower_case), window_start_(window_start) {
  // After this every word number is a valid index, even if the caller's list was shorter. The text
  // pieces of the layouts point into these words, so they must not change once layouts have been
  // added.
  language_.words.resize(word_count);
  index_words();
}

void TextReader::add_layouts(int routine, int width, int decimals) {
  add_routine_layouts(routine, width, decimals, language_, &layouts_);
  // lengths_ runs parallel to layouts_. It is rebuilt in full because adding can also widen the
  // months of a layout already there, and with them the word lengths it allows.
  lengths_.clear();
  for (const text_layout& layout : layouts_) lengths_.push_back(lengths_of(layout));
}

// Adds up the shortest and longest text of each piece. A two-digit day, month words of 3 to 4
// bytes and a four-digit year give 9 to 10.
TextReader::length_range TextReader::lengths_of(const text_layout& layout) const {
  length_range range;
  for (int n = 0; n < layout.count; ++n) {
    const text_piece& p = layout.pieces[n];
    // Two bytes is right for a two-digit year, hours and minutes, and is the upper bound for day
    // and month, where a blank before a single digit also makes two.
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
        // With 3 decimals this is 2 + 1 + 3 = 6, the point included.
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
          // Words of months the layout is not written for must not widen the range.
          if (month && !(layout.months & month_bit(i + 1))) continue;
          const size_t length = language_.words[c.first + i].size();
          low = length < low ? length : low;
          high = length > high ? length : high;
        }
        // No word took part, so the starting bounds are still crossed.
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

// Empty means that some layout shows both a month and a year; a day is not required, since finish
// takes the first of the month. Otherwise the message describes the first layout only.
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

// Compares without regard to case through the table. The length test comes first so that nothing
// is read past the end, and the casts keep bytes above 127 from becoming negative indexes.
bool TextReader::same_bytes(const char* at, const char* end, const char* word,
                            size_t length) const {
  if (static_cast<size_t>(end - at) < length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (lower_[static_cast<uint8_t>(at[i])] != lower_[static_cast<uint8_t>(word[i])]) return false;
  }
  return true;
}

// These numbers must follow the order of firsts in index_words. Any other kind falls into class 3,
// so callers pass word kinds only.
int TextReader::word_class_of(piece_kind kind) {
  return kind == piece_kind::short_month     ? 0
         : kind == piece_kind::full_month    ? 1
         : kind == piece_kind::short_weekday ? 2
                                             : 3;
}

// Sorts the words of each class by lower-cased first byte into bit masks, one bit per word. With
// English names January, June and July share the mask for 'j': bits 0, 5 and 6, or 0x61. Twelve
// words at most fit the 16 bits.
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
        // An empty word has no first byte to be found by; match_word tries it at every position,
        // where it uses up no text.
        c.empty |= bit;
        continue;
      }
      c.starting[lower_[static_cast<uint8_t>(word[0])]] |= bit;
      if (word.size() > c.longest) c.longest = word.size();
    }
  }
}

// Tries every word that fits and goes on with the rest of the layout after each, without stopping
// at a success. That way finish sees all readings and can tell an ambiguous text.
void TextReader::match_word(const text_layout& layout, int index, const char* at, reading& fields,
                            attempt* work) const {
  const text_piece& p = layout.pieces[index];
  const bool month = p.kind == piece_kind::short_month || p.kind == piece_kind::full_month;
  const word_class& c = classes_[word_class_of(p.kind)];
  const size_t rest = static_cast<size_t>(work->end - at);
  // The words that begin with the text's next byte (and the empty ones).
  uint16_t candidates = c.empty | (rest > 0 ? c.starting[lower_[static_cast<uint8_t>(*at)]] : 0);
  // Both masks have bit m - 1 for month m, so they can be combined directly.
  if (month) candidates &= layout.months;
  // A word that a letter follows is the start of a longer word, unless the
  // layout's next piece is a word too or a text that begins with that letter:
  // "Vr" of "Vrydog" is no short weekday.
  const text_piece* next = index + 1 < layout.count ? &layout.pieces[index + 1] : nullptr;
  while (candidates != 0) {
    // Takes the lowest set bit and then clears it: 0x61 yields words 0, 5 and 6.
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
      // Points into the text being read, so the word is kept as it was written there.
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
    // "Octo" at the end of the text is a cut "October". The first such word in order is the one
    // named, so "J" gives January.
    if (rest < word.size() && same_bytes(at, work->end, word.data(), rest)) {
      work->expect(work->end, expectation(expectation::kind::cut_word, piece_kind::text, false,
                                          word.data(), word.size()));
      return;
    }
  }
}

// Matches piece `index` at `at` and recurses for the remainder. There is no result to return: a
// full match goes to finish, a failure leaves in *work what was expected and where. `fields` is
// shared by all paths of a layout, so each piece overwrites what an earlier path left.
void TextReader::match(const text_layout& layout, int index, const char* at, reading& fields,
                       attempt* work) const {
  const char* end = work->end;
  if (index == layout.count) {
    // The layout is used up but text remains, so this path fails at the first surplus byte.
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
        // Leaving the switch leads to the expect_piece at the end, which records the failure for
        // this piece.
        if (!digits(at, end, 2, &n)) break;
        target = n;
        return match(layout, index + 1, at + 2, fields, work);
      }
      // One digit (perhaps behind the blank of a leading mode) or two.
      const char* from = *at == ' ' && is_digit(at + 1, end) ? at + 1 : at;
      if (!is_digit(from, end)) break;
      target = from[0] - '0';
      match(layout, index + 1, from + 1, fields, work);
      // Both lengths are followed: for "12." the path with 1 fails on the 2 and the one with 12
      // goes on. A skipped blank already took the place of the second digit, so two digits are not
      // tried behind it.
      if (from == at && digits(at, end, 2, &n)) {
        target = n;
        match(layout, index + 1, at + 2, fields, work);
      }
      return;
    }
    case piece_kind::year:
      // Asterisks in place of the year still match, so that the rest is read and finish can refuse
      // with that reason instead of an unexpected character.
      if (end - at >= 4 && std::memcmp(at, "****", 4) == 0) {
        fields.year_stars = true;
        fields.year = -1;
        return match(layout, index + 1, at + 4, fields, work);
      }
      if (!digits(at, end, 4, &n)) break;
      // A fifth digit is reported as an overlong year rather than as a mismatch of whatever piece
      // comes next.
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
        // All the decimals the layout asks for must be there: with two, "07.5" fails, and the
        // failure is placed at the start of the seconds.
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
        // The digits stay in the text and are not converted, so no precision is lost. The finished
        // value points there as well, so the text must outlive it.
        fields.decimals = after + 1;
        fields.decimal_count = p.decimals;
        after += 1 + p.decimals;
      }
      return match(layout, index + 1, after, fields, work);
    }
    case piece_kind::weekday_number:
      // The digit is checked for its range but not stored, so it plays no part in the check
      // against the date.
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

// A negative field was not shown by the layout. The order of the checks matters: the month must be
// in range before it is used as a bit or for the days in the month, and the year must be settled
// before the day is tested.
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
    // Places two digits in the hundred years from window_start_. With a start of 1940, 25 gives
    // (25 - 40) % 100 = -15, then 85, so 2025; 40 gives 0, so 1940. The added 100 is needed
    // because % keeps the sign.
    const int offset = ((fields.two_digit_year - window_start_ % 100) % 100 + 100) % 100;
    year = window_start_ + offset;
  }
  const int32_t day_of_month = fields.day < 0 ? 1 : fields.day;  // AFRDFMY: the first
  if (day_of_month < 1 || day_of_month > days_in_month(year, fields.month)) {
    return work->refuse(refusal::day_range, layout, fields, 0, year);
  }
  // The 32-bit conversion is used only from host::first_year on; earlier years take the general
  // one.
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
  // A weekday word in the text has to agree with the date.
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
  // Without hours the value is a plain date. Minutes or seconds the layout does not show count as
  // 0.
  if (fields.hour >= 0) {
    const int32_t minute = fields.minute < 0 ? 0 : fields.minute;
    const int32_t second = fields.second < 0 ? 0 : fields.second;
    bool fraction = false;
    for (int i = 0; i < fields.decimal_count; ++i) fraction |= fields.decimals[i] != '0';
    // Hour 24 is accepted only as the exact end of the day: 24:00:00.00 gives second 86400 of the
    // same day, while 24:00:00.01 is refused.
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

// *out is to be used only when the result is true: after an ambiguous text it still holds the
// first value found.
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
  // Only a field made up wholly of asterisks is meant here; those in place of a year alone are
  // left to match.
  if (inner[0] == '*' && inner.find_first_not_of('*') == std::string_view::npos) {
    *error = "the field shows asterisks: the value was outside the day range";
    return false;
  }
  attempt work;
  work.out = out;
  // begin is the start of the untrimmed text while end is that of the trimmed one, so matching
  // never meets the trailing blanks.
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
  // A refusal means some layout did fit and says more than a mismatch could, so this second round
  // is left out then. It takes exactly the layouts the first round skipped.
  if (work.found == 0 && work.refused == refusal::none) {
    for (size_t n = 0; n < layouts_.size(); ++n) {
      if (inner.size() >= lengths_[n].low && inner.size() <= lengths_[n].high) continue;
      reading fields;
      match(layouts_[n], 0, inner.data(), fields, &work);
    }
  }

  // Both no value and two differing values fall through to the message.
  if (work.found == 1) return true;
  *error = failure_text(work);
  return false;
}

}  // namespace kvzdt::cli
