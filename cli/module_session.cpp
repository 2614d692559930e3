/*
 * Builds a ready session step by step and gives it up at the first step that fails, leaving the
 * reason in *error. The catalog is read before the module file is loaded, and the host is set up
 * before the module is bound to it. register_formats then turns the module's two answers into the
 * list that find searches. It takes the routine indexes and the loaded language from the language
 * area, which is reached through the host's main task.
 */
#include "cli/module_session.h"

#include <cstring>

#include "contract/language_area.h"
#include "host/catalog_file.h"

namespace kvzdt::cli {
namespace {

// A fixed text field of a record, up to its first zero byte.
template <size_t N>
std::string field_text(const char (&field)[N]) {
  // strnlen stops at the field's size, so a field filled to its last byte without a closing zero
  // is read correctly.
  return std::string(field, strnlen(field, N));
}

std::string registered_name(const format_descriptor& descriptor) {
  std::string name = field_text(descriptor.name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string upper(std::string text) {
  // Only ASCII letters change, whatever the locale, so names compare the same on every machine.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

const char* routine_description(int routine_index) {
  if (!is_routine_index(routine_index)) return "unknown routine";
  return facts_of(routine_index).description;
}

std::unique_ptr<ModuleSession> ModuleSession::open(const HostOptions& options, std::string* error) {
  const std::string catalog_path =
      options.catalog_path.empty() ? host::default_catalog_path() : options.catalog_path;
  host::Catalog catalog;
  host::CatalogError catalog_error;
  if (!host::read_catalog_file(catalog_path, &catalog, &catalog_error)) {
    *error = "catalog " + catalog_error.to_string();
    return nullptr;
  }

  const std::string module_path =
      options.module_path.empty() ? host::default_module_path() : options.module_path;
  // The constructor is private, so std::make_unique cannot be used. An early return below destroys
  // the session with whatever it holds so far.
  std::unique_ptr<ModuleSession> session(new ModuleSession);
  session->catalog_path_ = catalog_path;
  std::string module_error;
  session->module_ = host::LoadedModule::open(module_path, &module_error);
  if (!session->module_) {
    *error = module_error;
    return nullptr;
  }

  // The warnings are copied first, because the next line moves the catalog into the host.
  session->catalog_warnings_ = catalog.warnings;
  session->host_ = std::make_unique<host::ReferenceHost>(std::move(catalog));
  // The language and width settings are made before bind and the requests, so the module finds
  // them in place when it registers its formats.
  session->host_->set_highest_language(static_cast<int16_t>(options.highest_language));
  session->host_->set_double_width(options.double_width);
  // The tool reads no call counts or use-flag checks: the host serves without them.
  session->host_->set_bookkeeping(false);
  if (!session->module_->bind(*session->host_)) {
    *error = module_path + ": mcn_main returned no image information";
    return nullptr;
  }
  if (!session->register_formats(error)) {
    *error = module_path + ": " + *error;
    return nullptr;
  }
  return session;
}

ModuleSession::~ModuleSession() {
  // The host's blocks go before the module file that refers to them.
  host_.reset();
  module_.reset();
}

bool ModuleSession::register_formats(std::string* error) {
  const format_list* list = module_->request_descriptors();
  // The loop below reads format_count descriptors, so an answer with another count is refused.
  if (!list || list->count != format_count || !list->descriptors) {
    *error = "request 1 did not answer the nine format descriptors";
    return false;
  }
  const routine_list* routines = module_->request_routines();
  if (!routines) {
    *error = "request 2 did not answer the routines";
    return false;
  }
  // The area's copy of the routine table tells which routine each format got.
  const language_area* area = this->area();
  loaded_language_ = area ? area->loaded_language : -1;

  for (int i = 0; i < format_count; ++i) {
    const format_descriptor& d = list->descriptors[i];
    FormatInfo info;
    info.index = i;
    info.name = registered_name(d);
    info.min_width = d.min_width;
    info.max_width = d.max_width;
    info.default_width = d.default_width;
    info.min_decimals = d.min_decimals;
    info.max_decimals = d.max_decimals;
    info.default_decimals = d.default_decimals;
    info.routine = routines->routines[i];
    // Without an area the loop does not run and the index stays -1, which routine_description
    // reports as "unknown routine".
    for (int r = 0; area && r < routine_count; ++r) {
      if (area->routine_table_copy[r] == info.routine) {
        info.routine_index = r;
        break;
      }
    }
    formats_.push_back(std::move(info));
  }
  return true;
}

const language_area* ModuleSession::area() const {
  const language_anchor* anchor = host_->anchor_of(host_->main_task());
  return anchor ? anchor->slots[anchor_slot] : nullptr;
}

const FormatInfo* ModuleSession::find(const std::string& name) const {
  // Both sides are put in upper case, so "afrdfde" finds AFRDFDE. The pointer returned refers into
  // formats_ and lasts as long as the session.
  const std::string wanted = upper(name);
  for (const FormatInfo& format : formats_) {
    if (upper(format.name) == wanted) return &format;
  }
  return nullptr;
}

}  // namespace kvzdt::cli
