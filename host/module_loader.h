// Loading the module file and driving it the way the host does: mcn_main,
// image_information, module_dispatch and the routines it hands out.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "contract/format_call.h"
#include "contract/records.h"

namespace kvzdt::host {

class ReferenceHost;

class LoadedModule {
 public:
  // Opens the module file (dlopen / LoadLibrary) and finds mcn_main. On
  // failure returns null and sets *error to the path and the reason.
  static std::unique_ptr<LoadedModule> open(const std::string& path, std::string* error);
  ~LoadedModule();  // unloads the file
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // Activates the host, calls mcn_main(host.context(), 0) and follows the image
  // information to module_dispatch. Returns what mcn_main returned.
  const image_information* bind(ReferenceHost& host);

  mcn_main_fn mcn_main() const;
  const image_information* image() const;       // after bind
  const module_descriptor* descriptor() const;  // the first of the module list
  void* dispatch(int32_t request);
  const format_list* request_descriptors();  // request 1
  const routine_list* request_routines();    // request 2

 private:
  LoadedModule() = default;
  void* handle_ = nullptr;
  mcn_main_fn mcn_main_ = nullptr;
  const image_information* image_ = nullptr;
};

// The module file and the shipped catalog beside an executable: the build
// directory, or an installed prefix (bin/ with ../lib/kvzdt/ and
// ../share/kvzdt/).
std::string executable_directory();
std::string module_file_name();  // kvzdtmod.so or kvzdtmod.dll
std::string default_module_path();
std::string default_catalog_path();

}  // namespace kvzdt::host
