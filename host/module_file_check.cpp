// The module file check: the helpers both formats share, and the choice of
// format (the checks themselves: module_file_elf.cpp, module_file_pe.cpp).
#include "host/module_file_check.h"

#include <cstdio>

#include "host/module_file_formats.h"

namespace kvzdt::host {

namespace module_file {

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

std::string cut_short(size_t size, uint64_t needed, const char* what) {
  return "the file is cut short (" + std::to_string(size) + " bytes, its " + what + " need " +
         std::to_string(needed) + ")";
}

}  // namespace module_file

ModuleFileKind native_module_file_kind() {
#if defined(_WIN32)
  return ModuleFileKind::pe32_i386;
#else
  return ModuleFileKind::elf32_i386;
#endif
}

bool check_module_image(std::string_view image, ModuleFileKind kind, std::string* reason) {
  return kind == ModuleFileKind::elf32_i386 ? module_file::check_elf(image, reason)
                                            : module_file::check_pe(image, reason);
}

}  // namespace kvzdt::host
