/*
 * Builds, for a routine at one width, the rows of pieces its output can consist of.
 * add_routine_layouts picks the builder; a builder chooses its form from the width and, where a
 * month word is written, that word's length, then collects pieces with add and hands the row to
 * keep. There the outer blanks go, empty rows are dropped and equal rows are merged by joining
 * their months. The datetime builder calls add_routine_layouts again for its date part and appends
 * the time to each result. area_words supplies the words and break numbers that the builders work
 * from.
 */
#include "cli/text_layouts.h"

#include <cstring>

#include "formats/layout_tables.h"

namespace kvzdt::cli {
namespace {

// Pieces hold pointers, not copies; these literals last for the whole program, so a layout may
// point at them freely.
constexpr const char* colon = ":";
constexpr const char* point = ".";
constexpr const char* hyphen = "-";
constexpr const char* blank = " ";

// Returns a reference because pieces keep the address of the bytes. An index outside the list
// gives the static empty string, which add then leaves out as a text piece.
const std::string& word(const LanguageWords& language, int index) {
  static const std::string none;
  return index >= 0 && index < static_cast<int>(language.words.size()) ? language.words[index]
                                                                       : none;
}

text_piece piece(piece_kind kind, bool two_digits = false) {
  text_piece p;
  p.kind = kind;
  p.two_digits = two_digits;
  return p;
}

// The length is stored in one byte. Words filled in by area_words fit, since their own length
// prefix is one byte too.
text_piece text(const char* bytes, size_t length) {
  text_piece p;
  p.text = bytes;
  p.length = static_cast<uint8_t>(length);
  return p;
}

// Only the address is taken, so the string must not be a temporary.
text_piece text(const std::string& bytes) {
  return text(bytes.data(), bytes.size());
}

void add(text_layout* layout, const text_piece& p) {
  if (p.kind == piece_kind::text && p.length == 0) return;  // an empty joining word
  // Pieces beyond most_pieces are dropped, which keeps the write inside the array.
  if (layout->count < most_pieces) layout->pieces[layout->count++] = p;
}

// The months are left out of the comparison, since keep joins them when the pieces agree.
bool same_pieces(const text_layout& a, const text_layout& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    const text_piece &p = a.pieces[i], &q = b.pieces[i];
    // The bytes are compared only when there are some, because a piece that is no text has a null
    // pointer.
    if (p.kind != q.kind || p.two_digits != q.two_digits || p.decimals != q.decimals ||
        p.length != q.length || (p.length && std::memcmp(p.text, q.text, p.length) != 0)) {
      return false;
    }
  }
  return true;
}

// The reader skips the blanks at either end of a text (the right alignment,
// a layout's own leading blank): the layout loses them too.
void trim_blanks(text_layout* layout) {
  // A text that is all blanks is removed and the next piece examined in turn; the loop stops at
  // the first text with another byte or at a piece that is no text. Only this layout's pointer and
  // length move, the word itself stays as it is.
  while (layout->count > 0 && layout->pieces[0].kind == piece_kind::text) {
    text_piece& first = layout->pieces[0];
    while (first.length > 0 && first.text[0] == ' ') ++first.text, --first.length;
    if (first.length > 0) break;
    // The count is lowered before it is used, so exactly the pieces after the first move down.
    std::memmove(layout->pieces, layout->pieces + 1, sizeof(text_piece) * --layout->count);
  }
  while (layout->count > 0 && layout->pieces[layout->count - 1].kind == piece_kind::text) {
    text_piece& last = layout->pieces[layout->count - 1];
    while (last.length > 0 && last.text[last.length - 1] == ' ') --last.length;
    if (last.length > 0) break;
    --layout->count;
  }
}

// The layout is taken by value, so trimming leaves the caller's copy alone.
void keep(text_layout layout, std::vector<text_layout>* layouts) {
  trim_blanks(&layout);
  if (layout.count == 0) return;  // no layout at this width: a blank field
  for (text_layout& known : *layouts) {
    if (same_pieces(known, layout)) {
      // Months that give the same pieces share one layout: January (0x1) and March (0x4) together
      // give 0x5.
      known.months |= layout.months;
      return;
    }
  }
  layouts->push_back(layout);
}

// Month must be 1 to 12; March gives 0x4. A month of 0 would shift by a negative count, so callers
// check the range first.
uint16_t month_bit(int month) {
  return static_cast<uint16_t>(1u << (month - 1));
}

// AFRDFDD: the piece string of the width.
void numeric_date(int width, const LanguageWords& language, std::vector<text_layout>* layouts) {
  // The table is indexed from numeric_narrowest, so a width outside it must add nothing.
  if (width < numeric_narrowest || width > numeric_widest) return;
  const std::string& separator = word(language, word_date_separator);
  const piece_string& pieces = numeric_layouts[width - numeric_narrowest];
  text_layout layout;
  // The string ends with a zero byte. A piece may take several characters, and its first one alone
  // names it, so the step is the length of the whole piece.
  for (int32_t at = 0; pieces.at[at] != 0; at += piece_length(pieces.at[at])) {
    switch (pieces.at[at]) {
      case ' ':
        add(&layout, text(blank, 1));
        break;
      case 's':  // the separator word's first byte; a blank for an empty word
        add(&layout, separator.empty() ? text(blank, 1) : text(separator.data(), 1));
        break;
      case 'd':
        add(&layout, piece(piece_kind::day, true));
        break;
      case 'm':
        add(&layout, piece(piece_kind::month_number, true));
        break;
      case 'y':
        add(&layout, piece(piece_kind::two_digit_year));
        break;
      default:  // 'Y'
        add(&layout, piece(piece_kind::year));
        break;
    }
  }
  keep(layout, layouts);
}

// The AFRDFDE layout of a month whose word has `length` bytes, or false.
bool day_month_year_for(int width, int month, const LanguageWords& language, text_layout* out) {
  // What counts is the room left beside the month word: at width 9 a word of 3 bytes leaves 6.
  // Months with words of different lengths can therefore get different layouts at one width.
  const int length = static_cast<int>(word(language, word_short_month + month - 1).size());
  const day_month_year_layout chosen =
      day_month_year_layout_for(width - length, language.double_width);
  // When the routine writes nothing for this month, *out stays untouched and the caller skips it.
  if (!chosen.written) return false;
  text_layout layout;
  add(&layout, piece(piece_kind::day, true));
  add(&layout, piece(piece_kind::short_month));
  // Neither test may hold, in which case the layout has a day and a month but no year.
  if (chosen.year == year_piece::two_digits) add(&layout, piece(piece_kind::two_digit_year));
  if (chosen.year == year_piece::four_digits) add(&layout, piece(piece_kind::year));
  layout.months = month_bit(month);
  *out = layout;
  return true;
}

// Each month is laid out by itself; keep then brings those that came out alike back together.
void day_month_year(int width, const LanguageWords& language, std::vector<text_layout>* layouts) {
  for (int month = 1; month <= 12; ++month) {
    text_layout layout;
    if (day_month_year_for(width, month, language, &layout)) keep(layout, layouts);
  }
}

// Elements without a case of their own are numbers of joining words and are looked up directly.
// The day has no fixed two digits here, so the reader accepts one or two.
text_piece element_piece(layout_element element, const LanguageWords& language) {
  switch (element) {
    case element_day:
      return piece(piece_kind::day);
    case element_year:
      return piece(piece_kind::year);
    case element_two_digit_year:
      return piece(piece_kind::two_digit_year);
    case element_short_month:
      return piece(piece_kind::short_month);
    case element_full_month:
      return piece(piece_kind::full_month);
    case element_short_weekday:
      return piece(piece_kind::short_weekday);
    case element_full_weekday:
      return piece(piece_kind::full_weekday);
    default:
      return text(word(language, element));
  }
}

// AFRDFWDX and AFRDFWKX: the element layout the break numbers choose.
template <int32_t count, size_t table_size>
void by_breaks(const date_layout (&table)[table_size], const int16_t* breaks, int width,
               const LanguageWords& language, std::vector<text_layout>* layouts) {
  // The result is 0 for no layout, otherwise the layout's number counted from 1, hence n - 1
  // below.
  const int n = choose_layout<count>(width, breaks + 1);  // number 0 is the leading mode
  if (n == 0) return;
  text_layout layout;
  for (int32_t i = 0; i < table[n - 1].count; ++i) {
    add(&layout, element_piece(table[n - 1].element[i], language));
  }
  keep(layout, layouts);
}

void month_year(int width, const LanguageWords& language, std::vector<text_layout>* layouts) {
  for (int month = 1; month <= 12; ++month) {
    const int length = static_cast<int>(word(language, word_short_month + month - 1).size());
    text_layout layout;
    add(&layout, piece(piece_kind::short_month));
    // The word's length decides between four and two year digits, so a long month name can have a
    // shorter year than a short one at the same width.
    add(&layout, piece(month_year_has_four_digits(width, length) ? piece_kind::year
                                                                 : piece_kind::two_digit_year));
    layout.months = month_bit(month);
    keep(layout, layouts);
  }
}

// AFRDFDT: the date part at its width, a colon and the time, month by month.
void datetime(int width, int decimals, const LanguageWords& language,
              std::vector<text_layout>* layouts) {
  const int date_routine = datetime_date_routine(language);
  for (int month = 1; month <= 12; ++month) {
    const int length = static_cast<int>(word(language, word_short_month + month - 1).size());
    // The split between date and time depends on the length of the month word, which is why the
    // whole layout is worked out anew for each month.
    const datetime_widths widths = datetime_widths_for(width, length, decimals);
    std::vector<text_layout> dates;
    // This recursion goes one level deep, because datetime_date_routine replaces the datetime
    // routine by date_part_routine.
    add_routine_layouts(date_routine, widths.date_width, 0, language, &dates);
    for (text_layout layout : dates) {
      // A date layout may serve many months, but the time appended below was measured for this one
      // alone. So it is used only if it covers this month and is then narrowed to it; keep widens
      // it again when another month ends up the same.
      if (!(layout.months & month_bit(month))) continue;
      layout.months = month_bit(month);
      if (widths.has_time) {
        // The time part as the routine composes it for two-digit hours.
        time_layout time = {};
        time_layout_for(widths.time_width, hours_width, widths.decimals, &time);
        add(&layout, text(colon, 1));
        add(&layout, piece(piece_kind::hours));
        if (time.minutes) {
          add(&layout, text(colon, 1));
          add(&layout, piece(piece_kind::minutes));
        }
        if (time.seconds) {
          add(&layout, text(colon, 1));
          text_piece seconds = piece(piece_kind::seconds);
          // The decimals come from the composed time part, not from the request.
          seconds.decimals = static_cast<uint8_t>(time.shown);
          add(&layout, seconds);
        }
      }
      keep(layout, layouts);
    }
  }
}

void dotted_date(int width, std::vector<text_layout>* layouts) {
  text_layout layout;
  add(&layout, piece(piece_kind::day));
  add(&layout, text(point, 1));
  add(&layout, piece(piece_kind::month_number));
  add(&layout, text(point, 1));
  // The seventh of March 2021 is 7.3.2021 from this width on and 7.3.-21 below it: the hyphen
  // follows the second point.
  if (width >= dotted_four_digit_year_width) {
    add(&layout, piece(piece_kind::year));
  } else {
    add(&layout, text(hyphen, 1));
    add(&layout, piece(piece_kind::two_digit_year));
  }
  keep(layout, layouts);
}

// For routines that write one item whatever the width. None of their fields shows both month and
// year, so the reader can describe such a layout but get no day from it.
void single(piece_kind kind, std::vector<text_layout>* layouts) {
  text_layout layout;
  add(&layout, piece(kind));
  keep(layout, layouts);
}

// A kind added to the enum needs a case here, or it appears in messages as an empty name.
const char* piece_name(const text_piece& p) {
  switch (p.kind) {
    case piece_kind::day:
      return "day";
    case piece_kind::month_number:
      return "month";
    case piece_kind::year:
      return "year";
    case piece_kind::two_digit_year:
      return "two-digit year";
    case piece_kind::short_month:
      return "short month";
    case piece_kind::full_month:
      return "full month";
    case piece_kind::short_weekday:
      return "short weekday";
    case piece_kind::full_weekday:
      return "full weekday";
    case piece_kind::weekday_number:
      return "weekday number";
    case piece_kind::hours:
      return "hours";
    case piece_kind::minutes:
      return "minutes";
    case piece_kind::seconds:
      return "seconds";
    case piece_kind::text:
      break;
  }
  return "";
}

}  // namespace

