// The few runtime routines a compiler may call on its own (for a struct copy or
// a large zero-initialisation), so that the module links with -nostdlib and
// imports nothing. They stay inside the module: hidden on ELF, and on PE only
// dllexport'ed symbols leave the file.
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define KVZDT_RUNTIME extern "C"
#else
#define KVZDT_RUNTIME extern "C" __attribute__((visibility("hidden")))
#endif

// GCOVR_EXCL_START: reached only by calls the compiler emits; the coverage build emits none.
KVZDT_RUNTIME void* memcpy(void* destination, const void* source, size_t count) {
  uint8_t* to = static_cast<uint8_t*>(destination);
  const uint8_t* from = static_cast<const uint8_t*>(source);
  for (size_t i = 0; i < count; ++i) to[i] = from[i];
  return destination;
}

KVZDT_RUNTIME void* memmove(void* destination, const void* source, size_t count) {
  uint8_t* to = static_cast<uint8_t*>(destination);
  const uint8_t* from = static_cast<const uint8_t*>(source);
  if (reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from) < count) {
    // The destination starts inside the source: copy from the end.
    for (size_t i = count; i > 0; --i) to[i - 1] = from[i - 1];
  } else {
    for (size_t i = 0; i < count; ++i) to[i] = from[i];
  }
  return destination;
}

KVZDT_RUNTIME void* memset(void* destination, int byte, size_t count) {
  uint8_t* to = static_cast<uint8_t*>(destination);
  for (size_t i = 0; i < count; ++i) to[i] = static_cast<uint8_t>(byte);
  return destination;
}

KVZDT_RUNTIME int memcmp(const void* left, const void* right, size_t count) {
  const uint8_t* a = static_cast<const uint8_t*>(left);
  const uint8_t* b = static_cast<const uint8_t*>(right);
  for (size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}
// GCOVR_EXCL_STOP
