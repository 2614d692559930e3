// The tool's commands. Each returns the process exit status: 0 done, 1 some
// input could not be used (a value, a file, a catalog with errors), 2 bad usage.
#pragma once

#include <string>
#include <vector>

#include "cli/module_session.h"

namespace kvzdt::cli {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;

struct RenderOptions {
  std::string format;
  std::vector<std::string> values;  // empty: one value per line of standard input
  bool status = false;
  bool frame = false;
  bool any_width = false;
};

struct ShowOptions {
  std::string value;
  bool widths = false;
};

int run_render(const HostOptions& host, const RenderOptions& options);
int run_show(const HostOptions& host, const ShowOptions& options);
int run_list(const HostOptions& host);
int run_check(const HostOptions& host, const std::vector<std::string>& catalogs);
int print_version(const HostOptions& host);

// check and fit read the catalogs given as their arguments and load no
// module, so --catalog and --module would have no effect: refused rather than
// ignored. True, after the message ("--catalog does not apply to fit: it
// fits the catalogs..."), when one of them was given.
bool refuse_loading_options(const HostOptions& host, const char* command, const char* verb);

// "kvzdt: " and the text (a message: UTF-8), on standard error.
void report(const std::string& text);

// Opens the module session, reporting a failure; null on failure. When the
// module loaded no language from the catalog it says so on standard error
// and still gives the session, so that what the module renders is shown.
std::unique_ptr<ModuleSession> open_session(const HostOptions& host);
// `status`, but exit_failure for a done command when the session's module
// loaded no language.
int language_status(const ModuleSession& session, int status);

// A status as the tool prints it: "0x8001d815 out-of-range".
std::string status_text(int32_t status);

}  // namespace kvzdt::cli
