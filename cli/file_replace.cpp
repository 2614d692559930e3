// What the POSIX and the Windows file replacement share: the temporary
// file's name and the texts of their refusals.
#include "cli/file_replace.h"

#include <chrono>
#include <random>

namespace kvzdt::cli::replace_text {

std::string temporary_name(std::string_view name, uint32_t random, size_t longest_name) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string suffix = ".kvzdt-fit-";
  for (int shift = 28; shift >= 0; shift -= 4) suffix += hex[(random >> shift) & 0xf];
  suffix += ".tmp";
  // Keep the name's beginning, which tells the reader whose temporary it is.
  const size_t room = longest_name > suffix.size() ? longest_name - suffix.size() : 0;
  return std::string(name.substr(0, room)) + suffix;
}

uint32_t random_number() {
  try {
    std::random_device device;
    return device();
  } catch (...) {
    // No random source: the clock and the address of a local differ from
    // run to run, and a name that exists already is only tried again.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    int local = 0;
    return static_cast<uint32_t>(ticks) ^
           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&local));
  }
}

std::string hard_links_reason(const std::string& path, uint64_t other_names) {
#if defined(_WIN32)
  const std::string own_copy =
      "copy " + path + " " + path + ".copy && move /y " + path + ".copy " + path;
#else
  const std::string own_copy =
      "cp -p " + path + " " + path + ".copy && mv " + path + ".copy " + path;
#endif
  return "the file has " + std::to_string(other_names) +
         (other_names == 1 ? " other name (a hard link)" : " other names (hard links)") +
         ", which a new file would not share: to rewrite the file under this name alone, give "
         "it a copy of its own first (" +
         own_copy + ")";
}

}  // namespace kvzdt::cli::replace_text
