// The words the layouts of a routine read, as word_group bits: the routines
// that build their text from a layout table check here, when compiled, that
// their row of format_facts.h names the same words as the table.
#pragma once

#include <stdint.h>

#include "contract/format_facts.h"
#include "formats/layout_tables.h"

namespace kvzdt {

template <int32_t count>
constexpr uint8_t words_of_layouts(const date_layout (&layouts)[count]) {
  uint8_t words = no_words;
  for (const date_layout& layout : layouts) {
    for (int32_t i = 0; i < layout.count; ++i) {
      const layout_element element = layout.element[i];
      const bool number =
          element == element_day || element == element_year || element == element_two_digit_year;
      if (!number) words |= word_group_of(words_of_element(element).first);
    }
  }
  return words;
}

}  // namespace kvzdt
