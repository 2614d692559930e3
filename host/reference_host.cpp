// The reference host: every block the module reads, at its byte offsets, and
// the services behind the host_context's service tables.
//
// The service entries receive no context of their own (a host service is
// entered with the caller's arguments only), so they serve the one active host.
// Every entry counts itself, checks that the caller set its family's use flag
// to 1 and sets the flag back to 0, so that the next call is checked as well.
//
// Host data of our own choosing:
// - char_class_table: 0x01 upper-case letter, 0x02 lower-case letter,
//   0x04 decimal digit ('0' to '9' only), 0x08 white space (tab, line feed,
//   vertical tab, form feed, carriage return, blank), 0x10 punctuation (the
//   printable ASCII bytes that are neither letters nor digits). Letters are
//   those of Windows-1252, the accented ones included.
// - lower_case_table: Windows-1252. A-Z, 0xC0 to 0xDE but 0xD7 (the
//   multiplication sign) map 0x20 up; 0x8A, 0x8C, 0x8E (S, OE, Z with caron or
//   ligature) map to 0x9A, 0x9C, 0x9E; 0x9F (Y with diaeresis) maps to 0xFF.
//   Every other byte maps to itself.
// - standard_missing_value: the quiet NaN 0x7ff800000000002e (payload '.').
// - The main task block's first word (the task used when get_current_task
//   answers 0 and there is no fallback cell) is a task block of its own, apart
//   from the main task, so a test can tell which way the module went. The
//   fallback cell at word 224 holds the main task until a test changes it.
#include "host/reference_host.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "module/format_call.h"
#include "host/calendar.h"

#if defined(__i386__)
#define KVZDT_CDECL __attribute__((cdecl))
#else
#define KVZDT_CDECL
#endif

namespace kvzdt::host {

// --- HostAllocator --------------------------------------------------------------

namespace {

// The allocator object the module is given, and the way back to its owner
// (a HostAllocator::Impl).
struct AllocatorCell {
  allocator_object object;
  void* owner;
};
static_assert(offsetof(AllocatorCell, object) == 0);

}  // namespace

struct HostAllocator::Impl {
  AllocatorCell cell{};
  mutable std::mutex mutex;
  std::vector<void*> blocks;  // every block given, freed with the allocator
  std::vector<uint32_t> sizes;
  std::vector<uint32_t> flags;
  int calls = 0;
  int fail_from = -1;

  static KVZDT_CDECL void* entry(void* object, uint32_t size, uint32_t flags);
  void* allocate(uint32_t size, uint32_t flags);
};

KVZDT_CDECL void* HostAllocator::Impl::entry(void* object, uint32_t size, uint32_t flags) {
  return static_cast<Impl*>(static_cast<AllocatorCell*>(object)->owner)->allocate(size, flags);
}

void* HostAllocator::Impl::allocate(uint32_t size, uint32_t flag_word) {
  std::lock_guard<std::mutex> lock(mutex);
  const int index = calls++;
  sizes.push_back(size);
  flags.push_back(flag_word);
  if (fail_from >= 0 && index >= fail_from) return nullptr;
  // A zero-byte request still gets a block of its own.
  void* block = std::calloc(size > 0 ? size : 1, 1);
  if (block) blocks.push_back(block);
  return block;
}

HostAllocator::HostAllocator() : impl_(std::make_unique<Impl>()) {
  impl_->cell.object.entry = &Impl::entry;
  impl_->cell.owner = impl_.get();
}

HostAllocator::~HostAllocator() {
  for (void* block : impl_->blocks) std::free(block);
}

allocator_object* HostAllocator::object() {
  return &impl_->cell.object;
}

int HostAllocator::calls() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->calls;
}

std::vector<uint32_t> HostAllocator::sizes() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->sizes;
}

std::vector<uint32_t> HostAllocator::flags() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->flags;
}

void HostAllocator::fail_from(int call_index) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->fail_from = call_index;
}

void HostAllocator::reset_counts() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->calls = 0;
  impl_->sizes.clear();
  impl_->flags.clear();
}

// --- The host's blocks ------------------------------------------------------------

