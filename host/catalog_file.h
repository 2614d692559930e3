// Message catalogs and the plain-text catalog file format (see README).
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "contract/host_interface.h"

namespace kvzdt::host {

// Where one quoted piece of a message stands in its file.
struct CatalogTextPiece {
  size_t file_offset = 0;  // the piece's first byte after its opening quote
  size_t text_offset = 0;  // the place of that byte in the message's text
  size_t size = 0;         // the bytes between the quotes, as written
};

struct CatalogMessage {
  std::string text;  // every byte as written, escapes resolved
  int line = 0;      // line of the file that gave it; 0 when set by a program
  // The message line's piece, then one per continuation line; their bytes in
  // the file are the text's own only when the message is written plain.
  std::vector<CatalogTextPiece> pieces;
  bool written_plain = true;  // no escape in any piece
  std::string comment;        // the message line's comment, after its '#'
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

  const CatalogMessage* find(int32_t message) const;
  void set(int32_t message, std::string text);
  void erase(int32_t message);
};

// "file:line: what is wrong".
struct CatalogError {
  std::string file;
  int line = 0;
  std::string what;
  std::string to_string() const;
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
