// Message catalogs and the plain-text catalog file format (see README).
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "contract/host_interface.h"

namespace kvzdt::host {

// How a file's texts are written: its encoding statement, Windows-1252 when it
// has none. The texts are held in Windows-1252 either way, as the module
// receives them.
enum class CatalogEncoding { windows_1252, utf_8 };

// Where a run of a message's text stands in its file: bytes that the file
// holds one for one. An escape or a UTF-8 character of several bytes stands
// between two runs, in no run.
struct CatalogTextPiece {
  size_t file_offset = 0;  // the run's first byte in the file
  size_t text_offset = 0;  // the place of that byte in the message's text
  size_t size = 0;         // the run's bytes
};

struct CatalogMessage {
  std::string text;  // in Windows-1252, escapes resolved
  int line = 0;      // line of the file that gave it; 0 when set by a program
  // The runs of the message line's text, then those of each continuation
  // line; at least one (perhaps empty) per quoted text.
  std::vector<CatalogTextPiece> pieces;
  bool written_plain = true;  // no escape in any piece
  std::string comment;        // the message line's comment, after its '#'
  // Where each continuation line's text begins in `text`.
  std::vector<size_t> continuations;
};

// "file:line: what is wrong".
struct CatalogError {
  std::string file;
  int line = 0;
  std::string what;
  std::string to_string() const;
};

// One message catalog: its number and its messages by message number.
struct Catalog {
  int32_t number = message_catalog;  // the module's
  std::string source;                // file name, for messages about it
  std::map<int32_t, CatalogMessage> messages;
  // Lines of the file's statements that are not messages, for messages about
  // them: the catalog line and the first line of each language; 0 and absent
  // when set by a program.
  int catalog_line = 0;
  std::map<int32_t, int> language_lines;
  CatalogEncoding encoding = CatalogEncoding::windows_1252;
  int encoding_line = 0;  // the encoding statement's line; 0: none
  // What the reader took but a translator should hear of ("file:line: what"),
  // e.g. text that reads as UTF-8 in a file without an encoding statement.
  std::vector<CatalogError> warnings;

  const CatalogMessage* find(int32_t message) const;
  void set(int32_t message, std::string text);
  void erase(int32_t message);
};

// Parses catalog text. On error returns false, fills *error and leaves *out
// unchanged: a catalog is loaded whole or not at all.
bool parse_catalog(std::string_view text, const std::string& source, Catalog* out,
                   CatalogError* error);

// Reads and parses a file; an unreadable file is an error naming the path and
// the reason.
bool read_catalog_file(const std::string& path, Catalog* out, CatalogError* error);

// Writes a catalog in the file format, so that parse_catalog gives it back.
std::string format_catalog(const Catalog& catalog);

}  // namespace kvzdt::host
