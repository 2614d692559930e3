// The module file check's two formats, each in a file of its own, and the
// little-endian reading they share. Only host/module_file_*.cpp include this.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

namespace kvzdt::host::module_file {

// A little-endian field at an offset the caller has checked to be inside.
inline uint32_t u16_at(std::string_view image, uint64_t offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(image.data()) + offset;
  return p[0] | (p[1] << 8);
}

inline uint32_t u32_at(std::string_view image, uint64_t offset) {
  return u16_at(image, offset) | (u16_at(image, offset + 2) << 16);
}

// "0x1b0": addresses and offsets as the format's own tools print them.
std::string hex(uint64_t value);

// "the file is cut short (3000 bytes, its segments need 158920)".
std::string cut_short(size_t size, uint64_t needed, const char* what);

// An ELF32 i386 shared object: the headers and the segments, then what the
// dynamic loader reads from them (its tables, the symbols, every relocation).
bool check_elf(std::string_view image, std::string* reason);

// A PE32 i386 DLL: the headers and the sections, then what the loader reads
// from them (the data directories, the base relocations, the exports).
bool check_pe(std::string_view image, std::string* reason);

}  // namespace kvzdt::host::module_file
