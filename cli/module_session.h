// The module as the tool uses it: the catalog file read, the module file
// loaded and bound to a reference host, and requests 1 and 2 made, so that
// every format's limits and routine are at hand.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "contract/format_call.h"
#include "contract/format_facts.h"
#include "contract/language_area.h"
#include "contract/records.h"
#include "host/catalog_file.h"
#include "host/module_loader.h"
#include "host/reference_host.h"

namespace kvzdt::cli {

// What the common options ask of the host.
struct HostOptions {
  std::string catalog_path;  // empty: the shipped catalog
  std::string module_path;   // empty: the module file beside the tool
  int highest_language = 11;
  bool double_width = false;
};

struct FormatInfo {
  int index = 0;     // registration order, 0 to format_count - 1
  std::string name;  // the registered name, trailing blanks and zeros removed
  int min_width = 0, max_width = 0, default_width = 0;
  int min_decimals = 0, max_decimals = 0, default_decimals = 0;
  format_routine routine = nullptr;
  int routine_index = -1;  // position in the module's routine table; -1: not found

  // What the routine's value counts, and whether the format has decimals.
  bool takes_seconds() const {
    return is_routine_index(routine_index) && facts_of(routine_index).unit == value_unit::seconds;
  }
  bool has_decimals() const { return facts_of(index).decimals; }
};

class ModuleSession {
 public:
  // Reads the catalog, loads and binds the module, makes requests 1 and 2. On
  // failure returns null and sets *error (naming the path and the reason).
  static std::unique_ptr<ModuleSession> open(const HostOptions& options, std::string* error);
  ~ModuleSession();

  const std::vector<FormatInfo>& formats() const { return formats_; }
  // The format of this name (any case), or null.
  const FormatInfo* find(const std::string& name) const;
  double missing_value() const { return host_->standard_missing_value(); }
  // The catalog file read, as the user named it (or the shipped one's path).
  const std::string& catalog_path() const { return catalog_path_; }
  // The language whose text the module loaded at registration: 11, 0 (the
  // fallback), or -1 when it loaded neither and renders from what the
  // catalog's partial text left in its area.
  int loaded_language() const { return loaded_language_; }
  // What the catalog reader warned of ("file:line: what").
  const std::vector<host::CatalogError>& catalog_warnings() const { return catalog_warnings_; }
  // The current task's language area as registration left it (null if the
  // module made none), and the host's lower-case table.
  const language_area* area() const;
  const uint8_t* lower_case_table() const { return host_->context()->lower_case_table; }

 private:
  ModuleSession() = default;
  bool register_formats(std::string* error);

  std::unique_ptr<host::LoadedModule> module_;
  std::unique_ptr<host::ReferenceHost> host_;
  std::vector<FormatInfo> formats_;
  std::string catalog_path_;
  int loaded_language_ = -1;
  std::vector<host::CatalogError> catalog_warnings_;
};

// A short description of routine i, e.g. "weekday and date".
const char* routine_description(int routine_index);

}  // namespace kvzdt::cli
