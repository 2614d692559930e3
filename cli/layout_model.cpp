/*
 * Works out from a language's words alone which text a date routine puts in a field of a given
 * width, and whether that text fits, is cut or has no layout. routine_outcomes picks a helper for
 * the routine; the helper joins fixed example digits with words and passes the text to placed,
 * which compares its length with the width. The routines led by break numbers first build their
 * whole list of layouts through element_layouts, and by_breaks then picks one, so work_area_texts
 * can hand out the same list without a width. Lengths are counted in bytes throughout.
 */
#include "cli/layout_model.h"

#include <algorithm>

#include "contract/language_area.h"
#include "formats/layout_tables.h"

namespace kvzdt::cli {
namespace {

// The example values: a two-digit day and month, the year 2004, the time 10:20:30.
constexpr const char* example_day = "25";
constexpr const char* example_year = "2004";
constexpr const char* example_short_year = "04";
constexpr const char* example_month = "03";
constexpr const char* example_hours = "10";
constexpr const char* example_minutes = "20";
constexpr const char* example_seconds = "30";

using Kind = Outcome::Kind;

// An index past the end of the list gives an empty word, so a language with a partial word list
// yields shorter texts and no out-of-range read. The index must not be negative. The reference
// points into `language` or at the static empty string, so it must not outlive `language`.
const std::string& word(const LanguageWords& language, int index) {
  static const std::string none;
  return index < static_cast<int>(language.words.size()) ? language.words[index] : none;
}

// The longest of `count` words from `first` (the first of equal ones).
const std::string& longest(const LanguageWords& language, int first, int count) {
  int best = first;
  // With a count of 1 or less the loop does not run and the word at `first` is the answer.
  for (int i = first + 1; i < first + count; ++i) {
    if (word(language, i).size() > word(language, best).size()) best = i;
  }
  return word(language, best);
}

// A short month as the weekday and month-name routines write it: its first
// byte as stored, the rest in lower case (the length is what matters here).
std::string title_case(std::string text) {
  for (size_t i = 1; i < text.size(); ++i) {
    // Only the ASCII letters A to Z change. Bytes above 127, such as accented Windows-1252
    // letters, stay as stored, and the length stays the same in either case.
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
  }
  return text;
}

// A text exactly as long as the field fits: 9 bytes at width 9 are Kind::fits, 10 bytes are
// Kind::cut. A cut text is still stored whole, so the caller can see what is lost. The width must
// not be negative, since the cast to size_t would turn it into a huge number that any text fits.
Outcome placed(std::string text, int width, std::string layout, bool fullest) {
  Outcome outcome;
  outcome.kind = text.size() > static_cast<size_t>(width) ? Kind::cut : Kind::fits;
  // A cut text does not count as fullest, even when its layout is the most complete one.
  outcome.fullest = fullest && outcome.kind == Kind::fits;
  outcome.layout = std::move(layout);
  outcome.text = std::move(text);
  return outcome;
}

// One layout of a break-number routine, before any width is applied.
Outcome layout_entry(std::string text, std::string layout, bool fullest) {
  // The kind keeps its default, fits, which says nothing about a field here; by_breaks settles the
  // real kind when it passes the chosen entry to placed.
  Outcome outcome;
  outcome.fullest = fullest;
  outcome.layout = std::move(layout);
  outcome.text = std::move(text);
  return outcome;
}

// The text stays empty and fullest stays false. day_month_year adds the month word afterwards,
// because there the missing layout depends on that word.
Outcome no_layout(Kind kind) {
  Outcome outcome;
  outcome.kind = kind;
  outcome.layout = "no layout";
  return outcome;
}

// What an element of a word-and-number layout contributes at its longest,
// and what it is called in a layout's name (empty for the joining words).
std::string element_text(const LanguageWords& language, layout_element element) {
  switch (element) {
    case element_day:
      return example_day;
    case element_year:
      return example_year;
    case element_two_digit_year:
      return example_short_year;
    default: {
      // A word element: its longest word, as the routines write it.
      const element_words words = words_of_element(element);
      // One element stands for a run of words, all months or all weekdays for instance, so the
      // longest of the run gives the worst case for the width.
      const std::string& text = longest(language, words.first, words.count);
      return words.title_case ? title_case(text) : text;
    }
  }
}

// An empty name keeps the element out of the layout's description in element_layouts, while its
// text still counts towards the length.
const char* element_name(layout_element element) {
  switch (element) {
    case element_day:
      return "day";
    case element_year:
      return "year";
    case element_two_digit_year:
      return "two-digit year";
    case element_short_month:
      return "short month";
    case element_full_month:
      return "full month";
    case element_short_weekday:
      return "short weekday";
    case element_full_weekday:
      return "full weekday";
    default:
      return "";
  }
}

// The routine's table of layouts as texts, e.g. "layout 3 (day, short month,
// year)"; the last layout is the fullest.
template <size_t count>
std::vector<Outcome> element_layouts(const date_layout (&layouts)[count],
                                     const LanguageWords& language) {
  std::vector<Outcome> outcomes;
  for (size_t n = 0; n < count; ++n) {
    std::string text, names;
    for (int32_t i = 0; i < layouts[n].count; ++i) {
      const layout_element element = layouts[n].element[i];
      text += element_text(language, element);
      const std::string name = element_name(element);
      if (!name.empty()) names += (names.empty() ? "" : ", ") + name;
    }
    // Layout numbers start at 1, the same numbering as the result of choose_layout in by_breaks,
    // where 0 is left for "no layout".
    outcomes.push_back(
        layout_entry(text, "layout " + std::to_string(n + 1) + " (" + names + ")", n + 1 == count));
  }
  return outcomes;
}

// A layout of the break-number routines at a width.
template <int32_t count>
std::vector<Outcome> by_breaks(const std::vector<Outcome>& layouts, const int16_t* breaks,
                               int width) {
  // Number 0 is the leading mode, the others the layouts' bounds.
  const int n = choose_layout<count>(width, breaks + 1);
  // A result of 0 means that no layout suits the width. Other results count from 1, hence the n -
  // 1 below, and `layouts` must hold at least `count` entries for it to stay in range.
  if (n == 0) return {no_layout(Kind::blank)};
  const Outcome& layout = layouts[n - 1];
  return {placed(layout.text, width, layout.layout, layout.fullest)};
}

std::vector<Outcome> numeric_date(int width, const LanguageWords& language) {
  // Outside its range of widths this routine leaves the field untouched, which is why the kind is
  // unwritten and not blank. The test also keeps the table index below within bounds.
  if (width < numeric_narrowest || width > numeric_widest) return {no_layout(Kind::unwritten)};
  const std::string& separator = word(language, word_date_separator);
  // The table has one layout for each width, the narrowest at index 0.
  const piece_string& layout = numeric_layouts[width - numeric_narrowest];
  std::string text;
  // The layout string ends at a zero. Stepping by piece_length moves from the start of one piece
  // to the start of the next, so the switch sees each piece once.
  for (int32_t at = 0; layout.at[at] != 0; at += piece_length(layout.at[at])) {
    switch (layout.at[at]) {
      case ' ':
        text += ' ';
        break;
      case 's':
        // Only the first byte of the separator word is written, however long the word is; an empty
        // word is replaced by separator_of_empty_word.
        text += separator.empty() ? separator_of_empty_word : separator[0];
        break;
      case 'd':
        text += example_day;
        break;
      case 'm':
        text += example_month;
        break;
      case 'y':
        text += example_short_year;
        break;
      default:  // 'Y'
        text += example_year;
        break;
    }
  }
  return {
      placed(text, width, "the layout of width " + std::to_string(width), width == numeric_widest)};
}

std::vector<Outcome> day_month_year(int width, const LanguageWords& language) {
  std::vector<Outcome> outcomes;
  // Each month gets its own outcome, in calendar order, since a longer month word can push the
  // same width into a shorter layout.
  for (int m = 0; m < 12; ++m) {
    const std::string& month = word(language, word_short_month + m);
    // The room left for the digits once the month word is in: width 9 with a 3-byte word leaves 6,
    // enough for two day digits and four year digits. It is negative when the word is longer than
    // the field.
    const int d = width - static_cast<int>(month.size());
    const day_month_year_layout layout = day_month_year_layout_for(d, language.double_width);
    if (!layout.written) {
      Outcome blank = no_layout(Kind::blank);
      blank.text = month;  // the layout depends on the month word's length
      outcomes.push_back(blank);
    } else if (layout.year == year_piece::none) {
      outcomes.push_back(placed(example_day + month, width, "day, month word", false));
    } else if (layout.year == year_piece::two_digits) {
      outcomes.push_back(placed(example_day + month + example_short_year, width,
                                "day, month word, two-digit year", false));
    } else {
      outcomes.push_back(
          placed(example_day + month + example_year, width, "day, month word, year", true));
    }
  }
  return outcomes;
}

std::vector<Outcome> month_year(int width, const LanguageWords& language) {
  std::vector<Outcome> outcomes;
  for (int m = 0; m < 12; ++m) {
    const std::string& month = word(language, word_short_month + m);
    const int length = static_cast<int>(month.size());
    if (month_year_has_four_digits(width, length)) {
      // Leading blanks push the text to the right edge: at width 9 a 3-byte month word gets 9 - 3
      // - 4 = 2 blanks. The count must not be negative, so this relies on
      // month_year_has_four_digits being true only where the word and four digits fit.
      outcomes.push_back(placed(std::string(width - length - 4, ' ') + month + example_year, width,
                                "month word, year", true));
    } else {
      // The two-digit form gets no leading blanks, and it may be cut when the month word is long.
      outcomes.push_back(
          placed(month + example_short_year, width, "month word, two-digit year", false));
    }
  }
  return outcomes;
}

std::string decimal_digits(int count) {
  std::string digits;
  // The digits run from 1 to 9 and start over, so a count of 11 gives 12345678912. A count of 0 or
  // less gives an empty text.
  for (int i = 0; i < count; ++i) digits += static_cast<char>('1' + i % 9);
  return digits;
}

// The time part's example text by the routine's layout of two-digit hours.
void add_time_part(int width, int decimals, std::string* text, std::string* layout_name) {
  time_layout layout;
  // The time layout may show fewer decimals than asked, so the code below goes by layout.shown and
  // not by `decimals`. Both output strings are appended to, which is why each name part begins
  // with a comma.
  time_layout_for(width, hours_width, decimals, &layout);
  *text += example_hours;
  // The time is dropped from its right end: without minutes there are no seconds, and without
  // seconds no decimals, so each missing part ends the work.
  if (!layout.minutes) {
    *layout_name += ", hours";
    return;
  }
  *text += std::string(":") + example_minutes;
  if (!layout.seconds) {
    *layout_name += ", hours, minutes";
    return;
  }
  *text += std::string(":") + example_seconds;
  if (layout.shown >= 1) text->append(".").append(decimal_digits(layout.shown));
  *layout_name +=
      layout.shown >= 1 ? ", time with " + std::to_string(layout.shown) + " decimals" : ", time";
}

// The datetime routine's arrangement, step by step as it works it out.
Outcome datetime_for_month(int w, int asked_decimals, const std::string& month) {
  const int L = static_cast<int>(month.size());
  const datetime_widths widths = datetime_widths_for(w, L, asked_decimals);
  // The year's form is read back from the date width: only a date part as long as the month word
  // plus long_date_extra has room for the four-digit year.
  const bool long_date = widths.date_width == L + long_date_extra;
  std::string text = example_day + month + (long_date ? example_year : example_short_year);
  std::string layout = long_date ? "day, month word, year" : "day, month word, two-digit year";
  if (widths.has_time) {
    text += ':';
    add_time_part(widths.time_width, widths.decimals, &text, &layout);
  }
  // A negative number of decimals counts as none, so that the comparison for the fullest layout
  // still works.
  const int asked = asked_decimals > 0 ? asked_decimals : 0;
  // The fullest layout needs all of it at once: a time part, every decimal asked for, the
  // four-digit year and the whole time width. placed then withdraws the mark if the text is cut.
  const bool fullest = widths.has_time && widths.decimals == asked && long_date &&
                       widths.time_width == full_time_width_with(asked);
  return placed(text, w, layout, fullest);
}

std::vector<Outcome> datetime(int width, int decimals, const LanguageWords& language) {
  std::vector<Outcome> outcomes;
  for (int m = 0; m < 12; ++m) {
    outcomes.push_back(datetime_for_month(width, decimals, word(language, word_short_month + m)));
  }
  return outcomes;
}

std::vector<Outcome> dotted_date(int width) {
  // This layout uses no words of the language. The long form takes 10 bytes and the short one,
  // with its '-' before the year, takes 9, so a field of 8 cuts it.
  const bool four_digit_year = width >= dotted_four_digit_year_width;
  return {placed(four_digit_year ? "25.12.2004" : "25.12.-04", width,
                 four_digit_year ? "day, month, year" : "day, month, two-digit year",
                 four_digit_year)};
}

std::vector<Outcome> single_word(int width, const std::string& longest_word, const char* layout) {
  // There is just one layout, so it is the fullest whenever the word fits.
  return {placed(longest_word, width, layout, true)};
}

}  // namespace

// No default cases: a routine a switch leaves out fails to compile.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
std::vector<Outcome> routine_outcomes(routine_id routine, int width, int decimals,
                                      const LanguageWords& language) {
  // Only the datetime routine uses `decimals`; the other cases ignore it.
  switch (routine) {
    case routine_numeric_date:
      return numeric_date(width, language);
    case routine_day_month_year:
      return day_month_year(width, language);
    case routine_weekday_number:
      return {placed("5", width, "the weekday number", true)};
    case routine_month_name_date:
      // Number 0 of the break numbers is the leading mode and no bound, so the count of layouts to
      // choose from is one less than the count of numbers. The row is that of the width record the
      // routine reads.
      return by_breaks<wdx_break_count - 1>(work_area_texts(routine, language),
                                            language.breaks[record_read_by(routine)], width);
    case routine_weekday_date:
      return by_breaks<wkx_break_count - 1>(work_area_texts(routine, language),
                                            language.breaks[record_read_by(routine)], width);
    case routine_month_word:
      return single_word(width, longest(language, word_full_month, 12), "the month word");
    case routine_month_year:
      return month_year(width, language);
    case routine_datetime:
      return datetime(width, decimals, language);
    case routine_weekday_word:
      return single_word(width, longest(language, word_full_weekday, 7), "the weekday word");
    case routine_dotted_date:
      return dotted_date(width);
  }
  return {};  // not reached for a routine_id: every routine has its case
}

std::vector<Outcome> work_area_texts(routine_id routine, const LanguageWords& language) {
  // The two routines listed first are the ones routine_outcomes sends through by_breaks, and both
  // functions must draw on the same table for a routine.
  switch (routine) {
    case routine_month_name_date:
      return element_layouts(month_name_layouts, language);
    case routine_weekday_date:
      return element_layouts(weekday_layouts, language);
    case routine_numeric_date:
    case routine_day_month_year:
    case routine_weekday_number:
    case routine_month_word:
    case routine_month_year:
    case routine_datetime:
    case routine_weekday_word:
    case routine_dotted_date:
      return {};  // no work area of layouts
  }
  return {};  // not reached for a routine_id
}
#pragma GCC diagnostic pop

}  // namespace kvzdt::cli
