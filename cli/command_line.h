// The command line before and around the parser: values that begin with '-'
// (-.5, -inf) kept as values, a mistyped command named with the nearest one,
// and help text that fits 80 columns.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kvzdt::cli {

// The arguments as the parser is to see them. Past the command's name, an
// argument that begins with a single '-' is a value (the tool's only short
// option is -h), and so is every argument after "--". Each stands in the
// parser's list as a placeholder that cannot be taken for an option;
// restore() gives the value back, and shown() puts the arguments back into
// a text the parser made, so that a message quotes what the user typed.
class PreparedArguments {
 public:
  // `value_options` are the options that take the next argument as theirs.
  PreparedArguments(int argc, char** argv, const std::vector<std::string>& commands,
                    const std::vector<std::string>& value_options);

  // What is wrong before the parser sees the arguments: the first option
  // that is none of `options` ("--stat"), or word where a command belongs
  // that names no command, each with the nearest name; none when neither.
  std::optional<std::string> usage_error(const std::vector<std::string>& options) const;
  // For CLI::App::parse: the arguments in reverse order.
  std::vector<std::string> reversed() const;
  void restore(std::string* value) const;
  void restore(std::vector<std::string>* values) const;
  // `text` with every placeholder in it replaced by its argument.
  std::string shown(const std::string& text) const;

 private:
  std::vector<std::string> arguments_;
  std::vector<bool> option_value_;  // arguments_[i] is the value of the option before it
  std::vector<std::string> dashed_values_;
  std::vector<std::string> commands_;
  size_t unknown_command_ = std::string::npos;  // index in arguments_
};

// `unknown command "ren"` with the commands and the nearest one.
std::string unknown_command_text(const std::string& word, const std::vector<std::string>& commands);

// `unknown option "--stat"` with the nearest of `options`, if one is near.
std::string unknown_option_text(const std::string& option, const std::vector<std::string>& options);

// CLI11's layout with descriptions wrapped to 80 columns, "COMMAND" for
// "SUBCOMMAND", and a usage line that shows that a command is required.
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter();
  std::string make_usage(const CLI::App* app, std::string name) const override;
  std::string make_option(const CLI::Option* option, bool is_positional) const override;
  std::string make_subcommand(const CLI::App* command) const override;
};

// Checks --highest-language's text: a whole number from -32768 to 32767,
// said in words when it is not.
CLI::Validator language_number();

// Checks --output-encoding's text: auto, utf-8 or windows-1252.
CLI::Validator output_encoding_name();

}  // namespace kvzdt::cli
