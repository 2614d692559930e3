/*
 * Gives the parts of the catalog check their lookups and their finding texts for one language. A
 * CheckContext refers to the caller's catalog, options and findings list without copying them, so
 * all three must outlive it. A part takes a message number from the context, looks the message up,
 * builds the text behind a where_ prefix and hands it to add with the line from line_of. The free
 * functions at the end word the sizes and width ranges, and check_continuations reports through
 * the same context.
 */
#include "cli/check_context.h"

#include "cli/format_names.h"

namespace kvzdt::cli {
namespace {

int statement_line(const host::Catalog& catalog, int language) {
  const auto found = catalog.language_lines.find(language);
  return found != catalog.language_lines.end() ? found->second : 1;
}

}  // namespace

CheckContext::CheckContext(const host::Catalog& catalog, int language, const CheckOptions& options,
                           std::vector<Finding>* findings)
    : catalog_(catalog),
      language_(language),
      options_(options),
      findings_(findings),
      language_line_(statement_line(catalog, language)) {}

// The namespace qualifier is needed: without it the name would find this one-argument member, and
// the call would not compile.
int CheckContext::record_message(int record) const {
  return kvzdt::record_message(language_, record);
}

int CheckContext::word_message(int message) const {
  return kvzdt::word_message(language_, message);
}

// A message whose line is 0 or less is treated like a missing one and gets the language's line.
int CheckContext::line_of(int number) const {
  const host::CatalogMessage* message = find(number);
  return message && message->line > 0 ? message->line : language_line_;
}

// A format name is asked for only below format_count, as the records from there on belong to no
// format.
std::string CheckContext::where_record(int record) const {
  std::string text = "language " + std::to_string(language_) + ", record " + std::to_string(record);
  if (record < format_count) text += " (" + format_name(record) + ")";
  return text + ": ";
}

std::string CheckContext::where_words(int message) const {
  return "language " + std::to_string(language_) + ", word message " + std::to_string(message) +
         ": ";
}

std::string CheckContext::where_language() const {
  return "language " + std::to_string(language_) + ": ";
}

void CheckContext::add(int line, bool error, std::string text) {
  findings_->push_back({line, error, std::move(text)});
}

void check_continuations(CheckContext& context, int number, const std::string& where,
                         const char* unit) {
  const host::CatalogMessage* message = context.find(number);
  if (!message) return;
  const std::string_view text = message->text;
  for (size_t i = 0; i < message->continuations.size(); ++i) {
    const size_t joint = message->continuations[i];
    // The two bounds tests come first because they protect the indexing: a joint of 0 would make
    // joint - 1 wrap around, and one at the end has no text after it.
    if (joint == 0 || joint >= text.size() || text[joint - 1] == ' ' || text[joint] == ' ') {
      continue;
    }
    // Both ends move out from the joint to the nearest blank or the end of the text. For "12 3"
    // continued by "4 56" the joint is 4, begin becomes 3 and end 5, so the finding says that "3"
    // and "4" became "34".
    size_t begin = joint, end = joint;
    while (begin > 0 && text[begin - 1] != ' ') --begin;
    while (end < text.size() && text[end] != ' ') ++end;
    context.add(context.line_of(number), false,
                where + "continuation line " + std::to_string(i + 1) + " joins " +
                    quoted(text.substr(begin, joint - begin)) + " and " +
                    quoted(text.substr(joint, end - joint)) + " into one " + unit + " " +
                    quoted(text.substr(begin, end - begin)) +
                    ": a blank at the end of the line above or at the start of the "
                    "continuation keeps them apart");
  }
}

std::string bytes(size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string characters(size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

std::string widths_text(int first, int last) {
  if (first == last) return "width " + std::to_string(first);
  return "widths " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace kvzdt::cli
