// What the two files of the ELF32 i386 check share: the values of the format
// it reads, the dynamic tags, and the file as the check holds it. Only
// host/module_file_elf*.cpp include this.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/module_file_formats.h"

namespace kvzdt::host::module_file::elf {

constexpr size_t header_size = 52;
constexpr size_t program_header_size = 32;
constexpr uint32_t type_shared_object = 3;
constexpr uint32_t machine_i386 = 3;
constexpr uint32_t segment_load = 1;
constexpr uint32_t segment_dynamic = 2;
constexpr uint32_t segment_note = 4, segment_tls = 7;
constexpr uint32_t segment_eh_frame = 0x6474e550, segment_relro = 0x6474e552,
                   segment_property = 0x6474e553;
constexpr uint32_t flag_execute = 1;
constexpr uint32_t flag_write = 2;
constexpr uint32_t dynamic_entry_size = 8;
constexpr uint32_t symbol_size = 16;
constexpr uint32_t relocation_size = 8;                           // Elf32_Rel: i386 uses no addends
constexpr uint32_t relocation_none = 0, relocation_relative = 8;  // R_386_NONE, R_386_RELATIVE
constexpr uint32_t symbol_function = 2, symbol_object = 1;
constexpr uint32_t section_undefined = 0, section_absolute = 0xfff1;
constexpr uint32_t text_relocations_flag = 4;  // DF_TEXTREL in DT_FLAGS

// The dynamic tags this check reads.
enum Tag : uint32_t {
  dt_null = 0,
  dt_needed = 1,
  dt_pltrelsz = 2,
  dt_hash = 4,
  dt_strtab = 5,
  dt_symtab = 6,
  dt_strsz = 10,
  dt_syment = 11,
  dt_init = 12,
  dt_fini = 13,
  dt_soname = 14,
  dt_rpath = 15,
  dt_rel = 17,
  dt_relsz = 18,
  dt_relent = 19,
  dt_pltrel = 20,
  dt_textrel = 22,
  dt_jmprel = 23,
  dt_init_array = 25,
  dt_fini_array = 26,
  dt_init_arraysz = 27,
  dt_fini_arraysz = 28,
  dt_runpath = 29,
  dt_flags = 30,
  dt_preinit_array = 32,
  dt_preinit_arraysz = 33,
  dt_gnu_hash = 0x6ffffef5,
  dt_versym = 0x6ffffff0,
  dt_relcount = 0x6ffffffa,
  dt_verdef = 0x6ffffffc,
  dt_verneed = 0x6ffffffe,
};

// The tag's name for a message ("?" for a tag this check does not name).
const char* tag_name(uint32_t tag);

struct Segment {
  uint64_t address, memory_size, offset, file_size;
  uint32_t flags;
};

// The file and its loadable segments, with the dynamic entries once read
// (the last entry of a tag counts, as in the dynamic loader).
class Elf {
 public:
  explicit Elf(std::string_view image) : image_(image) {}

  bool check_headers(std::string* reason);
  bool check_segments(std::string* reason) const;
  bool has_dynamic() const { return has_dynamic_; }
  bool read_dynamic(std::string* reason);
  bool check_entries(std::string* reason) const;
  bool check_tables(std::string* reason);
  bool check_symbols(std::string* reason) const;
  bool check_relocations(std::string* reason) const;

 private:
  // The segment whose memory holds the `size` bytes at `address`; null if none.
  const Segment* in_memory(uint64_t address, uint64_t size) const;
  // The file offset of the `size` bytes at `address` when a segment maps them
  // from the file; false if none does.
  bool in_file(uint64_t address, uint64_t size, uint64_t* offset) const;
  bool has(uint32_t tag) const { return dynamic_.count(tag) != 0; }
  uint32_t value(uint32_t tag) const {
    const auto found = dynamic_.find(tag);
    return found == dynamic_.end() ? 0 : found->second;
  }
  bool table_in_file(uint32_t tag, uint64_t size, std::string* reason) const;
  bool count_symbols(std::string* reason);
  bool check_relocation_table(uint32_t tag, uint32_t size_tag, std::string* reason) const;
  std::string symbol_name(uint32_t name) const;

  std::string_view image_;
  std::vector<Segment> loads_;
  std::vector<std::pair<uint32_t, Segment>> placed_;  // the other segments, with their types
  uint64_t dynamic_address_ = 0, dynamic_size_ = 0;
  bool has_dynamic_ = false;
  std::map<uint32_t, uint32_t> dynamic_;
  uint64_t symbols_ = 0;  // 0: not known (no hash table)
};

}  // namespace kvzdt::host::module_file::elf