namespace {

// The services, in the order of the counters.
constexpr service_id served[] = {
    service_get_message_text, service_date_integer,   service_date_to_ymd,
    service_datetime_to_date, service_time_of_day,    service_hour_of_time,
    service_minute_of_time,   service_second_of_time, service_get_current_task,
    service_report_fatal,     service_render_missing, service_render_number,
};
constexpr int served_count = sizeof served / sizeof served[0];

enum ServiceIndex : int {
  index_get_message_text,
  index_date_integer,
  index_date_to_ymd,
  index_datetime_to_date,
  index_time_of_day,
  index_hour_of_time,
  index_minute_of_time,
  index_second_of_time,
  index_get_current_task,
  index_report_fatal,
  index_render_missing,
  index_render_number,
};

int index_of(service_id service) {
  for (int i = 0; i < served_count; ++i) {
    if (served[i].family == service.family && served[i].slot == service.slot) return i;
  }
  return -1;
}

constexpr uint64_t standard_missing_bits = 0x7ff800000000002eull;
constexpr int16_t default_highest_language = 11;

constexpr uint8_t class_upper = 0x01;
constexpr uint8_t class_lower = 0x02;
constexpr uint8_t class_space = 0x08;
constexpr uint8_t class_punctuation = 0x10;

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

uint8_t windows_1252_lower(int byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<uint8_t>(byte + 0x20);
  if (byte >= 0xc0 && byte <= 0xde && byte != 0xd7) return static_cast<uint8_t>(byte + 0x20);
  if (byte == 0x8a || byte == 0x8c || byte == 0x8e) return static_cast<uint8_t>(byte + 0x10);
  if (byte == 0x9f) return 0xff;
  return static_cast<uint8_t>(byte);
}

uint8_t windows_1252_class(int byte) {
  if (byte >= '0' && byte <= '9') return char_class_digit;
  if ((byte >= 'A' && byte <= 'Z') || byte == 0x8a || byte == 0x8c || byte == 0x8e ||
      byte == 0x9f || (byte >= 0xc0 && byte <= 0xde && byte != 0xd7)) {
    return class_upper;
  }
  if ((byte >= 'a' && byte <= 'z') || byte == 0x9a || byte == 0x9c || byte == 0x9e ||
      byte == 0xff || byte == 0xaa || byte == 0xb5 || byte == 0xba ||
      (byte >= 0xdf && byte <= 0xfe && byte != 0xf7)) {
    return class_lower;
  }
  if (byte == ' ' || (byte >= 0x09 && byte <= 0x0d)) return class_space;
  if (byte > 0x20 && byte < 0x7f) return class_punctuation;
  return 0;
}

// Identifies the calling thread: the address of a per-thread byte.
uintptr_t thread_token() {
  static thread_local char token;
  return reinterpret_cast<uintptr_t>(&token);
}

}  // namespace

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

  std::vector<std::unique_ptr<TaskBlocks>> tasks;
  std::atomic<uintptr_t> current_task_answer{0};

  mutable std::mutex mutex;  // guards what follows, up to the counters
  std::vector<double> failing_days;
  std::atomic<bool> any_failing_days{false};
  std::function<void(int32_t, int32_t)> fatal_handler;
  std::vector<FatalReport> fatal_reports;

  // Service calls are counted per thread: a thread takes a slot of its own on
  // its first call and from then on counts there with a plain load and store,
  // no locked instruction per call, and the counts stay exact when several
  // threads call at once. Threads beyond the slots count in shared_calls.
  struct CountSlot {
    std::atomic<uintptr_t> owner{0};  // thread_token of the thread that counts here
    std::atomic<int> calls[served_count] = {};
  };
  static constexpr int count_slots = 16;
  CountSlot slots[count_slots];
  std::atomic<int> shared_calls[served_count] = {};
  const uint64_t generation;  // tells this host from an earlier one at the same address
  std::atomic<int> flag_violations{0};
  // Off: the services serve without counting calls or checking use flags (a
  // host that does only its services, for the tool and the lean benchmark).
  bool bookkeeping = true;
  // The use flags are one byte per family for every thread alike: once two
  // threads call services, one thread's reset could hide another's flag, so
  // from then on the flags are no longer checked or reset.
  std::atomic<uintptr_t> service_thread{0};
  std::atomic<bool> shared_by_threads{false};

  Impl();
  void build_settings_walk(int record_node, bool with_record);
  bool conversion_fails_for(double day);
  bool listed_to_fail(double day);
  void check_use_flag(uint8_t family);
  void count_call(int which);
  CountSlot* claim_slot(uintptr_t thread);
  int calls_of(int which) const;
};

namespace {
std::atomic<uint64_t> hosts_made{0};
}  // namespace

