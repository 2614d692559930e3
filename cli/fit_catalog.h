// kvzdt fit's work on one catalog: the numbers each language's words call
// for, the reasons, and the file with the changed numbers written in place
// (every other byte as it was).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/catalog_file.h"

namespace kvzdt::cli {

struct FitSettings {
  int highest_language = 11;  // language 11 is fitted when it is 11 or more
  bool double_width = false;  // the numbers for a host with the double-width flag
};

struct FitLine {
  int line = 1;
  bool problem = false;  // false: a number that changes
  std::string text;      // "language 11, AFRDFWKX break 6: 27 -> 28: ..."
};

struct CatalogFit {
  std::vector<FitLine> lines;  // sorted by line
  int changed_numbers = 0;
  int problems = 0;
  std::string fitted_text;  // the file with the changes made
};

CatalogFit fit_catalog(const host::Catalog& catalog, std::string_view file_text,
                       const FitSettings& settings);

}  // namespace kvzdt::cli
