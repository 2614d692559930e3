// kvzdt parse: each text, or each line of standard input, read as a field of
// the format and printed as the value kvzdt render takes for it.
#include "cli/parse_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/commands.h"
#include "cli/format_request.h"
#include "cli/output.h"
#include "cli/request_checks.h"
#include "host/utf8_text.h"
#include "host/windows_1252.h"

namespace kvzdt::cli {
namespace {

constexpr const char* parse_footer =
    "Reads each TEXT, or each line of standard input, as a field the module\n"
    "renders in FORMAT, with the words the module loaded from the catalog\n"
    "(case is not looked at; blanks at either end are skipped). With a width,\n"
    "only the layout of that width is read; without one, any layout of the\n"
    "format. Prints the value kvzdt render takes: a day count (AFRDFDT: seconds,\n"
    "with the text's decimals), or with --iso an ISO date (and time). A layout\n"
    "without the day (AFRDFMY) gives the first of the month; one without the\n"
    "month or the year is refused. Two-digit years fall in 1969 to 2068, or with\n"
    "--century-from YEAR in YEAR to YEAR + 99. A text that cannot be read gives\n"
    "the line \".\" and is named on standard error with what was expected where.\n"
    "\n"
    "Examples:\n"
    "  kvzdt parse AFRDFWKX 'Vrydag 5 Maart 2004'\n"
    "  kvzdt render AFRDFDE7. 16135 | kvzdt parse --iso --century-from 1950 AFRDFDE7.\n"
    "\n"
    "Exit status: 0 every text read, 1 some text could not be read or the output\n"
    "could not be written, 2 bad usage.";

class TextParser {
 public:
  TextParser(const TextReader& reader, value_form form, bool status)
      : reader_(reader), form_(form), status_(status), out_(stdout) {}

  // Reads one text: an argument (line 0) or a line of standard input.
  void parse(std::string_view text, long line) {
    read_value value;
    char printed[64];
    if (reader_.read(text, &value, &error_) || read_as_windows_1252(text, &value)) {
      out_.write(std::string_view(printed, value_text(value, form_, printed)));
      if (status_) out_.write("\tok");
    } else {
      out_.flush();
      report((line > 0 ? "line " + std::to_string(line) + " of standard input" : "argument") + " " +
             quoted_value(text) + ": " + error_);
      exit_status_ = exit_failure;
      out_.put('.');
      if (status_) {
        out_.put('\t');
        out_.write(error_);
      }
    }
    out_.put('\n');
  }

  void flush() { out_.flush(); }
  int exit_status() const { return exit_status_; }

 private:
  // A text in UTF-8 (a terminal's) whose bytes as they are do not read, read
  // again as the catalog's Windows-1252 text; the first reason stays when that
  // fails too. Only such a text costs an allocation.
  bool read_as_windows_1252(std::string_view text, read_value* value) {
    bool other_bytes = false;
    for (char c : text) other_bytes |= static_cast<unsigned char>(c) >= 0x80;
    if (!other_bytes) return false;
    converted_.clear();
    for (size_t at = 0; at < text.size();) {
      const host::Utf8Character character = host::read_utf8(text, at);
      const int byte =
          character.code_point < 0 ? -1 : host::windows_1252_from_unicode(character.code_point);
      if (byte < 0) return false;
      converted_ += static_cast<char>(byte);
      at += character.size;
    }
    std::string unused;
    return reader_.read(converted_, value, &unused);
  }

  const TextReader& reader_;
  std::string converted_;
  value_form form_;
  bool status_;
  OutputBuffer out_;
  std::string error_;
  int exit_status_ = exit_ok;
};

}  // namespace

CLI::App* add_parse_command(CLI::App& app, ParseOptions& options) {
  CLI::App* command = app.add_subcommand(
      "parse", "Read fields of a format back to their values, one value per line");
  command
      ->add_option("FORMAT", options.format,
                   "NAMEw.d, e.g. AFRDFDE9. or AFRDFDT25.2; the name alone reads every "
                   "layout of the format")
      ->required();
  command->add_option("TEXT", options.texts,
                      "Texts to read; none: one text per line of standard input");
  command->add_flag("--iso", options.iso,
                    "Print ISO 8601 dates (AFRDFDT: date and time) instead of counts");
  command
      ->add_option("--century-from", options.century_from,
                   "Two-digit years fall in YEAR to YEAR + 99 (default: 1969 to 2068)")
      ->type_name("YEAR")
      ->check(CLI::Range(1, 9999));
  command->add_flag("--status", options.status,
                    "Add a tab and \"ok\" or why the text cannot be read to each line");
  command->footer(parse_footer);
  return command;
}

int run_parse(const HostOptions& host, const ParseOptions& options) {
  FormatRequest request;
  if (!read_format_request(options.format, &request)) return exit_usage;
  std::unique_ptr<ModuleSession> session = open_session(host);
  if (!session) return exit_failure;
  // Without a language there are no words to read back: open_session said so.
  if (session->loaded_language() < 0) return exit_failure;
  const FormatInfo* format = find_requested_format(*session, options.format, request);
  if (!format) return exit_usage;
  if (format->routine_index < 0) {
    report(format->name + ": the module handed out no routine of its table for it (request 2)");
    return exit_failure;
  }

  TextReader reader(area_words(session->area(), host.double_width), session->lower_case_table(),
                    options.century_from);
  if (request.width) {
    int width = 0, decimals = 0;
    std::string error;
    if (!resolve_width(*format, request, false, nullptr, &width, &decimals, &error)) {
      report("format " + quoted_value(options.format) + ": " + error);
      return exit_usage;
    }
    reader.add_layouts(format->routine_index, width, decimals);
  } else {
    // Every layout the format has between its limits.
    const int low = format->has_decimals() ? format->min_decimals : 0;
    const int high = format->has_decimals() ? format->max_decimals : 0;
    for (int width = format->min_width; width <= format->max_width; ++width) {
      if (request.decimals) {
        reader.add_layouts(format->routine_index, width, *request.decimals);
        continue;
      }
      for (int decimals = low; decimals <= high; ++decimals) {
        reader.add_layouts(format->routine_index, width, decimals);
      }
    }
  }
  const std::string unreadable = reader.unreadable();
  if (!unreadable.empty()) {
    report("format " + quoted_value(options.format) + ": " + unreadable +
           ": its texts cannot be read back to a date");
    return exit_usage;
  }

  const value_form form = options.iso               ? value_form::iso
                          : format->takes_seconds() ? value_form::seconds
                                                    : value_form::days;
  TextParser parser(reader, form, options.status);
  if (!options.texts.empty()) {
    for (const std::string& text : options.texts) parser.parse(text, 0);
  } else {
    LineReader lines(stdin);
    std::string_view line;
    while (lines.next(&line)) parser.parse(line, lines.line_number());
    if (lines.failed()) {
      parser.flush();
      report("cannot read standard input");
      return exit_failure;
    }
  }
  parser.flush();
  return parser.exit_status();
}

}  // namespace kvzdt::cli
