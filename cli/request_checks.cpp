#include "cli/request_checks.h"

#include "cli/commands.h"
#include "host/shown_bytes.h"

namespace kvzdt::cli {
namespace {

std::string limits_text(int low, int high) {
  return std::to_string(low) + " to " + std::to_string(high);
}

}  // namespace

std::string quoted_value(std::string_view text) {
  constexpr size_t longest = 40;
  if (text.size() <= longest) return host::quoted(text);
  std::string out = host::quoted(text.substr(0, longest));
  return out.insert(out.size() - 1, "...");
}

bool read_format_request(std::string_view typed, FormatRequest* request) {
  std::string error;
  if (parse_format_request(typed, request, &error)) return true;
  report("format " + quoted_value(typed) + ": " + error);
  return false;
}

const FormatInfo* find_requested_format(const ModuleSession& session, std::string_view typed,
                                        const FormatRequest& request) {
  if (const FormatInfo* format = session.find(request.name)) return format;
  std::string names;
  for (const FormatInfo& f : session.formats()) names += (names.empty() ? "" : ", ") + f.name;
  report("format " + quoted_value(typed) + ": no format " + request.name +
         " (the formats: " + names + ")");
  return nullptr;
}

bool resolve_width(const FormatInfo& format, const FormatRequest& request, bool any_width,
                   const char* override_hint, int* width, int* decimals, std::string* error) {
  *width = request.width.value_or(format.default_width);
  *decimals = request.decimals.value_or(format.has_decimals() ? format.default_decimals : 0);
  if (any_width) return true;
  const std::string hint = override_hint ? override_hint : "";
  if (*width < format.min_width || *width > format.max_width) {
    *error = "width " + std::to_string(*width) + " is outside the limits of " + format.name + ", " +
             limits_text(format.min_width, format.max_width) + hint;
    return false;
  }
  const int low = format.has_decimals() ? format.min_decimals : 0;
  const int high = format.has_decimals() ? format.max_decimals : 0;
  if (*decimals < low || *decimals > high) {
    *error = format.has_decimals()
                 ? "decimals " + std::to_string(*decimals) + " are outside the limits of " +
                       format.name + ", " + limits_text(low, high)
                 : format.name + " has no decimals";
    *error += hint;
    return false;
  }
  return true;
}

}  // namespace kvzdt::cli