ReferenceHost::Impl::Impl() : generation(hosts_made.fetch_add(1) + 1) {
  // Service tables.
  const uint8_t family_numbers[3] = {family_message, family_system, family_calendar};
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

  for (int byte = 0; byte < 256; ++byte) {
    lower_case[byte] = windows_1252_lower(byte);
    char_class[byte] = windows_1252_class(byte);
  }
  context.lower_case_table = lower_case;
  context.char_class_table = char_class;

  std::memcpy(&missing.standard_missing_value, &standard_missing_bits, sizeof(double));
  context.missing = &missing;
  context.result_allocator = result_allocator.object();

  display.options = &display_options;
  context.display = &display;

  fallback_cell = &main.task;
  context.fallback_task_cell = &fallback_cell;
  current_task_answer = reinterpret_cast<uintptr_t>(&main.task);
}

void ReferenceHost::Impl::build_settings_walk(int record_node, bool with_record) {
  walk.clear();
  const int steps = with_record ? std::max(record_node, 0) + 1 : 2;
  for (int i = 0; i < steps; ++i) walk.push_back(std::make_unique<WalkStep>());
  for (int i = 0; i + 1 < steps; ++i) walk[i]->entry.next_node = &walk[i + 1]->node;
  if (with_record) {
    walk.back()->inner.settings = &settings;
  } else {
    walk.back()->node.entry = nullptr;  // the second node ends the walk: nothing found
  }
  resources.settings_walk = &walk.front()->node;
}

bool ReferenceHost::Impl::listed_to_fail(double day) {
  std::lock_guard<std::mutex> lock(mutex);
  return std::find(failing_days.begin(), failing_days.end(), day) != failing_days.end();
}

// Inline: every date_to_ymd asks, and almost always no day is set to fail.
inline bool ReferenceHost::Impl::conversion_fails_for(double day) {
  return any_failing_days.load(std::memory_order_acquire) && listed_to_fail(day);
}

ReferenceHost::Impl::CountSlot* ReferenceHost::Impl::claim_slot(uintptr_t thread) {
  for (CountSlot& slot : slots) {
    uintptr_t owner = slot.owner.load(std::memory_order_acquire);
    if (owner == 0 && slot.owner.compare_exchange_strong(owner, thread)) return &slot;
    if (owner == thread) return &slot;  // taken before, or by a thread that ended at this token
  }
  return nullptr;
}

