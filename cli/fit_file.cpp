/*
 * Turns a width record into byte positions in its catalog file, so that single numbers change
 * while the bytes around them stay. Reading goes from the normalized comment to a set of number
 * indices, and from the record's text to its digit runs. Writing goes through edits: a range of
 * the text is mapped onto the pieces that make up the message, and the resulting file ranges are
 * applied together against the unedited file.
 */
#include "cli/fit_file.h"

#include <algorithm>

#include "cli/blank_trimming.h"
#include "cli/catalog_reading.h"
#include "cli/fit_numbers.h"

namespace kvzdt::cli {
namespace {

constexpr std::string_view pin_marker = "fit: keep";

// The comment in lower case, with every run of blanks one blank: the marker
// and the names are read without regard to case or spacing ("Fit:Keep
// Default", "FIT: KEEP break  6").
std::string pin_text(std::string_view comment) {
  std::string text;
  for (const char c : comment) {
    const bool blank = c == ' ' || c == '\t';
    // The blank is judged against what was already written, so spaces and tabs mix in one run; a
    // leading run still leaves one blank.
    if (blank && !text.empty() && text.back() == ' ') continue;
    text += blank ? ' ' : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return text;
}

// Where the pin marker's items begin, or npos; a missing blank after the
// colon is allowed.
size_t pin_items(const std::string& text) {
  for (size_t at = text.find("fit:"); at != std::string::npos; at = text.find("fit:", at + 1)) {
    size_t keep = at + 4;
    if (keep < text.size() && text[keep] == ' ') ++keep;
    // The match took four bytes, so keep is at most text.size() and compare cannot throw; at the
    // very end it compares an empty rest and the search goes on.
    if (text.compare(keep, 4, "keep") == 0) return keep + 4;
  }
  return std::string::npos;
}

}  // namespace

bool rewritable(const host::CatalogMessage& message, std::string* why) {
  if (!message.pieces.empty() && message.written_plain) return true;
  *why = "its text is written with escapes: fit rewrites records written in plain digits";
  return false;
}

bool parse_pins(std::string_view comment, int record, std::set<int>* pins, std::string* error) {
  pins->clear();
  const std::string text = pin_text(comment);
  const size_t begin = pin_items(text);
  if (begin == std::string::npos) return true;
  std::string_view items = std::string_view(text).substr(begin);
  const int count = numbers_in_record(record);
  while (true) {
    const size_t comma = items.find(',');
    const std::string_view item = trimmed(items.substr(0, comma));
    bool known = false;
    for (int index = 0; index < count && !known; ++index) {
      // Numbers without a name are passed over: an empty item, as after a last comma, would
      // otherwise equal their empty name and pin them instead of ending in the error.
      if (!number_name(record, index).empty() && item == number_name(record, index)) {
        pins->insert(index);
        known = true;
      }
    }
    if (item == "all") {
      for (int index = 0; index < count; ++index) pins->insert(index);
      known = true;
    }
    if (!known) {
      std::string names;
      for (int index = 0; index < count; ++index) {
        if (!number_name(record, index).empty()) names += number_name(record, index) + ", ";
      }
      *error = "\"" + std::string(pin_marker) + "\" names \"" + std::string(item) +
               "\": this record's numbers are " + names + "or all";
      return false;
    }
    if (comma == std::string_view::npos) return true;
    items.remove_prefix(comma + 1);
  }
}

std::vector<std::pair<size_t, size_t>> number_runs(std::string_view text) {
  std::vector<std::pair<size_t, size_t>> runs;
  size_t p = 0;
  while (true) {
    while (p < text.size() && text[p] == ' ') ++p;
    // "12 7x" gives (0,2) and (3,4) and ends at the x.
    if (p == text.size() || text[p] < '0' || text[p] > '9') return runs;
    const size_t begin = p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
    runs.emplace_back(begin, p);
  }
}

std::vector<FileEdit> replace_text(const host::CatalogMessage& message, size_t begin, size_t end,
                                   const std::string& digits) {
  std::vector<FileEdit> edits;
  for (const host::CatalogTextPiece& piece : message.pieces) {
    const size_t from = std::max(begin, piece.text_offset);
    const size_t to = std::min(end, piece.text_offset + piece.size);
    if (from >= to) continue;
    // For text bytes 4 to 7 over pieces that hold 0 to 5 and 5 to 10, the first edit puts all the
    // digits in place of byte 4 and the second deletes bytes 5 and 6.
    edits.push_back({piece.file_offset + (from - piece.text_offset),
                     piece.file_offset + (to - piece.text_offset),
                     edits.empty() ? digits : std::string()});
  }
  return edits;
}

std::string apply_edits(std::string_view file, std::vector<FileEdit> edits) {
  // Offsets refer to the unedited file, so a replacement of another length shifts none of them.
  // The order matters because an edit that began before copied would wrap the unsigned length
  // below.
  std::sort(edits.begin(), edits.end(),
            [](const FileEdit& a, const FileEdit& b) { return a.begin < b.begin; });
  std::string out;
  size_t copied = 0;
  for (const FileEdit& edit : edits) {
    out.append(file.substr(copied, edit.begin - copied));
    out += edit.text;
    copied = edit.end;
  }
  out.append(file.substr(copied));
  return out;
}

}  // namespace kvzdt::cli
