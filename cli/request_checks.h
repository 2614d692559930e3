// What the commands that take a format and values share: a value as a
// message quotes it, and the width and decimals of a request checked against
// the format's registered limits.
#pragma once

#include <string>
#include <string_view>

#include "cli/format_request.h"
#include "cli/module_session.h"

namespace kvzdt::cli {

// A value as quoted in a message, long texts shortened.
std::string quoted_value(std::string_view text);

// The request as the user typed it (NAMEw.d) read into *request; when it
// cannot be read, reports why, with `typed` quoted, and returns false.
bool read_format_request(std::string_view typed, FormatRequest* request);

// The format the session registered under the request's name. When there
// is none, reports it with the formats there are, `typed` quoted as the user
// wrote the request, and returns null.
const FormatInfo* find_requested_format(const ModuleSession& session, std::string_view typed,
                                        const FormatRequest& request);

// Width and decimals of the request (the format's defaults where it gives
// none), checked against the registered limits unless `any_width`. On
// failure returns false and sets *error; `override_hint`, when not null, is
// added to it (e.g. " (--any-width renders it anyway)").
bool resolve_width(const FormatInfo& format, const FormatRequest& request, bool any_width,
                   const char* override_hint, int* width, int* decimals, std::string* error);

}  // namespace kvzdt::cli
