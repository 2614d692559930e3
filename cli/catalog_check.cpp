// The catalog check: the catalog number, then each language checked part by
// part (its records, its words, its formats' layouts) on one shared context.
#include "cli/catalog_check.h"

#include <algorithm>
#include <cstdio>

#include "cli/check_context.h"

namespace kvzdt::cli {
namespace {

// The cast makes a negative number print as its 32-bit pattern, -1 as 0xffffffff. The longest
// result takes 11 bytes with its terminating zero, so it fits the buffer.
std::string hex(int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(number));
  return text;
}

void check_language(CheckContext& context) {
  // When the presence check fails, the rest of the language is skipped and only what has been
  // found so far is reported.
  if (!check_presence(context)) return;
  for (int record = 0; record < width_record_count; ++record) check_record(context, record);
  check_words(context);
  for (int format = 0; format < format_count; ++format) check_format(context, format);
}

}  // namespace

std::vector<Finding> check_catalog(const host::Catalog& catalog, const CheckOptions& options) {
  std::vector<Finding> findings;
  for (const host::CatalogError& warning : catalog.warnings) {
    findings.push_back({warning.line, false, warning.what});
  }
  if (catalog.number != message_catalog) {
    findings.push_back({catalog.catalog_line > 0 ? catalog.catalog_line : 1, true,
                        "catalog number " + hex(catalog.number) +
                            ": the module reads its messages from catalog " +
                            hex(message_catalog)});
  }
  std::vector<int> languages;
  // The preferred language is left out when the highest language asked for is below it; the
  // fallback language is checked in every case.
  if (options.highest_language >= preferred_language) languages.push_back(preferred_language);
  languages.push_back(fallback_language);
  for (int language : languages) {
    // Each language gets its own context, but all of them write to the one findings list.
    CheckContext context(catalog, language, options, &findings);
    check_language(context);
  }
  // Stable, so findings on the same line keep the order they were made in: catalog warnings, the
  // catalog number, then the languages in turn.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return findings;
}

}  // namespace kvzdt::cli
