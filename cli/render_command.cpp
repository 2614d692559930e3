// kvzdt render FORMAT [VALUE...]: each value in one format, one field per line.
#include <cstdio>

#include "cli/commands.h"
#include "cli/field_renderer.h"
#include "cli/format_request.h"
#include "cli/output.h"
#include "cli/request_checks.h"
#include "cli/value_text.h"

namespace kvzdt::cli {
namespace {

// The status column of a value that could not be read.
constexpr const char* unread_status = "unread";

class ValueRenderer {
 public:
  ValueRenderer(const ModuleSession& session, const FormatInfo& format, int width, int decimals,
                const RenderOptions& options)
      : renderer_(format.routine, width, decimals),
        takes_seconds_(format.takes_seconds()),
        missing_(session.missing_value()),
        options_(options),
        out_(stdout) {}

  // Renders one value text: an argument (line 0) or a line of standard input.
  // Nothing is allocated unless the value is refused.
  void render(std::string_view text, long line) {
    ValueText value;
    ValueError error;
    const bool read = read_value_text(text, &value, &error);
    if (!read) {
      out_.flush();
      report(where(line) + " " + quoted_value(text) + ": " + error.text);
      exit_status_ = exit_failure;
      // The missing value's field in its place keeps one line per value.
      value = ValueText{};
    }
    const int32_t status =
        renderer_.render(takes_seconds_ ? value.as_seconds(missing_) : value.as_days(missing_));
    if (renderer_.fault()) {
      out_.flush();
      report(where(line) + " " + quoted_value(text) + ": " + renderer_.fault());
      exit_status_ = exit_failure;
    }
    if (options_.frame) out_.put('|');
    out_.write(renderer_.field());
    if (options_.frame) out_.put('|');
    if (options_.status) {
      // The routine's status is for the missing value put in its place.
      out_.put('\t');
      out_.write(read ? status_text(status) : unread_status);
    }
    out_.put('\n');
  }

  void flush() { out_.flush(); }
  int exit_status() const { return exit_status_; }

 private:
  // LineReader counts from 1, which leaves 0 free to mark a command-line argument.
  static std::string where(long line) {
    return line > 0 ? "line " + std::to_string(line) + " of standard input" : "argument";
  }

  FieldRenderer renderer_;
  bool takes_seconds_;
  double missing_;
  const RenderOptions& options_;
  OutputBuffer out_;
  int exit_status_ = exit_ok;
};

}  // namespace

int run_render(const HostOptions& host, const RenderOptions& options) {
  FormatRequest request;
  if (!read_format_request(options.format, &request)) return exit_usage;
  std::unique_ptr<ModuleSession> session = open_session(host);
  if (!session) return exit_failure;
  const FormatInfo* format = find_requested_format(*session, options.format, request);
  if (!format) return exit_usage;
  int width = 0, decimals = 0;
  std::string error;
  if (!resolve_width(*format, request, options.any_width, " (--any-width renders it anyway)",
                     &width, &decimals, &error)) {
    report("format " + quoted_value(options.format) + ": " + error);
    // Without a language every limit is 0: the catalog is at fault, not the request.
    return session->loaded_language() < 0 ? exit_failure : exit_usage;
  }

  if (!format->routine) {
    report(format->name + ": the module handed out no routine for it (request 2)");
    return exit_failure;
  }

  ValueRenderer renderer(*session, *format, width, decimals, options);
  if (!options.values.empty()) {
    for (const std::string& value : options.values) renderer.render(value, 0);
  } else {
    LineReader lines(stdin);
    std::string_view line;
    while (lines.next(&line)) {
      renderer.render(line, lines.line_number());
    }
    if (lines.failed()) {
      renderer.flush();
      report("cannot read standard input");
      return exit_failure;
    }
  }
  renderer.flush();
  return language_status(*session, renderer.exit_status());
}

}  // namespace kvzdt::cli
