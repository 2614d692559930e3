// The words of one line of a catalog file, for the catalog reader
// (catalog_file.cpp): keywords, numbers, '=' and quoted texts with their
// escapes, and the characters of a UTF-8 file held in Windows-1252.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/catalog_file.h"

namespace kvzdt::host::catalog_line {

// The largest number a line may give.
inline constexpr int32_t largest_number = 0x7fffffff;

// A failure while reading one line: what is wrong, at the parser's line
// unless it names another.
struct LineFault {
  std::string what;
  int line = 0;
};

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

  void skip_blanks();
  // Only blanks, and perhaps a comment, remain.
  bool at_end();
  char peek();
  // A run of bytes up to a blank, '=', '"', '#' or the end of the line.
  std::string_view word();
  // A decimal or 0x hexadecimal number from 0 to largest_number.
  std::optional<LineFault> number(const char* what, int32_t* out);
  std::optional<LineFault> expect(char c, const char* what);
  // A quoted text, escapes resolved and held in Windows-1252; the reader
  // stands on its opening quote. *pieces gets its runs (text offsets from
  // the text's start), *plain whether it has no escape.
  std::optional<LineFault> quoted(std::string* out, std::vector<CatalogTextPiece>* pieces,
                                  bool* plain);
  // The first UTF-8 character of several bytes that a quoted text of a file
  // without an encoding statement holds, if any.
  const std::optional<Utf8Lookalike>& lookalike() const { return lookalike_; }
  // The line's comment after its '#', once only a comment remains.
  std::string_view comment();
  std::optional<LineFault> end(const char* after);

 private:
  // The escape after a backslash.
  std::optional<LineFault> escape(std::string* text);
  // The UTF-8 character at pos_ as its Windows-1252 byte (the line is UTF-8:
  // the parser checked it).
  std::optional<LineFault> utf8_character(std::string* text);
  void notice_lookalike();

  std::string_view line_;
  size_t offset_;
  CatalogEncoding encoding_;
  bool notice_utf8_;
  size_t pos_ = 0;
  std::optional<Utf8Lookalike> lookalike_;
};

// Where the line's bytes are not UTF-8, as the fault of a UTF-8 file's line;
// `encoding_line`: the line of its encoding statement.
std::optional<LineFault> utf8_fault(std::string_view line, int encoding_line);

}  // namespace kvzdt::host::catalog_line
