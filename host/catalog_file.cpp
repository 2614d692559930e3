// The catalog file reader. The format is line based:
//
//   catalog N            the catalog number (decimal or 0x hex); once, before
//                        any message
//   language L           the language of the record and words lines below
//   record K = "..."     width record K (0 to 11): message 17 L + 39 + K
//   words K = "..."      word message K (1 to 5):  message 17 L + 50 + K
//   message N = "..."    any message by number (decimal or 0x hex)
//   "..."                a line holding only a quoted text continues the
//                        message of the last message line (comments and blank
//                        lines may stand between; any other line ends it)
//
// A quoted text keeps every byte between its quotes; the escapes \\ \" \t \n
// \r and \xHH (two hex digits) give the rest. '#' outside quotes starts a
// comment; blanks and tabs separate the words of a line. A file is taken whole
// or refused at its first fault with "file:line: what is wrong".
#include "host/catalog_file.h"

#include <optional>

#include "host/file_text.h"
#include "host/shown_bytes.h"
#include "contract/language_area.h"

namespace kvzdt::host {

const CatalogMessage* Catalog::find(int32_t message) const {
  auto it = messages.find(message);
  return it == messages.end() ? nullptr : &it->second;
}

void Catalog::set(int32_t message, std::string text) {
  messages[message] = CatalogMessage{std::move(text), 0, {}, true, {}};
}

void Catalog::erase(int32_t message) {
  messages.erase(message);
}

std::string CatalogError::to_string() const {
  if (line <= 0) return file + ": " + what;
  return file + ":" + std::to_string(line) + ": " + what;
}

namespace {

constexpr int32_t largest_number = 0x7fffffff;
constexpr int32_t last_record = width_record_count - 1;
constexpr int32_t largest_language =
    (largest_number - first_word_message - word_message_count) / messages_per_language;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view utf8_byte_order_mark = "\xef\xbb\xbf";

// A failure while reading one line: what is wrong (the line is the parser's).
struct LineFault {
  std::string what;
};

// Reads the words of one line, left to right.
class LineScanner {
 public:
  // `offset`: where the line begins in the file.
  LineScanner(std::string_view line, size_t offset) : line_(line), offset_(offset) {}

  void skip_blanks() {
    while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
  }

  // Only blanks, and perhaps a comment, remain.
  bool at_end() {
    skip_blanks();
    return pos_ == line_.size() || line_[pos_] == '#';
  }

  char peek() {
    skip_blanks();
    return pos_ < line_.size() ? line_[pos_] : '\0';
  }

  // A run of bytes up to a blank, '=', '"', '#' or the end of the line.
  std::string_view word() {
    skip_blanks();
    const size_t start = pos_;
    while (pos_ < line_.size() && !is_blank(line_[pos_]) && line_[pos_] != '=' &&
           line_[pos_] != '"' && line_[pos_] != '#') {
      ++pos_;
    }
    return line_.substr(start, pos_ - start);
  }

  // A decimal or 0x hexadecimal number from 0 to 2147483647.
  std::optional<LineFault> number(const char* what, int32_t* out) {
    const std::string_view text = word();
    if (text.empty()) return LineFault{std::string("expected ") + what};
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const int base = hex ? 16 : 10;
    int64_t value = 0;
    for (char c : hex ? text.substr(2) : text) {
      const int digit = hex ? hex_digit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
      if (digit < 0) return LineFault{"bad number " + host::quoted(text, '\'')};
      value = value * base + digit;
      if (value > largest_number) {
        return LineFault{"number " + host::quoted(text, '\'') + " is too large"};
      }
    }
    *out = static_cast<int32_t>(value);
    return std::nullopt;
  }

  std::optional<LineFault> expect(char c, const char* what) {
    if (peek() != c) return LineFault{std::string("expected ") + what};
    ++pos_;
    return std::nullopt;
  }

  // A quoted text, escapes resolved; the reader stands on its opening quote.
  // *piece tells where it stands in the file, *plain whether it has no escape.
  std::optional<LineFault> quoted(std::string* out, CatalogTextPiece* piece, bool* plain) {
    if (peek() != '"') return LineFault{"expected a quoted text"};
    const size_t first = ++pos_;
    std::string text;
    *plain = true;
    while (true) {
      if (pos_ >= line_.size()) return LineFault{"unterminated quoted text"};
      const char c = line_[pos_++];
      if (c == '"') break;
      if (c != '\\') {
        text += c;
        continue;
      }
      *plain = false;
      if (auto fault = escape(&text)) return fault;
    }
    *piece = CatalogTextPiece{offset_ + first, 0, pos_ - 1 - first};
    if (!at_end()) return LineFault{"text after the closing quote"};
    *out = std::move(text);
    return std::nullopt;
  }

  // The line's comment after its '#', once only a comment remains.
  std::string_view comment() {
    return at_end() && pos_ < line_.size() ? line_.substr(pos_ + 1) : std::string_view();
  }

  std::optional<LineFault> end(const char* after) {
    if (!at_end()) return LineFault{std::string("unexpected text after ") + after};
    return std::nullopt;
  }

 private:
  // The escape after a backslash.
  std::optional<LineFault> escape(std::string* text) {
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

  std::string_view line_;
  size_t offset_;
  size_t pos_ = 0;
};

class CatalogParser {
 public:
  explicit CatalogParser(const std::string& source) { catalog_.source = source; }

  bool parse(std::string_view text, CatalogError* error) {
    if (text.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark) {
      *error = CatalogError{catalog_.source, 1,
                            "the file begins with a UTF-8 byte order mark (\\xef\\xbb\\xbf): "
                            "catalogs are single-byte text (Windows-1252); save it without "
                            "the mark"};
      return false;
    }
    int line_number = 0;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF files
      ++line_number;
      if (auto fault = parse_line(line, start, line_number)) {
        *error = CatalogError{catalog_.source, line_number, fault->what};
        return false;
      }
      start = end + 1;
    }
    if (catalog_line_ == 0) {
      *error = CatalogError{catalog_.source, line_number > 0 ? line_number : 1,
                            "missing catalog line (catalog N)"};
      return false;
    }
    return true;
  }

