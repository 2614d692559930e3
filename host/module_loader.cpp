// Loading the module file with the platform's loader and following its records
// the way the host does: mcn_main -> image_information -> module list ->
// module_descriptor -> module_dispatch.
#include "host/module_loader.h"

#include <cstdio>

#include "host/file_text.h"
#include "host/module_fault.h"
#include "host/module_file_check.h"
#include "host/reference_host.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace kvzdt::host {
namespace {

#if defined(_WIN32)
// Takes a module from a path to its tables in a fixed order: open checks and maps the file and
// finds mcn_main, bind runs that entry against a host, and the request methods then reach the
// module through its descriptor. Before bind the image is null, and every request answers null.
// The helpers for opening, finding and closing have one version per platform with the same
// signatures, so LoadedModule itself needs no platform branches. The path functions at the end
// work out where the module and the catalog lie relative to the running executable.
constexpr char path_separator = '\\';

// The system's text for the last error, without its line end; its "%1"
// (the file concerned) filled with `subject`.
std::string last_error_text(const std::string& subject) {
  // Read before anything else, since a later system call may overwrite the last error.
  const DWORD code = GetLastError();
  char* text = nullptr;
  // No arguments are passed, so inserts are ignored here and "%1" stays in the text for the loop
  // below to fill. The system allocates the buffer, which LocalFree has to release.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length && text ? std::string(text, length) : std::string();
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  // The search resumes after the inserted subject, so a path that itself contains "%1" cannot make
  // the loop run forever.
  for (size_t at = message.find("%1"); at != std::string::npos;
       at = message.find("%1", at + subject.size())) {
    message.replace(at, 2, subject);
  }
  if (message.empty()) message = "error " + std::to_string(code);
  return message;
}

// The full path, so that the loader opens the file named and does not search
// for it (from a relative name LoadLibrary looks beside the program first).
std::string absolute_path(const std::string& path) {
  const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::string full(size, '\0');
  const DWORD length = GetFullPathNameA(path.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

// `shown` is the path as the user wrote it, for the system's message.
void* open_library(const std::string& path, const std::string& shown, std::string* reason) {
  // A name without an extension would get ".dll" added: a final dot says
  // that the name has none.
  const size_t name = path.find_last_of("\\/");
  const bool bare = path.find('.', name == std::string::npos ? 0 : name) == std::string::npos;
  HMODULE handle = LoadLibraryA((bare ? path + "." : path).c_str());
  if (!handle) *reason = last_error_text(shown);
  return reinterpret_cast<void*>(handle);
}

void* find_symbol(void* handle, const char* name, std::string* reason) {
  FARPROC symbol = GetProcAddress(static_cast<HMODULE>(handle), name);
  if (!symbol) *reason = last_error_text(name);
  return reinterpret_cast<void*>(symbol);
}

void close_library(void* handle) {
  FreeLibrary(static_cast<HMODULE>(handle));
}
#else
constexpr char path_separator = '/';

std::string dl_error_text() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}

// The path from the root, so that dlopen opens the file named and does not
// search the library path for a name without a slash.
std::string absolute_path(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char directory[4096];
  if (!getcwd(directory, sizeof directory)) return "./" + path;
  return std::string(directory) + (std::string(directory) == "/" ? "" : "/") + path;
}

void* open_library(const std::string& path, const std::string&, std::string* reason) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) *reason = dl_error_text();
  return handle;
}

void* find_symbol(void* handle, const char* name, std::string* reason) {
  // Clears any older error, so the text read after a failed dlsym belongs to this lookup.
  dlerror();
  void* symbol = dlsym(handle, name);
  if (!symbol) *reason = dl_error_text();
  return symbol;
}

void close_library(void* handle) {
  dlclose(handle);
}
#endif

// Exists here means that it can be opened for reading; an unreadable file counts as absent.
bool file_exists(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::open(const std::string& path, std::string* error) {
  // The check and the loader see the same file, named from the root; the
  // messages name it as given.
  const std::string absolute = absolute_path(path);
  std::string image, reason;
  if (!read_file_text(absolute, &image, &reason) ||
      !check_module_image(image, native_module_file_kind(), &reason)) {
    if (error) *error = path + ": cannot load the module: " + reason;
    return nullptr;
  }
  module_fault_loading(path, absolute, image);
  void* handle = open_library(absolute, path, &reason);
  if (!handle) {
    if (error) *error = path + ": cannot load the module: " + reason;
    return nullptr;
  }
  void* entry = find_symbol(handle, "mcn_main", &reason);
  if (!entry) {
    close_library(handle);
    if (error) *error = path + ": no mcn_main export: " + reason;
    return nullptr;
  }
  module_fault_loaded();
  std::unique_ptr<LoadedModule> module(new LoadedModule());
  module->handle_ = handle;
  module->mcn_main_ = reinterpret_cast<mcn_main_fn>(entry);
  return module;
}

LoadedModule::~LoadedModule() {
  if (handle_) close_library(handle_);
}

// The host is activated first because the service entries serve only the active host, and the
// module may call them from within mcn_main. Each bind replaces the stored image, even with null.
const image_information* LoadedModule::bind(ReferenceHost& host) {
  host.activate();
  image_ = static_cast<const image_information*>(mcn_main_(host.context(), 0));
  return image_;
}

mcn_main_fn LoadedModule::mcn_main() const {
  return mcn_main_;
}

const image_information* LoadedModule::image() const {
  return image_;
}

const module_descriptor* LoadedModule::descriptor() const {
  if (!image_ || !image_->modules) return nullptr;
  return image_->modules[0];
}

// Null can mean a broken link on the way to the dispatch function or the module's own answer;
// callers cannot tell which.
void* LoadedModule::dispatch(int32_t request) {
  const module_descriptor* module = descriptor();
  if (!module || !module->dispatch) return nullptr;
  return module->dispatch(request);
}

const format_list* LoadedModule::request_descriptors() {
  return static_cast<const format_list*>(dispatch(kvzdt::request_descriptors));
}

const routine_list* LoadedModule::request_routines() {
  return static_cast<const routine_list*>(dispatch(kvzdt::request_routines));
}

// A result that fills the whole buffer may be cut off, so it is dropped like a failure, and the
// answer becomes ".". Otherwise the last separator and the name go: /opt/k/bin/host gives
// /opt/k/bin.
std::string executable_directory() {
#if defined(_WIN32)
  char path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string exe(path, length < sizeof path ? length : 0);
#else
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  std::string exe(path, length > 0 && static_cast<size_t>(length) < sizeof path ? length : 0);
#endif
  const size_t end = exe.find_last_of("/\\");
  return end == std::string::npos ? std::string(".") : exe.substr(0, end);
}

std::string module_file_name() {
#if defined(_WIN32)
  return "kvzdtmod.dll";
#else
  return "kvzdtmod.so";
#endif
}

// The installed path is returned without a test, so when neither file exists the error from open
// names that path. From /opt/k/bin it is /opt/k/bin/../lib/kvzdt/ plus the module's name.
std::string default_module_path() {
  const std::string directory = executable_directory();
  const std::string beside = directory + path_separator + module_file_name();
  if (file_exists(beside)) return beside;
  return directory + path_separator + ".." + path_separator + "lib" + path_separator + "kvzdt" +
         path_separator + module_file_name();
}

std::string default_catalog_path() {
  const std::string directory = executable_directory();
  const std::string beside = directory + path_separator + "afrikaans.cat";
  if (file_exists(beside)) return beside;
  return directory + path_separator + ".." + path_separator + "share" + path_separator + "kvzdt" +
         path_separator + "afrikaans.cat";
}

}  // namespace kvzdt::host