// count_call, check_use_flag and enter run on every service call: inline, so
// that a call costs no more than the loads and stores it needs.
inline void ReferenceHost::Impl::count_call(int which) {
  // The slot of this thread in the host it entered last.
  struct ThreadSlot {
    uint64_t generation = 0;
    CountSlot* slot = nullptr;
  };
  static thread_local ThreadSlot mine;
  if (mine.generation != generation) {
    mine.slot = claim_slot(thread_token());
    mine.generation = generation;
  }
  if (mine.slot == nullptr) {
    shared_calls[which].fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // Only this thread writes its slot, so a load and a store count exactly.
  std::atomic<int>& count = mine.slot->calls[which];
  count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

int ReferenceHost::Impl::calls_of(int which) const {
  int total = shared_calls[which].load();
  for (const CountSlot& slot : slots) total += slot.calls[which].load();
  return total;
}

inline void ReferenceHost::Impl::check_use_flag(uint8_t family) {
  const uintptr_t me = thread_token();
  uintptr_t owner = service_thread.load(std::memory_order_relaxed);
  if (owner != me && !(owner == 0 && service_thread.compare_exchange_strong(owner, me))) {
    if (service_thread.load() != me) shared_by_threads.store(true);
  }
  if (shared_by_threads.load(std::memory_order_relaxed)) return;
  std::atomic_ref<uint8_t> flag(use_flags[family]);
  // Plain moves: the flags are looked at only while one thread calls.
  if (flag.load(std::memory_order_relaxed) != 1) flag_violations.fetch_add(1);
  flag.store(0, std::memory_order_release);
}

// --- The active host and the service entries -----------------------------------------

namespace {

std::atomic<ReferenceHost::Impl*> active_host{nullptr};

// What every service entry does first.
inline ReferenceHost::Impl& enter(ServiceIndex which) {
  ReferenceHost::Impl* host = active_host.load(std::memory_order_acquire);
  if (!host) {
    std::fprintf(stderr, "kvzdt host: a host service was called with no active host\n");
    std::abort();
  }
  if (host->bookkeeping) {
    host->count_call(which);
    host->check_use_flag(served[which].family);
  }
  return *host;
}

const char empty_text[] = "";

KVZDT_CDECL int32_t get_message_text(int32_t catalog, int32_t number, const char** text,
                                     int32_t* length) {
  ReferenceHost::Impl& host = enter(index_get_message_text);
  // A failed fetch still leaves defined outputs: an empty text.
  if (text) *text = empty_text;
  if (length) *length = 0;
  if (catalog != host.catalog.number) return -1;
  const CatalogMessage* message = host.catalog.find(number);
  if (!message) return host.missing_message_result;
  if (text) *text = message->text.data();
  if (length) *length = static_cast<int32_t>(message->text.size());
  return 0;
}

// std::trunc, exactly, for the day counts the calendar services see: inside
// the 32-bit range a conversion to an integer and back is the same whole
// number on the SSE registers, where std::trunc is a library call (this target
// has no rounding instruction). A zero result keeps the value's sign, as
// std::trunc gives it; NaN, infinities and large values go to the library.
double whole_toward_zero(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::trunc(value);
  const double whole = static_cast<double>(static_cast<int32_t>(value));
  return whole != 0.0 ? whole : std::copysign(0.0, value);
}

KVZDT_CDECL double date_integer(double value) {
  enter(index_date_integer);
  return whole_toward_zero(value);
}

// Day counts of the first and the last day the host converts.
double first_day() {
  static const double day = static_cast<double>(days_from_civil(first_year, 1, 1));
  return day;
}
double last_day() {
  static const double day = static_cast<double>(days_from_civil(last_year, 12, 31));
  return day;
}

enum : int32_t {
  ymd_converted = 0,
  ymd_not_finite = 1,
  ymd_out_of_years = 2,
  ymd_refused = 3,  // a day the test set to fail
};

KVZDT_CDECL int32_t date_to_ymd(double* year, double* month, double* day, double day_number) {
  ReferenceHost::Impl& host = enter(index_date_to_ymd);
  if (!std::isfinite(day_number)) return ymd_not_finite;
  const double whole = whole_toward_zero(day_number);
  if (whole < first_day() || whole > last_day()) return ymd_out_of_years;
  if (host.conversion_fails_for(whole)) return ymd_refused;
  // Years 1 to 99999: the day count and the year fit 32 bits, which keeps the
  // conversions to and from doubles on the SSE registers.
  const CivilDate date = civil_from_days_32(static_cast<int32_t>(whole));
  if (year) *year = static_cast<double>(static_cast<int32_t>(date.year));
  if (month) *month = date.month;
  if (day) *day = date.day;
  return ymd_converted;
}

// floor(value / unit), exact: the division may round up to the next whole
// number just below a multiple of unit, which the product test undoes.
double floor_quotient(double value, double unit) {
  double quotient = std::floor(value / unit);
  if (quotient * unit > value) {
    quotient -= 1;
  } else if ((quotient + 1) * unit <= value) {
    quotient += 1;
  }
  return quotient;
}

// value modulo unit in [0, unit), exact for value >= 0 (fmod is exact).
double floor_remainder(double value, double unit) {
  // Above 0 and below 2^52 the whole quotient times unit is exact, and so is
  // the difference: the very remainder fmod gives, without the call (fmod is
  // a loop of partial remainders in the runtime library). Zeros keep their
  // sign by fmod.
  if (value > 0 && value < 4503599627370496.0) return value - unit * floor_quotient(value, unit);
  double remainder = std::fmod(value, unit);
  if (remainder < 0) {
    remainder += unit;
    if (remainder >= unit) remainder = std::nextafter(unit, 0.0);
  }
  return remainder;
}

KVZDT_CDECL double datetime_to_date(double seconds) {
  enter(index_datetime_to_date);
  return floor_quotient(seconds, 86400.0);
}

KVZDT_CDECL double time_of_day(double seconds) {
  enter(index_time_of_day);
  return seconds;
}

KVZDT_CDECL double hour_of_time(double seconds) {
  enter(index_hour_of_time);
  return floor_quotient(seconds, 3600.0);
}

KVZDT_CDECL double minute_of_time(double seconds) {
  enter(index_minute_of_time);
  return floor_quotient(floor_remainder(seconds, 3600.0), 60.0);
}

KVZDT_CDECL double second_of_time(double seconds) {
  enter(index_second_of_time);
  return floor_remainder(seconds, 60.0);
}

KVZDT_CDECL void* get_current_task(int32_t) {
  ReferenceHost::Impl& host = enter(index_get_current_task);
  return reinterpret_cast<void*>(host.current_task_answer.load(std::memory_order_acquire));
}

KVZDT_CDECL void report_fatal(int32_t code, int32_t detail) {
  ReferenceHost::Impl& host = enter(index_report_fatal);
  std::function<void(int32_t, int32_t)> handler;
  {
    std::lock_guard<std::mutex> lock(host.mutex);
    host.fatal_reports.push_back(FatalReport{code, detail});
    handler = host.fatal_handler;
  }
  if (handler) {
    handler(code, detail);
    return;
  }
  std::fprintf(stderr, "kvzdt host: fatal report 0x%x 0x%x\n", static_cast<unsigned>(code),
               static_cast<unsigned>(detail));
  std::fflush(stderr);
  std::exit(3);
}

// The missing rendering: "." at the right edge of the field.
void write_missing(format_call* call) {
  if (call->width <= 0) return;
  std::memset(call->output, ' ', static_cast<size_t>(call->width) - 1);
  call->output[call->width - 1] = '.';
}

KVZDT_CDECL int32_t render_missing(format_call* call) {
  enter(index_render_missing);
  call->output_length = call->width;
  write_missing(call);
  return 0;
}

enum : int32_t {
  number_rendered = 0,
  number_too_wide = 1,  // the field holds asterisks
};

// What std::to_chars(value, fixed, decimals) writes, for the numbers a host
// renders most (up to ten whole digits, at most 9 decimals), by exact integer
// arithmetic instead of the general conversion. A finite double is m / 2^k
// exactly, so value * 10^d is m * 10^d / 2^k: the bits shifted out decide the
// rounding, half to even on an exact tie, as to_chars rounds. Returns the
// length of the text (at most 21 bytes), or -1 for a value it leaves to
// to_chars.
int fixed_text_exact(double value, int decimals, char* out) {
  static constexpr uint32_t powers[10] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};
  // The largest mantissa whose product with powers[d] fits 64 bits (a table:
  // a 64-bit division is a runtime call on a 32-bit target).
  static constexpr uint64_t largest_mantissa[10] = {
      UINT64_MAX / 1,         UINT64_MAX / 10,        UINT64_MAX / 100,     UINT64_MAX / 1000,
      UINT64_MAX / 10000,     UINT64_MAX / 100000,    UINT64_MAX / 1000000, UINT64_MAX / 10000000,
      UINT64_MAX / 100000000, UINT64_MAX / 1000000000};
  if (decimals < 0 || decimals > 9) return -1;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased_exponent = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  uint32_t scaled = 0;  // |value| * 10^decimals, rounded
  if (biased_exponent == 0) {
    if (mantissa != 0) return -1;  // a subnormal
  } else {
    if (biased_exponent == 0x7ff) return -1;
    mantissa |= uint64_t{1} << 52;
    int shift = 1075 - biased_exponent;  // |value| = mantissa / 2^shift
    if (shift <= 0) return -1;           // 2^52 and more
    const int trailing_zeros = __builtin_ctzll(mantissa);
    const int dropped = trailing_zeros < shift ? trailing_zeros : shift;
    mantissa >>= dropped;
    shift -= dropped;
    if (shift > 63 || mantissa > largest_mantissa[decimals]) return -1;
    const uint64_t product = mantissa * powers[decimals];
    uint64_t quotient = product;
    if (shift > 0) {
      quotient = product >> shift;
      const uint64_t rest = product & ((uint64_t{1} << shift) - 1);
      const uint64_t half = uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (quotient & 1) != 0)) ++quotient;
    }
    if (quotient > UINT32_MAX) return -1;
    scaled = static_cast<uint32_t>(quotient);
  }
  uint32_t whole = scaled / powers[decimals];
  uint32_t fraction = scaled - whole * powers[decimals];
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  int length = 0;
  if (negative) out[length++] = '-';
  while (count > 0) out[length++] = reversed[--count];
  if (decimals > 0) {
    out[length++] = '.';
    for (int i = decimals - 1; i >= 0; --i) {
      out[length + i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    length += decimals;
  }
  return length;
}

KVZDT_CDECL int32_t render_number(format_call* call) {
  enter(index_render_number);
  const int32_t width = call->width;
  call->output_length = width;
  if (width <= 0) return number_rendered;
  double value = *call->value;
  if (!std::isfinite(value)) {
    write_missing(call);
    return number_rendered;
  }
  if (value == 0) value = 0.0;  // no sign on a zero
  const int decimals = std::max(call->decimals, 0);
  char exact[24];
  const int exact_length = fixed_text_exact(value, decimals, exact);
  if (exact_length >= 0) {
    if (exact_length > width) {
      std::memset(call->output, '*', static_cast<size_t>(width));
      return number_too_wide;
    }
    const size_t blanks = static_cast<size_t>(width - exact_length);
    std::memset(call->output, ' ', blanks);
    std::memcpy(call->output + blanks, exact, static_cast<size_t>(exact_length));
    return number_rendered;
  }
  // The text is written into a buffer of the field's width: when to_chars
  // finds no room, the number does not fit.
  char small[128];
  std::vector<char> large;
  char* text = small;
  if (static_cast<size_t>(width) > sizeof small) {
    large.resize(static_cast<size_t>(width));
    text = large.data();
  }
  const std::to_chars_result written =
      std::to_chars(text, text + width, value, std::chars_format::fixed, decimals);
  if (written.ec != std::errc()) {
    std::memset(call->output, '*', static_cast<size_t>(width));
    return number_too_wide;
  }
  const size_t length = static_cast<size_t>(written.ptr - text);
  const size_t blanks = static_cast<size_t>(width) - length;
  std::memset(call->output, ' ', blanks);
  std::memcpy(call->output + blanks, text, length);
  return number_rendered;
}

void* const service_entries[served_count] = {
    reinterpret_cast<void*>(&get_message_text), reinterpret_cast<void*>(&date_integer),
    reinterpret_cast<void*>(&date_to_ymd),      reinterpret_cast<void*>(&datetime_to_date),
    reinterpret_cast<void*>(&time_of_day),      reinterpret_cast<void*>(&hour_of_time),
    reinterpret_cast<void*>(&minute_of_time),   reinterpret_cast<void*>(&second_of_time),
    reinterpret_cast<void*>(&get_current_task), reinterpret_cast<void*>(&report_fatal),
    reinterpret_cast<void*>(&render_missing),   reinterpret_cast<void*>(&render_number),
};

}  // namespace

// --- ReferenceHost ------------------------------------------------------------------

ReferenceHost::ReferenceHost() : ReferenceHost(Catalog{}) {}

ReferenceHost::ReferenceHost(Catalog catalog) : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->catalog = std::move(catalog);
  for (int i = 0; i < served_count; ++i) {
    impl_->families[served[i].family][served[i].slot] = service_entries[i];
  }
}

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

