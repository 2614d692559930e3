// kvzdt show VALUE: one value in all nine formats, as a table.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "cli/commands.h"
#include "cli/field_renderer.h"
#include "cli/format_request.h"
#include "cli/output.h"
#include "cli/value_text.h"
#include "host/calendar.h"

namespace kvzdt::cli {
namespace {

// The shortest text that reads back as the same double.
std::string number_text(double value) {
  // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
  // the buffer cannot run out. to_chars writes no terminating null, so result.ptr marks the end.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// One table line: the request as text, the field as rendered, and the routine's status, which
// run_show prints only when it is not 0.
struct Row {
  std::string request;
  std::string field;
  int32_t status;
};

// The rows of one format: its default width, or every width between its
// limits (for AFRDFDT once with the default decimals and once with the most).
std::vector<Row> rows_of(const FormatInfo& format, const ValueText& value, double missing,
                         bool every_width, int* exit_status) {
  std::vector<std::pair<int, int>> requests;  // width, decimals
  if (!every_width) {
    requests.emplace_back(format.default_width, format.default_decimals);
  } else {
    // Each entry gives a full run of widths, so the rows with the default decimals all come before
    // those with the most.
    std::vector<int> decimals = {format.default_decimals};
    if (format.has_decimals() && format.max_decimals > format.default_decimals) {
      decimals.push_back(format.max_decimals);
    }
    for (int d : decimals) {
      // A format whose registered maximum exceeds largest_width is cut off there.
      for (int w = format.min_width; w <= format.max_width && w <= largest_width; ++w) {
        requests.emplace_back(w, d);
      }
    }
  }
  const double input =
      format.takes_seconds() ? value.moment_seconds(missing) : value.as_days(missing);
  std::vector<Row> rows;
  for (const auto& [width, decimals] : requests) {
    FieldRenderer renderer(format.routine, width, decimals);
    const int32_t status = renderer.render(input);
    // A fault does not end the table: the row is still kept and the next request rendered. The
    // exit status is only ever raised to failure here, so a later good row cannot hide it.
    if (renderer.fault()) {
      report(format_request_text(format.name, width, decimals, format.has_decimals()) + ": " +
             renderer.fault());
      *exit_status = exit_failure;
    }
    rows.push_back({format_request_text(format.name, width, decimals, format.has_decimals()),
                    std::string(renderer.field()), status});
  }
  return rows;
}

// Both counts are shown whatever form the value was typed in; the missing value has neither.
std::string value_heading(const std::string& text, const ValueText& value, double missing) {
  if (value.form == ValueText::Form::missing) return "Value " + text + ": the missing value";
  return "Value " + text + ": day count " + number_text(value.as_days(missing)) + ", seconds " +
         number_text(value.moment_seconds(missing));
}

// A number beyond the day range that would be a moment of it as a count of
// seconds was most likely meant as one: the hint says that show reads day
// counts and gives the moment as show takes it. Empty for any other value.
std::string seconds_hint(const std::string& text, const ValueText& value) {
  if (value.form != ValueText::Form::number) return "";
  const double number = value.number;
  constexpr double day_seconds = 86400;
  // The last day runs until the next one starts, hence the + 1: highest_day + 0.5 still lies in
  // the range and needs no hint.
  if (number >= lowest_day && number < highest_day + 1) return "";
  // Written as a negation so that a NaN, for which both comparisons fail, returns here too. It
  // also bounds the number before the cast to int64_t.
  if (!(number >= lowest_day * day_seconds && number < (highest_day + 1) * day_seconds)) return "";
  // Rounding down rather than towards zero keeps the remainder from being negative: -1.25 gives -2
  // and 0.75.
  const double whole = std::floor(number);
  const int64_t seconds = static_cast<int64_t>(whole);
  // Integer division cuts towards zero, so negative seconds are rounded down by hand: -1 gives day
  // -1 and in_day 86399, which is 23:59:59 of the day before day 0.
  const int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const int64_t in_day = seconds - day * 86400;
  const host::calendar_date date = host::civil_from_days(day);
  char moment[64];
  std::snprintf(moment, sizeof moment, "%04lld-%02d-%02dT%02d:%02d:%02d",
                static_cast<long long>(date.year), date.month, date.day,
                static_cast<int>(in_day / 3600), static_cast<int>(in_day / 60 % 60),
                static_cast<int>(in_day % 60));
  std::string fraction = number > whole ? number_text(number - whole) : "";
  if (!fraction.empty()) fraction.erase(0, 1);  // "0.25" -> ".25"
  return text + " is beyond the day range (" + number_text(lowest_day) + " to " +
         number_text(highest_day) +
         "): show reads a number as a day count; if it is a count of seconds, give its moment "
         "instead: kvzdt show " +
         moment + fraction;
}

}  // namespace

// The value is read before the session is opened, so a bad argument fails without loading
// anything. Every row is rendered before the first is printed, because the column width depends on
// all of them.
int run_show(const HostOptions& host, const ShowOptions& options) {
  ValueText value;
  ValueError error;
  if (!read_value_text(options.value, &value, &error)) {
    report("argument \"" + options.value + "\": " + error.text);
    return exit_failure;
  }
  std::unique_ptr<ModuleSession> session = open_session(host);
  if (!session) return exit_failure;

  int exit_status = exit_ok;
  std::vector<std::vector<Row>> tables;
  size_t format_column = std::string("Format").size();
  for (const FormatInfo& format : session->formats()) {
    tables.push_back(
        rows_of(format, value, session->missing_value(), options.widths, &exit_status));
    for (const Row& row : tables.back())
      format_column = std::max(format_column, row.request.size());
  }

  OutputBuffer out(stdout);
  out.write(value_heading(options.value, value, session->missing_value()) + "\n\n");
  // format_column is the maximum over the heading and all requests, so this unsigned subtraction
  // cannot wrap: with a column of 10, a text of 8 gets 4 blanks.
  const auto padded = [&](const std::string& text) {
    return text + std::string(format_column + 2 - text.size(), ' ');
  };
  out.write(padded("Format") + "Field\n");
  for (size_t t = 0; t < tables.size(); ++t) {
    if (options.widths && t > 0) out.write("\n");
    for (const Row& row : tables[t]) {
      // The bars make blanks at either end of the field visible.
      out.write(padded(row.request) + "|" + row.field + "|");
      if (row.status != 0) out.write("  " + status_text(row.status));
      out.write("\n");
    }
  }
  const std::string hint = seconds_hint(options.value, value);
  if (!hint.empty()) {
    // The table has to leave the buffer first, so that the hint comes after it.
    out.flush();
    report(hint);
  }
  return language_status(*session, exit_status);
}

}  // namespace kvzdt::cli
