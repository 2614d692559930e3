// The catalog check's part for the five word messages, read as the module's
// loader reads them: their size, their blanks, the 45 words and their lengths.
#include <algorithm>

#include "cli/catalog_reading.h"
#include "cli/check_context.h"

namespace kvzdt::cli {
namespace {

// A word that lies in no message, marked 0, is placed at the fifth word message, the last place
// where it could have been supplied.
int word_line(const CheckContext& context, const LoadedWords& loaded, int k) {
  const int message = loaded.message_of[k] > 0 ? loaded.message_of[k] : word_message_count;
  return context.line_of(context.word_message(message));
}

// Reports only the first problem that applies. In messages one to four a blank separates words, so
// "Mon  Tue" with two blanks reads as "Mon", an empty word and "Tue", and "Tue" lands one place
// too far.
void check_word_blanks(CheckContext& context, int m, const std::string& text) {
  const int line = context.line_of(context.word_message(m));
  const char* problem = nullptr;
  if (!text.empty() && text.front() == ' ')
    problem = "begins with a blank";
  else if (!text.empty() && text.back() == ' ')
    problem = "ends with a blank";
  else if (text.find("  ") != std::string::npos)
    problem = "has two blanks in a row";
  if (problem) {
    context.add(line, false,
                context.where_words(m) + problem +
                    ": that makes an empty word and moves every word after it by one");
  }
}

// Grades empty words by use: an error for the twelve short months and the date separator, a
// warning for the other words before word_after_short_weekday, and no finding from there on. It
// makes sense only when the word count is right, since otherwise the words sit in the wrong places
// and their roles would mislead.
void check_empty_words(CheckContext& context, const LoadedWords& loaded) {
  for (int k = 0; k < words_needed; ++k) {
    if (!loaded.words[k].empty()) continue;
    const bool first_byte_read =
        (k >= word_short_month && k < word_short_month + 12) || k == word_date_separator;
    if (first_byte_read) {
      context.add(word_line(context, loaded, k), true,
                  context.where_language() + "word " + std::to_string(k) + " (" + word_role(k) +
                      ") is empty: the routines read its first byte");
    } else if (k < word_after_short_weekday) {
      context.add(word_line(context, loaded, k), false,
                  context.where_language() + "word " + std::to_string(k) + " (" + word_role(k) +
                      ") is empty");
    }
  }
}

}  // namespace

// The five word messages, read as the loader reads them.
void check_words(CheckContext& context) {
  std::vector<std::string> texts;
  for (int m = 1; m <= word_message_count; ++m) {
    const host::CatalogMessage* message = context.find(context.word_message(m));
    // With one message missing the words cannot be numbered. words_usable keeps its initial false,
    // and check_format then stops before the layouts.
    if (!message) return;
    texts.push_back(message->text);
  }
  bool faulty = false;
  size_t total = 0;
  for (const std::string& text : texts) total += text.size();
  if (total > word_text_bytes) {
    context.add(context.line_of(context.word_message(word_message_count)), true,
                context.where_language() + "the five word messages hold " + bytes(total) +
                    ", more than the " + std::to_string(word_text_bytes) +
                    " the word buffer takes: the messages that do not fit are not loaded");
    faulty = true;
  }
  // The fifth message is left out because its words are marked by '!', not by blanks, so a blank
  // there separates nothing.
  for (int m = 1; m <= 4; ++m) {
    check_word_blanks(context, m, texts[m - 1]);
    check_continuations(context, context.word_message(m), context.where_words(m), "word");
  }
  const std::string& fifth = texts[word_message_count - 1];
  // What stands before the first '!' is quoted as the stray text. Without any '!' find gives npos,
  // and substr then returns the whole message. An empty message passes this test and shows up in
  // the word count instead.
  if (!fifth.empty() && fifth[0] != '!') {
    context.add(context.line_of(context.word_message(word_message_count)), true,
                context.where_words(word_message_count) +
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
      // Blanks separate words, so one is added to their number: "Jan Feb Mar" has two blanks and
      // three words. In the fifth message each '!' begins a word, so "!a!b" counts as two with
      // nothing added.
      long words = m < word_message_count ? std::count(text.begin(), text.end(), ' ') + 1
                                          : std::count(text.begin(), text.end(), '!');
      // copied is indexed from 0 and the messages from 1, hence m - 1.
      if (!loaded.copied[m - 1]) {
        words = 0;
        left_out += (left_out.empty() ? "" : ", ") + std::to_string(m);
      }
      counts += (m > 1 ? ", " : "") + std::to_string(words);
    }
    if (!left_out.empty()) {
      left_out = "; message " + left_out + " does not fit the word buffer and gives none";
    }
    context.add(context.line_of(context.word_message(word_message_count)), true,
                context.where_language() + "the word messages give " +
                    std::to_string(loaded.words_in_text) + " words (" + counts +
                    " in messages 1 to 5" + left_out + "), the module needs exactly " +
                    std::to_string(words_needed));
    faulty = true;
  }
  // Tests the length from before it is stored in a byte, so that a word too long for a byte is not
  // mistaken for a short one.
  for (int k = 0; k < words_needed; ++k) {
    if (loaded.length_of[k] > longest_word_bytes) {
      context.add(word_line(context, loaded, k), true,
                  context.where_language() + "word " + std::to_string(k) + " (" + word_role(k) +
                      ") has " + bytes(loaded.length_of[k]) + ", more than " +
                      std::to_string(longest_word_bytes));
      faulty = true;
    }
  }
  if (loaded.words_in_text == words_needed) check_empty_words(context, loaded);
  // The size, the leading '!', the word count and the word lengths decide whether the layouts are
  // checked. The findings about blanks and empty words do not enter into it.
  context.words_usable = !faulty && loaded.all_copied;
  // Stored in either case, so words_usable has to be tested before the words are laid out.
  context.words = loaded.words;
}

}  // namespace kvzdt::cli
