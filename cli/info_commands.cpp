// kvzdt list, kvzdt --version, and what the commands share.
#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "cli/output.h"
#include "contract/language_area.h"

#ifndef KVZDT_TOOL_VERSION
// This has to be a string literal, since print_version joins it to its neighbours at compile time.
#define KVZDT_TOOL_VERSION "unknown"
#endif

namespace kvzdt::cli {
namespace {

// A column right-aligned in `width`, and always apart from the one before.
std::string right(const std::string& text, size_t width) {
  // A text that fills the column is not cut but gets one blank and widens the row: "32767" in 5
  // columns takes 6.
  return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

// A text that fills the column gets no blank after it, so the width must exceed the longest text
// where another left-aligned column follows.
std::string left(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

void report(const std::string& text) {
  write_error_message("kvzdt: " + text + "\n");
}

// True means refused, with the message already written. When both options are given, the message
// names --catalog alone.
bool refuse_loading_options(const HostOptions& host, const char* command, const char* verb) {
  if (host.catalog_path.empty() && host.module_path.empty()) return false;
  report(std::string(host.catalog_path.empty() ? "--module" : "--catalog") + " does not apply to " +
         command + ": it " + verb + " the catalogs given as its arguments and loads no module");
  return true;
}

// Null means that the error has already been reported, so run_list returns exit_failure without a
// message of its own. Catalog warnings and a module without a language are reported too but still
// give a session; language_status later turns the missing language into a failure.
std::unique_ptr<ModuleSession> open_session(const HostOptions& host) {
  std::string error;
  std::unique_ptr<ModuleSession> session = ModuleSession::open(host, &error);
  if (!session) {
    report(error);
    return session;
  }
  for (const host::CatalogError& warning : session->catalog_warnings()) {
    report("catalog " + warning.file + ":" + std::to_string(warning.line) +
           ": warning: " + warning.what);
  }
  // The module says nothing when the catalog gives it no language: its
  // fields are then blank or partial, so the tool says it, once, before them.
  if (session->loaded_language() < 0) {
    const std::string& catalog = session->catalog_path();
    report(catalog +
           (host.highest_language >= preferred_language
                ? ": the module loaded neither language 11 nor language 0"
                : ": the module loaded no language (language 0, as --highest-language is below "
                  "11)") +
           ": the catalog lacks a message of each or holds one it cannot read, so what it "
           "renders is blank or partial; kvzdt check " +
           catalog + " names what is wrong");
  }
  return session;
}

// Turns success into exit_failure when no language was loaded, so that blank or partial output
// does not end as a success. A status that is already a failure passes unchanged.
int language_status(const ModuleSession& session, int status) {
  return session.loaded_language() < 0 && status == exit_ok ? exit_failure : status;
}

std::string status_text(int32_t status) {
  char text[16];
  // The cast matches %x, which takes an unsigned value: -1 prints as 0xffffffff. That is ten
  // characters and the null, within the 16 bytes.
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(status));
  switch (status) {
    case status_ok:
      return std::string(text) + " ok";
    case status_conversion_failed:
      return std::string(text) + " conversion-failed";
    case status_out_of_range:
      return std::string(text) + " out-of-range";
    default:
      return text;
  }
}

int run_list(const HostOptions& host) {
  std::unique_ptr<ModuleSession> session = open_session(host);
  if (!session) return exit_failure;
  OutputBuffer out(stdout);
  // The column widths are repeated in the rows below and must be changed in both places.
  out.write(left("Format", 10) + left("Routine", 28) + right("Min", 4) + right("Max", 5) +
            right("Default", 9) + "  Decimals\n");
  for (const FormatInfo& f : session->formats()) {
    // A negative index means that the routine was not found in the table, and it is kept away from
    // routine_description.
    const std::string routine = f.routine_index < 0 ? std::string("?  not in the routine table")
                                                    : std::to_string(f.routine_index) + "  " +
                                                          routine_description(f.routine_index);
    std::string line =
        left(f.name, 10) + left(routine, 28) + right(std::to_string(f.min_width), 4) +
        right(std::to_string(f.max_width), 5) + right(std::to_string(f.default_width), 9);
    if (f.has_decimals()) {
      line += "  " + std::to_string(f.min_decimals) + " to " + std::to_string(f.max_decimals) +
              ", default " + std::to_string(f.default_decimals);
    }
    out.write(line + "\n");
  }
  return language_status(*session, exit_ok);
}

int print_version(const HostOptions& host) {
  OutputBuffer out(stdout);
  out.write("kvzdt " KVZDT_TOOL_VERSION "\n");
  const std::string path =
      host.module_path.empty() ? host::default_module_path() : host.module_path;
  std::string error;
  std::unique_ptr<host::LoadedModule> module = host::LoadedModule::open(path, &error);
  if (!module) {
    // Sends the tool's own version line out ahead of the error message, so that the version is
    // shown even when the module cannot be opened.
    out.flush();
    report(error);
    return exit_failure;
  }
  host::ReferenceHost reference_host;
  const image_information* image = module->bind(reference_host);
  if (!image) {
    out.flush();
    report(path + ": mcn_main returned no image information");
    return exit_failure;
  }
  // The fields have a fixed size and may be filled to the last byte with no null after it, so the
  // length is bounded by the size.
  const auto text = [](const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
  };
  const module_descriptor* descriptor = module->descriptor();
  // A missing descriptor costs only the name, shown as "?", whereas missing image information has
  // already ended the command.
  out.write("module " + (descriptor ? text(descriptor->name, sizeof descriptor->name) : "?") + " " +
            text(image->version, sizeof image->version) + ", release " +
            text(image->release, sizeof image->release) + ", built " +
            text(image->build_date, sizeof image->build_date) + "\n");
  return exit_ok;
}

}  // namespace kvzdt::cli
