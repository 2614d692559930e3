// How a message shows a text of the user's: printable ASCII as it is, every
// other byte as \xHH, so that a message never carries raw bytes. The backslash
// and the quote mark around the text show as \xHH too, so that the shown text
// reads back to its bytes without doubt.
#pragma once

#include <string>
#include <string_view>

namespace kvzdt::host {

// The text as shown between two `mark`s, without the marks.
std::string shown_bytes(std::string_view text, char mark = '"');

// The text between two `mark`s, as shown.
std::string quoted(std::string_view text, char mark = '"');

}  // namespace kvzdt::host
