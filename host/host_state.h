// The reference host's inner state: every block it hands the module and what
// the service entries read. Private to the host: reference_host.cpp builds and
// sets it, host_services.cpp serves from it.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "contract/host_interface.h"
#include "host/catalog_file.h"
#include "host/host_allocator.h"
#include "host/reference_host.h"
#include "host/service_ledger.h"

namespace kvzdt::host {

// The services this host serves (host_services.cpp holds their table).
inline constexpr int served_service_count = 12;

// Puts every served entry at families[family][slot].
void install_services(void** families[256]);
// A service's place in the table, which is its index in the ledger; -1 for a
// service this host does not serve.
int served_index(service_id service);
// One of the services whose answer shift_answer may shift.
bool answers_seconds(service_id service);

// A task block with its own chain to an anchor cell: +40 -> +48 -> +92.
struct TaskBlocks {
  task_block task{};
  task_data_block data{};
  language_links_block links{};

  TaskBlocks() {
    task.task_data = &data;
    data.language_links = &links;
  }
};

// One node of the language_settings walk with the blocks behind its entry.
struct WalkStep {
  settings_walk_node node{};
  settings_walk_entry entry{};
  settings_detail_block detail{};
  settings_inner_block inner{};

  WalkStep() {
    node.entry = &entry;
    entry.detail = &detail;
    detail.inner = &inner;
  }
};

// What a thread set for itself, on one host at a time: the host's generation
// tells it from any other host, also one made later at the same address.
struct ThreadSetting {
  uint64_t host = 0;  // generation of the host it was set on; 0: none
  bool has_task = false;
  uintptr_t task_answer = 0;
  const Catalog* catalog = nullptr;  // null: the host's catalog
};

inline ThreadSetting& this_thread_setting() {
  static thread_local ThreadSetting setting;
  return setting;
}

struct ReferenceHost::Impl {
  ReferenceHost* owner = nullptr;
  host_context context{};

  // Service tables: one pointer per family number, 256 slots per served family.
  void** families[256] = {};
  void* family_slots[3][256] = {};
  uint8_t use_flags[256] = {};

  TaskBlocks main;
  TaskBlocks first;  // the main task block's first word
  system_data_block system{};
  host_resources_block resources{};
  language_settings settings{};
  std::vector<std::unique_ptr<WalkStep>> walk;

  uint8_t lower_case[256] = {};
  uint8_t char_class[256] = {};
  missing_value_block missing{};
  display_block display{};
  display_options_block display_options{};
  task_block* fallback_cell = nullptr;

  HostAllocator task_allocator;
  HostAllocator result_allocator;

  Catalog catalog;
  int32_t missing_message_result = -1;
  bool missing_text_null = false;
  double answer_shifts[served_service_count] = {};  // by ledger index
  bool date_answered = false;  // date_to_ymd answers answered_date (year, month, day)
  double answered_date[3] = {};

  // Read on every call; tells this host's thread settings from another's.
  const uint64_t generation = new_generation();
  std::atomic<uintptr_t> current_task_answer{0};

  // The days date_to_ymd refuses: each fail_conversion_for publishes a new
  // list, and a call reads the latest one without a lock. Lists published
  // earlier stay until the host ends, as a call may still be reading one.
  std::atomic<const std::vector<double>*> failing_days{nullptr};

  // What follows is written while the host runs but never on the render path;
  // a cache line apart from what every call reads.
  alignas(64) mutable std::mutex mutex;  // guards what follows
  std::vector<std::unique_ptr<TaskBlocks>> tasks;
  std::vector<std::unique_ptr<const std::vector<double>>> failing_day_lists;
  std::function<void(int32_t, int32_t)> fatal_handler;
  std::vector<FatalReport> fatal_reports;

  ServiceLedger<served_service_count> ledger{use_flags};

  Impl();
  void build_settings_walk(int record_node, bool with_record);
  // Inline: every date_to_ymd asks, and almost always no day is set to fail.
  bool conversion_fails_for(double day) const {
    const std::vector<double>* days = failing_days.load(std::memory_order_acquire);
    return days != nullptr && std::find(days->begin(), days->end(), day) != days->end();
  }

  // The answers that a thread may set for itself (set_thread_task,
  // set_thread_catalog), or else the host's own.
  uintptr_t current_task_for_this_thread() const {
    const ThreadSetting& mine = this_thread_setting();
    if (mine.host == generation && mine.has_task) return mine.task_answer;
    return current_task_answer.load(std::memory_order_acquire);
  }
  const Catalog& catalog_for_this_thread() const {
    const ThreadSetting& mine = this_thread_setting();
    return mine.host == generation && mine.catalog != nullptr ? *mine.catalog : catalog;
  }
};

// The host the service entries serve (ReferenceHost::activate).
extern std::atomic<ReferenceHost::Impl*> active_host;

}  // namespace kvzdt::host
