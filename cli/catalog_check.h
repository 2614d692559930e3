// Checks a catalog against everything the module needs: each language's 17
// messages, the numbers of the width records, the 45 words, and the layouts
// the words make at every width between each format's limits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/catalog_file.h"

namespace kvzdt::cli {

struct Finding {
  int line = 1;       // the line of the message concerned
  bool error = true;  // false: a warning
  std::string text;
};

struct CheckOptions {
  int highest_language = 11;  // language 11 is checked when it is 11 or more
  bool double_width = false;  // the limits as a host with the double-width flag sees them
};

// Findings come sorted by line; a finding about a message is at its line,
// one about a language or the catalog number at that statement's line.
std::vector<Finding> check_catalog(const host::Catalog& catalog, const CheckOptions& options);

}  // namespace kvzdt::cli
