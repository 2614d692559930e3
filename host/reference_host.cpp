// The reference host: every block the module reads, at its byte offsets, and
// the services behind the host_context's service tables.
//
// The service entries (host_services.cpp) receive no context of their own (a
// host service is entered with the caller's arguments only), so they serve the
// one active host.
//
// Host data of our own choosing (the character tables: windows_1252.h):
// - standard_missing_value: the quiet NaN 0x7ff800000000002e (payload '.').
// - The main task block's first word (the task used when get_current_task
//   answers 0 and there is no fallback cell) is a task block of its own, apart
//   from the main task, so a test can tell which way the module went. The
//   fallback cell at word 224 holds the main task until a test changes it.
#include "host/reference_host.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host_state.h"
#include "host/windows_1252.h"

namespace kvzdt::host {

// Holds a borrowed pointer: the Impl belongs to its ReferenceHost. activate stores it with release
// and active loads it with acquire, so settings made before activation are visible to a thread
// that sees the new host.
std::atomic<ReferenceHost::Impl*> active_host{nullptr};

// --- The host's blocks ------------------------------------------------------------

namespace {

constexpr uint64_t standard_missing_bits = 0x7ff800000000002eull;
constexpr int16_t default_highest_language = 11;

}  // namespace

ReferenceHost::Impl::Impl() {
  // Service tables.
  const uint8_t family_numbers[3] = {family_message, family_system, family_calendar};
  // The outer table is indexed by family number, not by i. It has to be filled here, because the
  // ReferenceHost constructor passes it on to install_services once Impl is built.
  for (int i = 0; i < 3; ++i) families[family_numbers[i]] = family_slots[i];
  context.service_families = families;
  context.family_use_flags = use_flags;

  // Main task: its first word, and the way to block B (+144 -> +12).
  main.task.first_task = &first.task;
  main.task.system_data = &system;
  system.resources = &resources;
  resources.task_allocator = task_allocator.object();
  context.main_task = &main.task;
  settings.highest_language = default_highest_language;
  build_settings_walk(0, true);

  // One entry for every byte value, so a lookup by an unsigned byte needs no range check.
  for (int byte = 0; byte < 256; ++byte) {
    lower_case[byte] = windows_1252_lower(byte);
    char_class[byte] = windows_1252_class(byte);
  }
  context.lower_case_table = lower_case;
  context.char_class_table = char_class;

  // Copied as bits so that the payload in the low bits arrives unchanged.
  std::memcpy(&missing.standard_missing_value, &standard_missing_bits, sizeof(double));
  context.missing = &missing;
  context.result_allocator = result_allocator.object();

  display.options = &display_options;
  context.display = &display;

  fallback_cell = &main.task;
  // The context points at the cell, not at the task. A missing cell and a cell holding a null task
  // are therefore two different states, and set_fallback_task can change the task by writing the
  // cell alone.
  context.fallback_task_cell = &fallback_cell;
  // Kept as an integer because the answer may also be the raw value 0 or 1 instead of an address.
  current_task_answer = reinterpret_cast<uintptr_t>(&main.task);
}

// Builds the walk afresh and hangs it into resources, which also undoes Link::settings_walk. With
// a record, node 2 gives three steps linked 0 to 1 to 2 with the settings on the last; a negative
// index counts as 0. The old steps are freed, so pointers into an earlier walk end here.
void ReferenceHost::Impl::build_settings_walk(int record_node, bool with_record) {
  walk.clear();
  const int steps = with_record ? std::max(record_node, 0) + 1 : 2;
  // Each step is allocated on its own, so the node addresses linked below do not depend on where
  // the vector keeps its elements.
  for (int i = 0; i < steps; ++i) walk.push_back(std::make_unique<WalkStep>());
  for (int i = 0; i + 1 < steps; ++i) walk[i]->entry.next_node = &walk[i + 1]->node;
  if (with_record) {
    walk.back()->inner.settings = &settings;
  } else {
    walk.back()->node.entry = nullptr;  // the second node ends the walk: nothing found
  }
  resources.settings_walk = &walk.front()->node;
}

namespace {

// The calling thread's setting, made this host's: a setting made on another
// host starts afresh.
ThreadSetting& own_thread_setting(const ReferenceHost::Impl& host) {
  // Compares generations, not addresses, since a new host may lie where an earlier one did. On a
  // mismatch both the task and the catalog setting of the other host are dropped, whichever member
  // was called.
  ThreadSetting& mine = this_thread_setting();
  if (mine.host != host.generation) mine = ThreadSetting{host.generation};
  return mine;
}

}  // namespace

// --- ReferenceHost ------------------------------------------------------------------

ReferenceHost::ReferenceHost() : ReferenceHost(Catalog{}) {}

ReferenceHost::ReferenceHost(Catalog catalog) : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->catalog = std::move(catalog);
  install_services(impl_->families);
}

