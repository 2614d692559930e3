// The module as the tool uses it: the catalog file read, the module file
// loaded and bound to a reference host, and requests 1 and 2 made, so that
// every format's limits and routine are at hand.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "host/catalog_file.h"
#include "host/module_loader.h"
#include "host/reference_host.h"
#include "contract/format_call.h"
#include "contract/records.h"

namespace kvzdt::cli {

// What the common options ask of the host.
struct HostOptions {
  std::string catalog_path;  // empty: the shipped catalog
  std::string module_path;   // empty: the module file beside the tool
  int highest_language = 11;
  bool double_width = false;
};

struct FormatInfo {
  int index = 0;     // registration order, 0 to 8
  std::string name;  // the registered name, trailing blanks and zeros removed
  int min_width = 0, max_width = 0, default_width = 0;
  int min_decimals = 0, max_decimals = 0, default_decimals = 0;
  format_routine routine = nullptr;
  int routine_index = -1;  // position in the module's routine table; -1: not found

  // The datetime routine takes a count of seconds; the others a count of days.
  bool takes_seconds() const { return routine_index == routine_datetime; }
  bool has_decimals() const { return index == format_afrdfdt; }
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
