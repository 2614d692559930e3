// Where a width record stands in its catalog file, byte for byte, so that its
// numbers can be rewritten and every other byte kept; and the pins a
// translator writes in the comment of the record's line:
//
//   record 5 = "5 1 0 32 0 12 0 0"   # fit: keep default
//   record 4 = "4 2 0 40 0 27 ..."   # fit: keep minimum, break 6
//
// Items: minimum, maximum, default, break N (records 3 and 4), all.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/catalog_file.h"

namespace kvzdt::cli {

// The message's pieces, where fit can rewrite its numbers: false, with *why,
// when the message was set by a program or is written with escapes, whose
// file bytes are not its text's.
bool rewritable(const host::CatalogMessage& message, std::string* why);

// The pins of a comment for width record `record`: indices of the numbers to
// keep. The marker "fit: keep" and the names are read without regard to
// case or spacing. False, with *error, for a marker whose items are not
// understood.
bool parse_pins(std::string_view comment, int record, std::set<int>* pins, std::string* error);

// The number runs of a record's text as the loader reads them: [begin, end)
// of each digit run before the first byte that is neither a blank nor a digit.
std::vector<std::pair<size_t, size_t>> number_runs(std::string_view text);

struct FileEdit {
  size_t begin = 0, end = 0;  // the file bytes replaced
  std::string text;
};

// The edits that write `digits` in place of the text bytes [begin, end) of the
// message: in the first piece that holds them, the others lose theirs.
std::vector<FileEdit> replace_text(const host::CatalogMessage& message, size_t begin, size_t end,
                                   const std::string& digits);

// The file with the edits made; they must not overlap.
std::string apply_edits(std::string_view file, std::vector<FileEdit> edits);

}  // namespace kvzdt::cli
