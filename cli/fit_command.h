// kvzdt fit CATALOG...: the width records computed from the words.
#pragma once

#include <string>
#include <vector>

#include "cli/module_session.h"

namespace CLI {
class App;
}

namespace kvzdt::cli {

struct FitOptions {
  std::vector<std::string> catalogs;
  bool write = false;  // rewrite the changed records in place
};

// Adds the command to the tool's parser.
CLI::App* add_fit_command(CLI::App& app, FitOptions& options);

// Exit status: without --write 0 when nothing changes, 1 when something would
// change or cannot be fitted; with --write 0 when every file is fitted, 1 when
// a file could not be read, fitted or written.
int run_fit(const HostOptions& host, const FitOptions& options);

}  // namespace kvzdt::cli
