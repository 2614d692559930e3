// kvzdt check CATALOG...: findings as "file:line: error|warning: text".
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/catalog_check.h"
#include "cli/commands.h"
#include "cli/output.h"

namespace kvzdt::cli {
namespace {

bool read_file(const std::string& path, std::string* text, std::string* reason) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *reason = std::strerror(errno);
    return false;
  }
  char chunk[1 << 16];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text->append(chunk, got);
  const bool failed = std::ferror(file) != 0;
  *reason = failed ? std::strerror(errno) : "";
  std::fclose(file);
  return !failed;
}

std::string location(const std::string& path, int line) {
  return line > 0 ? path + ":" + std::to_string(line) : path;
}

// Checks one file; true when it has no errors.
bool check_file(const std::string& path, const CheckOptions& options, OutputBuffer& out) {
  std::string text, reason;
  if (!read_file(path, &text, &reason)) {
    out.write(path + ": error: cannot read: " + reason + "\n");
    return false;
  }
  host::Catalog catalog;
  host::CatalogError error;
  if (!host::parse_catalog(text, path, &catalog, &error)) {
    out.write(location(error.file, error.line) + ": error: " + error.what + "\n");
    return false;
  }
  int errors = 0, warnings = 0;
  for (const Finding& finding : check_catalog(catalog, text, options)) {
    out.write(location(path, finding.line) + (finding.error ? ": error: " : ": warning: ") +
              finding.text + "\n");
    ++(finding.error ? errors : warnings);
  }
  out.write(path + ": " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
            std::to_string(warnings) + (warnings == 1 ? " warning\n" : " warnings\n"));
  return errors == 0;
}

}  // namespace

int run_check(const HostOptions& host, const std::vector<std::string>& catalogs) {
  CheckOptions options;
  options.highest_language = host.highest_language;
  options.double_width = host.double_width;
  OutputBuffer out(stdout);
  bool clean = true;
  for (const std::string& path : catalogs) clean = check_file(path, options, out) && clean;
  return clean ? exit_ok : exit_failure;
}

}  // namespace kvzdt::cli
