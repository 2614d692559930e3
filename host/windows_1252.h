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
//
// The characters: bytes 0x00 to 0x7F and 0xA0 to 0xFF are U+0000 to U+007F
// and U+00A0 to U+00FF; 0x80 to 0x9F hold the euro sign, typographic quotes,
// dashes and a few letters (windows_1252_high below), all but five bytes that
// the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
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

// The Unicode character of a byte; -1 for the five undefined bytes.
int32_t windows_1252_to_unicode(uint8_t byte);

// The byte that holds a Unicode character; -1 when Windows-1252 has none.
int windows_1252_from_unicode(int32_t code_point);

}  // namespace kvzdt::host
