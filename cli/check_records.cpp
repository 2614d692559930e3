// The catalog check's part for the width records: each language's 17
// messages, and the numbers of each record as the module reads them.
#include <algorithm>

#include "cli/catalog_reading.h"
#include "cli/check_context.h"
#include "contract/format_facts.h"

namespace kvzdt::cli {

// The 17 messages. False when the language has none of them: nothing more
// can be checked.
bool check_presence(CheckContext& context) {
  // The messages are numbered without gaps, the width records first and the word messages after
  // them, so first and last enclose exactly one language's set.
  const int first = context.record_message(0);
  const int last = context.word_message(word_message_count);
  std::vector<int> missing;
  for (int number = first; number <= last; ++number) {
    if (!context.find(number)) missing.push_back(number);
  }
  // A language missing altogether gets one finding in place of one for each message.
  if (static_cast<int>(missing.size()) == last - first + 1) {
    context.add(
        context.language_line(), true,
        context.where_language() + "none of its 17 messages " + std::to_string(first) + " to " +
            std::to_string(last) + " is in the catalog" +
            (context.language() == fallback_language ? " (it is the fallback language)"
                                                     : " (the module falls back to language 0)"));
    return false;
  }
  for (int number : missing) {
    // With 12 width records, offset 11 is width record 11 and offset 12 is word message 1.
    const int offset = number - first;
    const std::string what =
        offset < width_record_count
            ? "width record " + std::to_string(offset)
            : "word message " + std::to_string(offset - width_record_count + 1);
    context.add(context.language_line(), true,
                context.where_language() + "message " + std::to_string(number) + " (" + what +
                    ") is missing: the module cannot load this language");
  }
  // True even when some messages are missing: each later part looks up its own message and returns
  // early without it.
  return true;
}

void check_record(CheckContext& context, int record) {
  const host::CatalogMessage* message = context.find(context.record_message(record));
  // Returning here leaves the record's usable flag false and its numbers empty.
  if (!message) return;
  check_continuations(context, context.record_message(record), context.where_record(record),
                      "number");
  const int line = context.line_of(context.record_message(record));
  // Also decides how grave a fault is: the same fault is an error that makes a used record
  // unusable, but only a warning on an unused one.
  const bool used = record < format_count;  // records 9 to 11 are read and not used
  const int count = numbers_in_record(record);
  const RecordReading reading = read_record(message->text, count);
  // Counts the numbers found in the text, which can be fewer or more than count.
  const int written = static_cast<int>(reading.written.size());
  const std::string numbers = std::to_string(record_number_count) + " numbers";
  const std::string needs =
      break_count_of_record(record) > 0
          ? numbers + " and " + std::to_string(break_count_of_record(record)) + " break numbers"
          : numbers;
  bool faulty = false;

  if (reading.stop != std::string::npos) {
    const std::string stop = quoted(std::string_view(message->text).substr(reading.stop, 1)) +
                             " at column " + std::to_string(reading.stop + 1);
    // A foreign byte matters only if it comes before the last number needed. With 8 needed, "10 20
    // 30 x" has 3 written, so numbers 4 to 8 are read as 0; the same byte after the eighth number
    // only leaves a tail unread.
    if (written < count) {
      context.add(line, used,
                  context.where_record(record) + stop + " ends the reading: numbers " +
                      std::to_string(written + 1) + " to " + std::to_string(count) +
                      " are read as 0 (the record needs " + needs + ")");
      faulty = used;
    } else {
      context.add(line, false,
                  context.where_record(record) + "the text from " + stop +
                      " on is not read: the module reads " + needs);
    }
  } else if (written < count) {
    context.add(line, used,
                context.where_record(record) + "has " + std::to_string(written) +
                    " numbers, needs " + needs + " (the missing ones are read as 0)");
    faulty = used;
  } else if (written > count) {
    context.add(line, false,
                context.where_record(record) + "has " + std::to_string(written) +
                    " numbers: the module reads " + needs + " and ignores the rest");
  }
  // The smaller bound keeps the index inside the written numbers and leaves out those beyond
  // count, which the module ignores. The test uses the value as written, because the 16-bit one
  // can no longer show that it was too large.
  for (int i = 0; i < std::min(written, count); ++i) {
    if (reading.written[i] > largest_16_bit) {
      context.add(line, used,
                  context.where_record(record) + "number " + std::to_string(i + 1) + " is " +
                      std::to_string(reading.written[i]) +
                      ", above 32767: the module reads it as " +
                      std::to_string(reading.numbers[i]));
      faulty = used;
    }
  }
  // The numbers are stored even for a faulty record, so a reader must look at usable before
  // relying on them.
  context.records[record].usable = !faulty;
  context.records[record].numbers = reading.numbers;
}

}  // namespace kvzdt::cli
