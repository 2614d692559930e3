// A unified diff of two versions of a file that have the same lines but for
// some lines changed in place, as fit's edits make them.
#pragma once

#include <string>
#include <string_view>

namespace kvzdt::cli {

// "--- path" / "+++ path" and hunks with three lines of context; empty when
// the texts are equal. Lines keep their endings ("\r\n" stays), so the diff
// applies to the file as it is.
std::string unified_diff(const std::string& path, std::string_view before, std::string_view after);

}  // namespace kvzdt::cli
