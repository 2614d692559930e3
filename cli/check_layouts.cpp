// The catalog check's part for the formats: each record's limits, and the
// layouts the words make at every width between them.
#include <algorithm>
#include <optional>

#include "cli/catalog_reading.h"
#include "cli/check_context.h"
#include "cli/format_names.h"
#include "cli/format_request.h"
#include "cli/layout_model.h"
#include "contract/format_facts.h"

namespace kvzdt::cli {
namespace {

// A format's decimals; false when they are inconsistent.
bool check_decimals(CheckContext& context, int line, const std::string& where,
                    const std::vector<int>& n) {
  // Stops at the first inconsistency: with reversed limits no default could lie between them, so a
  // second finding would only repeat the first. A false result makes check_format skip the check
  // of the default width.
  const int low = n[record_min_decimals], high = n[record_max_decimals];
  const int default_decimals = n[record_default_decimals];
  if (low > high) {
    context.add(line, true,
                where + "minimum decimals " + std::to_string(low) + " are above the maximum " +
                    std::to_string(high));
    return false;
  }
  if (default_decimals < low || default_decimals > high) {
    context.add(line, true,
                where + "default decimals " + std::to_string(default_decimals) +
                    " are outside the limits " + std::to_string(low) + " to " +
                    std::to_string(high));
    return false;
  }
  return true;
}

// The routines that read another record need it usable: the record of their
// break numbers, AFRDFDT's date-part record.
bool routine_inputs_usable(const CheckContext& context, int routine) {
  // A negative record means that the routine reads no other record; it has to be tested before it
  // is used as an index.
  const int record = record_read_by(routine);
  return record < 0 || context.records[record].usable;
}

// Gathers what the layout model needs from the context into one value. check_format gets this far
// only when words_usable is set, and the code that indexes the words relies on that.
LanguageWords language_words(const CheckContext& context) {
  // A record the catalog lacks has no numbers; its numbers count as 0 here
  // (the formats that need it are not analysed).
  const auto number = [&context](int record, size_t index) -> int16_t {
    const std::vector<int16_t>& numbers = context.records[record].numbers;
    return index < numbers.size() ? numbers[index] : 0;
  };
  LanguageWords language;
  language.words = context.words;
  for (int record = 0; record < format_count; ++record) {
    // Break number i lies behind the leading numbers, at index record_number_count + i. A record
    // without break numbers runs the loop zero times.
    for (int i = 0; i < break_count_of_record(record); ++i)
      language.breaks[record][i] = number(record, record_number_count + i);
  }
  language.date_routine = number(date_part_record, record_routine_index);
  language.double_width = context.options().double_width;
  return language;
}

// Compares each break number with the next, starting at number 1. With five break numbers, 0 to 4,
// the pairs are 1 and 2, 2 and 3, 3 and 4. A falling pair is an error and an equal pair a warning,
// though either way the layout between them has no width left. The numbers are indexed without a
// bounds test, so the record must have passed routine_inputs_usable first.
void check_breaks(CheckContext& context, int routine) {
  const int record = record_read_by(routine);  // the routine's break numbers
  const std::vector<int16_t>& n = context.records[record].numbers;
  const int layouts = break_count_of_record(record) - 1;
  const int line = context.line_of(context.record_message(record));
  for (int layout = 1; layout < layouts; ++layout) {
    const int from = n[record_number_count + layout], to = n[record_number_count + layout + 1];
    const std::string names = "break numbers " + std::to_string(layout) + " and " +
                              std::to_string(layout + 1) + " (" + std::to_string(from) + ", " +
                              std::to_string(to) + ")";
    if (to < from) {
      context.add(line, true,
                  context.where_record(record) + names + " do not increase: layout " +
                      std::to_string(layout) + " is never used");
    } else if (to == from) {
      context.add(line, false,
                  context.where_record(record) + names + " are equal: layout " +
                      std::to_string(layout) + " is never used");
    }
  }
}

void check_datetime_words(CheckContext& context, int routine, int format, int line,
                          const LanguageWords& language) {
  for (int m = 0; m < 12; ++m) {
    const std::string& month = language.words[word_short_month + m];
    // A month word of exactly longest_datetime_month still passes; each longer one gets its own
    // finding.
    if (month.size() > longest_datetime_month) {
      context.add(line, true,
                  context.where_record(format) + "word " + std::to_string(word_short_month + m) +
                      " (" + word_role(word_short_month + m) + ") has " + characters(month.size()) +
                      ": the datetime text holds month words of up to " +
                      characters(longest_datetime_month));
    }
  }
  // These findings belong to the date-part record and take its line, not the line of the format
  // being checked. Naming the calling routine itself is an error, naming another valid routine
  // than date_part_routine a warning. An index outside 0 to routine_count - 1 gets no finding at
  // this point.
  const int date_routine = language.date_routine;
  const int date_line = context.line_of(context.record_message(date_part_record));
  if (date_routine == routine) {
    context.add(date_line, true,
                context.where_record(date_part_record) +
                    "names routine 7: AFRDFDT renders its date part with this "
                    "record's routine, so it would call itself without end");
  } else if (date_routine != date_part_routine && date_routine >= 0 &&
             date_routine < routine_count) {
    context.add(date_line, false,
                context.where_record(date_part_record) + "names routine " +
                    std::to_string(date_routine) +
                    ": AFRDFDT renders its date part with it at the widths of "
                    "routine 1's layouts");
  }
}

// What depends on the routine and the words but not on the format's
// limits, reported once however many formats use the routine.
void check_routine_once(CheckContext& context, routine_id routine, int format, int line) {
  // insert reports false in second when the routine is already in the set, which ends the call.
  // The findings therefore carry the record and line of the first format that gets here with this
  // routine, and later formats add nothing. The set belongs to the context, so another language
  // starts afresh.
  if (!context.checked_routines.insert(routine).second) return;
  const LanguageWords language = language_words(context);
  if (facts_of(routine).break_count > 0) {
    check_breaks(context, routine);
    for (const Outcome& layout : work_area_texts(routine, language)) {
      // A text that fills the work area exactly is accepted; the finding starts one byte above it.
      if (layout.text.size() > work_area_size) {
        context.add(line, true,
                    context.where_record(format) + layout.layout + " makes " + quoted(layout.text) +
                        ", " + bytes(layout.text.size()) + ": more than the routine's " +
                        std::to_string(work_area_size) + "-byte work area");
      }
    }
  }
  if (facts_of(routine).calls_date_routine)
    check_datetime_words(context, routine, format, line, language);
}

// A routine of narrow_cut::text_below_minimum: the minimum holds the longest
// short month and the two-digit year.
void check_month_year_minimum(CheckContext& context, int format, int line, int low,
                              const LanguageWords& language) {
  // The comparison is strict, so among equally long months the first one is quoted. If the longest
  // has 4 characters, the minimum must be at least 6: a minimum of 5 gives the error, 6 does not.
  size_t longest = 0;
  int longest_index = word_short_month;
  for (int m = 0; m < 12; ++m) {
    if (language.words[word_short_month + m].size() > longest) {
      longest = language.words[word_short_month + m].size();
      longest_index = word_short_month + m;
    }
  }
  if (low < static_cast<int>(longest) + 2) {
    context.add(line, true,
                context.where_record(format) + "minimum width " + std::to_string(low) +
                    " is below the longest short month, " + quoted(language.words[longest_index]) +
                    " (" + characters(longest) +
                    "), plus 2: a narrower field cannot hold the month word and the year");
  }
}

// The worst outcome at a width: no layout, then a cut, then a fitting text.
// A routine whose narrow fields show a cut text by design (narrow_cut) gives
// no finding for it here: the word routines' minimum is the translator's, and
// AFRDFMY's has a finding of its own (check_month_year_minimum).
std::optional<Outcome> worst(const std::vector<Outcome>& outcomes, routine_id routine) {
  // Orders the kinds by how bad they are, independently of the order in which the enumeration
  // declares them. A kind added to Outcome needs a rank here, or it falls through to 0 and loses
  // to each kind ranked above that.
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
  // Stays empty when each outcome fits or is a cut the routine makes by design; check_widths reads
  // that as nothing to report.
  std::optional<Outcome> found;
  for (const Outcome& outcome : outcomes) {
    if (outcome.kind == Outcome::Kind::fits) continue;
    if (outcome.kind == Outcome::Kind::cut && facts_of(routine).narrow != narrow_cut::none) {
      continue;
    }
    // Within one kind the longer text wins, so the finding shows the largest need. Of two cuts of
    // 9 and 12 characters the second is kept, and a blank outcome after them replaces it whatever
    // its length. On a full tie the earlier outcome stays.
    if (!found || rank(outcome.kind) > rank(found->kind) ||
        (outcome.kind == found->kind && outcome.text.size() > found->text.size())) {
      found = outcome;
    }
  }
  return found;
}

// Words the outcomes that worst selects. Since worst drops fitting texts, the empty string at the
// end does not reach a finding. For a blank field the text, when there is one, is the month word
// that found no layout.
std::string describe(const Outcome& outcome) {
  switch (outcome.kind) {
    case Outcome::Kind::cut:
      return outcome.layout + " is cut: " + quoted(outcome.text) + " needs " +
             characters(outcome.text.size());
    case Outcome::Kind::blank:
      return outcome.text.empty() ? "no layout holds the width: the field is blank"
                                  : "no layout for the month word " + quoted(outcome.text) + " (" +
                                        characters(outcome.text.size()) + "): the field is blank";
    case Outcome::Kind::unwritten:
      return "the routine has no layout for the width and leaves the field unwritten";
    case Outcome::Kind::fits:
      break;
  }
  return "";
}

// Merges neighbouring widths with the same worst outcome into one finding, so that a fault over a
// long range is reported once. If widths 5 to 7 give the same cut and 8 and 9 give nothing, the
// run opens at 5, is closed at 8 as "widths 5 to 7", and the last close finds nothing open.
void check_widths(CheckContext& context, int format, routine_id routine, int line, int low,
                  int high, int decimals, const LanguageWords& language) {
  std::optional<Outcome> open;  // the finding of the widths from `first` on
  int first = 0;
  // Reports the open run up to the given width and does nothing when no run is open. It captures
  // by reference and so reads the current open and first; the loop must call it before it changes
  // either.
  const auto close = [&](int last) {
    if (open) {
      context.add(line, true,
                  context.where_record(format) + widths_text(first, last) + ": " + describe(*open));
    }
  };
  for (int w = low; w <= high; ++w) {
    std::optional<Outcome> found = worst(routine_outcomes(routine, w, decimals, language), routine);
    // Kind, layout and text must all agree. Two widths without a finding do not count as the same,
    // but closing an empty run has no effect.
    const bool same = found && open && found->kind == open->kind && found->layout == open->layout &&
                      found->text == open->text;
    if (same) continue;
    close(w - 1);
    open = found;
    first = w;
  }
  // A run that reaches the highest width has no later width to end it, so it is reported after the
  // loop.
  close(high);
}

// Gives at most one warning, for the first outcome that calls for one. A cut to first letters is
// reported only at the default width, because worst leaves it out at the other widths. Any other
// outcome that does not fit ends the check without a warning.
void check_default(CheckContext& context, int format, routine_id routine, int line, int width,
                   int decimals, const LanguageWords& language) {
  const std::string where =
      context.where_record(format) + "the default width " + std::to_string(width) + " ";
  for (const Outcome& outcome : routine_outcomes(routine, width, decimals, language)) {
    if (outcome.kind == Outcome::Kind::cut &&
        facts_of(routine).narrow == narrow_cut::first_letters) {
      context.add(
          line, false,
          where + "cuts " + quoted(outcome.text) + " (" + characters(outcome.text.size()) + ")");
      return;
    }
    if (outcome.kind != Outcome::Kind::fits) return;  // a finding of its own already
    // The text fits, but the layout is not the routine's fullest, so a user of the default width
    // sees less than the format can show.
    if (!outcome.fullest) {
      context.add(line, false,
                  where + "does not show the fullest layout for every value: it shows " +
                      outcome.layout + ", as " + quoted(outcome.text));
      return;
    }
  }
}

}  // namespace

// Limits of format i, then its layouts at every width between them.
void check_format(CheckContext& context, int format) {
  const RecordNumbers& record = context.records[format];
  if (!record.usable) return;
  // Widened to int so that the doubling below cannot overflow 16 bits before it is tested. The
  // doubled values stay in this copy, and context.records keeps the numbers as read.
  std::vector<int> n(record.numbers.begin(), record.numbers.end());
  const int line = context.line_of(context.record_message(format));
  const std::string where = context.where_record(format);
  if (context.options().double_width && widths_double(format)) {
    // Only the maximum and the default are doubled, not the minimum. A maximum of 16383 becomes
    // 32766 and passes; 16384 becomes 32768, which no longer fits a record number, and the format
    // is given up.
    for (int i : {record_max_width, record_default_width}) {
      n[i] *= 2;
      if (n[i] > largest_16_bit) {
        context.add(line, true,
                    where + "number " + std::to_string(i + 1) +
                        " doubled for the double-width flag is " + std::to_string(n[i]) +
                        ", above 32767");
        return;
      }
    }
  }
  const int index = n[record_routine_index];
  // The index has to be proved valid before the cast, since everything below looks up facts by the
  // routine.
  if (!is_routine_index(index)) {
    context.add(line, true,
                where + "routine index " + std::to_string(index) + " is not 0 to " +
                    std::to_string(routine_count - 1));
    return;
  }
  const routine_id routine = static_cast<routine_id>(index);
  const int low = n[record_min_width], high = n[record_max_width],
            default_width = n[record_default_width];
  // Collects the faults of the limits instead of returning, so that the decimals and the routine's
  // own findings are still reported. A default outside the limits does not clear it: the layouts
  // between the limits can be checked all the same.
  bool limits_ok = true;
  if (low < 1) {
    context.add(line, true, where + "minimum width " + std::to_string(low) + " is below 1");
    limits_ok = false;
  }
  if (low > high) {
    context.add(line, true,
                where + "minimum width " + std::to_string(low) + " is above the maximum " +
                    std::to_string(high));
    limits_ok = false;
  }
  const bool default_inside = default_width >= low && default_width <= high;
  // With the minimum above the maximum no default could be inside, so only the reversed limits are
  // reported.
  if (!default_inside && low <= high) {
    context.add(line, true,
                where + "default width " + std::to_string(default_width) +
                    " is outside the limits " + std::to_string(low) + " to " +
                    std::to_string(high));
  }
  // Stays 0 for a format without decimals, and that is the value the layout checks then receive.
  int decimals = 0;
  bool decimals_ok = true;
  if (facts_of(format).decimals) {
    decimals = n[record_default_decimals];
    decimals_ok = check_decimals(context, line, where, n);
  } else if (n[record_min_decimals] || n[record_max_decimals] || n[record_default_decimals]) {
    context.add(line, false,
                where + "decimals " + std::to_string(n[record_min_decimals]) + ", " +
                    std::to_string(n[record_max_decimals]) + " and " +
                    std::to_string(n[record_default_decimals]) + " are not used: only " +
                    formats_with_decimals() + " has decimals");
  }

  // The findings above need only the record itself; those below need the words and any record the
  // routine reads. If either is unusable, its own part has reported why, and laying out would only
  // add findings that follow from that.
  if (!context.words_usable || !routine_inputs_usable(context, routine)) return;
  const LanguageWords language = language_words(context);
  // Comes before the test of limits_ok because these findings do not depend on this format's
  // widths.
  check_routine_once(context, routine, format, line);
  if (facts_of(routine).narrow == narrow_cut::text_below_minimum)
    check_month_year_minimum(context, format, line, low, language);
  if (!limits_ok) return;
  // The widths tried end at largest_width even when the record allows more. If the minimum lies
  // above it, the range is empty and no layout is tried.
  check_widths(context, format, routine, line, std::max(low, 1), std::min(high, largest_width),
               decimals, language);
  if (default_inside && decimals_ok)
    check_default(context, format, routine, line, default_width, decimals, language);
}

}  // namespace kvzdt::cli