task_block* ReferenceHost::new_task() {
  impl_->tasks.push_back(std::make_unique<TaskBlocks>());
  return &impl_->tasks.back()->task;
}

void ReferenceHost::set_current_task(task_block* task) {
  impl_->current_task_answer.store(reinterpret_cast<uintptr_t>(task));
}

void ReferenceHost::answer_current_task(uintptr_t raw_answer) {
  impl_->current_task_answer.store(raw_answer);
}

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

void ReferenceHost::fail_conversion_for(double day_number) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->failing_days.push_back(day_number);
  impl_->any_failing_days.store(true, std::memory_order_release);
}

void ReferenceHost::on_fatal(std::function<void(int32_t code, int32_t detail)> handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->fatal_handler = std::move(handler);
}

std::vector<FatalReport> ReferenceHost::fatal_reports() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->fatal_reports;
}

int ReferenceHost::service_calls(service_id service) const {
  const int index = index_of(service);
  return index < 0 ? 0 : impl_->calls_of(index);
}

int ReferenceHost::flag_violations() const {
  return impl_->flag_violations.load();
}

void ReferenceHost::reset_service_counts() {
  for (auto& count : impl_->shared_calls) count.store(0);
  for (auto& slot : impl_->slots) {
    for (auto& count : slot.calls) count.store(0);
  }
  impl_->flag_violations.store(0);
  impl_->service_thread.store(0);
  impl_->shared_by_threads.store(false);
  // Flags left set while threads shared the host must not pass the next check.
  for (uint8_t& flag : impl_->use_flags) std::atomic_ref<uint8_t>(flag).store(0);
}

void ReferenceHost::set_bookkeeping(bool on) {
  impl_->bookkeeping = on;
}

double ReferenceHost::standard_missing_value() const {
  return impl_->missing.standard_missing_value;
}

}  // namespace kvzdt::host
