/*
 * Turns the raw arguments into a list CLI11 can parse, and makes the texts for mistyped names,
 * help entries and rejected option values. The PreparedArguments constructor does the rewriting:
 * it swaps dashed values for placeholders and keeps the originals in a side list that the
 * placeholders index. usage_error then reads the prepared list and reversed hands it to the
 * parser. After parsing, stored values need restore and parser messages need shown, or the
 * placeholder bytes would reach the user. The help and suggestion code rests on two small
 * algorithms, word wrapping and edit distance.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "cli/output.h"

namespace kvzdt::cli {
namespace {

constexpr size_t help_columns = 80;
// Descriptions start at this column, which leaves them 80 - 26 = 54 characters a line.
constexpr size_t name_column = 26;
// A placeholder is "\x01N\x02" for dashed value N: bytes no one types, which
// the parser takes for a plain value.
constexpr char placeholder_begin = '\x01';
constexpr char placeholder_end = '\x02';

// "-5" and "-inf" pass, and so does "-x", since nothing here checks for a number. A lone "-",
// anything that begins with "--", and -h are left for the parser.
bool is_dashed_value(const std::string& argument) {
  return argument.size() >= 2 && argument[0] == '-' && argument[1] != '-' && argument != "-h";
}

// The words of `text` in lines of at most `width` characters.
std::vector<std::string> wrapped(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(" \n", start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the space before the word: at width 54, a line of 50 and a word of 4 make 55, so
    // the word starts a new line. A word longer than the width stands uncut on a line of its own.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    // A newline ends the line even when it is empty, so two in a row give a blank line.
    if (end < text.size() && text[end] == '\n') {
      lines.push_back(line);
      line.clear();
    }
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// "  name" and its description wrapped beside it, or below a long name.
std::string help_entry(const std::string& name, const std::string& description) {
  std::string out = "  " + name;
  const std::vector<std::string> lines = wrapped(description, help_columns - name_column);
  // A name of 24 characters fills "  name" to 26, so its description starts on the next line; one
  // of 23 still gets a single space of padding in the loop.
  if (out.size() >= name_column && !lines.empty()) out += "\n" + std::string(name_column, ' ');
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\n" + std::string(name_column, ' ');
    if (i == 0 && out.size() < name_column) out += std::string(name_column - out.size(), ' ');
    out += lines[i];
  }
  return out + "\n";
}

// Levenshtein distance in one row of memory: after round i, row[j] is the distance from the first
// i characters of a to the first j of b. diagonal holds the previous round's row[j - 1], which the
// current round has already overwritten. "shwo" to "show" is 2, as a swap costs two substitutions.
size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The nearest of `names` to `word`: one it begins, else the one fewest edits
// away, if that is near enough to be a slip.
std::string nearest_name(const std::string& word, const std::vector<std::string>& names) {
  std::string nearest;
  // A candidate must cost fewer edits than the word has characters, so a name that shares nothing
  // with it is not offered, and an empty word gets no suggestion. On a tie the earlier name stays,
  // because the comparison is strict.
  size_t best = word.size();
  for (const std::string& name : names) {
    const size_t distance = name.rfind(word, 0) == 0 ? 0 : edit_distance(word, name);
    if (distance < best) {
      best = distance;
      nearest = name;
    }
  }
  // The limit is half the word's length but at least 2: "shwo" may be 2 edits away, an
  // eight-character word 4.
  return !nearest.empty() && best <= std::max<size_t>(2, word.size() / 2) ? nearest : "";
}

// "--name=value" gives "--name"; without '=' find returns npos and substr keeps the whole
// argument.
std::string option_name(const std::string& argument) {
  return argument.substr(0, argument.find('='));
}

}  // namespace

PreparedArguments::PreparedArguments(int argc, char** argv,
                                     const std::vector<std::string>& commands,
                                     const std::vector<std::string>& value_options)
    : commands_(commands) {
  // in_command turns true at the first plain word, and takes_next says that the argument just read
  // claims the following one. For `render -.5 -- --x` the list becomes render, placeholder 0,
  // placeholder 1, with "-.5" and "--x" kept as dashed values.
  bool in_command = false, after_marker = false, takes_next = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    const bool is_option_value = takes_next;
    // Only an exact match claims the next argument; "--name=value" carries its value already. The
    // old flag is copied first because this line overwrites it.
    takes_next =
        std::find(value_options.begin(), value_options.end(), argument) != value_options.end();
    // A "--" right after an option that takes a value is that option's value, and a second "--" is
    // an ordinary dashed value.
    if (in_command && !after_marker && !is_option_value && argument == "--") {
      // Past "--" every argument is a value; the parser never sees the
      // marker, which would end a list of values it has begun.
      after_marker = true;
      continue;
    }
    if (!in_command && !is_option_value && !argument.empty() && argument[0] != '-') {
      in_command = true;
      if (std::find(commands.begin(), commands.end(), argument) == commands.end()) {
        // The argument is appended further down, so the present size is the index it will get.
        unknown_command_ = arguments_.size();
      }
    } else if (in_command && (after_marker ? !argument.empty() && argument[0] == '-'
                                           : !is_option_value && is_dashed_value(argument))) {
      dashed_values_.push_back(argument);
      // The number is the value's index in dashed_values_, which shown() uses to look it up.
      argument = placeholder_begin + std::to_string(dashed_values_.size() - 1) + placeholder_end;
    }
    // Past the marker even an option's name is a value, so it must not claim the argument after
    // it.
    if (after_marker) takes_next = false;
    arguments_.push_back(std::move(argument));
    option_value_.push_back(is_option_value);
  }
}

std::optional<std::string> PreparedArguments::usage_error(
    const std::vector<std::string>& options) const {
  for (size_t i = 0; i < arguments_.size(); ++i) {
    // The list is walked from the left, so the first mistake typed is the one reported. With a
    // known command the index stays npos, which i never reaches.
    if (i == unknown_command_) return unknown_command_text(arguments_[i], commands_);
    const std::string& argument = arguments_[i];
    // Placeholders begin with another byte than '-', so a dashed value such as "--x" after the
    // marker is not reported as an unknown option.
    if (option_value_[i] || argument.size() <= 2 || argument.compare(0, 2, "--") != 0) continue;
    const std::string name = option_name(argument);
    if (std::find(options.begin(), options.end(), name) == options.end()) {
      return unknown_option_text(name, options);
    }
  }
  return std::nullopt;
}

std::vector<std::string> PreparedArguments::reversed() const {
  return std::vector<std::string>(arguments_.rbegin(), arguments_.rend());
}

void PreparedArguments::restore(std::string* value) const {
  *value = shown(*value);
}

void PreparedArguments::restore(std::vector<std::string>* values) const {
  for (std::string& value : *values) restore(&value);
}

std::string PreparedArguments::shown(const std::string& text) const {
  std::string out;
  // Everything before this position is already in out. With "-inf" as value 0, a text "bad ",
  // placeholder 0, "!" becomes "bad -inf!".
  size_t copied = 0;
  for (size_t begin = text.find(placeholder_begin); begin != std::string::npos;
       begin = text.find(placeholder_begin, begin + 1)) {
    const size_t end = text.find(placeholder_end, begin);
    if (end == std::string::npos) break;
    size_t index = 0;
    const auto result = std::from_chars(text.data() + begin + 1, text.data() + end, index);
    // A marker pair whose content does not parse up to the end marker, or whose number has no
    // saved value, stays in the text; the search goes on after its first byte.
    if (result.ptr != text.data() + end || index >= dashed_values_.size()) continue;
    out.append(text, copied, begin - copied);
    out += dashed_values_[index];
    copied = end + 1;
  }
  return out.append(text, copied, std::string::npos);
}

std::string unknown_command_text(const std::string& word,
                                 const std::vector<std::string>& commands) {
  std::string names;
  for (const std::string& command : commands) names += (names.empty() ? "" : ", ") + command;
  std::string text = "unknown command \"" + word + "\" (the commands: " + names + ")";
  const std::string nearest = nearest_name(word, commands);
  if (!nearest.empty()) text += "; did you mean \"" + nearest + "\"?";
  return text;
}

std::string unknown_option_text(const std::string& option,
                                const std::vector<std::string>& options) {
  const std::string nearest = nearest_name(option, options);
  return "unknown option \"" + option + "\"" +
         (nearest.empty() ? std::string(" (--help lists the options)")
                          : "; did you mean \"" + nearest + "\"?");
}

HelpFormatter::HelpFormatter() {
  column_width(name_column);
  label("SUBCOMMAND", "COMMAND");
  label("Subcommands", "Commands");
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
  // Only the top-level app has no parent; a command keeps CLI11's own usage line.
  if (app->get_parent() != nullptr) return CLI::Formatter::make_usage(app, name);
  return "Usage: " + name + " [OPTIONS] COMMAND [ARGUMENTS...]\n       " + name + " --version\n";
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool is_positional) const {
  return help_entry(make_option_name(option, is_positional) + make_option_opts(option),
                    make_option_desc(option));
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
  return help_entry(command->get_display_name(), command->get_description());
}

CLI::Validator language_number() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        long number = 0;
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, number);
        // from_chars takes neither leading spaces nor '+', and stops at the first character that
        // is no digit, so "11x" fails on ptr. A number too long for long is still read to its end
        // and falls through to the range message.
        if (result.ec == std::errc::invalid_argument || result.ptr != end) {
          return "\"" + text + "\" is not a whole number: give a language number, e.g. 11";
        }
        using limits = std::numeric_limits<int16_t>;
        if (result.ec == std::errc::result_out_of_range || number < limits::min() ||
            number > limits::max()) {
          return text + " is outside the host's language numbers, " +
                 std::to_string(limits::min()) + " to " + std::to_string(limits::max());
        }
        // CLI11 takes an empty string as acceptance and any other as the error to show.
        return std::string();
      },
      "");
}

CLI::Validator output_encoding_name() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        OutputEncoding encoding;
        if (parse_output_encoding(text, &encoding)) return std::string();
        std::string names;
        const size_t count = std::size(output_encoding_names);
        // The separator goes before each name by its position, so three names read "a, b or c".
        for (size_t i = 0; i < count; ++i) {
          names += std::string(i == 0          ? ""
                               : i + 1 < count ? ", "
                                               : " or ") +
                   output_encoding_names[i];
        }
        return "\"" + text + "\" is not an output encoding: give " + names;
      },
      "");
}

}  // namespace kvzdt::cli
