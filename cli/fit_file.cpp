#include "cli/fit_file.h"

#include <algorithm>

#include "cli/catalog_reading.h"
#include "cli/fit_numbers.h"

namespace kvzdt::cli {
namespace {

constexpr std::string_view pin_marker = "fit: keep";

struct Line {
  size_t begin = 0, end = 0;  // the line's bytes without its ending
};

// The lines of the file from line `first` on, "\n" or "\r\n" ended.
std::vector<Line> lines_from(std::string_view file, int first) {
  std::vector<Line> lines;
  size_t start = 0;
  int number = 1;
  while (start < file.size()) {
    size_t end = file.find('\n', start);
    const size_t next = end == std::string_view::npos ? file.size() : end + 1;
    if (end == std::string_view::npos) end = file.size();
    if (end > start && file[end - 1] == '\r') --end;
    if (number >= first) lines.push_back({start, end});
    start = next;
    ++number;
  }
  return lines;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The quoted piece that starts at `quote` (an opening quote) of the line; false
// when it holds a backslash or has no closing quote.
bool read_piece(std::string_view file, const Line& line, size_t quote, size_t text_begin,
                QuotedPiece* piece, size_t* after) {
  const size_t first = quote + 1;
  size_t p = first;
  while (p < line.end && file[p] != '"' && file[p] != '\\') ++p;
  if (p >= line.end || file[p] != '"') return false;
  *piece = {first, text_begin, p - first};
  *after = p + 1;
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool locate_message(std::string_view file, int line, const std::string& text, MessageSite* site,
                    std::string* why) {
  const std::vector<Line> lines = lines_from(file, line);
  *site = {};
  *why = "its text is written with escapes: fit rewrites records written in plain digits";
  if (lines.empty()) return false;
  const Line& first = lines[0];
  const size_t quote = file.find('"', first.begin);
  if (quote == std::string_view::npos || quote >= first.end) return false;
  QuotedPiece piece;
  size_t after = 0;
  if (!read_piece(file, first, quote, 0, &piece, &after)) return false;
  site->pieces.push_back(piece);
  const size_t hash = file.find('#', after);
  if (hash != std::string_view::npos && hash < first.end) {
    site->comment = std::string(file.substr(hash + 1, first.end - hash - 1));
  }
  size_t text_size = piece.size;
  // Continuation lines: a line holding only a quoted text; comments and blank
  // lines may stand between.
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view content =
        trimmed(file.substr(lines[i].begin, lines[i].end - lines[i].begin));
    if (content.empty() || content[0] == '#') continue;
    if (content[0] != '"') break;
    const size_t open = static_cast<size_t>(content.data() - file.data());
    if (!read_piece(file, lines[i], open, text_size, &piece, &after)) return false;
    site->pieces.push_back(piece);
    text_size += piece.size;
  }
  std::string written;
  for (const QuotedPiece& p : site->pieces) written += file.substr(p.file_begin, p.size);
  return written == text;
}

bool parse_pins(std::string_view comment, int record, std::set<int>* pins, std::string* error) {
  pins->clear();
  const size_t marker = comment.find(pin_marker);
  if (marker == std::string_view::npos) return true;
  std::string_view items = comment.substr(marker + pin_marker.size());
  const int count = numbers_in_record(record);
  while (true) {
    const size_t comma = items.find(',');
    const std::string_view item = trimmed(items.substr(0, comma));
    bool known = false;
    for (int index = 0; index < count && !known; ++index) {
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
    if (p == text.size() || text[p] < '0' || text[p] > '9') return runs;
    const size_t begin = p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
    runs.emplace_back(begin, p);
  }
}

std::vector<FileEdit> replace_text(const MessageSite& site, size_t begin, size_t end,
                                   const std::string& digits) {
  std::vector<FileEdit> edits;
  for (const QuotedPiece& piece : site.pieces) {
    const size_t from = std::max(begin, piece.text_begin);
    const size_t to = std::min(end, piece.text_begin + piece.size);
    if (from >= to) continue;
    edits.push_back({piece.file_begin + (from - piece.text_begin),
                     piece.file_begin + (to - piece.text_begin),
                     edits.empty() ? digits : std::string()});
  }
  return edits;
}

std::string apply_edits(std::string_view file, std::vector<FileEdit> edits) {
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
