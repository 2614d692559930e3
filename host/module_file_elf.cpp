// The checks of an ELF32 i386 shared object. First that every byte the loader
// maps is in the file; then what the dynamic loader reads from the mapped
// segments before any of the module's code runs: the dynamic entries and the
// tables they point at, the symbols, and the place of every relocation. A
// damaged value there makes the loader read or write outside the module, or
// stop on an assertion, so each gets a message of its own instead.
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "host/module_file_formats.h"

namespace kvzdt::host::module_file {
namespace {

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
bool Elf::read_dynamic(std::string* reason) {
  uint64_t offset = 0;
  if (!in_file(dynamic_address_, dynamic_size_, &offset)) {
    *reason = "its dynamic segment (" + hex(dynamic_address_) + ", " +
              std::to_string(dynamic_size_) + " bytes) lies outside the loadable segments";
    return false;
  }
  for (uint64_t at = offset; at + dynamic_entry_size <= offset + dynamic_size_;
       at += dynamic_entry_size) {
    const uint32_t tag = u32_at(image_, at);
    if (tag == dt_null) return true;
    dynamic_[tag] = u32_at(image_, at + 4);
  }
  *reason = "its dynamic segment (" + hex(dynamic_address_) + ") has no DT_NULL entry at its end";
  return false;
}

// The entry sizes and kinds that the dynamic loader asserts, and the names
// it reads from the string table.
bool Elf::check_entries(std::string* reason) const {
  const struct {
    uint32_t tag;
    const char* name;
    uint32_t wanted;
  } sizes[] = {{dt_syment, "DT_SYMENT", symbol_size},
               {dt_relent, "DT_RELENT", relocation_size},
               {dt_pltrel, "DT_PLTREL", dt_rel}};
  for (const auto& size : sizes) {
    if (has(size.tag) && value(size.tag) != size.wanted) {
      *reason = "its dynamic entry " + std::string(size.name) + " is " +
                std::to_string(value(size.tag)) + ", not " + std::to_string(size.wanted);
      return false;
    }
  }
  if (!has(dt_strtab) || !has(dt_symtab)) {
    *reason =
        std::string("its dynamic segment has no ") + (has(dt_strtab) ? "DT_SYMTAB" : "DT_STRTAB");
    return false;
  }
  for (uint32_t tag : {dt_needed, dt_soname, dt_rpath, dt_runpath}) {
    if (has(tag) && value(tag) >= value(dt_strsz)) {
      *reason = "its dynamic entry " + std::string(tag_name(tag)) + " names offset " +
                std::to_string(value(tag)) + " of its " + std::to_string(value(dt_strsz)) +
                "-byte string table";
      return false;
    }
  }
  for (uint32_t tag : {dt_init, dt_fini}) {
    const Segment* segment = has(tag) ? in_memory(value(tag), 1) : nullptr;
    if (has(tag) && (!segment || (segment->flags & flag_execute) == 0)) {
      *reason = "its dynamic entry " + std::string(tag_name(tag)) + " (" + hex(value(tag)) +
                ") lies outside its executable segments";
      return false;
    }
  }
  return true;
}

bool Elf::table_in_file(uint32_t tag, uint64_t size, std::string* reason) const {
  uint64_t offset = 0;
  if (!has(tag) || in_file(value(tag), size, &offset)) return true;
  *reason = "its dynamic entry " + std::string(tag_name(tag)) + " (" + hex(value(tag)) + ", " +
            std::to_string(size) + " bytes) lies outside the loadable segments";
  return false;
}

// The number of symbols comes from a hash table: DT_HASH's chain count, or
// the end of DT_GNU_HASH's last chain.
bool Elf::count_symbols(std::string* reason) {
  uint64_t offset = 0;
  if (has(dt_hash)) {
    if (!table_in_file(dt_hash, 8, reason)) return false;
    in_file(value(dt_hash), 8, &offset);
    const uint64_t buckets = u32_at(image_, offset), chains = u32_at(image_, offset + 4);
    if (!table_in_file(dt_hash, 8 + 4 * (buckets + chains), reason)) return false;
    symbols_ = chains;
  }
  if (!has(dt_gnu_hash)) return true;
  if (!table_in_file(dt_gnu_hash, 16, reason)) return false;
  in_file(value(dt_gnu_hash), 16, &offset);
  const uint64_t buckets = u32_at(image_, offset), first = u32_at(image_, offset + 4);
  const uint32_t bloom_words = u32_at(image_, offset + 8);
  // The loader masks the hash with the bloom filter's size (it asserts that).
  if ((bloom_words & (bloom_words - 1)) != 0) {
    *reason = "its DT_GNU_HASH table (" + hex(value(dt_gnu_hash)) + ") has " +
              std::to_string(bloom_words) + " bloom filter words, not a power of 2";
    return false;
  }
  const uint64_t bucket_table = 16 + 4 * uint64_t{bloom_words};
  if (!table_in_file(dt_gnu_hash, bucket_table + 4 * buckets, reason)) return false;
  uint64_t last = 0;
  for (uint64_t i = 0; i < buckets; ++i) {
    const uint32_t symbol = u32_at(image_, offset + bucket_table + 4 * i);
    if (symbol != 0 && symbol < first) {
      *reason = "its DT_GNU_HASH table (" + hex(value(dt_gnu_hash)) + ") names symbol " +
                std::to_string(symbol) + " below its first hashed symbol " + std::to_string(first);
      return false;
    }
    last = std::max<uint64_t>(last, symbol);
  }
  uint64_t count = first;
  if (last != 0) {
    // Each chain ends at an entry with its lowest bit set.
    const uint64_t chains = value(dt_gnu_hash) + bucket_table + 4 * buckets;
    for (count = last;; ++count) {
      uint64_t at = 0;
      if (!in_file(chains + 4 * (count - first), 4, &at)) {
        *reason = "its DT_GNU_HASH table (" + hex(value(dt_gnu_hash)) +
                  ") runs past the loadable segments";
        return false;
      }
      if (u32_at(image_, at) & 1) break;
    }
    ++count;
  }
  if (symbols_ != 0 && symbols_ != count) {
    *reason = "its hash tables disagree on the number of symbols (" + std::to_string(symbols_) +
              " and " + std::to_string(count) + ")";
    return false;
  }
  symbols_ = count;
  return true;
}

bool Elf::check_tables(std::string* reason) {
  if (!table_in_file(dt_strtab, value(dt_strsz), reason)) return false;
  if (!count_symbols(reason)) return false;
  const uint64_t symbols = std::max<uint64_t>(symbols_, 1);
  const struct {
    uint32_t tag;
    uint64_t size;
  } tables[] = {{dt_symtab, symbols * symbol_size},
                {dt_rel, value(dt_relsz)},
                {dt_jmprel, value(dt_pltrelsz)},
                {dt_versym, symbols * 2},
                {dt_verdef, 20},  // the first definition's header
                {dt_verneed, 16},
                {dt_init_array, value(dt_init_arraysz)},
                {dt_fini_array, value(dt_fini_arraysz)},
                {dt_preinit_array, value(dt_preinit_arraysz)}};
  for (const auto& table : tables) {
    if (!table_in_file(table.tag, table.size, reason)) return false;
  }
  return true;
}

// A name from the string table, for a message; the caller checked its start.
std::string Elf::symbol_name(uint32_t name) const {
  uint64_t offset = 0;
  in_file(value(dt_strtab) + name, 1, &offset);
  const uint64_t room = std::min<uint64_t>(value(dt_strsz) - name, image_.size() - offset);
  const std::string_view text = image_.substr(offset, room);
  return std::string(text.substr(0, std::min(text.find('\0'), size_t{64})));
}

// Each symbol's name is in the string table, and what it defines is in the
// segments: a function in an executable one.
bool Elf::check_symbols(std::string* reason) const {
  uint64_t table = 0;
  in_file(value(dt_symtab), symbols_ * symbol_size, &table);
  for (uint64_t i = 1; i < symbols_; ++i) {
    const uint64_t at = table + i * symbol_size;
    const uint32_t name = u32_at(image_, at), address = u32_at(image_, at + 4);
    const uint32_t type = static_cast<unsigned char>(image_[at + 12]) & 0xf;
    const uint32_t section = u16_at(image_, at + 14);
    if (name >= value(dt_strsz)) {
      *reason = "its symbol " + std::to_string(i) + " names offset " + std::to_string(name) +
                " of its " + std::to_string(value(dt_strsz)) + "-byte string table";
      return false;
    }
    if (section == section_undefined || section == section_absolute) continue;
    if (type != symbol_function && type != symbol_object) continue;
    const Segment* segment = in_memory(address, 1);
    if (!segment || (type == symbol_function && (segment->flags & flag_execute) == 0)) {
      *reason = "its symbol " + symbol_name(name) + " (" + hex(address) + ") lies outside its " +
                (type == symbol_function ? "executable " : "") + "segments";
      return false;
    }
  }
  return true;
}

// Every relocation writes 4 bytes at its place: inside a segment, one that is
// writable unless the file asks for text relocations, and its symbol is one
// of the table's. The first DT_RELCOUNT relocations of DT_REL the loader
// takes as relative ones without looking (it asserts their type).
bool Elf::check_relocation_table(uint32_t tag, uint32_t size_tag, std::string* reason) const {
  if (!has(tag)) return true;
  const bool text_relocations = has(dt_textrel) || (value(dt_flags) & text_relocations_flag);
  const uint64_t relative = tag == dt_rel ? value(dt_relcount) : 0;
  if (relative * relocation_size > value(size_tag)) {
    *reason = "its dynamic entry DT_RELCOUNT is " + std::to_string(relative) + ", more than its " +
              std::to_string(value(size_tag) / relocation_size) + " relocations";
    return false;
  }
  uint64_t table = 0;
  in_file(value(tag), value(size_tag), &table);
  for (uint64_t i = 0; i + relocation_size <= value(size_tag); i += relocation_size) {
    const uint32_t place = u32_at(image_, table + i), info = u32_at(image_, table + i + 4);
    const uint32_t type = info & 0xff;
    const auto which = [&] {
      return "its relocation at " + hex(value(tag) + i) + " (" + tag_name(tag) + ")";
    };
    if (i < relative * relocation_size && type != relocation_relative) {
      *reason = which() + " is of type " + std::to_string(type) + ", and DT_RELCOUNT says its " +
                "first " + std::to_string(relative) + " are relative (8)";
      return false;
    }
    if (type == relocation_none) continue;
    const Segment* segment = in_memory(place, 4);
    if (!segment) {
      *reason = which() + " places its value at " + hex(place) + ", outside the loadable segments";
      return false;
    }
    if ((segment->flags & flag_write) == 0 && !text_relocations) {
      *reason =
          which() + " places its value at " + hex(place) + ", in a segment that is not writable";
      return false;
    }
    if (symbols_ != 0 && (info >> 8) >= symbols_) {
      *reason = which() + " names symbol " + std::to_string(info >> 8) + " of its " +
                std::to_string(symbols_);
      return false;
    }
  }
  return true;
}

bool Elf::check_relocations(std::string* reason) const {
  return check_relocation_table(dt_rel, dt_relsz, reason) &&
         check_relocation_table(dt_jmprel, dt_pltrelsz, reason);
}

}  // namespace

bool check_elf(std::string_view image, std::string* reason) {
  Elf elf(image);
  if (!elf.check_headers(reason) || !elf.check_segments(reason)) return false;
  // Without a dynamic segment the loader refuses the file with its own message.
  if (!elf.has_dynamic()) return true;
  if (!elf.read_dynamic(reason)) return false;
  return elf.check_entries(reason) && elf.check_tables(reason) && elf.check_symbols(reason) &&
         elf.check_relocations(reason);
}

}  // namespace kvzdt::host::module_file
