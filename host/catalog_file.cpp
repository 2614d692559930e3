// The catalog file reader. The format is line based:
//
//   catalog N            the catalog number (decimal or 0x hex); once, before
//                        any message
//   encoding E           how the texts are written: windows-1252 (the
//                        default) or utf-8; once, before any message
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
//
// Texts are held in Windows-1252, the host's character set. In a UTF-8 file
// every line after the encoding statement must be UTF-8, and each character
// of a text becomes its Windows-1252 byte; one that Windows-1252 lacks is a
// fault. An escape \xHH is a raw byte in either encoding.
#include "host/catalog_file.h"

#include <optional>

#include "contract/language_area.h"
#include "host/file_text.h"
#include "host/shown_bytes.h"
#include "host/utf8_text.h"
#include "host/windows_1252.h"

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

// A failure while reading one line: what is wrong, at the parser's line
// unless it names another.
struct LineFault {
  std::string what;
  int line = 0;
};

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A UTF-8 character of several bytes in the text of a Windows-1252 file.
struct Utf8Lookalike {
  int32_t code_point = 0;
  std::string bytes;
};

// Reads the words of one line, left to right.
class LineScanner {
 public:
  // `offset`: where the line begins in the file. `notice_utf8`: look for
  // UTF-8 in the texts of a file that names no encoding.
  LineScanner(std::string_view line, size_t offset, CatalogEncoding encoding, bool notice_utf8)
      : line_(line), offset_(offset), encoding_(encoding), notice_utf8_(notice_utf8) {}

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

