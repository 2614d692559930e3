// kvzdt fit: for each catalog, the reasons for each number that changes and
// a unified diff of the file, or with --write the file rewritten in place.
#include "cli/fit_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/commands.h"
#include "cli/file_replace.h"
#include "cli/fit_catalog.h"
#include "cli/fit_diff.h"
#include "cli/output.h"
#include "host/file_text.h"

namespace kvzdt::cli {
namespace {

constexpr const char* fit_footer =
    "Computes each format's minimum and default width and the break numbers of\n"
    "AFRDFWDX and AFRDFWKX from the words, by the rules the shipped catalog's\n"
    "comments state; maximum widths (raised only to hold the default), decimals,\n"
    "routine indices and leading modes stay. A comment \"# fit: keep default,\n"
    "break 6\" on a record's line keeps those numbers (minimum, maximum, default,\n"
    "break N, all). Prints the reason for each changed number and a unified diff\n"
    "of the file; --write rewrites the changed numbers in place and keeps every\n"
    "other byte. It loads no module: --catalog and --module are refused.\n"
    "\n"
    "Examples:\n"
    "  kvzdt fit my.cat > my.diff\n"
    "  kvzdt fit --write my.cat && kvzdt check my.cat\n"
    "\n"
    "Exit status: 0 nothing changes (with --write: every file fitted), 1 something\n"
    "would change or cannot be fitted, 2 bad usage.";

std::string numbers_text(int count) {
  return std::to_string(count) + (count == 1 ? " number" : " numbers");
}

// "22 numbers to change", "no number to change, 1 line cannot fit".
std::string summary(const CatalogFit& fit, const char* done) {
  std::string text = fit.changed_numbers == 0 ? std::string("no number ") + done
                                              : numbers_text(fit.changed_numbers) + " " + done;
  if (fit.problems > 0) {
    text += ", " + std::to_string(fit.problems) +
            (fit.problems == 1 ? " line cannot fit" : " lines cannot fit");
  }
  return text;
}

// Fits one file; true when it is fitted (nothing left to change without
// --write, everything written with it). With --write the file is found
// first, so that a path that leads to no regular file is refused before it
// is read (a pipe read once is gone); what a rewrite could not keep (a
// read-only file, hard links, the owner) is refused only when the file has
// something to change.
bool fit_file(const std::string& path, const FitSettings& settings, bool write, OutputBuffer& out) {
  std::string text, reason;
  ReplaceTarget target;
  if (write && !find_replace_target(path, &target, &reason)) {
    out.write_message(path + ": error: cannot rewrite: " + reason + "\n");
    return false;
  }
  if (!host::read_file_text(path, &text, &reason)) {
    out.write_message(path + ": error: cannot read: " + reason + "\n");
    return false;
  }
  host::Catalog catalog;
  host::CatalogError error;
  if (!host::parse_catalog(text, path, &catalog, &error)) {
    out.write_message(error.file + ":" + std::to_string(error.line) + ": error: " + error.what +
                      "\n");
    return false;
  }
  for (const host::CatalogError& warning : catalog.warnings) {
    report(warning.file + ":" + std::to_string(warning.line) + ": warning: " + warning.what);
  }
  const CatalogFit fit = fit_catalog(catalog, text, settings);
  for (const FitLine& line : fit.lines) {
    out.write_message(path + ":" + std::to_string(line.line) +
                      (line.problem ? ": cannot fit: " : ": ") + line.text + "\n");
  }
  if (fit.changed_numbers == 0) {
    out.write_message(path + ": " +
                      (fit.problems == 0 ? "nothing to change" : summary(fit, "to change")) + "\n");
    return fit.problems == 0;
  }
  if (!write) {
    out.write_message(path + ": " + summary(fit, "to change") + "\n");
    out.write_file_lines(unified_diff(path, text, fit.fitted_text),
                         catalog.encoding == host::CatalogEncoding::utf_8);
    return false;
  }
  if (!replace_file_text(target, fit.fitted_text, &reason)) {
    out.write_message(path + ": error: cannot rewrite: " + reason + "\n");
    return false;
  }
  out.write_message(path + ": " + summary(fit, "rewritten") + "\n");
  return fit.problems == 0;
}

}  // namespace

CLI::App* add_fit_command(CLI::App& app, FitOptions& options) {
  CLI::App* command = app.add_subcommand(
      "fit", "Compute the width records' numbers from the words of catalog files");
  command->add_option("CATALOG", options.catalogs, "Catalog files")->required();
  command->add_flag("--write", options.write, "Rewrite the changed numbers in the files");
  command->footer(fit_footer);
  return command;
}

int run_fit(const HostOptions& host, const FitOptions& options) {
  if (refuse_loading_options(host, "fit", "fits")) return exit_usage;
  FitSettings settings;
  settings.highest_language = host.highest_language;
  settings.double_width = host.double_width;
  OutputBuffer out(stdout);
  bool fitted = true;
  for (const std::string& path : options.catalogs) {
    fitted = fit_file(path, settings, options.write, out) && fitted;
  }
  return fitted ? exit_ok : exit_failure;
}

}  // namespace kvzdt::cli