  Catalog take() { return std::move(catalog_); }

 private:
  std::optional<LineFault> parse_line(std::string_view line, size_t offset, int line_number) {
    LineScanner reader(line, offset);
    if (reader.at_end()) return std::nullopt;  // blank or comment
    if (reader.peek() == '"') return continuation(reader);
    const std::string_view keyword = reader.word();
    if (keyword == "catalog") return catalog_line(reader, line_number);
    if (keyword == "language") return language_line(reader, line_number);
    if (keyword == "record") return record_line(reader, line_number);
    if (keyword == "words") return words_line(reader, line_number);
    if (keyword == "message") return message_line(reader, line_number);
    if (keyword.empty()) return LineFault{"expected a keyword"};
    return LineFault{"unknown keyword " + host::quoted(keyword, '\'')};
  }

  std::optional<LineFault> continuation(LineScanner& reader) {
    std::string text;
    CatalogTextPiece piece;
    bool plain = true;
    if (auto fault = reader.quoted(&text, &piece, &plain)) return fault;
    if (!continued_) return LineFault{"a quoted text with no message above it to continue"};
    CatalogMessage& message = catalog_.messages[*continued_];
    piece.text_offset = message.text.size();
    message.pieces.push_back(piece);
    message.written_plain = message.written_plain && plain;
    message.text += text;
    return std::nullopt;
  }

  std::optional<LineFault> catalog_line(LineScanner& reader, int line_number) {
    continued_.reset();
    if (catalog_line_ != 0) {
      return LineFault{"second catalog line (the first is line " + std::to_string(catalog_line_) +
                       ")"};
    }
    int32_t number = 0;
    if (auto fault = reader.number("the catalog number", &number)) return fault;
    if (auto fault = reader.end("the catalog number")) return fault;
    catalog_.number = number;
    catalog_.catalog_line = line_number;
    catalog_line_ = line_number;
    return std::nullopt;
  }

  std::optional<LineFault> language_line(LineScanner& reader, int line_number) {
    continued_.reset();
    int32_t language = 0;
    if (auto fault = reader.number("the language number", &language)) return fault;
    if (language > largest_language) {
      return LineFault{"language " + std::to_string(language) + " is too large"};
    }
    if (auto fault = reader.end("the language number")) return fault;
    language_ = language;
    catalog_.language_lines.emplace(language, line_number);
    return std::nullopt;
  }

  // record K and words K: a message of the current language.
  std::optional<LineFault> record_line(LineScanner& reader, int line_number) {
    return language_message(reader, line_number, "record", 0, last_record, record_message);
  }

  std::optional<LineFault> words_line(LineScanner& reader, int line_number) {
    return language_message(reader, line_number, "words", 1, word_message_count, word_message);
  }

  std::optional<LineFault> language_message(LineScanner& reader, int line_number,
                                            const char* keyword, int32_t lowest, int32_t highest,
                                            int32_t (*message_number)(int32_t, int32_t)) {
    continued_.reset();
    const std::string name(keyword);
    int32_t index = 0;
    if (auto fault = reader.number(("the " + name + " number").c_str(), &index)) return fault;
    if (index < lowest || index > highest) {
      return LineFault{name + " number " + std::to_string(index) + " is out of range " +
                       std::to_string(lowest) + " to " + std::to_string(highest)};
    }
    if (!language_) return LineFault{name + " line before any language line"};
    const int32_t number = message_number(*language_, index);
    return message_text(reader, line_number, number, ("the " + name + " number").c_str());
  }

  std::optional<LineFault> message_line(LineScanner& reader, int line_number) {
    continued_.reset();
    int32_t number = 0;
    if (auto fault = reader.number("the message number", &number)) return fault;
    return message_text(reader, line_number, number, "the message number");
  }

  // "= "..."" and the message itself.
  std::optional<LineFault> message_text(LineScanner& reader, int line_number, int32_t number,
                                        const char* after) {
    if (auto fault = reader.expect('=', (std::string("'=' after ") + after).c_str())) return fault;
    std::string text;
    CatalogTextPiece piece;
    bool plain = true;
    if (auto fault = reader.quoted(&text, &piece, &plain)) return fault;
    if (catalog_line_ == 0) return LineFault{"message before the catalog line (catalog N)"};
    if (const CatalogMessage* earlier = catalog_.find(number)) {
      return LineFault{"message " + std::to_string(number) + " given twice (first on line " +
                       std::to_string(earlier->line) + ")"};
    }
    catalog_.messages[number] =
        CatalogMessage{std::move(text), line_number, {piece}, plain, std::string(reader.comment())};
    continued_ = number;
    return std::nullopt;
  }

  Catalog catalog_;
  int catalog_line_ = 0;
  std::optional<int32_t> language_;
  std::optional<int32_t> continued_;  // the message a quoted line would continue
};

}  // namespace

bool parse_catalog(std::string_view text, const std::string& source, Catalog* out,
                   CatalogError* error) {
  CatalogParser parser(source);
  if (!parser.parse(text, error)) return false;
  *out = parser.take();
  return true;
}

bool read_catalog_file(const std::string& path, Catalog* out, CatalogError* error) {
  std::string text, reason;
  if (!read_file_text(path, &text, &reason)) {
    *error = CatalogError{path, 0, "cannot read: " + reason};
    return false;
  }
  return parse_catalog(text, path, out, error);
}

}  // namespace kvzdt::host