  // A quoted text, escapes resolved and held in Windows-1252; the reader
  // stands on its opening quote. *pieces gets its runs (text offsets from
  // the text's start), *plain whether it has no escape.
  std::optional<LineFault> quoted(std::string* out, std::vector<CatalogTextPiece>* pieces,
                                  bool* plain) {
    if (peek() != '"') return LineFault{"expected a quoted text"};
    std::string text;
    pieces->clear();
    *plain = true;
    size_t run = ++pos_;  // the file bytes of the run so far: [run, pos_)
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

  // The first UTF-8 character of several bytes that a quoted text of a file
  // without an encoding statement holds, if any.
  const std::optional<Utf8Lookalike>& lookalike() const { return lookalike_; }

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

  // The UTF-8 character at pos_ as its Windows-1252 byte (the line is UTF-8:
  // the parser checked it).
  std::optional<LineFault> utf8_character(std::string* text) {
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

  void notice_lookalike() {
    const Utf8Character character = read_utf8(line_, pos_);
    if (character.code_point < 0) return;
    lookalike_ = Utf8Lookalike{character.code_point,
                               std::string(line_.substr(pos_, character.size))};
  }

  std::string_view line_;
  size_t offset_;
  CatalogEncoding encoding_;
  bool notice_utf8_;
  size_t pos_ = 0;
  std::optional<Utf8Lookalike> lookalike_;
};

// Where the file's bytes are not UTF-8, as the fault of a UTF-8 file's line.
std::optional<LineFault> utf8_fault(std::string_view line, int encoding_line) {
  Utf8Character bad;
  const size_t at = first_bad_utf8(line, &bad);
  if (at == std::string_view::npos) return std::nullopt;
  return LineFault{"not UTF-8: " + shown_bytes(line.substr(at, bad.size)) + " (" + bad.fault +
                   ") at byte " + std::to_string(at + 1) +
                   " of the line, in a file that says \"encoding utf-8\" (line " +
                   std::to_string(encoding_line) + ")"};
}

class CatalogParser {
 public:
  explicit CatalogParser(const std::string& source) { catalog_.source = source; }

  bool parse(std::string_view text, CatalogError* error) {
    int line_number = 0;
    size_t start = 0;
    // A UTF-8 file may begin with the mark; the file's encoding statement
    // must then say utf-8 (byte_order_mark_fault).
    if (text.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark) {
      byte_order_mark_ = true;
      start = utf8_byte_order_mark.size();
    }
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF files
      ++line_number;
      std::optional<LineFault> fault;
      if (catalog_.encoding == CatalogEncoding::utf_8) {
        fault = utf8_fault(line, catalog_.encoding_line);
      }
      if (!fault) fault = parse_line(line, start, line_number);
      if (fault) {
        *error = CatalogError{catalog_.source, fault->line > 0 ? fault->line : line_number,
                              fault->what};
        return false;
      }
      start = end + 1;
    }
    if (auto fault = byte_order_mark_fault()) {
      *error = CatalogError{catalog_.source, 1, fault->what};
      return false;
    }
    if (catalog_line_ == 0) {
      *error = CatalogError{catalog_.source, line_number > 0 ? line_number : 1,
                            "missing catalog line (catalog N)"};
      return false;
    }
    if (lookalike_line_ > 0) catalog_.warnings.push_back(lookalike_warning());
    return true;
  }

  Catalog take() { return std::move(catalog_); }

 private:
  std::optional<LineFault> parse_line(std::string_view line, size_t offset, int line_number) {
    LineScanner reader(line, offset, catalog_.encoding, catalog_.encoding_line == 0);
    std::optional<LineFault> fault = statement(reader, line_number);
    if (!fault && reader.lookalike()) {
      if (lookalike_line_ == 0) {
        lookalike_line_ = line_number;
        lookalike_ = *reader.lookalike();
      } else {
        ++more_lookalike_lines_;
      }
    }
    return fault;
  }

  std::optional<LineFault> statement(LineScanner& reader, int line_number) {
    if (reader.at_end()) return std::nullopt;  // blank or comment
    if (reader.peek() == '"') return continuation(reader);
    const std::string_view keyword = reader.word();
    if (keyword == "catalog") return catalog_line(reader, line_number);
    if (keyword == "encoding") return encoding_statement(reader, line_number);
    if (keyword == "language") return language_line(reader, line_number);
    if (keyword == "record") return record_line(reader, line_number);
    if (keyword == "words") return words_line(reader, line_number);
    if (keyword == "message") return message_line(reader, line_number);
    if (keyword.empty()) return LineFault{"expected a keyword"};
    return LineFault{"unknown keyword " + host::quoted(keyword, '\'')};
  }

  std::optional<LineFault> continuation(LineScanner& reader) {
    std::string text;
    std::vector<CatalogTextPiece> pieces;
    bool plain = true;
    if (auto fault = reader.quoted(&text, &pieces, &plain)) return fault;
    if (!continued_) return LineFault{"a quoted text with no message above it to continue"};
    CatalogMessage& message = catalog_.messages[*continued_];
    for (CatalogTextPiece& piece : pieces) {
      piece.text_offset += message.text.size();
      message.pieces.push_back(piece);
    }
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

  std::optional<LineFault> encoding_statement(LineScanner& reader, int line_number) {
    continued_.reset();
    if (catalog_.encoding_line != 0) {
      return LineFault{"second encoding statement (the first is line " +
                       std::to_string(catalog_.encoding_line) + ")"};
    }
    const std::string_view name = reader.word();
    CatalogEncoding encoding = CatalogEncoding::windows_1252;
    if (same_name(name, "utf-8")) {
      encoding = CatalogEncoding::utf_8;
    } else if (!same_name(name, "windows-1252")) {
      return LineFault{(name.empty() ? std::string("expected an encoding")
                                     : "unknown encoding " + host::quoted(name, '\'')) +
                       ": the encodings are utf-8 and windows-1252 (the default)"};
    }
    if (auto fault = reader.end("the encoding")) return fault;
    if (first_message_line_ != 0) {
      return LineFault{"the encoding statement must stand before the first message (line " +
                       std::to_string(first_message_line_) + ")"};
    }
    catalog_.encoding = encoding;
    catalog_.encoding_line = line_number;
    return std::nullopt;
  }

  // A file that begins with a UTF-8 byte order mark but does not say utf-8
  // before its first message.
  std::optional<LineFault> byte_order_mark_fault() const {
    if (!byte_order_mark_ || catalog_.encoding == CatalogEncoding::utf_8) return std::nullopt;
    return LineFault{"the file begins with a UTF-8 byte order mark (\\xef\\xbb\\xbf) but does "
                     "not say \"encoding utf-8\" before its first message: add the statement "
                     "if the file is UTF-8, or save it without the mark",
                     1};
  }

  CatalogError lookalike_warning() const {
    std::string what = "text reads as UTF-8 (" + host::quoted(lookalike_.bytes) + " is " +
                       character_name(lookalike_.code_point) +
                       " in UTF-8) but the file names no encoding, so the module gets each "
                       "byte as a character of Windows-1252: if the file is UTF-8, put "
                       "\"encoding utf-8\" before the first message";
    if (more_lookalike_lines_ > 0) {
      what += " (" + std::to_string(more_lookalike_lines_) +
              (more_lookalike_lines_ == 1 ? " more line reads" : " more lines read") +
              " as UTF-8)";
    }
    return CatalogError{catalog_.source, lookalike_line_, what};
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
    std::vector<CatalogTextPiece> pieces;
    bool plain = true;
    if (auto fault = reader.quoted(&text, &pieces, &plain)) return fault;
    if (catalog_line_ == 0) return LineFault{"message before the catalog line (catalog N)"};
    if (first_message_line_ == 0) first_message_line_ = line_number;
    if (auto fault = byte_order_mark_fault()) return fault;
    if (const CatalogMessage* earlier = catalog_.find(number)) {
      return LineFault{"message " + std::to_string(number) + " given twice (first on line " +
                       std::to_string(earlier->line) + ")"};
    }
    catalog_.messages[number] = CatalogMessage{std::move(text), line_number, std::move(pieces),
                                               plain, std::string(reader.comment())};
    continued_ = number;
    return std::nullopt;
  }

  Catalog catalog_;
  int catalog_line_ = 0;
  int first_message_line_ = 0;
  bool byte_order_mark_ = false;
  // The first text that reads as UTF-8 in a file that names no encoding.
  int lookalike_line_ = 0;
  Utf8Lookalike lookalike_;
  int more_lookalike_lines_ = 0;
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
