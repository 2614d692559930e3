// Reading a whole file, with the reason when it cannot be read.
#pragma once

#include <string>

namespace kvzdt::host {

// Reads the file's bytes into *text. On failure returns false and sets
// *reason: the system's text, or "is a directory" (the same on every target;
// some systems refuse to open a directory, others fail its first read).
bool read_file_text(const std::string& path, std::string* text, std::string* reason);

}  // namespace kvzdt::host
