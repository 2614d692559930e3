/*
 * Reads one catalog line from left to right through a single position that the scanner's methods
 * share, so callers ask for the parts in the order they stand. The public readers skip blanks
 * first, and those that can fail return a LineFault, or nothing on success. For a quoted text,
 * escapes and UTF-8 characters go to two helpers that append to the same text and move the same
 * position. utf8_fault stands apart: the parser runs it over a whole line before scanning it.
 */
#include "host/catalog_line.h"

#include "host/shown_bytes.h"
#include "host/utf8_text.h"
#include "host/windows_1252.h"

namespace kvzdt::host::catalog_line {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void LineScanner::skip_blanks() {
  while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
}

// Stops on the '#' without taking it, which comment() relies on.
bool LineScanner::at_end() {
  skip_blanks();
  return pos_ == line_.size() || line_[pos_] == '#';
}

char LineScanner::peek() {
  skip_blanks();
  return pos_ < line_.size() ? line_[pos_] : '\0';
}

// Stops at '=', '"' and '#' as well as blanks, so record 3="x" needs no blanks around the sign.
// Empty when such a sign or the line's end comes first.
std::string_view LineScanner::word() {
  skip_blanks();
  const size_t start = pos_;
  while (pos_ < line_.size() && !is_blank(line_[pos_]) && line_[pos_] != '=' &&
         line_[pos_] != '"' && line_[pos_] != '#') {
    ++pos_;
  }
  return line_.substr(start, pos_ - start);
}

std::optional<LineFault> LineScanner::number(const char* what, int32_t* out) {
  const std::string_view text = word();
  if (text.empty()) return LineFault{std::string("expected ") + what};
  // A bare "0x" is taken as decimal and fails at its 'x'.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const int base = hex ? 16 : 10;
  int64_t value = 0;
  for (char c : hex ? text.substr(2) : text) {
    const int digit = hex ? hex_digit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return LineFault{"bad number " + host::quoted(text, '\'')};
    value = value * base + digit;
    // Tested after each digit, so value stays small however long the number is. A sign is no
    // digit, so no result is negative.
    if (value > largest_number) {
      return LineFault{"number " + host::quoted(text, '\'') + " is too large"};
    }
  }
  *out = static_cast<int32_t>(value);
  return std::nullopt;
}

std::optional<LineFault> LineScanner::expect(char c, const char* what) {
  if (peek() != c) return LineFault{std::string("expected ") + what};
  ++pos_;
  return std::nullopt;
}

// On a fault *out keeps its old value, but *pieces and *plain may already have changed.
std::optional<LineFault> LineScanner::quoted(std::string* out,
                                             std::vector<CatalogTextPiece>* pieces, bool* plain) {
  if (peek() != '"') return LineFault{"expected a quoted text"};
  std::string text;
  pieces->clear();
  *plain = true;
  size_t run = ++pos_;  // the file bytes of the run so far: [run, pos_)
  // With offset_ 100 and the line "ab\tc", quotes included, the runs are {101, 0, 2} and {105, 3,
  // 1}: the escape takes two bytes in the file but one in the text.
  const auto end_run = [&] {
    pieces->push_back({offset_ + run, text.size() - (pos_ - run), pos_ - run});
  };
  while (true) {
    if (pos_ >= line_.size()) return LineFault{"unterminated quoted text"};
    const char c = line_[pos_];
    if (c == '"') break;
    const bool multibyte = static_cast<unsigned char>(c) >= 0x80;
    if (c != '\\' && !(multibyte && encoding_ == CatalogEncoding::utf_8)) {
      if (multibyte && notice_utf8_ && !lookalike_) notice_lookalike();
      text += c;
      ++pos_;
      continue;
    }
    // The run must end before the escape or character is appended, because its text offset is
    // counted back from text.size(). Two escapes in a row leave an empty run between them.
    end_run();
    if (c == '\\') {
      *plain = false;
      ++pos_;
      if (auto fault = escape(&text)) return fault;
    } else if (auto fault = utf8_character(&text)) {
      return fault;
    }
    run = pos_;
  }
  end_run();
  ++pos_;
  if (!at_end()) return LineFault{"text after the closing quote"};
  *out = std::move(text);
  return std::nullopt;
}

std::string_view LineScanner::comment() {
  return at_end() && pos_ < line_.size() ? line_.substr(pos_ + 1) : std::string_view();
}

std::optional<LineFault> LineScanner::end(const char* after) {
  if (!at_end()) return LineFault{std::string("unexpected text after ") + after};
  return std::nullopt;
}

// Entered with pos_ just past the backslash.
std::optional<LineFault> LineScanner::escape(std::string* text) {
  if (pos_ >= line_.size()) return LineFault{"unterminated quoted text"};
  const char c = line_[pos_++];
  switch (c) {
    case '\\':
      *text += '\\';
      return std::nullopt;
    case '"':
      *text += '"';
      return std::nullopt;
    case 't':
      *text += '\t';
      return std::nullopt;
    case 'n':
      *text += '\n';
      return std::nullopt;
    case 'r':
      *text += '\r';
      return std::nullopt;
    case 'x': {
      // Takes exactly two digits: \x414 gives 'A' (4 * 16 + 1 = 65) and then a plain '4'.
      const int high = pos_ < line_.size() ? hex_digit(line_[pos_]) : -1;
      const int low = pos_ + 1 < line_.size() ? hex_digit(line_[pos_ + 1]) : -1;
      if (high < 0 || low < 0) return LineFault{"bad escape: \\x takes two hex digits"};
      pos_ += 2;
      *text += static_cast<char>(high * 16 + low);
      return std::nullopt;
    }
    default:
      return LineFault{"bad escape '\\" + shown_bytes(std::string_view(&c, 1), '\'') + "'"};
  }
}

// Several file bytes become one text byte: C3 A9 is U+00E9, stored as E9, and pos_ moves by 2.
std::optional<LineFault> LineScanner::utf8_character(std::string* text) {
  const Utf8Character character = read_utf8(line_, pos_);
  if (character.code_point < 0) return LineFault{"a text is not UTF-8"};
  const int byte = windows_1252_from_unicode(character.code_point);
  if (byte < 0) {
    return LineFault{character_name(character.code_point) +
                     " is not a character of Windows-1252, the host's character set, "
                     "which the module's texts are in"};
  }
  *text += static_cast<char>(byte);
  pos_ += character.size;
  return std::nullopt;
}

// Leaves pos_ alone, since quoted() still copies the bytes one by one. Bytes that do not decode
// leave lookalike_ unset, so a later one can still set it.
void LineScanner::notice_lookalike() {
  const Utf8Character character = read_utf8(line_, pos_);
  if (character.code_point < 0) return;
  lookalike_ = Utf8Lookalike{character.code_point, std::string(line_.substr(pos_, character.size))};
}

std::optional<LineFault> utf8_fault(std::string_view line, int encoding_line) {
  Utf8Character bad;
  const size_t at = first_bad_utf8(line, &bad);
  if (at == std::string_view::npos) return std::nullopt;
  return LineFault{"not UTF-8: " + shown_bytes(line.substr(at, bad.size)) + " (" + bad.fault +
                   ") at byte " + std::to_string(at + 1) +
                   " of the line, in a file that says \"encoding utf-8\" (line " +
                   std::to_string(encoding_line) + ")"};
}

}  // namespace kvzdt::host::catalog_line
