// The checks of a PE32 i386 DLL. First that every byte the loader maps is in
// the file; then what the loader reads from the mapped image before any of
// the module's code runs: the data directories, the base relocation blocks,
// the imports and the exports, and the entry point. A damaged address there
// makes the loader read or write outside the image, or call into nothing, so
// each gets a message of its own instead.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "host/module_file_formats.h"

namespace kvzdt::host::module_file {
namespace {

constexpr size_t coff_size = 20;
constexpr size_t section_entry_size = 40;
constexpr size_t symbol_size = 18;
constexpr uint32_t machine_i386 = 0x14c;
constexpr uint32_t characteristic_dll = 0x2000;
constexpr uint32_t magic_pe32 = 0x10b;
constexpr uint32_t section_execute = 0x20000000;  // IMAGE_SCN_MEM_EXECUTE
constexpr uint32_t directories_offset = 96;       // in the optional header
constexpr uint32_t directory_count = 16;
constexpr uint32_t export_directory_size = 40;
constexpr uint32_t import_descriptor_size = 20;

enum Directory : uint32_t {
  directory_exports = 0,
  directory_imports = 1,
  directory_certificates = 4,  // the only one given as a file offset
  directory_base_relocations = 5,
};

const char* const directory_names[directory_count] = {"exports",
                                                      "imports",
                                                      "resources",
                                                      "exceptions",
                                                      "certificates",
                                                      "base relocations",
                                                      "debug",
                                                      "architecture",
                                                      "global pointer",
                                                      "TLS",
                                                      "load configuration",
                                                      "bound imports",
                                                      "import addresses",
                                                      "delay imports",
                                                      "runtime header",
                                                      "reserved"};

// The bytes that each base relocation kind an i386 image uses writes, by
// kind: absolute (padding) none, high 2, low 2, high-low 4, high-adjust 2
// (which takes the next entry as its operand). The loader refuses the others.
constexpr uint32_t relocation_bytes[] = {0, 2, 2, 4, 2};
constexpr uint32_t relocation_high_adjust = 4;

struct Section {
  uint64_t address, size, raw_offset, raw_size;
  uint32_t characteristics;
};

uint64_t round_up(uint64_t value, uint64_t alignment) {
  return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

class Pe {
 public:
  explicit Pe(std::string_view image) : image_(image) {}

  bool check_headers(std::string* reason);
  bool check_directories(std::string* reason) const;
  bool check_base_relocations(std::string* reason) const;
  bool check_imports(std::string* reason) const;
  bool check_exports(std::string* reason) const;
  bool check_entry_point(std::string* reason) const;

 private:
  // The section that maps the `size` bytes at `address` (an RVA), or null;
  // the headers count as a section that cannot run.
  const Section* mapping(uint64_t address, uint64_t size) const;
  bool executable(uint64_t address) const {
    const Section* section = mapping(address, 1);
    return section && (section->characteristics & section_execute) != 0;
  }
  // What the loader sees at an RVA: the file's byte, or 0 past a section's
  // raw data.
  uint32_t byte_at(uint64_t address) const;
  uint32_t u16(uint64_t address) const { return byte_at(address) | byte_at(address + 1) << 8; }
  uint32_t u32(uint64_t address) const { return u16(address) | u16(address + 2) << 16; }
  std::string name_at(uint64_t address) const;
  uint64_t directory_address(uint32_t i) const { return u32_at(image_, directories_ + 8 * i); }
  uint64_t directory_size(uint32_t i) const { return u32_at(image_, directories_ + 8 * i + 4); }
  bool has_directory(uint32_t i) const { return i < directories_used_ && directory_size(i) != 0; }

  std::string_view image_;
  std::vector<Section> sections_;
  Section headers_{};
  uint64_t optional_ = 0, directories_ = 0;
  uint32_t directories_used_ = 0;
};

bool Pe::check_headers(std::string* reason) {
  constexpr const char* wanted = "not a PE32 i386 DLL";
  if (image_.size() < 0x40 || image_[0] != 'M' || image_[1] != 'Z') {
    *reason = std::string(wanted) + " (no MZ header)";
    return false;
  }
  const uint64_t signature = u32_at(image_, 0x3c);
  const uint64_t coff = signature + 4;
  if (coff + coff_size > image_.size()) {
    *reason = cut_short(image_.size(), coff + coff_size, "headers");
    return false;
  }
  if (std::memcmp(image_.data() + signature, "PE\0\0", 4) != 0) {
    *reason = std::string(wanted) + " (no PE signature)";
    return false;
  }
  const uint32_t sections = u16_at(image_, coff + 2);
  const uint32_t optional_size = u16_at(image_, coff + 16);
  if (u16_at(image_, coff) != machine_i386 ||
      (u16_at(image_, coff + 18) & characteristic_dll) == 0) {
    *reason = std::string(wanted) + " (another machine, or not a DLL)";
    return false;
  }
  optional_ = coff + coff_size;
  const uint64_t table = optional_ + optional_size;
  const uint64_t headers_end = table + uint64_t{sections} * section_entry_size;
  if (headers_end > image_.size()) {
    *reason = cut_short(image_.size(), headers_end, "headers");
    return false;
  }
  if (optional_size < directories_offset || u16_at(image_, optional_) != magic_pe32) {
    *reason = std::string(wanted) + " (not a PE32 optional header)";
    return false;
  }
  const uint64_t alignment = u32_at(image_, optional_ + 32);
  headers_ = {0, round_up(u32_at(image_, optional_ + 60), alignment), 0,
              u32_at(image_, optional_ + 60), 0};
  uint64_t needed = 0;
  for (uint32_t i = 0; i < sections; ++i) {
    const uint64_t at = table + uint64_t{i} * section_entry_size;
    const uint32_t virtual_size = u32_at(image_, at + 8), raw_size = u32_at(image_, at + 16);
    const uint32_t raw_offset = u32_at(image_, at + 20);
    if (raw_size > 0) needed = std::max(needed, uint64_t{raw_offset} + raw_size);
    // The loader maps a section's virtual size (its raw size when that is 0)
    // in whole section-alignment units, of which the file gives the raw data.
    sections_.push_back({u32_at(image_, at + 12),
                         round_up(virtual_size ? virtual_size : raw_size, alignment), raw_offset,
                         std::min(raw_size, virtual_size ? virtual_size : raw_size),
                         u32_at(image_, at + 36)});
  }
  if (needed > image_.size()) {
    *reason = cut_short(image_.size(), needed, "sections");
    return false;
  }
  // The loader does not read the symbol table and its string table, but a
  // file without them (they come last) has lost its end.
  const uint64_t symbols = u32_at(image_, coff + 8);
  if (symbols != 0) {
    const uint64_t strings = symbols + uint64_t{u32_at(image_, coff + 12)} * symbol_size;
    uint64_t end = strings + 4;
    if (end <= image_.size()) end = std::max(end, strings + u32_at(image_, strings));
    if (end > image_.size()) {
      *reason = cut_short(image_.size(), end, "symbol tables");
      return false;
    }
  }
  directories_ = optional_ + directories_offset;
  const uint32_t count = u32_at(image_, optional_ + 92);
  const uint32_t room = (optional_size - directories_offset) / 8;
  if (count > room) {
    *reason = "its optional header names " + std::to_string(count) +
              " data directories and has room for " + std::to_string(room);
    return false;
  }
  directories_used_ = std::min(count, directory_count);
  return true;
}

const Section* Pe::mapping(uint64_t address, uint64_t size) const {
  for (const Section& section : sections_) {
    if (address >= section.address && address + size <= section.address + section.size) {
      return &section;
    }
  }
  if (address + size <= headers_.size) return &headers_;
  return nullptr;
}

uint32_t Pe::byte_at(uint64_t address) const {
  const Section* section = mapping(address, 1);
  if (!section || address - section->address >= section->raw_size) return 0;
  const uint64_t offset = section->raw_offset + (address - section->address);
  return offset < image_.size() ? static_cast<unsigned char>(image_[offset]) : 0;
}

std::string Pe::name_at(uint64_t address) const {
  std::string name;
  for (uint32_t c; name.size() < 64 && (c = byte_at(address + name.size())) != 0;) {
    name += static_cast<char>(c);
  }
  return name;
}

bool Pe::check_directories(std::string* reason) const {
  for (uint32_t i = 0; i < directories_used_; ++i) {
    if (!has_directory(i)) continue;
    const uint64_t address = directory_address(i), size = directory_size(i);
    const std::string which = "its data directory " + std::to_string(i) + " (" +
                              directory_names[i] + ": " +
                              (i == directory_certificates ? "file offset " : "") + hex(address) +
                              ", " + std::to_string(size) + " bytes)";
    if (i == directory_certificates ? address + size > image_.size() : !mapping(address, size)) {
      *reason = which + (i == directory_certificates ? " lies outside the file"
                                                     : " lies outside the image's sections");
      return false;
    }
  }
  return true;
}

// The blocks: a page's RVA and the block's size, then 16-bit entries of a
// kind (the high 4 bits) and an offset in the page. A block of size 0 ends
// the list, as the loader reads it.
bool Pe::check_base_relocations(std::string* reason) const {
  if (!has_directory(directory_base_relocations)) return true;
  const uint64_t start = directory_address(directory_base_relocations);
  const uint64_t end = start + directory_size(directory_base_relocations);
  for (uint64_t block = start; block + 8 <= end;) {
    const uint64_t page = u32(block), size = u32(block + 4);
    if (size == 0) break;
    if (size < 8 || block + size > end) {
      *reason = "its base relocation block at " + hex(block) + " has " + std::to_string(size) +
                " bytes, " +
                (size < 8 ? std::string("less than the 8 of its header")
                          : "past the end of its directory (" + hex(end) + ")");
      return false;
    }
    for (uint64_t at = block + 8; at + 2 <= block + size; at += 2) {
      const uint64_t entry_at = at;
      const uint32_t entry = u16(at), kind = entry >> 12;
      const uint64_t place = page + (entry & 0xfff);
      if (kind == relocation_high_adjust) at += 2;
      if (kind >= std::size(relocation_bytes) || relocation_bytes[kind] == 0) continue;
      if (!mapping(place, relocation_bytes[kind])) {
        *reason = "its base relocation at " + hex(entry_at) + " places its value at " + hex(place) +
                  ", outside the image's sections";
        return false;
      }
    }
    block += size;
  }
  return true;
}

// Each import descriptor up to the empty one: the DLL's name and the address
// table the loader fills.
bool Pe::check_imports(std::string* reason) const {
  if (!has_directory(directory_imports)) return true;
  const uint64_t start = directory_address(directory_imports);
  const uint64_t end = start + directory_size(directory_imports);
  for (uint64_t at = start; at + import_descriptor_size <= end; at += import_descriptor_size) {
    const uint64_t name = u32(at + 12), thunks = u32(at + 16);
    if (name == 0 && thunks == 0) break;
    if (!mapping(name, 1) || !mapping(thunks, 4)) {
      *reason =
          "its import descriptor at " + hex(at) + " names " +
          (mapping(name, 1) ? "an address table at " + hex(thunks) : "a DLL name at " + hex(name)) +
          ", outside the image's sections";
      return false;
    }
  }
  return true;
}

// The export directory's three tables, and each exported address: code in
// an executable section (a module's exports are its entry points), or a
// forwarder text inside the directory.
bool Pe::check_exports(std::string* reason) const {
  if (!has_directory(directory_exports)) return true;
  const uint64_t directory = directory_address(directory_exports);
  const uint64_t directory_end = directory + directory_size(directory_exports);
  if (directory_size(directory_exports) < export_directory_size) {
    *reason = "its export directory has " + std::to_string(directory_size(directory_exports)) +
              " bytes, less than the 40 of its header";
    return false;
  }
  const uint64_t functions = u32(directory + 20), names = u32(directory + 24);
  const uint64_t addresses = u32(directory + 28), name_table = u32(directory + 32);
  const uint64_t ordinals = u32(directory + 36);
  const struct {
    const char* what;
    uint64_t address, size;
  } tables[] = {{"address table", addresses, 4 * functions},
                {"name table", name_table, 4 * names},
                {"ordinal table", ordinals, 2 * names}};
  for (const auto& table : tables) {
    if (table.size != 0 && !mapping(table.address, table.size)) {
      *reason = "its export " + std::string(table.what) + " (" + hex(table.address) + ", " +
                std::to_string(table.size) + " bytes) lies outside the image's sections";
      return false;
    }
  }
  for (uint64_t i = 0; i < names; ++i) {
    const uint64_t name = u32(name_table + 4 * i), ordinal = u16(ordinals + 2 * i);
    if (!mapping(name, 1)) {
      *reason = "its export name " + std::to_string(i) + " (" + hex(name) +
                ") lies outside the image's sections";
      return false;
    }
    if (ordinal >= functions) {
      *reason = "its export " + name_at(name) + " has ordinal " + std::to_string(ordinal) +
                " of its " + std::to_string(functions) + " addresses";
      return false;
    }
    const uint64_t address = u32(addresses + 4 * ordinal);
    const bool forwarded = address >= directory && address < directory_end;
    if (!forwarded && !executable(address)) {
      *reason = "its export " + name_at(name) + " (" + hex(address) +
                ") lies outside its executable sections";
      return false;
    }
  }
  return true;
}

bool Pe::check_entry_point(std::string* reason) const {
  const uint64_t entry = u32_at(image_, optional_ + 16);
  if (entry == 0 || executable(entry)) return true;
  *reason = "its entry point (" + hex(entry) + ") lies outside its executable sections";
  return false;
}

}  // namespace

bool check_pe(std::string_view image, std::string* reason) {
  Pe pe(image);
  return pe.check_headers(reason) && pe.check_directories(reason) &&
         pe.check_base_relocations(reason) && pe.check_imports(reason) &&
         pe.check_exports(reason) && pe.check_entry_point(reason);
}

}  // namespace kvzdt::host::module_file