// Clears active_host only if it still names this host; when another has been activated since, the
// exchange fails and that one stays active. The body runs before impl_ is freed.
ReferenceHost::~ReferenceHost() {
  Impl* self = impl_.get();
  active_host.compare_exchange_strong(self, nullptr);
}

host_context* ReferenceHost::context() {
  return &impl_->context;
}

void ReferenceHost::activate() {
  active_host.store(impl_.get(), std::memory_order_release);
}

ReferenceHost* ReferenceHost::active() {
  Impl* host = active_host.load(std::memory_order_acquire);
  return host ? host->owner : nullptr;
}

void ReferenceHost::set_catalog(Catalog catalog) {
  impl_->catalog = std::move(catalog);
}

const Catalog& ReferenceHost::catalog() const {
  return impl_->catalog;
}

void ReferenceHost::set_missing_message_result(int32_t result) {
  impl_->missing_message_result = result;
}

void ReferenceHost::set_highest_language(int16_t highest) {
  impl_->settings.highest_language = highest;
}

void ReferenceHost::set_settings_node(int node_index) {
  impl_->build_settings_walk(node_index, true);
}

void ReferenceHost::remove_language_settings() {
  impl_->build_settings_walk(0, false);
}

// Attaches the options block again as well, so it reverses remove_double_width_block. It does not
// restore the display link cut by remove_link.
void ReferenceHost::set_double_width(bool on) {
  impl_->display.options = &impl_->display_options;
  impl_->display_options.double_width_flag = on ? 1 : 0;
}

void ReferenceHost::remove_double_width_block() {
  impl_->display.options = nullptr;
}

task_block* ReferenceHost::main_task() {
  return &impl_->main.task;
}

// The host owns the task. The lock guards the vector against other callers, and the separate
// allocation keeps earlier task pointers valid when the vector grows.
task_block* ReferenceHost::new_task() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->tasks.push_back(std::make_unique<TaskBlocks>());
  return &impl_->tasks.back()->task;
}

// Writes the same word as answer_current_task, so the later of the two calls decides.
void ReferenceHost::set_current_task(task_block* task) {
  impl_->current_task_answer.store(reinterpret_cast<uintptr_t>(task));
}

void ReferenceHost::answer_current_task(uintptr_t raw_answer) {
  impl_->current_task_answer.store(raw_answer);
}

// A null task still sets has_task, which keeps "this thread has no task" apart from "this thread
// has no setting".
void ReferenceHost::set_thread_task(task_block* task) {
  ThreadSetting& mine = own_thread_setting(*impl_);
  mine.has_task = true;
  mine.task_answer = reinterpret_cast<uintptr_t>(task);
}

// Leaves the thread's catalog alone if the setting is already this host's.
void ReferenceHost::clear_thread_task() {
  ThreadSetting& mine = own_thread_setting(*impl_);
  mine.has_task = false;
  mine.task_answer = 0;
}

void ReferenceHost::set_thread_catalog(const Catalog* catalog) {
  own_thread_setting(*impl_).catalog = catalog;
}

// Puts the cell back after remove_fallback_cell, even for a null task.
void ReferenceHost::set_fallback_task(task_block* task) {
  impl_->fallback_cell = task;
  impl_->context.fallback_task_cell = &impl_->fallback_cell;
}

void ReferenceHost::remove_fallback_cell() {
  impl_->context.fallback_task_cell = nullptr;
}

language_anchor* ReferenceHost::anchor_of(task_block* task) {
  if (!task || !task->task_data || !task->task_data->language_links) return nullptr;
  return task->task_data->language_links->anchor;
}

HostAllocator& ReferenceHost::task_allocator() {
  return impl_->task_allocator;
}

