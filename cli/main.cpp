// kvzdt: the command-line face of the module. It loads the real module file
// through the reference host and renders values, shows a value in every
// format, lists the formats, and checks catalog files.
#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/completion_lists.h"
#include "cli/file_replace.h"
#include "cli/fit_command.h"
#include "cli/output.h"
#include "cli/parse_command.h"

namespace {

using namespace kvzdt::cli;

constexpr const char* description =
    "kvzdt renders values in the Afrikaans date formats of the kvzdtmod module,\n"
    "through the module file itself and a reference host that serves its catalog.";

constexpr const char* value_forms =
    "A value is a day count (16135, -0.5; day 0 is 1 January 1960), an ISO date\n"
    "(2004-03-05), for AFRDFDT a count of seconds or an ISO datetime\n"
    "(2004-03-05T10:20:30.25; time zones are not read), or '.' or an empty text\n"
    "for the missing value. Values may begin with '-'; after '--' every argument\n"
    "is a value.";

constexpr const char* exit_statuses =
    "Exit status: 0 done, 1 some input could not be used (a value, a file, a\n"
    "catalog with errors) or the output could not be written, 2 bad usage.";

// Every help text ends with the examples and the exit statuses. An empty `before` adds no blank
// paragraph in front of them.
std::string footer(const std::string& before, const std::string& examples) {
  return (before.empty() ? "" : before + "\n\n") + "Examples:\n" + examples + "\n\n" +
         exit_statuses;
}

// The common options. A command that loads no module (check, fit) still
// takes --catalog and --module, to refuse them with the reason rather than
// ignore them, but its --help does not list them.
void add_host_options(CLI::App& app, HostOptions& host, bool loads_module = true) {
  // The options write straight into `host`. main passes the same object for the tool and for each
  // command, so an option lands in the same field wherever it stands on the line, and the object
  // must live until the parse is over.
  CLI::Option* catalog = app.add_option("--catalog", host.catalog_path,
                                        "The catalog file (default: the shipped Afrikaans catalog)")
                             ->type_name("FILE");
  CLI::Option* module =
      app.add_option("--module", host.module_path,
                     "The module file (default: the one installed beside the tool)")
          ->type_name("FILE");
  if (!loads_module) {
    // CLI11 leaves an option with an empty group out of the help but still parses it, so the
    // command can see that a path was given and refuse it.
    catalog->group("");
    module->group("");
  }
  app.add_option("--highest-language", host.highest_language,
                 "The host's highest language number (default 11; below 11 the module "
                 "loads language 0)")
      ->type_name("N")
      ->check(language_number());
  app.add_flag("--double-width", host.double_width,
               "Set the host's double-width flag: maximum and default widths doubled "
               "(AFRDFDD keeps its widths)");
}

// Every long option name of the tool and its commands, for naming the
// nearest one to a mistyped option.
std::vector<std::string> option_names(const CLI::App& app) {
  std::vector<std::string> names;
  const auto add = [&](const CLI::App& from) {
    for (const CLI::Option* option : from.get_options()) {
      for (const std::string& name : option->get_lnames()) {
        // The common options are registered on the tool and again on each command, so the same
        // name turns up many times and is kept once. CLI11 stores long names without their dashes,
        // which are put back here.
        if (std::find(names.begin(), names.end(), "--" + name) == names.end()) {
          names.push_back("--" + name);
        }
      }
    }
  };
  add(app);
  // An empty filter makes CLI11 return every command. Called without an argument, get_subcommands
  // returns only the commands already parsed, and this runs before the parse.
  for (const CLI::App* command : app.get_subcommands({})) add(*command);
  return names;
}

// The option's value is shown, and completed, as its choices: auto|utf-8|...
void add_output_option(CLI::App& app, std::string& output_encoding) {
  // The choices come from output_encoding_names, so a name added there appears in the help without
  // a change here.
  std::string choices;
  for (const char* name : output_encoding_names)
    choices += (choices.empty() ? "" : "|") + std::string(name);
  app.add_option("--output-encoding", output_encoding,
                 "How text is written: auto (the default: UTF-8 on a terminal whose locale is "
                 "UTF-8, a Windows console's own text, else the module's Windows-1252 bytes)")
      ->type_name(choices)
      ->check(output_encoding_name());
}

}  // namespace

