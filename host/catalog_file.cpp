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
#include "host/catalog_line.h"
#include "host/file_text.h"
#include "host/shown_bytes.h"
#include "host/utf8_text.h"

namespace kvzdt::host {

const CatalogMessage* Catalog::find(int32_t message) const {
  auto it = messages.find(message);
  return it == messages.end() ? nullptr : &it->second;
}

void Catalog::set(int32_t message, std::string text) {
  messages[message] = CatalogMessage{std::move(text), 0, {}, true, {}, {}};
}

void Catalog::erase(int32_t message) {
  messages.erase(message);
}

std::string CatalogError::to_string() const {
  if (line <= 0) return file + ": " + what;
  return file + ":" + std::to_string(line) + ": " + what;
}

namespace {

using namespace catalog_line;

constexpr int32_t last_record = width_record_count - 1;
constexpr int32_t largest_language =
    (largest_number - first_word_message - word_message_count) / messages_per_language;

constexpr std::string_view utf8_byte_order_mark = "\xef\xbb\xbf";

// Equal but for the case of ASCII letters, as encoding names are compared.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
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
        *error =
            CatalogError{catalog_.source, fault->line > 0 ? fault->line : line_number, fault->what};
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
    message.continuations.push_back(message.text.size());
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
    return LineFault{
        "the file begins with a UTF-8 byte order mark (\\xef\\xbb\\xbf) but does "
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
              (more_lookalike_lines_ == 1 ? " more line reads" : " more lines read") + " as UTF-8)";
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
                                               plain, std::string(reader.comment()), {}};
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
