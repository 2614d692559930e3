// Checks a module file before the platform's loader maps it. A loader maps the
// segments (sections) that the headers name; when the file is cut short, the
// pages past its end fault on first touch (SIGBUS) instead of failing the
// load. The loader then follows the addresses in the mapped file (its tables,
// relocations, exports) before any check of its own; a damaged address makes
// it read or write outside the module. Reading the headers and those
// addresses first turns a damaged file into a message.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

namespace kvzdt::host {

enum class ModuleFileKind { elf32_i386, pe32_i386 };

// The kind this platform's loader takes: ELF32 on Linux, PE32 on Windows.
ModuleFileKind native_module_file_kind();

// Checks that `image` (a whole file's bytes) is a shared object of `kind`
// whose headers and every loadable segment or section lie inside it, and
// whose addresses that the loader follows lie where it maps them: on ELF the
// dynamic entries' tables, the symbols and every relocation's place; on PE
// the data directories, the base relocations, the imports, the exports and
// the entry point. On failure returns false and sets *reason, e.g. "the file
// is cut short (3000 bytes, its segments need 158920)".
bool check_module_image(std::string_view image, ModuleFileKind kind, std::string* reason);

}  // namespace kvzdt::host
