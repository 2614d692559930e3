#include "cli/layout_model.h"

#include <algorithm>

#include "module/language_area.h"

namespace kvzdt::cli {
namespace {

// The example values: a two-digit day, the year 2004, the time 10:20:30.
constexpr const char* example_day = "25";
constexpr const char* example_year = "2004";
constexpr const char* example_short_year = "04";

using Kind = Outcome::Kind;

const std::string& word(const LanguageWords& language, int index) {
  static const std::string none;
  return index < static_cast<int>(language.words.size()) ? language.words[index] : none;
}

// The longest of `count` words from `first` (the first of equal ones).
const std::string& longest(const LanguageWords& language, int first, int count) {
  int best = first;
  for (int i = first + 1; i < first + count; ++i) {
    if (word(language, i).size() > word(language, best).size()) best = i;
  }
  return word(language, best);
}

// A short month as the weekday and month-name routines write it: its first
// byte as stored, the rest in lower case (the length is what matters here).
std::string title_case(std::string text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
  }
  return text;
}

Outcome placed(std::string text, int width, std::string layout, bool fullest) {
  Outcome outcome;
  outcome.kind = text.size() > static_cast<size_t>(width) ? Kind::cut : Kind::fits;
  outcome.fullest = fullest && outcome.kind == Kind::fits;
  outcome.layout = std::move(layout);
  outcome.text = std::move(text);
  return outcome;
}

// One layout of a break-number routine, before any width is applied.
Outcome layout_entry(std::string text, std::string layout, bool fullest) {
  Outcome outcome;
  outcome.fullest = fullest;
  outcome.layout = std::move(layout);
  outcome.text = std::move(text);
  return outcome;
}

Outcome no_layout(Kind kind) {
  Outcome outcome;
  outcome.kind = kind;
  outcome.layout = "no layout";
  return outcome;
}

// The layout of the break-number routines that holds the width: n for
// breaks[n] <= width < breaks[n + 1], the last from its break on; 0 for none.
int layout_by_breaks(const int16_t* breaks, int layouts, int width) {
  for (int n = 1; n < layouts; ++n) {
    if (breaks[n] <= width && width < breaks[n + 1]) return n;
  }
  return width >= breaks[layouts] ? layouts : 0;
}

std::vector<Outcome> month_name_layouts(const LanguageWords& language) {
  const std::string short_month = title_case(longest(language, word_short_month, 12));
  const std::string& full_month = longest(language, word_full_month, 12);
  return {
      layout_entry(short_month, "layout 1 (short month)", false),
      layout_entry(full_month, "layout 2 (full month)", false),
      layout_entry(example_day + word(language, word_day_short_month) + short_month +
                       word(language, word_short_month_year) + example_year,
                   "layout 3 (day, short month, year)", false),
      layout_entry(example_day + word(language, word_day_full_month) + full_month +
                       word(language, word_full_month_year) + example_year,
                   "layout 4 (day, full month, year)", true),
  };
}

std::vector<Outcome> weekday_layouts(const LanguageWords& language) {
  const std::string& short_weekday = longest(language, word_short_weekday, 7);
  const std::string& full_weekday = longest(language, word_full_weekday, 7);
  const std::string short_month = title_case(longest(language, word_short_month, 12));
  const std::string& full_month = longest(language, word_full_month, 12);
  const std::string day_short_month = example_day + word(language, word_day_short_month) +
                                      short_month + word(language, word_short_month_year);
  return {
      layout_entry(short_weekday, "layout 1 (short weekday)", false),
      layout_entry(full_weekday, "layout 2 (full weekday)", false),
      layout_entry(short_weekday + word(language, word_after_short_weekday) + day_short_month +
                       example_short_year,
                   "layout 3 (short weekday, day, short month, two-digit year)", false),
      layout_entry(
          short_weekday + word(language, word_after_short_weekday) + day_short_month + example_year,
          "layout 4 (short weekday, day, short month, year)", false),
      layout_entry(
          full_weekday + word(language, word_after_full_weekday) + day_short_month + example_year,
          "layout 5 (full weekday, day, short month, year)", false),
      layout_entry(full_weekday + word(language, word_after_full_weekday) + example_day +
                       word(language, word_day_full_month) + full_month +
                       word(language, word_full_month_year) + example_year,
                   "layout 6 (full weekday, day, full month, year)", true),
  };
}

// A layout of the break-number routines at a width.
std::vector<Outcome> by_breaks(const std::vector<Outcome>& layouts, const int16_t* breaks,
                               int width) {
  const int n = layout_by_breaks(breaks, static_cast<int>(layouts.size()), width);
  if (n == 0) return {no_layout(Kind::blank)};
  const Outcome& layout = layouts[n - 1];
  return {placed(layout.text, width, layout.layout, layout.fullest)};
}

std::vector<Outcome> numeric_date(int width, const LanguageWords& language) {
  if (width < 2 || width > 10) return {no_layout(Kind::unwritten)};
  const std::string s(1, word(language, word_date_separator).empty()
                             ? '?'
                             : word(language, word_date_separator)[0]);
  static constexpr const char* layouts[] = {
      "25", " 25", "2503", "25s03", "250304", " 250304", "25s03s04", " 25s03s04", "25s03s2004"};
  std::string text = layouts[width - 2];
  for (char& c : text) {
    if (c == 's') c = s[0];
  }
  return {placed(text, width, "the layout of width " + std::to_string(width), width == 10)};
}

std::vector<Outcome> day_month_year(int width, const LanguageWords& language) {
  std::vector<Outcome> outcomes;
  for (int m = 0; m < 12; ++m) {
    const std::string& month = word(language, word_short_month + m);
    const int d = width - static_cast<int>(month.size());
    const std::string full = example_day + month + example_year;
    if (d >= 2 && d <= 3) {
      outcomes.push_back(placed(example_day + month, width, "day, month word", false));
    } else if (d >= 4 && d <= 5) {
      outcomes.push_back(placed(example_day + month + example_short_year, width,
                                "day, month word, two-digit year", false));
    } else if ((d >= 6 && d <= 9) || language.double_width) {
      outcomes.push_back(placed(full, width, "day, month word, year", true));
    } else {
      Outcome blank = no_layout(Kind::blank);
      blank.text = month;  // the layout depends on the month word's length
      outcomes.push_back(blank);
    }
  }
  return outcomes;
}

std::vector<Outcome> month_year(int width, const LanguageWords& language) {
  std::vector<Outcome> outcomes;
  for (int m = 0; m < 12; ++m) {
    const std::string& month = word(language, word_short_month + m);
    const int r = width - static_cast<int>(month.size());
    if (r >= 4) {
      outcomes.push_back(
          placed(std::string(r - 4, ' ') + month + example_year, width, "month word, year", true));
    } else {
      outcomes.push_back(
          placed(month + example_short_year, width, "month word, two-digit year", false));
    }
  }
  return outcomes;
}

std::string decimal_digits(int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('1' + i % 9);
  return digits;
}

// The datetime routine's arrangement, step by step as it works it out.
Outcome datetime_for_month(int w, int asked_decimals, const std::string& month) {
  const int L = static_cast<int>(month.size());
  int d = asked_decimals;
  if (d >= 1 && w - d < L + 14) d = std::max(0, w - L - 14);
  const int date_width = (w - d >= L + 16 || w == L + 6) ? L + 6 : L + 4;
  std::string text =
      example_day + month + (date_width == L + 6 ? example_year : example_short_year);
  int p = date_width;
  if (w > L + 6) {
    text += ':';
    ++p;
  }
  int time_width = 0;
  if (w <= L + 6) {
    time_width = 0;
  } else if (w < p + 5) {
    time_width = 2;
    d = 0;
  } else if (w < p + 8) {
    time_width = 5;
    d = 0;
  } else {
    time_width = 8 + d + (d >= 1 ? 1 : 0);
    if (time_width > static_cast<int>(work_area_bytes) - p) {
      d = std::max(0, 71 - p);
      time_width = 8 + d + (d >= 1 ? 1 : 0);
    }
  }
  std::string layout =
      date_width == L + 6 ? "day, month word, year" : "day, month word, two-digit year";
  if (time_width == 2) {
    text += "10";
    layout += ", hours";
  } else if (time_width == 5) {
    text += "10:20";
    layout += ", hours, minutes";
  } else if (time_width > 0) {
    text += "10:20:30";
    if (d >= 1) text += "." + decimal_digits(d);
    layout += d >= 1 ? ", time with " + std::to_string(d) + " decimals" : ", time";
  }
  const bool fullest = d == asked_decimals && date_width == L + 6 &&
                       time_width == 8 + asked_decimals + (asked_decimals >= 1 ? 1 : 0);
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
  return {placed(width >= 10 ? "25.12.2004" : "25.12.-04", width,
                 width >= 10 ? "day, month, year" : "day, month, two-digit year", width >= 10)};
}

std::vector<Outcome> single_word(int width, const std::string& longest_word, const char* layout) {
  return {placed(longest_word, width, layout, true)};
}

}  // namespace

std::vector<Outcome> routine_outcomes(int routine, int width, int decimals,
                                      const LanguageWords& language) {
  switch (routine) {
    case 0:
      return numeric_date(width, language);
    case 1:
      return day_month_year(width, language);
    case 2:
      return {placed("5", width, "the weekday number", true)};
    case 3:
      return by_breaks(month_name_layouts(language), language.wdx_breaks, width);
    case 4:
      return by_breaks(weekday_layouts(language), language.wkx_breaks, width);
    case 5:
      return single_word(width, longest(language, word_full_month, 12), "the month word");
    case 6:
      return month_year(width, language);
    case 7:
      return datetime(width, decimals, language);
    case 8:
      return single_word(width, longest(language, word_full_weekday, 7), "the weekday word");
    case 9:
      return dotted_date(width);
    default:
      return {};
  }
}

std::vector<Outcome> work_area_texts(int routine, const LanguageWords& language) {
  if (routine == 3) return month_name_layouts(language);
  if (routine == 4) return weekday_layouts(language);
  return {};
}

}  // namespace kvzdt::cli
