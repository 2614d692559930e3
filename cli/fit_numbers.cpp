/*
 * Searches for the numbers by trying widths one after another, asking routine_outcomes what each
 * shows and keeping the first that passes. One LanguageFitter serves one language: it works on
 * copies of the record numbers, notes each replaced number with a reason, and collects problems
 * for what it cannot settle. Breaks come first, because the formats' outcomes are computed from
 * the words structure that carries them. Within a format the default is settled before the maximum
 * and the minimum, which are both measured against it. Pinned numbers are read but not replaced.
 */
#include "cli/fit_numbers.h"

#include <algorithm>

#include "cli/format_names.h"
#include "cli/format_request.h"
#include "cli/layout_model.h"
#include "cli/module_session.h"
#include "contract/format_facts.h"
#include "contract/language_area.h"
#include "host/shown_bytes.h"

namespace kvzdt::cli {
namespace {

// The break numbers follow the numbers of a width record.
constexpr int first_break = record_number_count;

using Kind = Outcome::Kind;
// A word or field, as messages show it.
std::string quoted(std::string_view text) {
  return host::quoted_text(text);
}

// An empty list does not count as fitting, although all_of alone would accept it.
bool all_fit(const std::vector<Outcome>& outcomes) {
  return !outcomes.empty() && std::all_of(outcomes.begin(), outcomes.end(),
                                          [](const Outcome& o) { return o.kind == Kind::fits; });
}

bool all_fullest(const std::vector<Outcome>& outcomes) {
  return all_fit(outcomes) &&
         std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.fullest; });
}

// The outcome with the longest text, not counting the blanks a layout puts
// before it (the first of equal ones).
const Outcome& longest_text(const std::vector<Outcome>& outcomes) {
  // A text of blanks only has length 0; "  May 5" has length 5, not 7.
  const auto shown = [](const Outcome& o) {
    const size_t first = o.text.find_first_not_of(' ');
    return first == std::string::npos ? 0 : o.text.size() - first;
  };
  // The callers pass lists that all_fit has accepted, so there is an element to refer to; the
  // result refers into the caller's vector.
  return *std::max_element(outcomes.begin(), outcomes.end(),
                           [&](const Outcome& a, const Outcome& b) { return shown(a) < shown(b); });
}

// A word's routines that show a narrow field's first letters by design: their
// minimum is the translator's to choose.
bool cuts_by_design(routine_id routine) {
  return facts_of(routine).narrow == narrow_cut::first_letters;
}

