// kvzdt check CATALOG...: findings as "file:line: error|warning: text".
#include <cstdio>

#include "cli/catalog_check.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "host/file_text.h"

namespace kvzdt::cli {
namespace {

std::string location(const std::string& path, int line) {
  return line > 0 ? path + ":" + std::to_string(line) : path;
}

void write_count(const std::string& path, int errors, int warnings, OutputBuffer& out) {
  out.write_message(path + ": " + std::to_string(errors) +
                    (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
                    (warnings == 1 ? " warning\n" : " warnings\n"));
}

// Checks one file and ends with its count line; true when it has no errors.
bool check_file(const std::string& path, const CheckOptions& options, OutputBuffer& out) {
  std::string text, reason;
  // A file that cannot be read counts as one error, so its output still ends with a count line.
  if (!host::read_file_text(path, &text, &reason)) {
    out.write_message(path + ": error: cannot read: " + reason + "\n");
    write_count(path, 1, 0, out);
    return false;
  }
  host::Catalog catalog;
  host::CatalogError error;
  if (!host::parse_catalog(text, path, &catalog, &error)) {
    // The place comes from the parse error's own file and line, while the count line below keeps
    // the path given on the command line.
    out.write_message(location(error.file, error.line) + ": error: " + error.what + "\n");
    write_count(path, 1, 0, out);
    return false;
  }
  int errors = 0, warnings = 0;
  for (const Finding& finding : check_catalog(catalog, options)) {
    out.write_message(location(path, finding.line) + (finding.error ? ": error: " : ": warning: ") +
                      finding.text + "\n");
    // The conditional yields the counter itself, not a copy, so the increment lands in errors or
    // in warnings.
    ++(finding.error ? errors : warnings);
  }
  write_count(path, errors, warnings, out);
  return errors == 0;
}

}  // namespace

int run_check(const HostOptions& host, const std::vector<std::string>& catalogs) {
  if (refuse_loading_options(host, "check", "checks")) return exit_usage;
  CheckOptions options;
  options.highest_language = host.highest_language;
  options.double_width = host.double_width;
  OutputBuffer out(stdout);
  bool clean = true;
  // check_file stands to the left of && so that each catalog is checked even after one has failed;
  // with the operands swapped, the first failure would skip the rest.
  for (const std::string& path : catalogs) clean = check_file(path, options, out) && clean;
  return clean ? exit_ok : exit_failure;
}

}  // namespace kvzdt::cli
