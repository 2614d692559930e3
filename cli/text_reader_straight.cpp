// The reader's forward walk: a layout on which no text can match two ways is
// read piece by piece without the search of match(), its choices made by the
// next bytes alone. It finds the match that match() would find, or none; what
// a layout wanted where it stopped, for a refused text, is match()'s work.
#include <cstring>

#include "cli/text_reader.h"
#include "cli/text_reader_work.h"

namespace kvzdt::cli {

using namespace reader_work;

namespace {

// The byte a piece of layout text or a word begins with, in lower case, is a
// digit's (the host's table may map bytes as it likes).
bool lowers_to_digit(const uint8_t* lower, char c) {
  for (char d = '0'; d <= '9'; ++d) {
    if (lower[static_cast<uint8_t>(c)] == lower[static_cast<uint8_t>(d)]) return true;
  }
  return false;
}

// A byte's value as a digit; one that is no digit, 10 or more from '0',
// sets bit 8 of *not_digit (which adds no branch a byte).
inline uint32_t digit_of(uint8_t byte, uint32_t* not_digit) {
  const uint32_t digit = static_cast<uint8_t>(byte - '0');
  *not_digit |= digit + 246u;
  return digit;
}

inline uint32_t digit_pair(const uint8_t* at, uint32_t* not_digit) {
  return digit_of(at[0], not_digit) * 10 + digit_of(at[1], not_digit);
}

}  // namespace

bool TextReader::may_begin_with_digit(const text_layout& layout, int index) const {
  if (index >= layout.count) return false;  // the end: the text's length decides
  const text_piece& p = layout.pieces[index];
  if (p.kind == piece_kind::text) return lowers_to_digit(lower_, p.text[0]);
  if (!is_word(p.kind)) return true;
  const word_class& c = classes_[word_class_of(p.kind)];
  const bool month = c.count == 12;
  for (int i = 0; i < c.count; ++i) {
    if (month && !(layout.months & month_bit(i + 1))) continue;
    const std::string& word = language_.words[c.first + i];
    if (word.empty() || lowers_to_digit(lower_, word[0])) return true;
  }
  return false;
}

bool TextReader::is_straight(const text_layout& layout) const {
  for (int n = 0; n < layout.count; ++n) {
    const text_piece& p = layout.pieces[n];
    if ((p.kind == piece_kind::day || p.kind == piece_kind::month_number) && !p.two_digits &&
        may_begin_with_digit(layout, n + 1)) {
      return false;
    }
    if (!is_word(p.kind)) continue;
    const word_class& c = classes_[word_class_of(p.kind)];
    const bool month = c.count == 12;
    for (int i = 0; i < c.count; ++i) {
      if (month && !(layout.months & month_bit(i + 1))) continue;
      const std::string& a = language_.words[c.first + i];
      if (a.empty()) return false;  // matches anywhere
      for (int j = 0; j < c.count; ++j) {
        if (j == i || (month && !(layout.months & month_bit(j + 1)))) continue;
        const std::string& b = language_.words[c.first + j];
        if (a.size() <= b.size() && same_bytes(b.data(), b.data() + b.size(), a.data(), a.size()))
          return false;
      }
    }
  }
  return true;
}

int TextReader::straight_word(const text_layout& layout, int index, const char* at,
                              const char* end) const {
  const text_piece& p = layout.pieces[index];
  const word_class& c = classes_[word_class_of(p.kind)];
  if (at >= end) return -1;
  uint16_t candidates = c.starting[lower_[static_cast<uint8_t>(*at)]];
  if (c.count == 12) candidates &= layout.months;
  while (candidates != 0) {
    const int i = __builtin_ctz(candidates);
    candidates &= static_cast<uint16_t>(candidates - 1);
    const std::string& word = language_.words[c.first + i];
    if (same_bytes(at, end, word.data(), word.size())) {
      // No other word begins the text here: this one or none.
      return word_ends_at(layout, index, at + word.size(), end) ? i : -1;
    }
  }
  return -1;
}

bool TextReader::walk_straight(const text_layout& layout, const char* at, const char* end,
                               reading& fields) const {
  for (int index = 0; index < layout.count; ++index) {
    const text_piece& p = layout.pieces[index];
    int32_t n = 0;
    switch (p.kind) {
      case piece_kind::text:
        if (!same_bytes(at, end, p.text, p.length)) return false;
        at += p.length;
        break;
      case piece_kind::day:
      case piece_kind::month_number: {
        int32_t& target = p.kind == piece_kind::day ? fields.day : fields.month;
        if (p.two_digits) {
          if (!digits(at, end, 2, &target)) return false;
          at += 2;
          break;
        }
        // As match(): one digit, perhaps behind a blank, or two; the next
        // piece begins with no digit, so two digits are two.
        const char* from = at < end && *at == ' ' && is_digit(at + 1, end) ? at + 1 : at;
        if (!is_digit(from, end)) return false;
        if (from == at && digits(at, end, 2, &target)) {
          at += 2;
        } else {
          target = *from - '0';
          at = from + 1;
        }
        break;
      }
      case piece_kind::year:
        // "****" and a longer year are refused; match() says why.
        if (!digits(at, end, 4, &fields.year) || is_digit(at + 4, end)) return false;
        at += 4;
        break;
      case piece_kind::two_digit_year:
      case piece_kind::hours:
      case piece_kind::minutes:
        if (!digits(at, end, 2, &n)) return false;
        (p.kind == piece_kind::two_digit_year ? fields.two_digit_year
         : p.kind == piece_kind::hours        ? fields.hour
                                              : fields.minute) = n;
        at += 2;
        break;
      case piece_kind::seconds:
        if (!digits(at, end, 2, &fields.second)) return false;
        at += 2;
        if (p.decimals > 0) {
          if (at >= end || *at != '.') return false;
          for (int i = 1; i <= p.decimals; ++i) {
            if (!is_digit(at + i, end)) return false;
          }
          fields.decimals = at + 1;
          fields.decimal_count = p.decimals;
          at += 1 + p.decimals;
        }
        break;
      case piece_kind::weekday_number:
        if (!digits(at, end, 1, &n) || n < 1 || n > 7) return false;
        at += 1;
        break;
      case piece_kind::short_month:
      case piece_kind::full_month:
      case piece_kind::short_weekday:
      case piece_kind::full_weekday: {
        const int i = straight_word(layout, index, at, end);
        if (i < 0) return false;
        const size_t length = language_.words[classes_[word_class_of(p.kind)].first + i].size();
        if (p.kind == piece_kind::short_month || p.kind == piece_kind::full_month) {
          fields.month = i + 1;
        } else {
          fields.weekday = i;
          fields.weekday_text = at;
          fields.weekday_length = static_cast<int32_t>(length);
        }
        at += length;
        break;
      }
    }
  }
  return at == end;
}

TextReader::fixed_layout TextReader::fixed_of(const text_layout& layout) const {
  fixed_layout f;
  const fixed_layout none{};
  size_t at = 0;  // every byte's place below 256, each a digit, a text byte or a word's
  const auto room = [&](size_t bytes) { return at + bytes <= 255; };
  using role = fixed_layout::number::role;
  const auto digits_at = [&](int32_t reading::*target, size_t width, role is = role::field) {
    f.numbers[f.number_count++] = {static_cast<uint8_t>(at), static_cast<uint8_t>(width), is,
                                   target};
    at += width;
  };
  for (int n = 0; n < layout.count; ++n) {
    const text_piece& p = layout.pieces[n];
    if (p.kind != piece_kind::text && !is_word(p.kind) && !room(4 + 1 + p.decimals)) return none;
    switch (p.kind) {
      case piece_kind::text:
        if (!room(p.length)) return none;
        for (size_t i = 0; i < p.length; ++i) {
          f.texts[f.text_count++] = {static_cast<uint8_t>(at + i),
                                     lower_[static_cast<uint8_t>(p.text[i])]};
        }
        at += p.length;
        break;
      case piece_kind::day:
      case piece_kind::month_number:
        if (!p.two_digits) return none;
        digits_at(p.kind == piece_kind::day ? &reading::day : &reading::month, 2);
        break;
      case piece_kind::year:
        // A digit behind the year makes it a year too long, which match() refuses.
        if (may_begin_with_digit(layout, n + 1)) return none;
        digits_at(&reading::year, 4);
        break;
      case piece_kind::two_digit_year:
        digits_at(&reading::two_digit_year, 2);
        break;
      case piece_kind::hours:
        digits_at(&reading::hour, 2);
        break;
      case piece_kind::minutes:
        digits_at(&reading::minute, 2);
        break;
      case piece_kind::seconds:
        digits_at(&reading::second, 2);
        if (p.decimals > 0) {
          f.decimals_at = static_cast<uint8_t>(at + 1);
          f.decimal_count = p.decimals;
          at += 1;
          digits_at(nullptr, p.decimals, role::decimals);
        }
        break;
      case piece_kind::weekday_number:
        digits_at(nullptr, 1, role::weekday_number);
        break;
      case piece_kind::short_month:
      case piece_kind::full_month:
      case piece_kind::short_weekday:
      case piece_kind::full_weekday: {
        const length_range words = lengths_of_word(layout, p.kind);
        if (words.low != words.high || !room(words.low)) return none;
        f.words[f.word_count++] = {static_cast<uint8_t>(at), static_cast<uint8_t>(n)};
        at += words.low;
        break;
      }
    }
  }
  f.length = static_cast<uint8_t>(at);
  return f;
}

bool TextReader::read_fixed(const text_layout& layout, const fixed_layout& f, const char* at,
                            const char* end, reading& fields) const {
  using role = fixed_layout::number::role;
  if (end - at != f.length) return false;
  const auto* text = reinterpret_cast<const uint8_t*>(at);
  // Not a branch a byte: a text byte that differs sets a bit of `other`, a
  // byte that is no digit bit 8 of `not_digit`.
  uint32_t other = 0, not_digit = 0;
  for (int i = 0; i < f.text_count; ++i) other |= lower_[text[f.texts[i].at]] ^ f.texts[i].what;
  for (int i = 0; i < f.number_count; ++i) {
    const fixed_layout::number& number = f.numbers[i];
    const uint8_t* d = text + number.at;
    uint32_t v;              // in a register: a sum in memory would wait on its own stores
    switch (number.width) {  // the widths of days, months, years; decimals
      case 2:
        v = digit_pair(d, &not_digit);
        break;
      case 4:
        v = digit_pair(d, &not_digit) * 100 + digit_pair(d + 2, &not_digit);
        break;
      default:
        v = 0;
        for (int k = 0; k < number.width; ++k) v = v * 10 + digit_of(d[k], &not_digit);
        break;
    }
    if (number.is == role::field) {
      fields.*number.target = static_cast<int32_t>(v);
    } else if (number.is == role::weekday_number) {
      other |= v - 1u > 6u;
    }
  }
  if ((not_digit & 0x100u) != 0 || other != 0) return false;
  if (f.decimal_count && at[f.decimals_at - 1] != '.') return false;
  if (f.decimal_count) {
    fields.decimals = at + f.decimals_at;
    fields.decimal_count = f.decimal_count;
  }
  for (int i = 0; i < f.word_count; ++i) {
    const int index = f.words[i].what;
    const char* word = at + f.words[i].at;
    const int w = straight_word(layout, index, word, end);
    if (w < 0) return false;
    const piece_kind kind = layout.pieces[index].kind;
    if (kind == piece_kind::short_month || kind == piece_kind::full_month) {
      fields.month = w + 1;
    } else {
      fields.weekday = w;
      fields.weekday_text = word;
      fields.weekday_length =
          static_cast<int32_t>(language_.words[classes_[word_class_of(kind)].first + w].size());
    }
  }
  return true;
}

}  // namespace kvzdt::cli