// Describes the options and commands to CLI11, prepares and parses the arguments, puts the values
// back as typed, and then runs at most one action. The order matters: the output encoding is set
// before a command can write its results, and finish_output comes after the command has written.
int main(int argc, char** argv) {
  use_binary_streams();
  ignore_file_size_signal();

  // CLI11 keeps references to these variables and fills them during the parse. They are declared
  // before `app` so that they outlive it.
  HostOptions host;
  RenderOptions render;
  ShowOptions show;
  std::vector<std::string> catalogs;
  FitOptions fit;
  ParseOptions parse;
  std::string output_encoding = "auto";
  bool version = false;

  CLI::App app{description, "kvzdt"};
  app.formatter(std::make_shared<HelpFormatter>());
  app.footer(footer("", "  kvzdt show 2004-03-05T10:20:30.25\n  kvzdt render --help"));
  // No command at all is accepted here, because --version stands alone. A line with neither is
  // caught at the end of main.
  app.require_subcommand(0, 1);
  add_host_options(app, host);
  add_output_option(app, output_encoding);
  app.add_flag("--version", version, "Print the tool's version and the module's");

  // `app` owns the command objects; the pointers are kept to ask after the parse which command was
  // given.
  CLI::App* render_command = app.add_subcommand(
      "render", "Render each value in a format, one field of exactly the width per line");
  render_command
      ->add_option("FORMAT", render.format,
                   "NAMEw.d, e.g. AFRDFDE9. or AFRDFDT25.2; the name alone takes the "
                   "default width")
      ->required();
  render_command->add_option("VALUE", render.values,
                             "Values to render; none: one value per line of standard input");
  render_command->add_flag("--status", render.status, "Add the routine's status to each line");
  render_command->add_flag("--frame", render.frame, "Show each field between bars");
  render_command->add_flag("--any-width", render.any_width,
                           "Allow widths and decimals outside the format's limits");
  render_command->footer(
      footer(std::string(value_forms) +
                 "\nEach value gives one line; a value that cannot be read is named on\n"
                 "standard error and gives the missing value's field, so that the output\n"
                 "stays in step with the input.",
             "  kvzdt render AFRDFDE9. 16135 2004-03-05 -- -0.5\n"
             "  printf '16135\\n16136\\n' | kvzdt render --status AFRDFWKX"));

  CLI::App* show_command =
      app.add_subcommand("show", "Show a value in all nine formats at their default widths");
  show_command->add_option("VALUE", show.value, "The value")->required();
  show_command->add_flag("--widths", show.widths,
                         "Every width from each format's minimum to its maximum");
  show_command->footer(footer(std::string(value_forms) +
                                  "\nA day count is shown in AFRDFDT as its midnight (days x "
                                  "86400 seconds).",
                              "  kvzdt show 2004-03-05T10:20:30.25\n"
                              "  kvzdt show --widths -0.5"));

  CLI::App* list_command =
      app.add_subcommand("list", "List the nine formats as the module registered them");
  list_command->footer(footer("", "  kvzdt list\n  kvzdt list --double-width"));

  CLI::App* check_command =
      app.add_subcommand("check", "Check catalog files against everything the module needs");
  check_command->add_option("CATALOG", catalogs, "Catalog files")->required();
  check_command->footer(
      footer("Reports \"file:line: error|warning: ...\" for each finding and a count per\n"
             "file. It does not load the module: --catalog and --module are refused;\n"
             "--highest-language and --double-width apply. Exit status 1 when a file has\n"
             "errors, 0 when it has only warnings or none.",
             "  kvzdt check catalogs/afrikaans.cat\n"
             "  kvzdt check --double-width my.cat"));

  CLI::App* fit_command = add_fit_command(app, fit);
  CLI::App* parse_command = add_parse_command(app, parse);

  // The common options also belong to each command, so that its --help shows
  // them; they may stand before or after the command's name.
  std::vector<std::string> command_names;
  for (CLI::App* command :
       {render_command, show_command, list_command, check_command, fit_command, parse_command}) {
    // check and fit load no module, so for these two the path options are taken but hidden.
    add_host_options(*command, host, command != check_command && command != fit_command);
    add_output_option(*command, output_encoding);
    command->group("Commands");
    // The names serve twice: PreparedArguments gets them, and the message about a missing command
    // lists them.
    command_names.push_back(command->get_name());
  }

  // This comes after every command and option is registered, so that the lists are complete, and
  // before the parse, which would have to know the argument otherwise.
  if (argc == 2 && argv[1] == completion_lists_argument) {
    print_completion_lists(app);
    finish_output();
    return exit_ok;
  }
  // The names in braces are the common options that take a value; --double-width and --version are
  // flags and do not belong among them.
  const PreparedArguments arguments(
      argc, argv, command_names,
      {"--catalog", "--module", "--highest-language", "--output-encoding"});
  // Mistakes found while preparing the arguments end the run here, before CLI11 sees them, with
  // the same exit status as its own parse errors.
  if (const std::optional<std::string> error = arguments.usage_error(option_names(app))) {
    report(*error + "\nRun with --help for more information.");
    return exit_usage;
  }
  // The parser's messages quote the arguments as the user typed them.
  app.failure_message([&arguments](const CLI::App*, const CLI::Error& error) {
    // app.exit below asks for this text when the parse fails. `arguments` is captured by reference
    // and lives until main returns.
    return "kvzdt: " + arguments.shown(error.what()) + "\nRun with --help for more information.\n";
  });
  try {
    // CLI11 takes a vector of arguments last one first, hence the reversed list.
    app.parse(arguments.reversed());
  } catch (const CLI::ParseError& error) {
    // A request for --help also arrives as a ParseError, with status 0. Any other status from
    // CLI11 is replaced by exit_usage, so that callers see only the documented exit statuses.
    const int status = app.exit(error);
    finish_output();
    return status == 0 ? exit_ok : exit_usage;
  }
  OutputEncoding encoding = OutputEncoding::automatic;
  // The result is not examined: output_encoding_name checked a given value during the parse, and
  // the default is "auto". `encoding` starts as automatic in any case.
  parse_output_encoding(output_encoding, &encoding);
  set_output_encoding(encoding);
  // The parser worked on prepared arguments, so values are turned back into what the user typed
  // before a command reads them. A new command that takes formats, values or file names needs its
  // own restore here.
  arguments.restore(&render.format);
  arguments.restore(&render.values);
  arguments.restore(&show.value);
  arguments.restore(&catalogs);
  arguments.restore(&fit.catalogs);
  arguments.restore(&parse.format);
  arguments.restore(&parse.texts);

  // This value remains only when no command was given, so that case ends with the status for bad
  // usage.
  int status = exit_usage;
  // --version is tested first, so a command on the same line is not run.
  if (version) {
    status = print_version(host);
  } else if (render_command->parsed()) {
    status = run_render(host, render);
  } else if (show_command->parsed()) {
    status = run_show(host, show);
  } else if (list_command->parsed()) {
    status = run_list(host);
  } else if (check_command->parsed()) {
    status = run_check(host, catalogs);
  } else if (fit_command->parsed()) {
    status = run_fit(host, fit);
  } else if (parse_command->parsed()) {
    status = run_parse(host, parse);
  } else {
    std::string names;
    for (const std::string& name : command_names) names += (names.empty() ? "" : ", ") + name;
    report("a command is required: " + names + " (--help for more)");
  }
  // Reached after success and failure alike, so output written before a command failed is finished
  // too.
  finish_output();
  return status;
}
