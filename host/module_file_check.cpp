// The header checks of an ELF32 i386 shared object and a PE32 i386 DLL: just
// enough of each format to know that every byte the loader maps is present.
#include "host/module_file_check.h"

#include <algorithm>
#include <cstring>

#include "host/file_text.h"

namespace kvzdt::host {
namespace {

// Little-endian fields at an offset the caller has checked to be inside.
uint32_t u16_at(std::string_view image, size_t offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(image.data()) + offset;
  return p[0] | (p[1] << 8);
}

uint32_t u32_at(std::string_view image, size_t offset) {
  return u16_at(image, offset) | (u16_at(image, offset + 2) << 16);
}

std::string cut_short(size_t size, uint64_t needed, const char* what) {
  return "the file is cut short (" + std::to_string(size) + " bytes, its " + what + " need " +
         std::to_string(needed) + ")";
}

// ELF32: the identification, the file header, the program header table, and
// each PT_LOAD segment's bytes; the section header table when there is one.
namespace elf {
constexpr size_t header_size = 52;
constexpr size_t program_header_size = 32;
constexpr uint32_t type_shared_object = 3;
constexpr uint32_t machine_i386 = 3;
constexpr uint32_t segment_load = 1;
}  // namespace elf

bool check_elf(std::string_view image, std::string* reason) {
  constexpr const char* wanted = "not an ELF32 i386 shared object";
  if (image.size() < 16 || std::memcmp(image.data(),
                                       "\x7f"
                                       "ELF",
                                       4) != 0) {
    *reason = std::string(wanted) + " (no ELF header)";
    return false;
  }
  if (image[4] != 1 || image[5] != 1) {
    *reason = std::string(wanted) + " (not 32-bit little-endian)";
    return false;
  }
  if (image.size() < elf::header_size) {
    *reason = cut_short(image.size(), elf::header_size, "headers");
    return false;
  }
  if (u16_at(image, 16) != elf::type_shared_object || u16_at(image, 18) != elf::machine_i386) {
    *reason = std::string(wanted) + " (another type or machine)";
    return false;
  }
  const uint64_t program_headers = u32_at(image, 28);
  const uint32_t entry_size = u16_at(image, 42), entries = u16_at(image, 44);
  const uint64_t section_headers = u32_at(image, 32);
  const uint32_t section_size = u16_at(image, 46), sections = u16_at(image, 48);
  if (entries == 0 || entry_size < elf::program_header_size) {
    *reason = std::string(wanted) + " (no program headers)";
    return false;
  }
  const uint64_t program_headers_end = program_headers + uint64_t{entries} * entry_size;
  if (program_headers_end > image.size()) {
    *reason = cut_short(image.size(), program_headers_end, "headers");
    return false;
  }
  uint64_t needed = 0;
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t at = program_headers + size_t{i} * entry_size;
    if (u32_at(image, at) != elf::segment_load) continue;
    needed = std::max(needed, uint64_t{u32_at(image, at + 4)} + u32_at(image, at + 16));
  }
  if (needed > image.size()) {
    *reason = cut_short(image.size(), needed, "segments");
    return false;
  }
  // The loader does not read the section headers, but a file without them
  // (they come last) has lost its end.
  const uint64_t section_headers_end = section_headers + uint64_t{sections} * section_size;
  if (section_headers != 0 && section_headers_end > image.size()) {
    *reason = cut_short(image.size(), section_headers_end, "section headers");
    return false;
  }
  return true;
}

// PE32: the MS-DOS stub's pointer, the signature, the COFF header, the
// optional header, the section table and each section's raw data.
namespace pe {
constexpr size_t coff_size = 20;
constexpr size_t section_entry_size = 40;
constexpr size_t symbol_size = 18;
constexpr uint32_t machine_i386 = 0x14c;
constexpr uint32_t characteristic_dll = 0x2000;
constexpr uint32_t magic_pe32 = 0x10b;
}  // namespace pe

bool check_pe(std::string_view image, std::string* reason) {
  constexpr const char* wanted = "not a PE32 i386 DLL";
  if (image.size() < 0x40 || image[0] != 'M' || image[1] != 'Z') {
    *reason = std::string(wanted) + " (no MZ header)";
    return false;
  }
  const uint64_t signature = u32_at(image, 0x3c);
  const uint64_t coff = signature + 4;
  if (coff + pe::coff_size > image.size()) {
    *reason = cut_short(image.size(), coff + pe::coff_size, "headers");
    return false;
  }
  if (std::memcmp(image.data() + signature, "PE\0\0", 4) != 0) {
    *reason = std::string(wanted) + " (no PE signature)";
    return false;
  }
  const uint32_t sections = u16_at(image, coff + 2);
  const uint32_t optional_size = u16_at(image, coff + 16);
  if (u16_at(image, coff) != pe::machine_i386 ||
      (u16_at(image, coff + 18) & pe::characteristic_dll) == 0) {
    *reason = std::string(wanted) + " (another machine, or not a DLL)";
    return false;
  }
  const uint64_t optional = coff + pe::coff_size;
  const uint64_t table = optional + optional_size;
  const uint64_t headers_end = table + uint64_t{sections} * pe::section_entry_size;
  if (headers_end > image.size()) {
    *reason = cut_short(image.size(), headers_end, "headers");
    return false;
  }
  if (optional_size < 2 || u16_at(image, optional) != pe::magic_pe32) {
    *reason = std::string(wanted) + " (not a PE32 optional header)";
    return false;
  }
  uint64_t needed = 0;
  for (uint32_t i = 0; i < sections; ++i) {
    const size_t at = table + size_t{i} * pe::section_entry_size;
    const uint32_t raw_size = u32_at(image, at + 16), raw_offset = u32_at(image, at + 20);
    if (raw_size > 0) needed = std::max(needed, uint64_t{raw_offset} + raw_size);
  }
  if (needed > image.size()) {
    *reason = cut_short(image.size(), needed, "sections");
    return false;
  }
  // The loader does not read the symbol table and its string table, but a
  // file without them (they come last) has lost its end.
  const uint64_t symbols = u32_at(image, coff + 8);
  if (symbols != 0) {
    const uint64_t strings = symbols + uint64_t{u32_at(image, coff + 12)} * pe::symbol_size;
    uint64_t end = strings + 4;
    if (end <= image.size()) end = std::max(end, strings + u32_at(image, strings));
    if (end > image.size()) {
      *reason = cut_short(image.size(), end, "symbol tables");
      return false;
    }
  }
  return true;
}

}  // namespace

ModuleFileKind native_module_file_kind() {
#if defined(_WIN32)
  return ModuleFileKind::pe32_i386;
#else
  return ModuleFileKind::elf32_i386;
#endif
}

bool check_module_image(std::string_view image, ModuleFileKind kind, std::string* reason) {
  return kind == ModuleFileKind::elf32_i386 ? check_elf(image, reason) : check_pe(image, reason);
}

bool check_module_file(const std::string& path, std::string* reason) {
  std::string image;
  if (!read_file_text(path, &image, reason)) return false;
  return check_module_image(image, native_module_file_kind(), reason);
}

}  // namespace kvzdt::host
