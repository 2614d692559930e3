// kvzdt parse FORMAT [TEXT...]: fields of a format read back to their values.
#pragma once

#include <string>
#include <vector>

#include "cli/module_session.h"
#include "cli/text_reader.h"

namespace CLI {
class App;
}

namespace kvzdt::cli {

struct ParseOptions {
  std::string format;
  std::vector<std::string> texts;  // empty: one text per line of standard input
  bool iso = false;
  int century_from = posix_window_start;
  bool status = false;
};

// Adds the command to the tool's parser.
CLI::App* add_parse_command(CLI::App& app, ParseOptions& options);

// Exit status: 0 every text read, 1 some text could not be read, 2 bad usage
// (an unknown format, a width outside its limits, a format whose layouts
// give no day).
int run_parse(const HostOptions& host, const ParseOptions& options);

}  // namespace kvzdt::cli
