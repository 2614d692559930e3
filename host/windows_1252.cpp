/*
 * Maps Windows-1252 bytes to Unicode and back, and gives a byte's lower-case form and class. Both
 * conversions share windows_1252_high, indexed by byte in one direction and searched in the other.
 * Case and class come from comparisons alone.
 */
#include "host/windows_1252.h"

#include "contract/host_interface.h"  // char_class_digit, the one class the module reads

namespace kvzdt::host {
namespace {

// The characters of bytes 0x80 to 0x9F; 0: undefined.
constexpr uint16_t windows_1252_high[32] = {
    0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017d, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178,  // 0x98
};

}  // namespace

int32_t windows_1252_to_unicode(uint8_t byte) {
  if (byte < 0x80 || byte >= 0xa0) return byte;
  const uint16_t code_point = windows_1252_high[byte - 0x80];
  return code_point != 0 ? code_point : -1;
}

int windows_1252_from_unicode(int32_t code_point) {
  // U+0080 to U+009F are left to the search, which finds no such entry and yields -1.
  if ((code_point >= 0 && code_point < 0x80) || (code_point >= 0xa0 && code_point <= 0xff)) {
    return code_point;
  }
  for (int i = 0; i < 32; ++i) {
    // Skips the undefined slots; 0x2122 matches at i = 25 and gives 0x99.
    if (windows_1252_high[i] != 0 && windows_1252_high[i] == code_point) return 0x80 + i;
  }
  return -1;
}

uint8_t windows_1252_lower(int byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<uint8_t>(byte + 0x20);
  // Without the exception, 0xd7 would turn into 0xf7, the division sign.
  if (byte >= 0xc0 && byte <= 0xde && byte != 0xd7) return static_cast<uint8_t>(byte + 0x20);
  if (byte == 0x8a || byte == 0x8c || byte == 0x8e) return static_cast<uint8_t>(byte + 0x10);
  if (byte == 0x9f) return 0xff;
  return static_cast<uint8_t>(byte);
}

uint8_t windows_1252_class(int byte) {
  if (byte >= '0' && byte <= '9') return char_class_digit;
  // These are exactly the bytes windows_1252_lower changes, so both lists must stay in step.
  if ((byte >= 'A' && byte <= 'Z') || byte == 0x8a || byte == 0x8c || byte == 0x8e ||
      byte == 0x9f || (byte >= 0xc0 && byte <= 0xde && byte != 0xd7)) {
    return class_upper;
  }
  // 0xaa, 0xb5, 0xba and 0xdf count as lower case although no upper-case byte maps to them.
  if ((byte >= 'a' && byte <= 'z') || byte == 0x9a || byte == 0x9c || byte == 0x9e ||
      byte == 0xff || byte == 0xaa || byte == 0xb5 || byte == 0xba ||
      (byte >= 0xdf && byte <= 0xfe && byte != 0xf7)) {
    return class_lower;
  }
  if (byte == ' ' || (byte >= 0x09 && byte <= 0x0d)) return class_space;
  if (byte > 0x20 && byte < 0x7f) return class_punctuation;
  // Remaining controls and non-letters from 0x80 up, such as 0xa0, have no class.
  return 0;
}

}  // namespace kvzdt::host
