// The ELF check's part for what the dynamic loader reads before any of the
// module's code runs: the dynamic entries and the tables they point at, the
// symbols, and the place of every relocation.
#include <algorithm>
#include <cstring>

#include "host/module_file_elf.h"

namespace kvzdt::host::module_file::elf {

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

}  // namespace kvzdt::host::module_file::elf
