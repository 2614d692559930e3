#include "cli/completion_lists.h"

#include <string>

#include "cli/format_names.h"
#include "cli/output.h"

namespace kvzdt::cli {

namespace {

void write_arguments(OutputBuffer& out, const CLI::App& app, const std::string& command) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_positional()) {
      const bool repeats = option->get_expected_max() > 1;
      out.write("positional\t" + command + "\t" + option->get_name() + "\t" +
                (repeats ? "1" : "0") + "\n");
      continue;
    }
    // An option without a group is one the command takes only to refuse
    // (check's and fit's --catalog and --module): help does not list it,
    // and a completion does not offer it.
    if (option->get_group().empty()) continue;
    const std::string value = option->get_type_size_max() == 0 ? "" : option->get_type_name();
    for (const std::string& name : option->get_lnames()) {
      out.write("option\t" + command + "\t--" + name + "\t" + value + "\n");
    }
    for (const std::string& name : option->get_snames()) {
      out.write("option\t" + command + "\t-" + name + "\t" + value + "\n");
    }
  }
}

}  // namespace

void print_completion_lists(const CLI::App& app) {
  OutputBuffer out(stdout);
  write_arguments(out, app, "");
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    out.write("command\t" + command->get_name() + "\n");
    write_arguments(out, *command, command->get_name());
  }
  for (int format = 0; format < format_count; ++format) {
    out.write("format\t" + format_name(format) + "\n");
  }
}

}  // namespace kvzdt::cli
