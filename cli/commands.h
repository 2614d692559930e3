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

// "kvzdt: " and the text (a message: UTF-8), on standard error.
void report(const std::string& text);

// Opens the module session, reporting a failure; null on failure.
std::unique_ptr<ModuleSession> open_session(const HostOptions& host);

// A status as the tool prints it: "0x8001d815 out-of-range".
std::string status_text(int32_t status);

}  // namespace kvzdt::cli
