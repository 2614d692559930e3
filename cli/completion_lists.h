// The tool's own lists for a shell completion: its commands, the options and
// positional arguments of each, and the format names, printed from the
// CLI::App that parses the command line, so that a completion made from them
// (packaging/make_completion.sh) knows every command and option the parser
// knows.
#pragma once

#include <CLI/CLI.hpp>
#include <string_view>

namespace kvzdt::cli {

// The argument that prints the lists instead of running a command. It is not
// an option of the parser, so help and the lists do not show it.
inline constexpr std::string_view completion_lists_argument = "--completion-lists";

// Writes one line per item, fields separated by tabs:
//   command     NAME
//   option      COMMAND  NAME  VALUE   (COMMAND empty for the tool's own
//                                       options; VALUE empty for a flag, else
//                                       the option's type name, e.g. FILE)
//   positional  COMMAND  NAME  REPEATS (REPEATS 1 when it takes many values)
//   format      NAME
void print_completion_lists(const CLI::App& app);

}  // namespace kvzdt::cli