HostAllocator& ReferenceHost::result_allocator() {
  return impl_->result_allocator;
}

// The walk links act on the last step, where build_settings_walk puts the record, so choose the
// node first: a later set_settings_node builds new steps. Apart from the walk's links, no setter
// here puts a removed link back.
void ReferenceHost::remove_link(Link link) {
  Impl& host = *impl_;
  WalkStep& record_step = *host.walk.back();
  switch (link) {
    case Link::main_task:
      host.context.main_task = nullptr;
      break;
    case Link::system_data:
      host.main.task.system_data = nullptr;
      break;
    case Link::resources:
      host.system.resources = nullptr;
      break;
    case Link::settings_walk:
      host.resources.settings_walk = nullptr;
      break;
    case Link::task_allocator:
      host.resources.task_allocator = nullptr;
      break;
    case Link::result_allocator:
      host.context.result_allocator = nullptr;
      break;
    case Link::lower_case_table:
      host.context.lower_case_table = nullptr;
      break;
    case Link::display:
      host.context.display = nullptr;
      break;
    case Link::missing_value:
      host.context.missing = nullptr;
      break;
    case Link::walk_detail:
      record_step.entry.detail = nullptr;
      break;
    case Link::walk_inner:
      record_step.detail.inner = nullptr;
      break;
    case Link::walk_record:
      record_step.inner.settings = nullptr;
      break;
  }
}

void ReferenceHost::remove_task_link(task_block* task, TaskLink link) {
  if (link == TaskLink::task_data) {
    task->task_data = nullptr;
  } else if (task->task_data) {
    // With task_data already cut, the links can't be reached and there is nothing to do.
    task->task_data->language_links = nullptr;
  }
}

void ReferenceHost::shift_answer(service_id service, double amount) {
  if (!answers_seconds(service)) {
    std::fprintf(stderr, "kvzdt host: only the services of seconds have answers to shift\n");
    std::abort();
  }
  // Replaces the earlier shift rather than adding to it: 5 and then 2 leaves 2.
  impl_->answer_shifts[served_index(service)] = amount;
}

void ReferenceHost::set_missing_text_null(bool on) {
  impl_->missing_text_null = on;
}

// Copies the current list, extends the copy and publishes it, because readers take no lock. After
// days 10 and 20 the lists are {10} and {10, 20}, and the second is the one in force.
void ReferenceHost::fail_conversion_for(double day_number) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // Relaxed is enough: the mutex already orders the writers.
  const std::vector<double>* current = impl_->failing_days.load(std::memory_order_relaxed);
  auto days = std::make_unique<std::vector<double>>();
  if (current) *days = *current;
  days->push_back(day_number);
  // The release store comes after push_back, so a reader that acquires the pointer sees a complete
  // list.
  impl_->failing_days.store(days.get(), std::memory_order_release);
  // Replaced lists are kept too, since a reader may still be going through one. Moving the
  // unique_ptr does not move the list.
  impl_->failing_day_lists.push_back(std::move(days));
}

void ReferenceHost::answer_date(double year, double month, double day) {
  impl_->answered_date[0] = year;
  impl_->answered_date[1] = month;
  impl_->answered_date[2] = day;
  // No setter here clears this again; a further call only changes the date.
  impl_->date_answered = true;
}

void ReferenceHost::on_fatal(std::function<void(int32_t code, int32_t detail)> handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->fatal_handler = std::move(handler);
}

// Returns a copy made under the lock, so the caller can read it while further reports arrive.
std::vector<FatalReport> ReferenceHost::fatal_reports() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->fatal_reports;
}

// The ledger indexes its arrays unchecked, so a service without an index must be answered here,
// with 0.
int ReferenceHost::service_calls(service_id service) const {
  const int index = served_index(service);
  return index < 0 ? 0 : impl_->ledger.calls(index);
}

int ReferenceHost::flag_violations() const {
  return impl_->ledger.flag_violations();
}

void ReferenceHost::reset_service_counts() {
  impl_->ledger.reset();
}

void ReferenceHost::set_bookkeeping(bool on) {
  impl_->ledger.set_bookkeeping(on);
}

// Reads the block directly, so it still answers after Link::missing_value has cut the context's
// pointer.
double ReferenceHost::standard_missing_value() const {
  return impl_->missing.standard_missing_value;
}

}  // namespace kvzdt::host
