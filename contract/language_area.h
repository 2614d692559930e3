// The per-task language state: the language_anchor a task's blocks lead to and
// this module's language_area in its slot 11. Only the module writes the area.
// A host reads the format descriptors inside it; the host side of this project
// (the tool, the tests, the benchmarks, the fuzzers) may read the rest too, as
// a stated layout in the task's own blocks: the tool's session reads the
// routine table copy to learn which routine each format was handed (the
// answer to request 2 gives only the entries), and the catalog check and the
// tests use the word indices and limits below. The fields lie in the order
// below, each at its natural alignment (two bytes of padding keep the routine
// table copy on a 4-byte boundary), 1504 bytes in all.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "contract/format_call.h"
#include "contract/records.h"

namespace kvzdt {

struct language_area;

struct language_anchor {
  language_area* slots[22];  // slot 11 is this module's; no other slot is touched
};
static_assert(sizeof(language_anchor) == 88);
inline constexpr int32_t anchor_slot = 11;

// Eight signed 16-bit numbers read from one catalog width record; the break
// numbers of records 3 and 4 follow them in the message.
inline constexpr int32_t record_number_count = 8;
struct width_record {
  int16_t number[record_number_count];
};
static_assert(sizeof(width_record) == 16);

enum width_record_number : int32_t {
  record_routine_index = 0,
  record_min_width = 1,
  record_min_decimals = 2,
  record_max_width = 3,
  record_max_decimals = 4,
  record_default_width = 5,
  record_default_decimals = 6,
  record_spare = 7,
};

inline constexpr int32_t word_buffer_size = 500;
inline constexpr int32_t word_table_size = 64;
inline constexpr int32_t word_count = 45;
inline constexpr int32_t width_record_count = 12;
inline constexpr int32_t wdx_break_count = 5;
inline constexpr int32_t wkx_break_count = 7;

struct language_area {
  uint8_t word_buffer[word_buffer_size];             // length byte + text, word after word
  const uint8_t* word_table[word_table_size];        // entry i: length byte of word i
  int16_t loaded_language;                           // -1 after creation
  int16_t wdx_breaks[wdx_break_count];               // extra numbers of record 3
  int16_t wkx_breaks[wkx_break_count];               // extra numbers of record 4
  width_record width_records[width_record_count];    // records 0 to 11
  format_routine routine_table_copy[routine_count];  // written by request 2
  format_descriptor descriptors[format_count];       // written by request 1
  // word_count when the loader set every entry of words 0 to word_count - 1,
  // else 0: the routines then read a word without testing its entry for
  // null, and one compare of the index with it tests both at once.
  uint8_t words_complete;
  // The date separator word's first byte, separator_of_empty_word for an
  // empty word; set by the loader beside words_complete and read only when
  // that is set.
  uint8_t date_separator;
};
static_assert(offsetof(language_area, word_table) == 500);
static_assert(offsetof(language_area, loaded_language) == 756);
static_assert(offsetof(language_area, wdx_breaks) == 758);
static_assert(offsetof(language_area, wkx_breaks) == 768);
static_assert(offsetof(language_area, width_records) == 782);
static_assert(offsetof(language_area, routine_table_copy) == 976);
static_assert(offsetof(language_area, descriptors) == 1016);
static_assert(offsetof(language_area, words_complete) == 1502);
static_assert(word_count <= 255);  // fits words_complete
static_assert(offsetof(language_area, date_separator) == 1503);
static_assert(sizeof(language_area) == 1504);

// What the module asks task_allocator for: the whole area.
inline constexpr uint32_t language_area_request_size = sizeof(language_area);
inline constexpr uint32_t language_anchor_request_size = 88;

// Word indices.
inline constexpr int32_t word_full_month = 0;      // + month - 1
inline constexpr int32_t word_short_month = 12;    // + month - 1
inline constexpr int32_t word_full_weekday = 24;   // + weekday_index
inline constexpr int32_t word_short_weekday = 31;  // + weekday_index
inline constexpr int32_t word_after_short_weekday = 38;
inline constexpr int32_t word_day_short_month = 39;
inline constexpr int32_t word_short_month_year = 40;
inline constexpr int32_t word_after_full_weekday = 41;
inline constexpr int32_t word_day_full_month = 42;
inline constexpr int32_t word_full_month_year = 43;
inline constexpr int32_t word_date_separator = 44;
// What the routines write for the date separator when its word is empty.
inline constexpr char separator_of_empty_word = ' ';

// Catalog message numbers: each language L has 17, its width records 0 to 11
// and then its word messages 1 to 5.
inline constexpr int32_t messages_per_language = 17;
inline constexpr int32_t first_record_message = 39;  // record 0 of language 0
inline constexpr int32_t first_word_message = 51;    // word message 1 of language 0
inline constexpr int32_t word_message_count = 5;

// The message number of width record `record` (0 to 11) of language L.
constexpr int32_t record_message(int32_t language, int32_t record) {
  return messages_per_language * language + first_record_message + record;
}

// The message number of word message `message` (1 to 5) of language L.
constexpr int32_t word_message(int32_t language, int32_t message) {
  return messages_per_language * language + first_word_message + message - 1;
}

// A word's length byte: a longer run of bytes still makes a word of this length.
inline constexpr int32_t longest_word_length = 255;
// The texts of the word messages together: the word buffer less the zero byte
// before each of messages 1 to 4 and its last byte, which stays free.
inline constexpr int32_t word_text_limit = word_buffer_size - word_message_count;
static_assert(word_text_limit == 495);
inline constexpr int32_t preferred_language = 11;
inline constexpr int32_t fallback_language = 0;

}  // namespace kvzdt
