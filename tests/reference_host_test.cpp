// The reference host: its blocks read at raw byte offsets (the way a module
// that never saw our headers reads them), its services entered through the
// family tables, tasks and allocators.
#include "host/reference_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/calendar.h"
#include "module/language_area.h"

namespace kvzdt {
namespace {

using host::ReferenceHost;

// --- Raw reading --------------------------------------------------------------------------

uint32_t word_at(const void* block, size_t offset) {
  uint32_t word;
  std::memcpy(&word, static_cast<const char*>(block) + offset, sizeof word);
  return word;
}

const void* pointer_at(const void* block, size_t offset) {
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(word_at(block, offset)));
}

uint64_t bits_of(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The language_settings walk as the module makes it: the candidate of each
// node, until one is found. Counts the empty candidates passed.
const void* walk_settings(const void* host_context, int* empty_candidates) {
  const void* main_task = pointer_at(host_context, 16);
  const void* block_b = pointer_at(pointer_at(main_task, 144), 12);
  *empty_candidates = 0;
  for (const void* node = pointer_at(block_b, 16); node;) {
    const void* entry = pointer_at(node, 16);
    if (!entry) return nullptr;
    const void* candidate = pointer_at(pointer_at(pointer_at(entry, 28), 60), 56);
    if (candidate) return candidate;
    ++*empty_candidates;
    node = pointer_at(entry, 8);
  }
  return nullptr;
}

const void* anchor_cell_of(const void* task) {
  return static_cast<const char*>(pointer_at(pointer_at(task, 40), 48)) + 92;
}

// A service entry, after setting its family's use flag as the module does.
template <typename Fn>
Fn service(host_context* context, service_id id, bool set_flag = true) {
  if (set_flag) context->family_use_flags[id.family] = 1;
  return reinterpret_cast<Fn>(context->service_families[id.family][id.slot]);
}

class HostTest : public ::testing::Test {
 protected:
  HostTest() { host_.activate(); }
  host_context* context() { return host_.context(); }

  template <typename Fn>
  Fn entry(service_id id) {
    return service<Fn>(context(), id);
  }

  ReferenceHost host_;
};

// --- Blocks -------------------------------------------------------------------------------

TEST_F(HostTest, BlocksLieAtTheirByteOffsets) {
  const void* ctx = context();
  const void* main_task = pointer_at(ctx, 16);
  EXPECT_EQ(main_task, host_.main_task());

  // Main task +144 -> +12 -> block B: task_allocator at 24, an object whose
  // first word is its entry.
  const void* block_b = pointer_at(pointer_at(main_task, 144), 12);
  EXPECT_EQ(pointer_at(block_b, 24), host_.task_allocator().object());
  EXPECT_NE(word_at(pointer_at(block_b, 24), 0), 0u);
  EXPECT_EQ(pointer_at(ctx, 40), host_.result_allocator().object());
  EXPECT_NE(word_at(pointer_at(ctx, 40), 0), 0u);

  // The anchor cell of the main task: +40 -> +48 -> +92, null until made.
  EXPECT_EQ(word_at(anchor_cell_of(main_task), 0), 0u);

  // Standard missing value: a NaN at 368 of the block at 36.
  const double missing = *static_cast<const double*>(
      static_cast<const void*>(static_cast<const char*>(pointer_at(ctx, 36)) + 368));
  EXPECT_TRUE(std::isnan(missing));
  EXPECT_EQ(bits_of(missing), bits_of(host_.standard_missing_value()));

  // double_width_flag: 52 -> +12 -> byte 36.
  const auto* options = static_cast<const uint8_t*>(pointer_at(pointer_at(ctx, 52), 12));
  EXPECT_EQ(options[36], 0);
  host_.set_double_width(true);
  EXPECT_EQ(options[36], 1);
  host_.remove_double_width_block();
  EXPECT_EQ(word_at(pointer_at(ctx, 52), 12), 0u);
  host_.set_double_width(true);
  EXPECT_EQ(pointer_at(pointer_at(ctx, 52), 12), options);

  // Fallback: 224 -> a cell holding the main task; the main task's first word
  // is a task of its own with its own anchor cell.
  EXPECT_EQ(pointer_at(pointer_at(ctx, 224), 0), main_task);
  const void* first_task = pointer_at(main_task, 0);
  ASSERT_NE(first_task, nullptr);
  EXPECT_NE(first_task, main_task);
  EXPECT_NE(anchor_cell_of(first_task), anchor_cell_of(main_task));
}

TEST_F(HostTest, SettingsWalkFindsTheRecordAtItsNode) {
  int passed = -1;
  const void* record = walk_settings(context(), &passed);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(passed, 0);
  int16_t highest;
  std::memcpy(&highest, static_cast<const char*>(record) + 1120, sizeof highest);
  EXPECT_EQ(highest, 11);

  host_.set_highest_language(7);
  host_.set_settings_node(3);
  record = walk_settings(context(), &passed);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(passed, 3);
  std::memcpy(&highest, static_cast<const char*>(record) + 1120, sizeof highest);
  EXPECT_EQ(highest, 7);

  host_.remove_language_settings();
  EXPECT_EQ(walk_settings(context(), &passed), nullptr);
  EXPECT_GE(passed, 1);  // at least one empty candidate before the walk ends
}

TEST_F(HostTest, CharacterTablesAreWindows1252) {
  const uint8_t* lower = static_cast<const uint8_t*>(pointer_at(context(), 28));
  const uint8_t* classes = static_cast<const uint8_t*>(pointer_at(context(), 32));
  // The bytes where Windows-1252 differs from a rule of ranges.
  struct Case {
    int byte;
    int lower;
  };
  // clang-format off
  const Case cases[] = {
      {'A', 'a'}, {'Z', 'z'}, {'a', 'a'}, {'@', '@'}, {'[', '['},
      {0xc0, 0xe0}, {0xc9, 0xe9}, {0xde, 0xfe},
      {0xd7, 0xd7},  // the multiplication sign has no lower case
      {0xdf, 0xdf},  // sharp s is lower case already
      {0x8a, 0x9a}, {0x8c, 0x9c}, {0x8e, 0x9e},  // S, OE, Z with caron or ligature
      {0x9f, 0xff},  // Y with diaeresis
      {0x9a, 0x9a}, {0xff, 0xff}, {0xf7, 0xf7},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(lower[c.byte], c.lower) << "byte " << c.byte;
  // The two tables agree: an upper-case letter maps to a lower-case one, any
  // other byte to itself; the digits are '0' to '9' only.
  for (int byte = 0; byte < 256; ++byte) {
    if (classes[byte] & 0x01) {
      EXPECT_NE(lower[byte], byte) << "byte " << byte;
      EXPECT_TRUE(classes[lower[byte]] & 0x02) << "byte " << byte;
    } else {
      EXPECT_EQ(lower[byte], byte) << "byte " << byte;
    }
    EXPECT_EQ((classes[byte] & 0x04) != 0, byte >= '0' && byte <= '9') << "byte " << byte;
  }
}

// --- Services -----------------------------------------------------------------------------

TEST_F(HostTest, EveryEntryChecksAndResetsItsUseFlag) {
  auto date_integer = entry<date_integer_fn>(service_date_integer);
  EXPECT_EQ(date_integer(2.5), 2.0);
  EXPECT_EQ(context()->family_use_flags[family_calendar], 0) << "the flag is reset after a call";
  EXPECT_EQ(host_.flag_violations(), 0);

  // Called again without setting the flag: counted.
  date_integer(2.5);
  EXPECT_EQ(host_.flag_violations(), 1);
  // Another family's flag does not count for this one.
  context()->family_use_flags[family_system] = 1;
  date_integer(2.5);
  EXPECT_EQ(host_.flag_violations(), 2);
  EXPECT_EQ(host_.service_calls(service_date_integer), 3);
  EXPECT_EQ(host_.service_calls(service_date_to_ymd), 0);

  context()->family_use_flags[family_system] = 0;
  auto render_missing = service<render_fn>(context(), service_render_missing, false);
  char field[4];
  double value = 0;
  format_call call{};
  call.width = 4;
  call.value = &value;
  call.output = field;
  render_missing(&call);
  EXPECT_EQ(host_.flag_violations(), 3);
  EXPECT_EQ(host_.service_calls(service_render_missing), 1);

  host_.reset_service_counts();
  EXPECT_EQ(host_.flag_violations(), 0);
  EXPECT_EQ(host_.service_calls(service_date_integer), 0);
}

TEST_F(HostTest, WithoutBookkeepingServicesServeUncountedAndUnchecked) {
  auto date_integer = entry<date_integer_fn>(service_date_integer);
  host_.set_bookkeeping(false);
  context()->family_use_flags[family_calendar] = 0;  // a missing flag goes unnoticed
  EXPECT_EQ(date_integer(2.5), 2.0);
  EXPECT_EQ(host_.service_calls(service_date_integer), 0);
  EXPECT_EQ(host_.flag_violations(), 0);

  host_.set_bookkeeping(true);
  context()->family_use_flags[family_calendar] = 0;
  date_integer(2.5);
  EXPECT_EQ(host_.service_calls(service_date_integer), 1);
  EXPECT_EQ(host_.flag_violations(), 1);
}

TEST_F(HostTest, MessageTextComesFromTheCatalog) {
  host::Catalog catalog;
  catalog.set(226, "0 2 0 10");
  catalog.set(5, "");
  host_.set_catalog(catalog);
  const char* text = nullptr;
  int32_t length = -1;
  auto get = [&](int32_t catalog_number, int32_t number) {
    text = nullptr;
    length = -1;
    return entry<get_message_text_fn>(service_get_message_text)(catalog_number, number, &text,
                                                                &length);
  };

  EXPECT_EQ(get(0x9a, 226), 0);
  EXPECT_EQ(std::string(text, length), "0 2 0 10");
  EXPECT_EQ(get(0x9a, 5), 0);
  EXPECT_EQ(length, 0);

  // Absent message, other catalog: failure, and still a defined empty text.
  EXPECT_EQ(get(0x9a, 227), -1);
  EXPECT_NE(text, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_NE(get(0x9b, 226), 0);
  EXPECT_EQ(length, 0);
  host_.set_missing_message_result(4);
  EXPECT_EQ(get(0x9a, 227), 4);
  EXPECT_EQ(host_.service_calls(service_get_message_text), 5);
  EXPECT_EQ(host_.flag_violations(), 0);
}

TEST_F(HostTest, DateIntegerTruncatesTowardZero) {
  auto date_integer = [&](double v) { return entry<date_integer_fn>(service_date_integer)(v); };
  EXPECT_EQ(date_integer(16135.9), 16135.0);
  EXPECT_EQ(date_integer(-0.5), 0.0);
  EXPECT_EQ(date_integer(-138054.99), -138054.0);
  EXPECT_EQ(date_integer(6589335.0), 6589335.0);
}

TEST_F(HostTest, DateToYmdConvertsAndFails) {
  double year = 0, month = 0, day = 0;
  auto to_ymd = [&](double day_number) {
    year = month = day = -7;
    return entry<date_to_ymd_fn>(service_date_to_ymd)(&year, &month, &day, day_number);
  };
  EXPECT_EQ(to_ymd(16135), 0);
  EXPECT_EQ(year, 2004);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 5);
  EXPECT_EQ(to_ymd(-138054), 0);
  EXPECT_EQ(year, 1582);

  const double first = static_cast<double>(host::days_from_civil(1, 1, 1));
  const double last = static_cast<double>(host::days_from_civil(99999, 12, 31));
  EXPECT_EQ(to_ymd(first), 0);
  EXPECT_EQ(year, 1);
  EXPECT_EQ(to_ymd(last), 0);
  EXPECT_EQ(year, 99999);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 31);

  const double infinity = HUGE_VAL;
  for (double bad : {first - 1, last + 1, 1e300, -1e300, std::nan(""), infinity, -infinity}) {
    EXPECT_NE(to_ymd(bad), 0) << bad;
    EXPECT_EQ(year, -7) << "outputs untouched on failure";
  }
  host_.fail_conversion_for(16135);
  EXPECT_NE(to_ymd(16135), 0);
  EXPECT_EQ(to_ymd(16136), 0);
}

TEST_F(HostTest, SecondsServicesSplitExactly) {
  auto call = [&](service_id id, double v) { return entry<seconds_fn>(id)(v); };
  const double below_a_day = std::nextafter(86400.0, 0.0);
  const double below_day_two = std::nextafter(2 * 86400.0, 0.0);
  // datetime_to_date: the floor of seconds / 86400, exact even where the
  // quotient rounds up to a whole number.
  EXPECT_EQ(call(service_datetime_to_date, 0), 0);
  EXPECT_EQ(call(service_datetime_to_date, below_a_day), 0);
  EXPECT_EQ(call(service_datetime_to_date, 86400), 1);
  EXPECT_EQ(call(service_datetime_to_date, below_day_two), 1);
  EXPECT_EQ(call(service_datetime_to_date, -1), -1);
  EXPECT_EQ(call(service_datetime_to_date, -86400), -1);
  EXPECT_EQ(call(service_datetime_to_date, -86400.5), -2);
  EXPECT_EQ(call(service_time_of_day, -12.25), -12.25);
  EXPECT_EQ(call(service_time_of_day, 86400), 86400);

  const struct {
    double seconds;
    double hour, minute, second;
  } cases[] = {
      {0, 0, 0, 0},
      {37230.25, 10, 20, 30.25},  // 10:20:30.25
      {3599.999, 0, 59, 3599.999 - 3540},
      {3600, 1, 0, 0},
      {std::nextafter(7200.0, 0.0), 1, 59, std::nextafter(7200.0, 0.0) - 7140},
      {86399.5, 23, 59, 59.5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(service_hour_of_time, c.seconds), c.hour) << c.seconds;
    EXPECT_EQ(call(service_minute_of_time, c.seconds), c.minute) << c.seconds;
    EXPECT_EQ(call(service_second_of_time, c.seconds), c.second) << c.seconds;
  }
  EXPECT_EQ(host_.flag_violations(), 0);
}

TEST_F(HostTest, CurrentTaskAnswers) {
  auto current = [&] { return entry<get_current_task_fn>(service_get_current_task)(1); };
  EXPECT_EQ(current(), host_.main_task());
  task_block* task = host_.new_task();
  host_.set_current_task(task);
  EXPECT_EQ(current(), task);
  host_.answer_current_task(no_current_task);
  EXPECT_EQ(current(), nullptr);
  host_.answer_current_task(main_task_answer);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(current()), 1u);
}

TEST_F(HostTest, TasksHaveTheirOwnAnchorCells) {
  task_block* a = host_.new_task();
  task_block* b = host_.new_task();
  EXPECT_NE(anchor_cell_of(a), anchor_cell_of(b));
  EXPECT_NE(anchor_cell_of(a), anchor_cell_of(host_.main_task()));
  EXPECT_EQ(host_.anchor_of(a), nullptr);
  language_anchor anchor{};
  a->task_data->language_links->anchor = &anchor;
  EXPECT_EQ(host_.anchor_of(a), &anchor);
  EXPECT_EQ(host_.anchor_of(b), nullptr);

  host_.set_fallback_task(b);
  EXPECT_EQ(pointer_at(pointer_at(context(), 224), 0), b);
  host_.set_fallback_task(nullptr);
  EXPECT_EQ(word_at(pointer_at(context(), 224), 0), 0u);
  host_.remove_fallback_cell();
  EXPECT_EQ(word_at(context(), 224), 0u);
}

TEST_F(HostTest, RenderMissingShowsADotAtTheRight) {
  auto render_missing = [&](int32_t width) {
    std::string field(12, '~');
    double value = host_.standard_missing_value();
    format_call call{};
    call.width = width;
    call.value = &value;
    call.output = field.data() + 1;
    call.output_length = -99;
    EXPECT_EQ(entry<render_fn>(service_render_missing)(&call), 0);
    EXPECT_EQ(call.output_length, width);
    return field;
  };
  EXPECT_EQ(render_missing(5), "~    .~~~~~~");
  EXPECT_EQ(render_missing(1), "~.~~~~~~~~~~");
  EXPECT_EQ(render_missing(0), "~~~~~~~~~~~~");
  EXPECT_EQ(render_missing(-3), "~~~~~~~~~~~~");
}

TEST_F(HostTest, RenderNumberRoundsCorrectlyAndFlagsOverflow) {
  const struct {
    double value;
    int32_t width, decimals;
    const char* field;
  } cases[] = {
      // clang-format off
      {5.994, 5, 2, " 5.99"},
      {5.996, 5, 2, " 6.00"},
      {5.995, 5, 2, " 6.00"},       // stored just above 5.995
      {1.005, 4, 2, "1.00"},        // stored just below 1.005
      {0.125, 4, 2, "0.12"},        // an exact tie goes to the even digit
      {0.375, 4, 2, "0.38"},
      {59.5, 2, 0, "60"},
      {30.25, 8, 3, "  30.250"},
      {7.0, 1, 0, "7"},
      {-1.5, 5, 1, " -1.5"},
      {-0.0, 3, 0, "  0"},          // no sign on a zero
      {123.456, 6, 2, "123.46"},
      {123.456, 5, 2, "*****"},     // one column short
      {1000, 3, 0, "***"},
      {5.5, 3, 2, "***"},
      {1e300, 10, 0, "**********"},
      {5, 4, -2, "   5"},           // negative decimals count as none
      {NAN, 3, 1, "  ."},           // not a number: the missing rendering
  };
  // clang-format on
  for (const auto& c : cases) {
    std::string field(c.width + 2, '~');
    double value = c.value;
    format_call call{};
    call.width = c.width;
    call.decimals = c.decimals;
    call.value = &value;
    call.output = field.data() + 1;
    entry<render_fn>(service_render_number)(&call);
    EXPECT_EQ(field, "~" + std::string(c.field) + "~") << c.value << " " << c.decimals;
    EXPECT_EQ(call.output_length, c.width);
  }
}

TEST_F(HostTest, RenderNumberInWideFieldsAndManyDecimals) {
  auto render = [&](double value, int32_t width, int32_t decimals) {
    std::string field(width > 0 ? width : 0, '~');
    format_call call{};
    call.width = width;
    call.decimals = decimals;
    call.value = &value;
    call.output = field.data();
    entry<render_fn>(service_render_number)(&call);
    EXPECT_EQ(call.output_length, width);
    return field;
  };
  EXPECT_EQ(render(0.1, 33, 30), " 0.100000000000000005551115123126");
  EXPECT_EQ(render(2.5, 300, 1), std::string(297, ' ') + "2.5");
  EXPECT_EQ(render(2.5, 0, 1), "");
  EXPECT_EQ(render(2.5, -4, 1), "");
}

// --- report_fatal -------------------------------------------------------------------------

TEST_F(HostTest, FatalReportGoesToAHandlerThatMayReturn) {
  std::vector<host::FatalReport> seen;
  host_.on_fatal([&](int32_t code, int32_t detail) { seen.push_back({code, detail}); });
  entry<report_fatal_fn>(service_report_fatal)(0x3f8, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, 0x3f8);
  EXPECT_EQ(seen[0].detail, 0);
  ASSERT_EQ(host_.fatal_reports().size(), 1u);
  EXPECT_EQ(host_.fatal_reports()[0].code, 0x3f8);
}

TEST(HostDeathTest, FatalReportEndsTheProcessByDefault) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ReferenceHost host;
        host.activate();
        service<report_fatal_fn>(host.context(), service_report_fatal)(0x3f8, 0x3f8);
      },
      ::testing::ExitedWithCode(3), "kvzdt host: fatal report 0x3f8 0x3f8");
}