bool text_layout::shows(piece_kind kind) const {
  for (int i = 0; i < count; ++i) {
    if (pieces[i].kind == kind) return true;
  }
  return false;
}

std::string text_layout::name() const {
  std::string names;
  for (int i = 0; i < count; ++i) {
    const text_piece& p = pieces[i];
    // Joining texts are left out, so the separating comma depends on the names collected so far
    // and not on the piece's position.
    if (p.kind == piece_kind::text) continue;
    names += names.empty() ? "" : ", ";
    names += piece_name(p);
    if (p.kind == piece_kind::seconds && p.decimals > 0) {
      names += " with " + std::to_string(p.decimals) + (p.decimals == 1 ? " decimal" : " decimals");
    }
  }
  return names;
}

// With a null area the words are still word_count empty strings, so that every word number stays a
// valid index; breaks and routine keep their defaults.
LanguageWords area_words(const language_area* area, bool double_width) {
  LanguageWords language;
  language.double_width = double_width;
  language.words.resize(word_count);
  if (!area) return language;
  for (int i = 0; i < word_count; ++i) {
    // An entry is a length byte followed by that many bytes, with no terminator: 3, 'M', 'a', 'y'
    // gives "May". A null entry leaves its word empty.
    const uint8_t* entry = area->word_table[i];
    if (entry) language.words[i].assign(reinterpret_cast<const char*>(entry + 1), entry[0]);
  }
  for (int i = 0; i < wdx_break_count; ++i)
    language.breaks[format_afrdfwdx][i] = area->wdx_breaks[i];
  for (int i = 0; i < wkx_break_count; ++i)
    language.breaks[format_afrdfwkx][i] = area->wkx_breaks[i];
  language.date_routine = area->width_records[date_part_record].number[record_routine_index];
  return language;
}

