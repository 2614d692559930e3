// The checks of an ELF32 i386 shared object. First that every byte the loader
// maps is in the file; then what the dynamic loader reads from the mapped
// segments before any of the module's code runs: the dynamic entries and the
// tables they point at, the symbols, and the place of every relocation. A
// damaged value there makes the loader read or write outside the module, or
// stop on an assertion, so each gets a message of its own instead. This
// file reads the headers and the segments; module_file_elf_dynamic.cpp what
// the dynamic loader reads.
#include <algorithm>
#include <cstring>

#include "host/module_file_elf.h"

namespace kvzdt::host::module_file {
namespace elf {

const char* tag_name(uint32_t tag) {
  switch (tag) {
    case dt_needed:
      return "DT_NEEDED";
    case dt_hash:
      return "DT_HASH";
    case dt_strtab:
      return "DT_STRTAB";
    case dt_symtab:
      return "DT_SYMTAB";
    case dt_init:
      return "DT_INIT";
    case dt_fini:
      return "DT_FINI";
    case dt_soname:
      return "DT_SONAME";
    case dt_rpath:
      return "DT_RPATH";
    case dt_rel:
      return "DT_REL";
    case dt_jmprel:
      return "DT_JMPREL";
    case dt_init_array:
      return "DT_INIT_ARRAY";
    case dt_fini_array:
      return "DT_FINI_ARRAY";
    case dt_runpath:
      return "DT_RUNPATH";
    case dt_preinit_array:
      return "DT_PREINIT_ARRAY";
    case dt_gnu_hash:
      return "DT_GNU_HASH";
    case dt_versym:
      return "DT_VERSYM";
    case dt_verdef:
      return "DT_VERDEF";
    case dt_verneed:
      return "DT_VERNEED";
    default:
      return "?";
  }
}

bool Elf::check_headers(std::string* reason) {
  constexpr const char* wanted = "not an ELF32 i386 shared object";
  if (image_.size() < 16 || std::memcmp(image_.data(),
                                        "\x7f"
                                        "ELF",
                                        4) != 0) {
    *reason = std::string(wanted) + " (no ELF header)";
    return false;
  }
  if (image_[4] != 1 || image_[5] != 1) {
    *reason = std::string(wanted) + " (not 32-bit little-endian)";
    return false;
  }
  if (image_.size() < header_size) {
    *reason = cut_short(image_.size(), header_size, "headers");
    return false;
  }
  if (u16_at(image_, 16) != type_shared_object || u16_at(image_, 18) != machine_i386) {
    *reason = std::string(wanted) + " (another type or machine)";
    return false;
  }
  const uint64_t program_headers = u32_at(image_, 28);
  const uint32_t entry_size = u16_at(image_, 42), entries = u16_at(image_, 44);
  const uint64_t section_headers = u32_at(image_, 32);
  const uint32_t section_size = u16_at(image_, 46), sections = u16_at(image_, 48);
  if (entries == 0 || entry_size < program_header_size) {
    *reason = std::string(wanted) + " (no program headers)";
    return false;
  }
  const uint64_t program_headers_end = program_headers + uint64_t{entries} * entry_size;
  if (program_headers_end > image_.size()) {
    *reason = cut_short(image_.size(), program_headers_end, "headers");
    return false;
  }
  uint64_t needed = 0;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint64_t at = program_headers + uint64_t{i} * entry_size;
    const uint32_t type = u32_at(image_, at);
    const Segment segment{u32_at(image_, at + 8), u32_at(image_, at + 20), u32_at(image_, at + 4),
                          u32_at(image_, at + 16), u32_at(image_, at + 24)};
    if (type == segment_dynamic) {
      has_dynamic_ = true;
      dynamic_address_ = segment.address;
      dynamic_size_ = segment.file_size;
    }
    if (type != segment_load) {
      placed_.push_back({type, segment});
      continue;
    }
    // The loader zeroes a segment's memory past its file part: a file part
    // larger than the memory would have it write past the segment.
    if (segment.file_size > segment.memory_size) {
      *reason = "its loadable segment at " + hex(segment.address) + " has " +
                std::to_string(segment.file_size) + " bytes in the file and " +
                std::to_string(segment.memory_size) + " in memory";
      return false;
    }
    loads_.push_back(segment);
    needed = std::max(needed, segment.offset + segment.file_size);
  }
  if (needed > image_.size()) {
    *reason = cut_short(image_.size(), needed, "segments");
    return false;
  }
  // The loader does not read the section headers, but a file without them
  // (they come last) has lost its end.
  const uint64_t section_headers_end = section_headers + uint64_t{sections} * section_size;
  if (section_headers != 0 && section_headers_end > image_.size()) {
    *reason = cut_short(image_.size(), section_headers_end, "section headers");
    return false;
  }
  return true;
}

// The segments whose memory the loader reads or protects once the loadable
// ones are mapped lie inside them: a RELRO range past them makes it protect
// the program's own memory, a note or TLS image past them makes it read
// outside the module. (A TLS segment's zero-filled part is no part of a
// loadable segment's memory: only its file part counts.)
bool Elf::check_segments(std::string* reason) const {
  for (const auto& [type, segment] : placed_) {
    const char* name = type == segment_dynamic    ? "dynamic"
                       : type == segment_note     ? "note"
                       : type == segment_tls      ? "TLS"
                       : type == segment_eh_frame ? "GNU_EH_FRAME"
                       : type == segment_relro    ? "GNU_RELRO"
                       : type == segment_property ? "GNU_PROPERTY"
                                                  : nullptr;
    const uint64_t size = type == segment_tls ? segment.file_size : segment.memory_size;
    if (name && size != 0 && !in_memory(segment.address, size)) {
      *reason = "its " + std::string(name) + " segment (" + hex(segment.address) + ", " +
                std::to_string(size) + " bytes) lies outside the loadable segments";
      return false;
    }
  }
  return true;
}

const Segment* Elf::in_memory(uint64_t address, uint64_t size) const {
  for (const Segment& segment : loads_) {
    if (address >= segment.address && address + size <= segment.address + segment.memory_size) {
      return &segment;
    }
  }
  return nullptr;
}

bool Elf::in_file(uint64_t address, uint64_t size, uint64_t* offset) const {
  for (const Segment& segment : loads_) {
    if (address >= segment.address && address + size <= segment.address + segment.file_size) {
      *offset = segment.offset + (address - segment.address);
      return true;
    }
  }
  return false;
}

// The loader reads the dynamic entries from the mapped segments, at the
// dynamic segment's address, up to DT_NULL.

}  // namespace elf

bool check_elf(std::string_view image, std::string* reason) {
  elf::Elf elf(image);
  if (!elf.check_headers(reason) || !elf.check_segments(reason)) return false;
  // Without a dynamic segment the loader refuses the file with its own message.
  if (!elf.has_dynamic()) return true;
  if (!elf.read_dynamic(reason)) return false;
  return elf.check_entries(reason) && elf.check_tables(reason) && elf.check_symbols(reason) &&
         elf.check_relocations(reason);
}

}  // namespace kvzdt::host::module_file
