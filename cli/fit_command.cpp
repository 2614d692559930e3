// kvzdt fit: for each catalog, the reasons for each number that changes and
// a unified diff of the file, or with --write the file rewritten in place.
#include "cli/fit_command.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/commands.h"
#include "cli/fit_catalog.h"
#include "cli/fit_diff.h"
#include "cli/output.h"
#include "host/file_text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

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
    "other byte.\n"
    "\n"
    "Examples:\n"
    "  kvzdt fit my.cat > my.diff\n"
    "  kvzdt fit --write my.cat && kvzdt check my.cat\n"
    "\n"
    "Exit status: 0 nothing changes (with --write: every file fitted), 1 something\n"
    "would change or cannot be fitted, 2 bad usage.";

// The file a path names, through any symbolic links, so that a link to a
// catalog stays a link.
std::string file_behind(const std::string& path) {
#if defined(_WIN32)
  return path;
#else
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string file = resolved;
  std::free(resolved);
  return file;
#endif
}

// Writes the new text beside the file, then puts it in the file's place, so
// that a failed write leaves the file as it was. The file keeps its mode.
bool replace_file(const std::string& link, const std::string& text, std::string* reason) {
  const std::string path = file_behind(link);
  const std::string temporary = path + ".fit-new";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    *reason = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int write_error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    *reason = std::strerror(written ? errno : write_error);
    std::remove(temporary.c_str());
    return false;
  }
  struct stat status;
  if (stat(path.c_str(), &status) == 0) chmod(temporary.c_str(), status.st_mode & 07777);
#if defined(_WIN32)
  const bool moved = MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!moved) *reason = "cannot replace the file (error " + std::to_string(GetLastError()) + ")";
#else
  const bool moved = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!moved) *reason = std::strerror(errno);
#endif
  if (!moved) std::remove(temporary.c_str());
  return moved;
}

std::string numbers_text(int count) {
  return std::to_string(count) + (count == 1 ? " number" : " numbers");
}

// Fits one file; true when it is fitted (nothing left to change without
// --write, everything written with it).
bool fit_file(const std::string& path, const FitSettings& settings, bool write, OutputBuffer& out) {
  std::string text, reason;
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
    out.write_message(path + ": nothing to change\n");
    return fit.problems == 0;
  }
  if (!write) {
    out.write_message(path + ": " + numbers_text(fit.changed_numbers) + " to change\n");
    out.write_file_lines(unified_diff(path, text, fit.fitted_text),
                         catalog.encoding == host::CatalogEncoding::utf_8);
    return false;
  }
  if (!replace_file(path, fit.fitted_text, &reason)) {
    out.write_message(path + ": error: cannot write: " + reason + "\n");
    return false;
  }
  out.write_message(path + ": " + numbers_text(fit.changed_numbers) + " rewritten\n");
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
