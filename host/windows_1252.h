// The host's character tables for Windows-1252 text, the code page of the
// catalog's language texts.
//
// char_class_table: 0x01 upper-case letter, 0x02 lower-case letter,
// 0x04 decimal digit ('0' to '9' only), 0x08 white space (tab, line feed,
// vertical tab, form feed, carriage return, blank), 0x10 punctuation (the
// printable ASCII bytes that are neither letters nor digits). Letters are
// those of Windows-1252, the accented ones included.
// lower_case_table: Windows-1252. A-Z, 0xC0 to 0xDE but 0xD7 (the
// multiplication sign) map 0x20 up; 0x8A, 0x8C, 0x8E (S, OE, Z with caron or
// ligature) map to 0x9A, 0x9C, 0x9E; 0x9F (Y with diaeresis) maps to 0xFF.
// Every other byte maps to itself.
#pragma once

#include <stdint.h>

namespace kvzdt::host {

inline constexpr uint8_t class_upper = 0x01;
inline constexpr uint8_t class_lower = 0x02;
inline constexpr uint8_t class_space = 0x08;
inline constexpr uint8_t class_punctuation = 0x10;

// Entry `byte` of lower_case_table and of char_class_table.
uint8_t windows_1252_lower(int byte);
uint8_t windows_1252_class(int byte);

}  // namespace kvzdt::host