// --- Allocators ---------------------------------------------------------------------------

void* allocate(host::HostAllocator& allocator, uint32_t size, uint32_t flags = allocation_flags) {
  allocator_object* object = allocator.object();
  return object->entry(object, size, flags);
}

TEST(HostAllocator, GivesZeroFilledBlocksAndCountsThem) {
  host::HostAllocator allocator;
  auto* a = static_cast<uint8_t*>(allocate(allocator, 1504));
  auto* b = static_cast<uint8_t*>(allocate(allocator, 88, 7));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 1504; ++i) ASSERT_EQ(a[i], 0) << i;
  for (int i = 0; i < 88; ++i) ASSERT_EQ(b[i], 0) << i;
  std::memset(a, 0xff, 1504);  // the blocks are the caller's to write
  EXPECT_NE(allocate(allocator, 0), nullptr);
  EXPECT_EQ(allocator.calls(), 3);
  EXPECT_EQ(allocator.sizes(), (std::vector<uint32_t>{1504, 88, 0}));
  EXPECT_EQ(allocator.flags(), (std::vector<uint32_t>{0x2006, 7, 0x2006}));

  allocator.reset_counts();
  EXPECT_EQ(allocator.calls(), 0);
  EXPECT_TRUE(allocator.sizes().empty());
}

