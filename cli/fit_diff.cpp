/*
 * Compares line i of one text with line i of the other and prints the differences as unified
 * hunks. It does not search for inserted or moved lines, so texts with different line counts come
 * out as one hunk that replaces everything. The split lines are views into the caller's texts,
 * while the result is a string of its own.
 */
#include "cli/fit_diff.h"

#include <algorithm>
#include <vector>

namespace kvzdt::cli {
namespace {

constexpr size_t context_lines = 3;

// The lines with their endings; a last line without one is kept as it is.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // The newline stays with its line, so "a\nb" gives "a\n" and "b", and the two texts also
    // differ when just the final newline does.
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

void add_line(std::string* out, char mark, std::string_view line) {
  *out += mark;
  out->append(line);
  if (line.empty() || line.back() != '\n') *out += "\n\\ No newline at end of file\n";
}

// `first` counts from 0 and the header from 1, so (4, 7) gives "5,7". An empty range keeps
// `first`, which gives "0,0" for an empty text.
std::string range(size_t first, size_t count) {
  return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

}  // namespace

std::string unified_diff(const std::string& path, std::string_view before, std::string_view after) {
  if (before == after) return "";
  const std::vector<std::string_view> old_lines = split_lines(before);
  const std::vector<std::string_view> new_lines = split_lines(after);
  std::string out = "--- " + path + "\n+++ " + path + "\n";
  if (old_lines.size() != new_lines.size()) {
    // Not an edit in place: one hunk of the whole file.
    out += "@@ -" + range(0, old_lines.size()) + " +" + range(0, new_lines.size()) + " @@\n";
    for (std::string_view line : old_lines) add_line(&out, '-', line);
    for (std::string_view line : new_lines) add_line(&out, '+', line);
    return out;
  }
  std::vector<size_t> changed;
  for (size_t i = 0; i < old_lines.size(); ++i) {
    if (old_lines[i] != new_lines[i]) changed.push_back(i);
  }
  size_t k = 0;
  while (k < changed.size()) {
    // A hunk: changed lines no more than two contexts apart.
    size_t last = k;
    while (last + 1 < changed.size() && changed[last + 1] - changed[last] <= 2 * context_lines) {
      ++last;
    }
    // The test keeps the unsigned subtraction from wrapping near the top. A single change at index
    // 10 of 20 lines covers 7 to 13 and prints "@@ -8,7 +8,7 @@".
    const size_t first_line = changed[k] >= context_lines ? changed[k] - context_lines : 0;
    const size_t end_line = std::min(old_lines.size(), changed[last] + context_lines + 1);
    const size_t count = end_line - first_line;
    out += "@@ -" + range(first_line, count) + " +" + range(first_line, count) + " @@\n";
    size_t i = first_line;
    while (i < end_line) {
      if (old_lines[i] == new_lines[i]) {
        add_line(&out, ' ', old_lines[i++]);
        continue;
      }
      // A run of changed lines: the old ones, then the new ones.
      size_t run_end = i;
      while (run_end < end_line && old_lines[run_end] != new_lines[run_end]) ++run_end;
      for (size_t j = i; j < run_end; ++j) add_line(&out, '-', old_lines[j]);
      for (size_t j = i; j < run_end; ++j) add_line(&out, '+', new_lines[j]);
      i = run_end;
    }
    k = last + 1;
  }
  return out;
}

}  // namespace kvzdt::cli