int datetime_date_routine(const LanguageWords& language) {
  // The number comes from the loaded area, so it is checked against the table before anything is
  // dispatched on it.
  const int index = language.date_routine;
  return index < 0 || index >= routine_count || index == routine_datetime ? date_part_routine
                                                                          : index;
}

void add_routine_layouts(int routine, int width, int decimals, const LanguageWords& language,
                         std::vector<text_layout>* layouts) {
  // An unknown routine adds nothing. Only the datetime routine makes use of the decimals.
  switch (routine) {
    case routine_numeric_date:
      return numeric_date(width, language, layouts);
    case routine_day_month_year:
      return day_month_year(width, language, layouts);
    case routine_weekday_number:
      return single(piece_kind::weekday_number, layouts);
    // The count is one less than the record holds, because by_breaks skips break number 0.
    case routine_month_name_date:
      return by_breaks<wdx_break_count - 1>(
          month_name_layouts, language.breaks[record_read_by(routine)], width, language, layouts);
    case routine_weekday_date:
      return by_breaks<wkx_break_count - 1>(
          weekday_layouts, language.breaks[record_read_by(routine)], width, language, layouts);
    case routine_month_word:
      return single(piece_kind::full_month, layouts);
    case routine_month_year:
      return month_year(width, language, layouts);
    case routine_datetime:
      return datetime(width, decimals, language, layouts);
    case routine_weekday_word:
      return single(piece_kind::full_weekday, layouts);
    case routine_dotted_date:
      return dotted_date(width, layouts);
    default:
      return;
  }
}

}  // namespace kvzdt::cli