TEST(HostAllocator, FailsFromAGivenRequest) {
  host::HostAllocator allocator;
  allocator.fail_from(1);
  EXPECT_NE(allocate(allocator, 8), nullptr);
  EXPECT_EQ(allocate(allocator, 8), nullptr);
  EXPECT_EQ(allocate(allocator, 40), nullptr);
  EXPECT_EQ(allocator.calls(), 3) << "failed requests count too";
  allocator.fail_from(-1);
  EXPECT_NE(allocate(allocator, 8), nullptr);
  allocator.fail_from(0);
  EXPECT_EQ(allocate(allocator, 8), nullptr);
}

// Several threads render in one task at once: allocators and service counters
// must count every call, and no thread's flag may be taken for a violation.
TEST_F(HostTest, CountsStayExactAcrossThreads) {
  constexpr int threads = 4;
  constexpr int rounds = 2000;
  std::vector<std::thread> workers;
  std::vector<std::vector<void*>> blocks(threads);
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < rounds; ++i) {
        blocks[t].push_back(allocate(host_.task_allocator(), 16));
        entry<date_integer_fn>(service_date_integer)(1.5);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(host_.task_allocator().calls(), threads * rounds);
  EXPECT_EQ(host_.service_calls(service_date_integer), threads * rounds);
  EXPECT_EQ(host_.flag_violations(), 0);
  std::vector<void*> all;
  for (auto& list : blocks) all.insert(all.end(), list.begin(), list.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::unique(all.begin(), all.end()), all.end()) << "a block given twice";

  // After a reset, one thread's calls are checked strictly again.
  host_.reset_service_counts();
  service<date_integer_fn>(context(), service_date_integer, false)(1.5);
  EXPECT_EQ(host_.flag_violations(), 1);
}

}  // namespace
}  // namespace kvzdt
