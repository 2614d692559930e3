// The reference host: its blocks read at raw byte offsets (the way a module
// that never saw our headers reads them), its allocators, and its counts of
// service calls across threads.
#include "host/reference_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/calendar.h"
#include "contract/language_area.h"
#include "tests/support/raw_host.h"

namespace kvzdt::test {
namespace {

using host::ReferenceHost;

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
}  // namespace kvzdt::test
