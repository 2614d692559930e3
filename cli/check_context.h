// What the parts of the catalog check share for one language: the catalog,
// the findings, the line of each message, the texts that say where a finding
// is, and the state one part leaves for the next (the width records' numbers,
// the words).
#pragma once

#include <stdint.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/catalog_check.h"
#include "host/catalog_file.h"
#include "host/shown_bytes.h"
#include "contract/language_area.h"

namespace kvzdt::cli {

// The numbers of one width record, as the module keeps them.
struct RecordNumbers {
  bool usable = false;  // present and read without errors
  std::vector<int16_t> numbers;
};

class CheckContext {
 public:
  CheckContext(const host::Catalog& catalog, int language, const CheckOptions& options,
               std::vector<Finding>* findings);

  int language() const { return language_; }
  const CheckOptions& options() const { return options_; }

  int record_message(int record) const;
  int word_message(int message) const;  // message 1 to 5
  const host::CatalogMessage* find(int number) const { return catalog_.find(number); }
  // The line of message `number`, or of the language's statement when the
  // catalog lacks the message.
  int line_of(int number) const;
  int language_line() const { return language_line_; }

  // "language 11, record 3 (AFRDFWDX): ", "language 11, word message 2: ",
  // "language 11: ".
  std::string where_record(int record) const;
  std::string where_words(int message) const;
  std::string where_language() const;

  void add(int line, bool error, std::string text);

  // Left by the record part for the layout part.
  std::array<RecordNumbers, width_record_count> records;
  // Left by the word part: the 45 words, and whether they are fit to lay out.
  std::vector<std::string> words;
  bool words_usable = false;
  // The routines whose format-independent findings are made.
  std::set<int> checked_routines;

 private:
  const host::Catalog& catalog_;
  const int language_;
  const CheckOptions& options_;
  std::vector<Finding>* findings_;
  const int language_line_;
};

// Texts of the findings: a quoted text as messages show it, "1 byte" /
// "N bytes" for what the host stores, "1 character" / "N characters" for what
// a field shows (characters of the host's set, whatever the catalog file's
// encoding), "width W" / "widths A to B".
inline std::string quoted(std::string_view text) {
  return host::quoted_text(text);
}
std::string bytes(size_t count);
std::string characters(size_t count);
std::string widths_text(int first, int last);

// Warns, at the line of message `number`, of each continuation line that
// joins its first word (or number, the `unit`) to the last of the line
// above with no blank between them.
void check_continuations(CheckContext& context, int number, const std::string& where,
                         const char* unit);

// The largest number a width record holds.
inline constexpr int largest_16_bit = 32767;

// The parts of the check, in the order they run for each language.
bool check_presence(CheckContext& context);  // false: none of the 17 messages
void check_record(CheckContext& context, int record);
void check_words(CheckContext& context);
void check_format(CheckContext& context, int format);

}  // namespace kvzdt::cli
