// The layouts of the routines as the text reader matches them: each layout a
// row of pieces (the day, a month word, the year, a joining word, ...) made
// from the tables of formats/layout_tables.h and the words of the language,
// the same tables the routines write by and the layout model reads.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "cli/layout_model.h"

namespace kvzdt::cli {

enum class piece_kind : uint8_t {
  text,  // bytes as the layout writes them: a joining word, the separator, ':'
  day,
  month_number,
  year,            // four digits
  two_digit_year,  // two digits, read in the year window
  short_month,
  full_month,
  short_weekday,
  full_weekday,
  weekday_number,
  hours,
  minutes,
  seconds,  // two digits, then the point and `decimals` digits when decimals > 0
};

struct text_piece {
  piece_kind kind = piece_kind::text;
  // day and month_number: always two digits (a leading '0'); otherwise one
  // or two, the one-digit day perhaps behind a blank.
  bool two_digits = false;
  uint8_t decimals = 0;
  const char* text = nullptr;  // piece_kind::text: its bytes (in the reader's words)
  uint8_t length = 0;
};

inline constexpr int most_pieces = 24;
inline constexpr uint16_t every_month = 0xfff;  // bit m - 1 for month m

struct text_layout {
  text_piece pieces[most_pieces];
  int count = 0;
  // The months for which the routine writes this layout at the width (those
  // whose month word length gives it); the others cannot be read by it.
  uint16_t months = every_month;

  bool shows(piece_kind kind) const;
  // What the layout shows, e.g. "day, short month, year".
  std::string name() const;
};

// Adds to *layouts the layouts routine `routine` writes at width w with d
// decimals for the words of `language`, each once (a layout that several
// months give is one layout with those months). The text pieces point into
// language.words, which must outlive the layouts.
void add_routine_layouts(int routine, int width, int decimals, const LanguageWords& language,
                         std::vector<text_layout>* layouts);

// The words and numbers of a language area as the module loaded them (the
// words empty when the area has none).
LanguageWords area_words(const language_area* area, bool double_width);

// The routine AFRDFDT renders its date part with: the one its record names,
// or routine 1 when that names the datetime routine or none of the table.
int datetime_date_routine(const LanguageWords& language);

}  // namespace kvzdt::cli
