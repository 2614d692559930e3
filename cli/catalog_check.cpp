#include "cli/catalog_check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "cli/catalog_reading.h"
#include "cli/format_request.h"
#include "cli/layout_model.h"
#include "module/language_area.h"

namespace kvzdt::cli {
namespace {

constexpr int32_t module_catalog = 0x9a;
constexpr int largest_16_bit = 32767;
constexpr size_t longest_word = 255;
constexpr const char* format_names[format_count] = {"AFRDFDD",  "AFRDFDE",  "AFRDFDN",
                                                    "AFRDFWDX", "AFRDFWKX", "AFRDFMN",
                                                    "AFRDFMY",  "AFRDFDT",  "AFRDFDWN"};
constexpr int datetime_routine = 7;
constexpr int date_part_record =
    1;  // the datetime routine renders its date with this record's routine
constexpr int date_part_routine = 1;

// Lines of the statements that are not messages: "catalog N" and the first
// "language L" of each language.
struct StatementLines {
  int catalog = 1;
  std::map<int, int> language;
};

bool parse_statement_number(std::string_view text, int* out) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) text.remove_prefix(2);
  if (text.empty()) return false;
  long value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0 || value > 100000000) return false;
    value = value * (hex ? 16 : 10) + digit;
  }
  *out = static_cast<int>(value);
  return true;
}

StatementLines find_statement_lines(std::string_view text) {
  StatementLines lines;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const auto word = [&line]() {
      while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
      size_t n = 0;
      while (n < line.size() && line[n] != ' ' && line[n] != '\t' && line[n] != '#' &&
             line[n] != '\r') {
        ++n;
      }
      const std::string_view w = line.substr(0, n);
      line.remove_prefix(n);
      return w;
    };
    const std::string_view keyword = word();
    int language = 0;
    if (keyword == "catalog") lines.catalog = number;
    if (keyword == "language" && parse_statement_number(word(), &language)) {
      lines.language.emplace(language, number);
    }
  }
  return lines;
}

std::string quoted(std::string_view text) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += digits[byte >> 4];
      out += digits[byte & 0xf];
    }
  }
  return out + "\"";
}

