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

// A text of the host's set (Windows-1252), a word or a field, between two
// `mark`s: as quoted() shows it, but the letters and signs 0xA0 to 0xFF (all
// but the soft hyphen 0xAD) as their characters, in UTF-8 as messages are, so
// that a translator reads "S\xc3\xabptembers" as the word typed. The bytes
// 0x80 to 0x9F stay \xHH: where the output takes bytes they would be C1
// controls to many a terminal.
std::string quoted_text(std::string_view text, char mark = '"');

}  // namespace kvzdt::host
