/*
 * Reads a file in binary chunks into the caller's string, turning directories away before opening
 * and checking for a read error after the loop.
 */
#include "host/file_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kvzdt::host {

bool read_file_text(const std::string& path, std::string* text, std::string* reason) {
  struct stat status;
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    *reason = "is a directory";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *reason = std::strerror(errno);
    return false;
  }
  // A failed open leaves *text alone; a failed read leaves the bytes got so far.
  text->clear();
  char chunk[1 << 16];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text->append(chunk, got);
  const bool failed = std::ferror(file) != 0;
  // Kept because fclose may change errno.
  const int error = errno;
  std::fclose(file);
  if (failed) *reason = std::strerror(error);
  return !failed;
}

}  // namespace kvzdt::host
