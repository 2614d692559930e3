// The words of the shipped catalog (language 11), carried by the benchmark's
// own renderers, which make no host calls. The byte check at start-up compares
// their texts with the module's, so a catalog change shows there first.
#pragma once

#include <stdint.h>

namespace kvzdt::bench {

struct fixed_word {
  const char* text;
  int32_t length;
};

inline constexpr fixed_word full_months[12] = {
    {"Januarie", 8},  {"Februarie", 9}, {"Maart", 5},    {"April", 5},
    {"Mei", 3},       {"Junie", 5},     {"Julie", 5},    {"Augustus", 8},
    {"September", 9}, {"Oktober", 7},   {"November", 8}, {"Desember", 8},
};

// Every short month has three letters.
inline constexpr const char short_months[12][4] = {"Jan", "Feb", "Mrt", "Apr", "Mei", "Jun",
                                                   "Jul", "Aug", "Sep", "Okt", "Nov", "Des"};

// By weekday index: 0 is the weekday of day count 3, a Monday.
inline constexpr fixed_word full_weekdays[7] = {
    {"Maandag", 7}, {"Dinsdag", 7},  {"Woensdag", 8}, {"Donderdag", 9},
    {"Vrydag", 6},  {"Saterdag", 8}, {"Sondag", 6},
};

inline constexpr char date_separator = '/';  // word 44
// Words 38 to 43, the joining texts, are each one blank.

}  // namespace kvzdt::bench
