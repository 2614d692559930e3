/*
 * Fits the numbers of one or two languages in a catalog and returns the changed file text with a
 * report. For each language a LanguageFile gathers words, record numbers and pinned numbers into a
 * LanguageInput, hands it to fit_language and turns the result into report lines, counts and
 * edits. Lines and counts go straight into the shared CatalogFit, while the edits are returned and
 * applied together at the end. messages_present has to pass first, because the reading methods use
 * the messages they look up without checking for null.
 */
#include "cli/fit_catalog.h"

#include <stdint.h>

#include <algorithm>
#include <array>
#include <map>

#include "cli/catalog_reading.h"
#include "cli/fit_file.h"
#include "cli/fit_numbers.h"
#include "cli/format_names.h"
#include "contract/language_area.h"

namespace kvzdt::cli {
namespace {

// Everything the loader reads is written, and no number is above 32767.
bool reads_whole(const RecordReading& reading, int count) {
  if (static_cast<int>(reading.written.size()) < count) return false;
  for (int i = 0; i < count; ++i) {
    if (reading.written[i] > INT16_MAX) return false;
  }
  return true;
}

// Keeps references and message pointers into the catalog, so the catalog, the settings and the fit
// must outlive it.
class LanguageFile {
 public:
  LanguageFile(const host::Catalog& catalog, int language, const FitSettings& settings,
               CatalogFit* fit)
      : catalog_(catalog), language_(language), settings_(settings), fit_(fit) {}

  // The edits for this language's changed numbers.
  std::vector<FileEdit> run() {
    if (!messages_present()) return {};
    LanguageInput input;
    input.double_width = settings_.double_width;
    if (!read_words(&input)) return {};
    for (int record = 0; record < format_count; ++record) read_record_input(record, &input);
    const LanguageFit result = fit_language(input);
    for (const FitProblem& problem : result.problems) {
      add_problem(line_of(record_message(language_, problem.record)),
                  where(problem.record) + problem.text);
    }
    std::vector<FileEdit> edits;
    for (const NumberChange& change : result.changes) {
      const int number = record_message(language_, change.record);
      add_line(line_of(number), false,
               "language " + std::to_string(language_) + ", " + change.what + ": " +
                   std::to_string(change.from) + " -> " + std::to_string(change.to) + ": " +
                   change.reason);
      ++fit_->changed_numbers;
      const std::string& text = catalog_.find(number)->text;
      // The index picks one number in the message's text, and only that one is replaced: for a
      // change from 27 to 28, "28" goes where "27" stood.
      const auto run = number_runs(text)[change.index];
      // Needs the record's site, which read_record_input sets once the message has proved
      // rewritable; a change must therefore name a record that got that far.
      for (FileEdit& edit :
           replace_text(*sites_[change.record], run.first, run.second, std::to_string(change.to))) {
        edits.push_back(std::move(edit));
      }
    }
    return edits;
  }

 private:
  std::string where(int record) const {
    return "language " + std::to_string(language_) + ", record " + std::to_string(record) + " (" +
           format_name(record) + "): ";
  }

  int line_of(int number) const {
    const host::CatalogMessage* message = catalog_.find(number);
    return message && message->line > 0 ? message->line : 1;
  }

  void add_line(int line, bool problem, std::string text) {
    fit_->lines.push_back({line, problem, std::move(text)});
  }
  void add_problem(int line, std::string text) {
    add_line(line, true, std::move(text));
    ++fit_->problems;
  }

