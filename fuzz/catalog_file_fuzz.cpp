// Fuzz target: the catalog file reader. Any bytes give either a whole catalog
// or a clear error, never a crash and never half a catalog.
//
// Checked: no sanitizer report; a refused text leaves the output catalog as it
// was and names the file, a line inside the text and what is wrong; an accepted
// text gives a catalog that the writer turns into a file the reader gives back
// unchanged, and whose messages' pieces each stand for file bytes that are the
// text's own, one for one (what fit rewrites numbers through), in a file of
// either encoding.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"

namespace kvzdt::fuzz {
namespace {

bool same_messages(const host::Catalog& a, const host::Catalog& b) {
  if (a.number != b.number || a.messages.size() != b.messages.size()) return false;
  auto same = [](const auto& x, const auto& y) {
    return x.first == y.first && x.second.text == y.second.text;
  };
  return std::equal(a.messages.begin(), a.messages.end(), b.messages.begin(), same);
}

host::Catalog sentinel_catalog() {
  host::Catalog catalog;
  catalog.number = 7;
  catalog.source = "sentinel";
  catalog.set(1, "left alone");
  return catalog;
}

void run(std::string_view text) {
  const host::Catalog sentinel = sentinel_catalog();
  host::Catalog read = sentinel;
  host::CatalogError error;
  if (!host::parse_catalog(text, "fuzz", &read, &error)) {
    if (!same_messages(read, sentinel) || read.source != sentinel.source)
      fail("a refused text changed the catalog");
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (error.file != "fuzz") fail("the error names file '%s'", error.file.c_str());
    if (error.line < 1 || error.line > lines)
      fail("the error names line %d of a text of %d lines", error.line, lines);
    if (error.what.empty()) fail("the error does not say what is wrong");
    if (error.to_string().rfind("fuzz:" + std::to_string(error.line) + ": ", 0) != 0)
      fail("the error reads '%s'", error.to_string().c_str());
    return;
  }
  for (const auto& [number, message] : read.messages) {
    for (const host::CatalogTextPiece& piece : message.pieces) {
      if (piece.file_offset + piece.size > text.size() ||
          piece.text_offset + piece.size > message.text.size() ||
          text.substr(piece.file_offset, piece.size) !=
              std::string_view(message.text).substr(piece.text_offset, piece.size))
        fail("a piece of message %d does not hold the text's bytes", static_cast<int>(number));
    }
  }
  const std::string written = host::format_catalog(read);
  host::Catalog again;
  host::CatalogError again_error;
  if (!host::parse_catalog(written, "written", &again, &again_error))
    fail("the writer's text is refused: %s", again_error.to_string().c_str());
  if (!same_messages(read, again)) fail("the writer's text reads back differently");
}

}  // namespace
}  // namespace kvzdt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvzdt::fuzz::run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