std::string characters(size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

std::string has_length(const std::string& text) {
  return quoted(text) + " has " + characters(text.size());
}

// Why a width shows no whole layout for every value.
std::string describe_failure(const std::vector<Outcome>& outcomes) {
  for (const Outcome& outcome : outcomes) {
    switch (outcome.kind) {
      case Kind::fits:
        continue;
      case Kind::cut:
        return outcome.layout + " is cut: " + quoted(outcome.text) + " needs " +
               characters(outcome.text.size());
      case Kind::blank:
        return outcome.text.empty() ? "no layout holds the width"
                                    : "the month word " + quoted(outcome.text) + " has no layout";
      case Kind::unwritten:
        return "the routine has no layout for the width";
    }
  }
  return "no layout holds the width";
}

// Good for a single run: run() moves the result out. The input is held by reference and must
// outlive the object.
class LanguageFitter {
 public:
  explicit LanguageFitter(const LanguageInput& input) : input_(input) {
    for (int r = 0; r < format_count; ++r) numbers_[r] = input.records[r].numbers;
    language_.words = input.words;
    language_.double_width = input.double_width;
    copy_breaks();
    // The routine index is taken over just when its record could be read; otherwise date_routine
    // keeps its initial value.
    if (input.records[date_part_record].usable) {
      language_.date_routine =
          static_cast<int16_t>(numbers_[date_part_record][record_routine_index]);
    }
  }

  LanguageFit run() {
    for (int record = 0; record < format_count; ++record) fit_breaks(record);
    // Carries the fitted breaks into language_, so that fit_format judges widths by the new breaks
    // and not by those read from the file.
    copy_breaks();
    for (int format = 0; format < format_count; ++format) fit_format(format);
    // Changes arrive with the breaks of all records ahead of the other numbers, and a format's
    // default ahead of its minimum, so they have to be put in order.
    std::stable_sort(fit_.changes.begin(), fit_.changes.end(),
                     [](const NumberChange& a, const NumberChange& b) {
                       return a.record != b.record ? a.record < b.record : a.index < b.index;
                     });
    return std::move(fit_);
  }

 private:
  bool pinned(int record, int index) const { return input_.records[record].pinned.count(index); }

  void copy_breaks() {
    for (int record = 0; record < format_count; ++record) {
      if (!input_.records[record].usable) continue;
      for (int i = 0; i < break_count_of_record(record); ++i) {
        language_.breaks[record][i] = static_cast<int16_t>(numbers_[record][first_break + i]);
      }
    }
  }

  // An equal number leaves no change. Each number is set at most once in a run, so the noted
  // "from" is the number as it was read. The new value goes to numbers_, where later steps read
  // it; language_ sees new breaks only through copy_breaks.
  void set(int record, int index, int to, std::string reason) {
    int& number = numbers_[record][index];
    if (number == to) return;
    fit_.changes.push_back({record, index, number, to,
                            format_name(record) + " " + number_name(record, index),
                            std::move(reason)});
    number = to;
  }

  void problem(int record, std::string text) { fit_.problems.push_back({record, std::move(text)}); }

  // The break numbers of a record that carries them, for the routine of the
  // same index that picks its layout by them: each layout from the smallest
  // width at which it is whole for every value, and above the break before
  // it. Number 0, the leading mode, stays.
  void fit_breaks(int record) {
    const int count = break_count_of_record(record);
    if (count == 0 || !input_.records[record].usable) return;
    const routine_id routine = facts_of(record).routine;
    // The count includes the leading mode: record 4 has 7 break numbers and so 6 layouts, at
    // indices 9 to 14.
    const int layouts = count - 1;
    int previous = 0;
    for (int n = 1; n <= layouts; ++n) {
      const int index = first_break + n;
      if (pinned(record, index)) {
        // A pinned break is not tested, but the next one must still lie above it.
        previous = numbers_[record][index];
        continue;
      }
      LanguageWords probe = language_;
      int16_t* breaks = probe.breaks[record];
      // Breaks that give layout n every width from 0 up.
      for (int j = 1; j <= layouts; ++j) breaks[j] = largest_width;
      breaks[n] = 0;
      int smallest = 0;
      std::string text;
      // The search ends below largest_width, the value parked in the other breaks, so no width
      // tried here reaches them.
      for (int w = 1; w < largest_width && smallest == 0; ++w) {
        const std::vector<Outcome> outcomes = routine_outcomes(routine, w, 0, probe);
        if (all_fit(outcomes)) {
          smallest = w;
          text = longest_text(outcomes).text;
        }
      }
      // The breaks after this one are left as well, since each is placed above its predecessor;
      // changes already noted stay.
      if (smallest == 0) {
        problem(record, "layout " + std::to_string(n) + " is whole at no width: not fitted");
        return;
      }
      if (text.size() > work_area_size) {
        problem(record, "layout " + std::to_string(n) + " makes " + quoted(text) + ", " +
                            characters(text.size()) + ": more than the routine's " +
                            std::to_string(work_area_size) + "-byte work area holds");
      }
      const bool after_previous = n > 1 && smallest <= previous;
      // With break 2 at 11, a layout 3 that is whole from 9 gets break 3 at 12; whole from 14, it
      // gets 14.
      const int to = after_previous ? previous + 1 : smallest;
      set(record, index, to,
          after_previous
              ? "break " + std::to_string(n) + " must be above break " + std::to_string(n - 1) +
                    " (" + std::to_string(previous) + "); " + has_length(text)
              : has_length(text));
      previous = to;
    }
  }

  // What the field shows at width w for the format's routine.
  std::vector<Outcome> outcomes_at(routine_id routine, int w, int decimals) const {
    return routine_outcomes(routine, w, decimals, language_);
  }

  // Checks the record, if there is one, that the routine itself reads, as its outcomes would
  // otherwise rest on numbers that were not taken into language_.
  bool inputs_usable(int format, routine_id routine) {
    const int record = record_read_by(routine);
    if (record < 0 || input_.records[record].usable) return true;
    problem(format, "not fitted: it needs record " + std::to_string(record) +
                        ", whose numbers cannot be read");
    return false;
  }

  void fit_format(int format) {
    if (!input_.records[format].usable) return;
    std::vector<int>& n = numbers_[format];
    const int index = n[record_routine_index];
    if (!is_routine_index(index)) {
      problem(format, "not fitted: routine index " + std::to_string(index) + " is not 0 to " +
                          std::to_string(routine_count - 1));
      return;
    }
    const routine_id routine = static_cast<routine_id>(index);
    if (!inputs_usable(format, routine)) return;
    // The loader doubles the maximum and default of the formats widths_double names.
    const bool doubled = input_.double_width && widths_double(format);
    const auto field_width = [doubled](int number) { return doubled ? 2 * number : number; };
    const int decimals = facts_of(format).decimals ? n[record_default_decimals] : 0;

    if (!pinned(format, record_default_width)) {
      // Where the routine cuts by design the minimum is not fitted afterwards, so the default must
      // not be placed below it here.
      const int floor = cuts_by_design(routine) ? n[record_min_width] : 1;
      int found = 0;
      // The bound and the test use the width after doubling: a layout that needs 25 gives 13,
      // because 12 is tried as 24 and fails while 13 is tried as 26.
      for (int d = 1; field_width(d) <= largest_width && found == 0; ++d) {
        if (field_width(d) >= floor && all_fullest(outcomes_at(routine, field_width(d), decimals)))
          found = d;
      }
      // Without a default there is nothing to measure the maximum and minimum against, so all
      // three stay.
      if (found == 0) {
        problem(format, "not fitted: no width shows the fullest layout for every value");
        return;
      }
      set(format, record_default_width, found,
          default_reason(routine, decimals, found, doubled ? field_width(found) : 0));
    }
    // Read after set, so it is the new default where one was found. It is compared with the
    // maximum undoubled, which gives the same answer since both are doubled alike.
    const int default_number = n[record_default_width];
    if (n[record_max_width] < default_number) {
      if (pinned(format, record_max_width)) {
        problem(format, "the default " + std::to_string(default_number) +
                            " lies above the maximum " + std::to_string(n[record_max_width]) +
                            ", which is pinned");
      } else {
        set(format, record_max_width, default_number,
            "the default " + std::to_string(default_number) + " must lie within the limits");
      }
    }
    // The limits are handed over as field widths, so a maximum of 20000 doubled to 40000 is capped
    // at 32767. The minimum is not doubled, and the width found is written as it is.
    if (!cuts_by_design(routine) && !pinned(format, record_min_width)) {
      fit_minimum(format, routine, decimals, field_width(default_number),
                  std::min(field_width(n[record_max_width]), int{largest_width}));
    }
  }

  // Why the default is `number`: the narrowest field that shows the fullest
  // layout, and the doubling that makes `doubled_width` of it.
  std::string default_reason(routine_id routine, int decimals, int number,
                             int doubled_width) const {
    // A doubled default can be wider than the layout needs, so the narrowest width is searched
    // anew: with 13 doubled to 26 it may be 25, and the reason then quotes the text at 25. The
    // loop ends at doubled_width at the latest, which fit_format has already found to pass.
    int narrowest = doubled_width == 0 ? number : 1;
    while (doubled_width != 0 && narrowest < doubled_width &&
           !all_fullest(outcomes_at(routine, narrowest, decimals))) {
      ++narrowest;
    }
    const std::vector<Outcome> outcomes = outcomes_at(routine, narrowest, decimals);
    const Outcome& shown = longest_text(outcomes);
    std::string reason =
        shown.text.size() == static_cast<size_t>(narrowest)
            ? has_length(shown.text)
            : std::to_string(narrowest) +
                  " is the narrowest width that shows the fullest layout for every value, as " +
                  quoted(shown.text);
    if (doubled_width != 0) {
      reason += ", and the double-width flag doubles " + std::to_string(number) + " to " +
                std::to_string(doubled_width);
    }
    return reason;
  }

  // The minimum: the first width of the run of whole widths that holds the
  // default. Widths of that run above the default up to the maximum must be
  // whole as well; the maximum is the translator's, so a gap is a problem.
  void fit_minimum(int format, routine_id routine, int decimals, int default_width, int top) {
    const auto whole = [&](int w) { return all_fit(outcomes_at(routine, w, decimals)); };
    // Only a pinned default can fail here, as a fitted one has passed the stricter all_fullest.
    if (!whole(default_width)) {
      problem(format, "the pinned default shows no whole layout: " +
                          describe_failure(outcomes_at(routine, default_width, decimals)));
      return;
    }
    // Whole widths below a gap do not count: with 5 to 8 and 10 to 32 whole and a default of 20,
    // low becomes 10.
    int low = default_width;
    while (low > 1 && whole(low - 1)) --low;
    int high = default_width;
    while (high < top && whole(high + 1)) ++high;
    // Only the first gap above the default is reported, and the minimum is still set.
    if (high < top) {
      problem(format, "width " + std::to_string(high + 1) + ": " +
                          describe_failure(outcomes_at(routine, high + 1, decimals)) +
                          ": the maximum width " +
                          std::to_string(numbers_[format][record_max_width]) + " is left as it is");
    }
    const std::vector<Outcome> at_low = outcomes_at(routine, low, decimals);
    // This refers into at_low, which therefore has to stay alive as long as it is used.
    const std::string& text = longest_text(at_low).text;
    std::string reason;
    if (text.size() == static_cast<size_t>(low)) {
      reason = has_length(text);
    } else if (low > 1) {
      // Width low - 1 is known to fail, because the downward search stopped there.
      reason = "at width " + std::to_string(low - 1) + " " +
               describe_failure(outcomes_at(routine, low - 1, decimals));
    } else {
      reason = "every width from 1 shows a whole layout for every value";
    }
    set(format, record_min_width, low, reason);
  }

  const LanguageInput& input_;
  std::array<std::vector<int>, format_count> numbers_;
  LanguageWords language_;
  LanguageFit fit_;
};

}  // namespace

LanguageFit fit_language(const LanguageInput& input) {
  return LanguageFitter(input).run();
}

std::string number_name(int record, int index) {
  if (index == record_min_width) return "minimum";
  if (index == record_max_width) return "maximum";
  if (index == record_default_width) return "default";
  // Index 8, the leading mode, gets no name and so cannot be pinned by one; index 14 of record 4
  // is "break 6".
  if (break_count_of_record(record) > 0 && index > first_break) {
    return "break " + std::to_string(index - first_break);
  }
  return "";
}

}  // namespace kvzdt::cli
