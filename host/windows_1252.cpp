#include "host/windows_1252.h"

#include "contract/host_interface.h"  // char_class_digit, the one class the module reads

namespace kvzdt::host {

uint8_t windows_1252_lower(int byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<uint8_t>(byte + 0x20);
  if (byte >= 0xc0 && byte <= 0xde && byte != 0xd7) return static_cast<uint8_t>(byte + 0x20);
  if (byte == 0x8a || byte == 0x8c || byte == 0x8e) return static_cast<uint8_t>(byte + 0x10);
  if (byte == 0x9f) return 0xff;
  return static_cast<uint8_t>(byte);
}

uint8_t windows_1252_class(int byte) {
  if (byte >= '0' && byte <= '9') return char_class_digit;
  if ((byte >= 'A' && byte <= 'Z') || byte == 0x8a || byte == 0x8c || byte == 0x8e ||
      byte == 0x9f || (byte >= 0xc0 && byte <= 0xde && byte != 0xd7)) {
    return class_upper;
  }
  if ((byte >= 'a' && byte <= 'z') || byte == 0x9a || byte == 0x9c || byte == 0x9e ||
      byte == 0xff || byte == 0xaa || byte == 0xb5 || byte == 0xba ||
      (byte >= 0xdf && byte <= 0xfe && byte != 0xf7)) {
    return class_lower;
  }
  if (byte == ' ' || (byte >= 0x09 && byte <= 0x0d)) return class_space;
  if (byte > 0x20 && byte < 0x7f) return class_punctuation;
  return 0;
}

}  // namespace kvzdt::host
