// The reference host: a real host_context with every block the module reads at
// its offsets, and every service of the module's host interface. One host is
// active at a time (the service entries receive no context of their own);
// LoadedModule::bind makes a host active.
//
// Threads. The service entries may be entered from any number of threads at
// once: they take no lock, and on the render path they write nothing that
// another thread reads (calls are counted per thread and summed when read;
// the use flags are checked only while one thread calls, see
// service_ledger.h). A thread may have its own current task and catalog
// (set_thread_task, set_thread_catalog). From several threads at once, also
// while others render, these members are safe: set_thread_task,
// clear_thread_task, set_thread_catalog (each for the calling thread),
// new_task, fail_conversion_for, anchor_of, the allocators, on_fatal,
// fatal_reports, service_calls and flag_violations. Every other setter
// (the catalog, the links, the language settings, the shifts, answer_date,
// set_current_task, set_bookkeeping, reset_service_counts, activate) changes
// what threads read without a lock: make those settings before the threads
// start or while none calls.
#pragma once

#include <stdint.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "host/catalog_file.h"
#include "host/host_allocator.h"
#include "contract/host_interface.h"
#include "contract/language_area.h"  // anchor_of answers a language_anchor

namespace kvzdt::host {

struct FatalReport {
  int32_t code;
  int32_t detail;
};

class ReferenceHost {
 public:
  ReferenceHost();  // empty catalog
  explicit ReferenceHost(Catalog catalog);
  ~ReferenceHost();
  ReferenceHost(const ReferenceHost&) = delete;
  ReferenceHost& operator=(const ReferenceHost&) = delete;

  host_context* context();
  void activate();  // the host the service entries serve
  static ReferenceHost* active();

  // Message catalog (number message_catalog is the module's).
  void set_catalog(Catalog catalog);
  const Catalog& catalog() const;
  // What get_message_text returns for a message it does not have (default -1).
  void set_missing_message_result(int32_t result);

  // language_settings: highest_language (default 11), the walk node that holds
  // the record (0 = the first), or no record at all.
  void set_highest_language(int16_t highest);
  void set_settings_node(int node_index);
  void remove_language_settings();

  // double_width_flag, and the block that holds it (absent: flag not set).
  void set_double_width(bool on);
  void remove_double_width_block();

  // Tasks. The main task exists from the start; get_current_task(1) answers the
  // task given to set_current_task, or the raw answer 0 or 1.
  task_block* main_task();
  task_block* new_task();  // with its own chain to an anchor cell
  void set_current_task(task_block* task);
  void answer_current_task(uintptr_t raw_answer);  // 0 (none) or 1 (main)
  // The calling thread's own current task: on this thread get_current_task
  // answers `task` (null too) instead of the answer above, until
  // clear_thread_task. A thread holds a setting for one host at a time; a
  // setting made on another host is forgotten.
  void set_thread_task(task_block* task);
  void clear_thread_task();
  // The calling thread's own catalog, kept by the caller while in use:
  // get_message_text on this thread serves it instead of catalog(); null
  // serves catalog() again. So threads can load their tasks side by side from
  // different catalogs, as tasks of other languages do.
  void set_thread_catalog(const Catalog* catalog);
  // The fallback: host_context word 224 -> a cell holding this task (null task
  // allowed); remove_fallback_cell makes word 224 null. The cell holds the main
  // task until changed; the main task's first word (used when there is no
  // cell) is a task block of its own, main_task()->first_task.
  void set_fallback_task(task_block* task);
  void remove_fallback_cell();
  language_anchor* anchor_of(task_block* task);  // the task's anchor cell's content

  HostAllocator& task_allocator();
  HostAllocator& result_allocator();

  // --- Answering as another host may ----------------------------------------------
  // The words a host may leave null. remove_link makes the word null; the block
  // behind it stays (unreachable) as long as the host.
  enum class Link {
    main_task,         // host_context: the main task block
    system_data,       // main task +144
    resources,         // system data +12: block B
    settings_walk,     // block B +16: the walk's first node
    task_allocator,    // block B +24
    result_allocator,  // host_context
    lower_case_table,  // host_context
    display,           // host_context: the block that leads to double_width_flag
    missing_value,     // host_context: the block that holds standard_missing_value
    // On the walk node that holds the record (set_settings_node): its entry's
    // detail block, the detail's inner block, the inner block's record. The
    // walk then ends through that node's null next node.
    walk_detail,
    walk_inner,
    walk_record,
  };
  void remove_link(Link link);
  // A task's chain to its anchor cell: +40 (task data) and +48 (language links).
  enum class TaskLink { task_data, language_links };
  void remove_task_link(task_block* task, TaskLink link);
  // One of the services of seconds (datetime_to_date, time_of_day,
  // hour_of_time, minute_of_time, second_of_time) answers what it would plus
  // `amount` (NaN too); 0 until set. Any other service ends the process.
  void shift_answer(service_id service, double amount);
  // For a message it does not have, get_message_text leaves the text pointer
  // null (and the length at a count with no text behind it) instead of
  // pointing it at an empty text. Its result stays set_missing_message_result's.
  void set_missing_text_null(bool on);

  // Calendar: date_to_ymd fails for these day numbers (the results of
  // date_integer), as well as outside the years 1 to 99999.
  void fail_conversion_for(double day_number);
  // date_to_ymd answers this year, month and day (as a host whose calendar
  // answers otherwise may, NaN too) for every day number it converts; the
  // failures above stay failures.
  void answer_date(double year, double month, double day);

  // report_fatal: by default prints "kvzdt host: fatal report CODE DETAIL" on
  // stderr and ends the process with status 3. A handler replaces that; if it
  // returns, so does report_fatal.
  void on_fatal(std::function<void(int32_t code, int32_t detail)> handler);
  std::vector<FatalReport> fatal_reports() const;

  // How often each service was entered, and entries whose family use flag the
  // caller had not set to 1.
  int service_calls(service_id service) const;
  int flag_violations() const;
  void reset_service_counts();
  // Counting and use-flag checking on every service call (on by default); off,
  // service_calls and flag_violations stay as they were.
  void set_bookkeeping(bool on);

  double standard_missing_value() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kvzdt::host
