// The words the layouts of a routine read, as word_group bits: the routines
// that build their text from a layout table check here, when compiled, that
// their row of format_facts.h names the same words as the table.
#pragma once

#include <stdint.h>

#include "contract/format_facts.h"
#include "formats/layout_tables.h"

namespace kvzdt {

constexpr uint8_t word_group_of(layout_element element) {
  switch (element) {
    case element_short_month:
      return short_month_words;
    case element_full_month:
      return full_month_words;
    case element_short_weekday:
      return short_weekday_words;
    case element_full_weekday:
      return full_weekday_words;
    default:
      break;
  }
  if (element < 0) return no_words;  // the day and the year
  return element == word_date_separator ? separator_word : joining_words;
}

template <int32_t count>
constexpr uint8_t words_of_layouts(const date_layout (&layouts)[count]) {
  uint8_t words = no_words;
  for (const date_layout& layout : layouts) {
    for (int32_t i = 0; i < layout.count; ++i) words |= word_group_of(layout.element[i]);
  }
  return words;
}

}  // namespace kvzdt