  // A language with none of its messages is not in the file; one with some
  // missing cannot be loaded.
  bool messages_present() {
    // Relies on the message numbers being consecutive from record 0 to the last word message. With
    // none present the language is skipped silently; with 16 of 17 it is a problem, reported at
    // the first message found.
    const int first = record_message(language_, 0);
    const int last = word_message(language_, word_message_count);
    int present = 0, first_line = 0;
    for (int number = first; number <= last; ++number) {
      if (const host::CatalogMessage* message = catalog_.find(number)) {
        ++present;
        if (first_line == 0) first_line = message->line;
      }
    }
    if (present == 0) return false;
    if (present < last - first + 1) {
      add_problem(first_line, "language " + std::to_string(language_) +
                                  ": not fitted: some of its 17 messages are missing "
                                  "(kvzdt check names them)");
      return false;
    }
    return true;
  }

  bool read_words(LanguageInput* input) {
    std::vector<std::string> texts;
    for (int m = 1; m <= word_message_count; ++m) {
      texts.push_back(catalog_.find(word_message(language_, m))->text);
    }
    const LoadedWords loaded = load_words(texts);
    // A word's length byte holds the longest word.
    const bool sizes_ok = std::all_of(loaded.length_of.begin(), loaded.length_of.end(),
                                      [](size_t length) { return length <= longest_word_bytes; });
    // The number of words must match exactly. It is counted over the word messages together, so a
    // failure is reported at the last of them.
    if (loaded.words_in_text != words_needed || !loaded.all_copied || !sizes_ok) {
      add_problem(line_of(word_message(language_, word_message_count)),
                  "language " + std::to_string(language_) +
                      ": not fitted: the word messages do not give the " +
                      std::to_string(words_needed) +
                      " words the module needs (kvzdt check tells what is wrong)");
      return false;
    }
    input->words = loaded.words;
    return true;
  }

  void read_record_input(int record, LanguageInput* input) {
    const int number = record_message(language_, record);
    const host::CatalogMessage* message = catalog_.find(number);
    const int count = numbers_in_record(record);
    const RecordReading reading = read_record(message->text, count);
    RecordInput& in = input->records[record];
    if (!reads_whole(reading, count)) {
      add_problem(line_of(number), where(record) +
                                       "not fitted: the module cannot read all its numbers "
                                       "(kvzdt check tells what is wrong)");
      return;
    }
    std::string why;
    // Asked before fitting, so that a message whose text could not be edited is not marked usable.
    if (!rewritable(*message, &why)) {
      add_problem(line_of(number), where(record) + "not fitted: " + why);
      return;
    }
    std::string error;
    sites_[record] = message;
    if (!parse_pins(message->comment, record, &in.pinned, &error)) {
      add_problem(line_of(number), where(record) + "not fitted: " + error);
      return;
    }
    in.numbers.assign(reading.numbers.begin(), reading.numbers.end());
    // Set only here, after each check above has passed; the early returns leave it untouched.
    in.usable = true;
  }

  const host::Catalog& catalog_;
  const int language_;
  const FitSettings& settings_;
  CatalogFit* fit_;
  std::array<const host::CatalogMessage*, format_count> sites_ = {};
};

}  // namespace

CatalogFit fit_catalog(const host::Catalog& catalog, std::string_view file_text,
                       const FitSettings& settings) {
  CatalogFit fit;
  std::vector<int> languages;
  // With highest_language at 11 both languages are fitted, at 10 only the fallback one.
  if (settings.highest_language >= preferred_language) languages.push_back(preferred_language);
  languages.push_back(fallback_language);
  std::vector<FileEdit> edits;
  for (int language : languages) {
    for (FileEdit& edit : LanguageFile(catalog, language, settings, &fit).run()) {
      edits.push_back(std::move(edit));
    }
  }
  // Stable, so several changes on one line stay in the order they were found.
  std::stable_sort(fit.lines.begin(), fit.lines.end(),
                   [](const FitLine& a, const FitLine& b) { return a.line < b.line; });
  // The edits refer to the text as it was parsed, so the catalog must come from this same
  // file_text. Both languages' edits are applied in one go, since applying one set first could
  // shift the places of the other.
  fit.fitted_text = apply_edits(file_text, std::move(edits));
  return fit;
}

}  // namespace kvzdt::cli