std::string bytes(size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string widths_text(int first, int last) {
  if (first == last) return "width " + std::to_string(first);
  return "widths " + std::to_string(first) + " to " + std::to_string(last);
}

// The numbers of one width record, as the module keeps them.
struct RecordNumbers {
  bool usable = false;  // present and read without errors
  std::vector<int16_t> numbers;
};

class LanguageCheck {
 public:
  LanguageCheck(const host::Catalog& catalog, int language, const StatementLines& lines,
                const CheckOptions& options, std::vector<Finding>* findings)
      : catalog_(catalog),
        language_(language),
        options_(options),
        findings_(findings),
        language_line_(lines.language.count(language) ? lines.language.at(language) : 1) {}

  void run() {
    if (!check_presence()) return;
    for (int record = 0; record < width_record_count; ++record) check_record(record);
    check_words();
    for (int format = 0; format < format_count; ++format) check_format(format);
  }

 private:
  int message_number(int offset) const { return messages_per_language * language_ + offset; }
  int record_message(int record) const { return message_number(first_record_message + record); }
  int word_message(int message) const { return message_number(first_word_message + message - 1); }

  const host::CatalogMessage* find(int number) const { return catalog_.find(number); }
  int line_of(int number) const {
    const host::CatalogMessage* message = find(number);
    return message && message->line > 0 ? message->line : language_line_;
  }

  std::string where_record(int record) const {
    std::string text =
        "language " + std::to_string(language_) + ", record " + std::to_string(record);
    if (record < format_count) text += std::string(" (") + format_names[record] + ")";
    return text + ": ";
  }
  std::string where_words(int message) const {
    return "language " + std::to_string(language_) + ", word message " + std::to_string(message) +
           ": ";
  }
  std::string where_language() const { return "language " + std::to_string(language_) + ": "; }

  void add(int line, bool error, std::string text) {
    findings_->push_back({line, error, std::move(text)});
  }

  // The 17 messages. False when the language has none of them: nothing more
  // can be checked.
  bool check_presence() {
    const int first = record_message(0);
    const int last = word_message(word_message_count);
    std::vector<int> missing;
    for (int number = first; number <= last; ++number) {
      if (!find(number)) missing.push_back(number);
    }
    if (static_cast<int>(missing.size()) == last - first + 1) {
      add(language_line_, true,
          where_language() + "none of its 17 messages " + std::to_string(first) + " to " +
              std::to_string(last) + " is in the catalog" +
              (language_ == fallback_language ? " (it is the fallback language)"
                                              : " (the module falls back to language 0)"));
      return false;
    }
    for (int number : missing) {
      const int offset = number - first;
      const std::string what =
          offset < width_record_count
              ? "width record " + std::to_string(offset)
              : "word message " + std::to_string(offset - width_record_count + 1);
      add(language_line_, true,
          where_language() + "message " + std::to_string(number) + " (" + what +
              ") is missing: the module cannot load this language");
    }
    return true;
  }

  void check_record(int record) {
    const host::CatalogMessage* message = find(record_message(record));
    if (!message) return;
    const int line = line_of(record_message(record));
    const bool used = record < format_count;  // records 9 to 11 are read and not used
    const int count = numbers_in_record(record);
    const RecordReading reading = read_record(message->text, count);
    const int written = static_cast<int>(reading.written.size());
    const std::string needs = record == 3 || record == 4
                                  ? "8 numbers and " + std::to_string(count - 8) + " break numbers"
                                  : std::string("8 numbers");
    bool faulty = false;

    if (reading.stop != std::string::npos) {
      const std::string stop = quoted(std::string_view(message->text).substr(reading.stop, 1)) +
                               " at column " + std::to_string(reading.stop + 1);
      if (written < count) {
        add(line, used,
            where_record(record) + stop + " ends the reading: numbers " +
                std::to_string(written + 1) + " to " + std::to_string(count) +
                " are read as 0 (the record needs " + needs + ")");
        faulty = used;
      } else {
        add(line, false,
            where_record(record) + "the text from " + stop + " on is not read: the module reads " +
                needs);
      }
    } else if (written < count) {
      add(line, used,
          where_record(record) + "has " + std::to_string(written) + " numbers, needs " + needs +
              " (the missing ones are read as 0)");
      faulty = used;
    } else if (written > count) {
      add(line, false,
          where_record(record) + "has " + std::to_string(written) + " numbers: the module reads " +
              needs + " and ignores the rest");
    }
    for (int i = 0; i < std::min(written, count); ++i) {
      if (reading.written[i] > largest_16_bit) {
        add(line, used,
            where_record(record) + "number " + std::to_string(i + 1) + " is " +
                std::to_string(reading.written[i]) + ", above 32767: the module reads it as " +
                std::to_string(reading.numbers[i]));
        faulty = used;
      }
    }
    records_[record].usable = !faulty;
    records_[record].numbers = reading.numbers;
  }

  // The five word messages, read as the loader reads them.
  void check_words() {
    std::vector<std::string> texts;
    for (int m = 1; m <= word_message_count; ++m) {
      const host::CatalogMessage* message = find(word_message(m));
      if (!message) return;
      texts.push_back(message->text);
    }
    bool faulty = false;
    size_t total = 0;
    for (const std::string& text : texts) total += text.size();
    if (total > word_text_limit) {
      add(line_of(word_message(word_message_count)), true,
          where_language() + "the five word messages hold " + bytes(total) +
              ", more than the 495 the word buffer takes: the messages that do not fit are "
              "not loaded");
      faulty = true;
    }
    for (int m = 1; m <= 4; ++m) check_word_blanks(m, texts[m - 1]);
    const std::string& fifth = texts[word_message_count - 1];
    if (!fifth.empty() && fifth[0] != '!') {
      add(line_of(word_message(word_message_count)), true,
          where_words(word_message_count) +
              "does not begin with '!': " + quoted(fifth.substr(0, fifth.find('!'))) +
              " is joined to the last word of word message 4");
      faulty = true;
    }

    const LoadedWords loaded = load_words(texts);
    if (loaded.words_in_text != words_needed) {
      // The words each message gives the buffer; a message that does not
      // fit gives none, so that the counts add up to the total.
      std::string counts, left_out;
      for (int m = 1; m <= word_message_count; ++m) {
        const std::string& text = texts[m - 1];
        long words = m < word_message_count ? std::count(text.begin(), text.end(), ' ') + 1
                                            : std::count(text.begin(), text.end(), '!');
        if (!loaded.copied[m - 1]) {
          words = 0;
          left_out += (left_out.empty() ? "" : ", ") + std::to_string(m);
        }
        counts += (m > 1 ? ", " : "") + std::to_string(words);
      }
      if (!left_out.empty()) {
        left_out = "; message " + left_out + " does not fit the word buffer and gives none";
      }
      add(line_of(word_message(word_message_count)), true,
          where_language() + "the word messages give " + std::to_string(loaded.words_in_text) +
              " words (" + counts + " in messages 1 to 5" + left_out +
              "), the module needs exactly 45");
      faulty = true;
    }
    for (int k = 0; k < words_needed; ++k) {
      if (loaded.length_of[k] > longest_word) {
        add(word_line(loaded, k), true,
            where_language() + "word " + std::to_string(k) + " (" + word_role(k) + ") has " +
                bytes(loaded.length_of[k]) + ", more than 255");
        faulty = true;
      }
    }
    if (loaded.words_in_text == words_needed) check_empty_words(loaded);
    words_usable_ = !faulty && loaded.all_copied;
    words_ = loaded.words;
  }

  int word_line(const LoadedWords& loaded, int k) const {
    const int message = loaded.message_of[k] > 0 ? loaded.message_of[k] : word_message_count;
    return line_of(word_message(message));
  }

  void check_word_blanks(int m, const std::string& text) {
    const int line = line_of(word_message(m));
    const char* problem = nullptr;
    if (!text.empty() && text.front() == ' ')
      problem = "begins with a blank";
    else if (!text.empty() && text.back() == ' ')
      problem = "ends with a blank";
    else if (text.find("  ") != std::string::npos)
      problem = "has two blanks in a row";
    if (problem) {
      add(line, false,
          where_words(m) + problem +
              ": that makes an empty word and moves every word after it by one");
    }
  }

  void check_empty_words(const LoadedWords& loaded) {
    for (int k = 0; k < words_needed; ++k) {
      if (!loaded.words[k].empty()) continue;
      const bool first_byte_read =
          (k >= word_short_month && k < word_short_month + 12) || k == word_date_separator;
      if (first_byte_read) {
        add(word_line(loaded, k), true,
            where_language() + "word " + std::to_string(k) + " (" + word_role(k) +
                ") is empty: the routines read its first byte");
      } else if (k < word_after_short_weekday) {
        add(word_line(loaded, k), false,
            where_language() + "word " + std::to_string(k) + " (" + word_role(k) + ") is empty");
      }
    }
  }

  // Limits of format i, then its layouts at every width between them.
  void check_format(int format) {
    const RecordNumbers& record = records_[format];
    if (!record.usable) return;
    std::vector<int> n(record.numbers.begin(), record.numbers.end());
    const int line = line_of(record_message(format));
    const std::string where = where_record(format);
    if (options_.double_width && format != 0) {
      for (int i : {record_max_width, record_default_width}) {
        n[i] *= 2;
        if (n[i] > largest_16_bit) {
          add(line, true,
              where + "number " + std::to_string(i + 1) + " doubled for the double-width flag is " +
                  std::to_string(n[i]) + ", above 32767");
          return;
        }
      }
    }
    const int routine = n[record_routine_index];
    if (routine < 0 || routine >= routine_count) {
      add(line, true, where + "routine index " + std::to_string(routine) + " is not 0 to 9");
      return;
    }
    const int low = n[record_min_width], high = n[record_max_width],
              fallback = n[record_default_width];
    bool limits_ok = true;
    if (low < 1) {
      add(line, true, where + "minimum width " + std::to_string(low) + " is below 1");
      limits_ok = false;
    }
    if (low > high) {
      add(line, true,
          where + "minimum width " + std::to_string(low) + " is above the maximum " +
              std::to_string(high));
      limits_ok = false;
    }
    const bool default_inside = fallback >= low && fallback <= high;
    if (!default_inside && low <= high) {
      add(line, true,
          where + "default width " + std::to_string(fallback) + " is outside the limits " +
              std::to_string(low) + " to " + std::to_string(high));
    }
    int decimals = 0;
    bool decimals_ok = true;
    if (format == format_afrdfdt) {
      decimals = n[record_default_decimals];
      decimals_ok = check_decimals(line, where, n);
    } else if (n[record_min_decimals] || n[record_max_decimals] || n[record_default_decimals]) {
      add(line, false,
          where + "decimals " + std::to_string(n[record_min_decimals]) + ", " +
              std::to_string(n[record_max_decimals]) + " and " +
              std::to_string(n[record_default_decimals]) +
              " are not used: only AFRDFDT has decimals");
    }

    if (!words_usable_ || !routine_inputs_usable(routine)) return;
    const LanguageWords language = language_words();
    check_routine_once(routine, format, line);
    if (routine == 6) check_month_year_minimum(format, line, low, language);
    if (!limits_ok) return;
    check_widths(format, routine, line, std::max(low, 1), std::min(high, largest_width), decimals,
                 language);
    if (default_inside && decimals_ok)
      check_default(format, routine, line, fallback, decimals, language);
  }

  // AFRDFDT's decimals; false when they are inconsistent.
  bool check_decimals(int line, const std::string& where, const std::vector<int>& n) {
    const int low = n[record_min_decimals], high = n[record_max_decimals];
    const int fallback = n[record_default_decimals];
    if (low > high) {
      add(line, true,
          where + "minimum decimals " + std::to_string(low) + " are above the maximum " +
              std::to_string(high));
      return false;
    }
    if (fallback < low || fallback > high) {
      add(line, true,
          where + "default decimals " + std::to_string(fallback) + " are outside the limits " +
              std::to_string(low) + " to " + std::to_string(high));
      return false;
    }
    return true;
  }

  // The routines that read another record need it usable: the break numbers
  // of records 3 and 4, the date routine of record 1.
  bool routine_inputs_usable(int routine) const {
    if (routine == 3) return records_[3].usable;
    if (routine == 4) return records_[4].usable;
    if (routine == datetime_routine) return records_[date_part_record].usable;
    return true;
  }

  LanguageWords language_words() const {
    // A record the catalog lacks has no numbers; its numbers count as 0 here
    // (the formats that need it are not analysed).
    const auto number = [this](int record, size_t index) -> int16_t {
      const std::vector<int16_t>& numbers = records_[record].numbers;
      return index < numbers.size() ? numbers[index] : 0;
    };
    LanguageWords language;
    language.words = words_;
    for (int i = 0; i < wdx_break_count; ++i) language.wdx_breaks[i] = number(3, 8 + i);
    for (int i = 0; i < wkx_break_count; ++i) language.wkx_breaks[i] = number(4, 8 + i);
    language.date_routine = number(date_part_record, record_routine_index);
    language.double_width = options_.double_width;
    return language;
  }

  // What depends on the routine and the words but not on the format's
  // limits, reported once however many formats use the routine.
  void check_routine_once(int routine, int format, int line) {
    if (!checked_routines_.insert(routine).second) return;
    const LanguageWords language = language_words();
    if (routine == 3 || routine == 4) {
      check_breaks(routine);
      for (const Outcome& layout : work_area_texts(routine, language)) {
        if (layout.text.size() > work_area_bytes) {
          add(line, true,
              where_record(format) + layout.layout + " makes " + quoted(layout.text) + ", " +
                  bytes(layout.text.size()) + ": more than the routine's 80-byte work area");
        }
      }
    }
    if (routine == datetime_routine) check_datetime_words(format, line, language);
  }

  void check_breaks(int routine) {
    const int record =
        routine;  // the breaks of routine 3 are in record 3, of routine 4 in record 4
    const std::vector<int16_t>& n = records_[record].numbers;
    const int layouts = routine == 3 ? wdx_break_count - 1 : wkx_break_count - 1;
    const int line = line_of(record_message(record));
    for (int layout = 1; layout < layouts; ++layout) {
      const int from = n[8 + layout], to = n[8 + layout + 1];
      const std::string names = "break numbers " + std::to_string(layout) + " and " +
                                std::to_string(layout + 1) + " (" + std::to_string(from) + ", " +
                                std::to_string(to) + ")";
      if (to < from) {
        add(line, true,
            where_record(record) + names + " do not increase: layout " + std::to_string(layout) +
                " is never used");
      } else if (to == from) {
        add(line, false,
            where_record(record) + names + " are equal: layout " + std::to_string(layout) +
                " is never used");
      }
    }
  }

  void check_datetime_words(int format, int line, const LanguageWords& language) {
    for (int m = 0; m < 12; ++m) {
      const std::string& month = language.words[word_short_month + m];
      if (month.size() > longest_datetime_month) {
        add(line, true,
            where_record(format) + "word " + std::to_string(word_short_month + m) + " (" +
                word_role(word_short_month + m) + ") has " + bytes(month.size()) +
                ": the datetime text holds month words of up to 65 bytes");
      }
    }
    const int date_routine = language.date_routine;
    const int date_line = line_of(record_message(date_part_record));
    if (date_routine == datetime_routine) {
      add(date_line, true,
          where_record(date_part_record) +
              "names routine 7: AFRDFDT renders its date part with this "
              "record's routine, so it would call itself without end");
    } else if (date_routine != date_part_routine && date_routine >= 0 &&
               date_routine < routine_count) {
      add(date_line, false,
          where_record(date_part_record) + "names routine " + std::to_string(date_routine) +
              ": AFRDFDT renders its date part with it at the widths of "
              "routine 1's layouts");
    }
  }

  void check_month_year_minimum(int format, int line, int low, const LanguageWords& language) {
    size_t longest = 0;
    int longest_index = word_short_month;
    for (int m = 0; m < 12; ++m) {
      if (language.words[word_short_month + m].size() > longest) {
        longest = language.words[word_short_month + m].size();
        longest_index = word_short_month + m;
      }
    }
    if (low < static_cast<int>(longest) + 2) {
      add(line, true,
          where_record(format) + "minimum width " + std::to_string(low) +
              " is below the longest short month, " + quoted(language.words[longest_index]) + " (" +
              bytes(longest) +
              "), plus 2: a narrower field cannot hold the month word and the year");
    }
  }

  // The worst outcome at a width: no layout, then a cut, then a fitting text.
  // The word routines cut a word on purpose (their narrow fields show its
  // first letters), and AFRDFMY's narrow fields have a finding of their own.
  static std::optional<Outcome> worst(const std::vector<Outcome>& outcomes, int routine) {
    const auto rank = [](Outcome::Kind kind) {
      switch (kind) {
        case Outcome::Kind::unwritten:
          return 3;
        case Outcome::Kind::blank:
          return 2;
        case Outcome::Kind::cut:
          return 1;
        case Outcome::Kind::fits:
          return 0;
      }
      return 0;
    };
    std::optional<Outcome> found;
    for (const Outcome& outcome : outcomes) {
      if (outcome.kind == Outcome::Kind::fits) continue;
      if (outcome.kind == Outcome::Kind::cut && (routine == 5 || routine == 6 || routine == 8)) {
        continue;
      }
      if (!found || rank(outcome.kind) > rank(found->kind) ||
          (outcome.kind == found->kind && outcome.text.size() > found->text.size())) {
        found = outcome;
      }
    }
    return found;
  }

  std::string describe(const Outcome& outcome) const {
    switch (outcome.kind) {
      case Outcome::Kind::cut:
        return outcome.layout + " is cut: " + quoted(outcome.text) + " needs " +
               bytes(outcome.text.size());
      case Outcome::Kind::blank:
        return outcome.text.empty()
                   ? "no layout holds the width: the field is blank"
                   : "no layout for the month word " + quoted(outcome.text) + " (" +
                         bytes(outcome.text.size()) + "): the field is blank";
      case Outcome::Kind::unwritten:
        return "the routine has no layout for the width and leaves the field unwritten";
      case Outcome::Kind::fits:
        break;
    }
    return "";
  }

  void check_widths(int format, int routine, int line, int low, int high, int decimals,
                    const LanguageWords& language) {
    std::optional<Outcome> open;  // the finding of the widths from `first` on
    int first = 0;
    const auto close = [&](int last) {
      if (open) {
        add(line, true, where_record(format) + widths_text(first, last) + ": " + describe(*open));
      }
    };
    for (int w = low; w <= high; ++w) {
      std::optional<Outcome> found =
          worst(routine_outcomes(routine, w, decimals, language), routine);
      const bool same = found && open && found->kind == open->kind &&
                        found->layout == open->layout && found->text == open->text;
      if (same) continue;
      close(w - 1);
      open = found;
      first = w;
    }
    close(high);
  }

  void check_default(int format, int routine, int line, int width, int decimals,
                     const LanguageWords& language) {
    const std::string where =
        where_record(format) + "the default width " + std::to_string(width) + " ";
    for (const Outcome& outcome : routine_outcomes(routine, width, decimals, language)) {
      if (outcome.kind == Outcome::Kind::cut && (routine == 5 || routine == 8)) {
        add(line, false,
            where + "cuts " + quoted(outcome.text) + " (" + bytes(outcome.text.size()) + ")");
        return;
      }
      if (outcome.kind != Outcome::Kind::fits) return;  // a finding of its own already
      if (!outcome.fullest) {
        add(line, false,
            where + "does not show the fullest layout for every value: it shows " + outcome.layout +
                ", as " + quoted(outcome.text));
        return;
      }
    }
  }

  const host::Catalog& catalog_;
  const int language_;
  const CheckOptions& options_;
  std::vector<Finding>* findings_;
  const int language_line_;
  std::array<RecordNumbers, width_record_count> records_;
  std::vector<std::string> words_;
  bool words_usable_ = false;
  std::set<int> checked_routines_;
};

}  // namespace

std::vector<Finding> check_catalog(const host::Catalog& catalog, std::string_view file_text,
                                   const CheckOptions& options) {
  std::vector<Finding> findings;
  const StatementLines lines = find_statement_lines(file_text);
  if (catalog.number != module_catalog) {
    char number[16];
    std::snprintf(number, sizeof number, "0x%x", static_cast<unsigned>(catalog.number));
    findings.push_back({lines.catalog, true,
                        std::string("catalog number ") + number +
                            ": the module reads its messages from catalog 0x9a"});
  }
  std::vector<int> languages;
  if (options.highest_language >= preferred_language) languages.push_back(preferred_language);
  languages.push_back(fallback_language);
  for (int language : languages) {
    LanguageCheck(catalog, language, lines, options, &findings).run();
  }
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return findings;
}

}  // namespace kvzdt::cli
