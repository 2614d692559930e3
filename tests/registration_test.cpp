// module_dispatch as the host drives it: the descriptors of request 1, the
// routine list of request 2, the other requests, the allocations they make,
// fatal reports, and which task's area each request uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "contract/host_interface.h"
#include "contract/language_area.h"
#include "contract/records.h"
#include "tests/support/session.h"

namespace kvzdt {
namespace {

// The index is the format number. Each name fills exactly eight bytes, padded with a blank or with
// a zero byte, so comparisons must take eight bytes by length and not stop at a terminator.
const char* const kNameFields[9] = {"AFRDFDD ",  "AFRDFDE ",  "AFRDFDN ",  "AFRDFWDX", "AFRDFWKX",
                                    "AFRDFMN\0", "AFRDFMY\0", "AFRDFDT\0", "AFRDFDWN"};

// The shipped catalog with language 11's records 0 to 8 made of numbers that
// tell every place apart: record i holds i, 10i+1, ..., 10i+7.
host::Catalog catalog_with_distinct_numbers() {
  host::Catalog catalog = test::shipped_catalog();
  for (int i = 0; i < 9; ++i) {
    std::string text = std::to_string(i);
    // Record 7 becomes "7 71 72 73 74 75 76 77". Since no number repeats within a record, a
    // descriptor field filled from the wrong place shows a wrong value. The first number stays i,
    // so each format keeps the routine of its own index.
    for (int k = 1; k < 8; ++k) text += " " + std::to_string(10 * i + k);
    catalog.set(record_message(11, i), text);
  }
  return catalog;
}

// The 54 bytes a descriptor must hold.
std::vector<uint8_t> descriptor_bytes(int format, int16_t min, int16_t max, int16_t dflt,
                                      int16_t min_dec, int16_t max_dec, int16_t dflt_dec) {
  // Bytes 8 to 37 are never written below, so the zero fill makes them part of what is expected: 8
  // name bytes, 30 zeros and 16 bytes of numbers give 54.
  std::vector<uint8_t> bytes(54, 0);
  std::memcpy(bytes.data(), kNameFields[format], 8);
  const int16_t numbers[] = {min, max, dflt, 1, min_dec, max_dec, dflt_dec, 0};
  for (int i = 0; i < 8; ++i) {
    bytes[38 + 2 * i] = uint8_t(numbers[i]);
    // Low byte first. The cast to unsigned comes before the shift so that a negative number splits
    // cleanly too: 259 gives 3 then 1, and -1 gives 0xff twice.
    bytes[39 + 2 * i] = uint8_t(uint16_t(numbers[i]) >> 8);
  }
  return bytes;
}

// Copies the whole struct, so comparing the result with descriptor_bytes also checks that the
// struct is 54 bytes long with no stray padding.
std::vector<uint8_t> bytes_of(const format_descriptor& d) {
  const auto* p = reinterpret_cast<const uint8_t*>(&d);
  return std::vector<uint8_t>(p, p + sizeof d);
}

// Fixture for one host and module at a time. A test must call start() before the other helpers,
// which use session_ without a check. Calling start() again, as the table-driven tests do for each
// case, gives a fresh host with fresh counts and ends the life of pointers taken from the previous
// session.
class Registration : public ::testing::Test {
 protected:
  void start(host::Catalog catalog = test::shipped_catalog()) {
    // With false the session does not make request 2 by itself, so the allocation sizes and counts
    // a test reads come from its own dispatch calls.
    session_ = std::make_unique<test::Session>(std::move(catalog), false);
  }
  host::ReferenceHost& host() { return session_->host(); }
  void* dispatch(int32_t request) { return session_->module().dispatch(request); }
  // Null means either that the task has no anchor or that the anchor's slot is still empty. A test
  // that must tell the two apart asks anchor_of as well.
  const language_area* area_of(task_block* task) {
    language_anchor* anchor = host().anchor_of(task);
    return anchor ? anchor->slots[anchor_slot] : nullptr;
  }
  void TearDown() override {
    // The session is null when a test never called start(), for example because it built a Session
    // of its own.
    if (session_) {
      EXPECT_EQ(host().flag_violations(), 0);
    }
  }

  std::unique_ptr<test::Session> session_;
};

// --- Request 1 ---------------------------------------------------------------------

TEST_F(Registration, DescriptorsByteForByte) {
  start(catalog_with_distinct_numbers());
  const auto* list = static_cast<const format_list*>(dispatch(request_descriptors));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 9);
  const language_area* area = session_->area();
  EXPECT_EQ(list->descriptors, area->descriptors);  // the host reads them in the area
  for (int i = 0; i < 9; ++i) {
    const int16_t n = int16_t(10 * i);
    // Only AFRDFDT carries decimals; the other formats must show zeros there even though their
    // records hold numbers. For record 7, n is 70: widths 71, 73 and 75, decimals 72, 74 and 76.
    const bool decimals = i == format_afrdfdt;
    EXPECT_EQ(bytes_of(list->descriptors[i]),
              descriptor_bytes(i, n + 1, n + 3, n + 5, decimals ? n + 2 : 0, decimals ? n + 4 : 0,
                               decimals ? n + 6 : 0))
        << "format " << i;
  }
  // Only the small list comes from the result allocator; the descriptors it points to stay in the
  // task's area.
  EXPECT_EQ(host().result_allocator().sizes(), std::vector<uint32_t>{8});
}

TEST_F(Registration, DoubleWidthDoublesTheWidthsOfAllButAfrdfdd) {
  start(catalog_with_distinct_numbers());
  host().set_double_width(true);
  const auto* list = static_cast<const format_list*>(dispatch(request_descriptors));
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 9; ++i) {
    const int16_t n = int16_t(10 * i);
    // Doubling touches the maximum and default widths, not the minimum or the decimals. Format 3
    // has 31, 33 and 35 in its record and must answer 31, 66 and 70.
    const int16_t factor = i == format_afrdfdd ? 1 : 2;
    const bool decimals = i == format_afrdfdt;
    EXPECT_EQ(bytes_of(list->descriptors[i]),
              descriptor_bytes(i, n + 1, factor * (n + 3), factor * (n + 5), decimals ? n + 2 : 0,
                               decimals ? n + 4 : 0, decimals ? n + 6 : 0))
        << "format " << i;
  }
}

TEST_F(Registration, ShippedCatalogWidths) {
  start();
  const auto* list = static_cast<const format_list*>(dispatch(request_descriptors));
  ASSERT_NE(list, nullptr);
  // One row per format, in the order minimum, maximum, default width.
  const int16_t expected[9][3] = {{2, 10, 10}, {5, 12, 9}, {1, 32, 1},  {3, 40, 17}, {2, 40, 27},
                                  {1, 32, 9},  {5, 32, 7}, {7, 40, 19}, {1, 32, 9}};
  for (int i = 0; i < 9; ++i) {
    const format_descriptor& d = list->descriptors[i];
    EXPECT_EQ(std::string(d.name, 8), std::string(kNameFields[i], 8));
    EXPECT_EQ(d.min_width, expected[i][0]) << i;
    EXPECT_EQ(d.max_width, expected[i][1]) << i;
    EXPECT_EQ(d.default_width, expected[i][2]) << i;
  }
  EXPECT_EQ(list->descriptors[format_afrdfdt].max_decimals, 21);
}

TEST_F(Registration, EveryRequestRewritesTheDescriptorsInANewList) {
  start(catalog_with_distinct_numbers());
  const void* first = dispatch(request_descriptors);
  language_area* area = const_cast<language_area*>(session_->area());
  // Overwrites all the descriptors with a pattern, so the second request passes only if it writes
  // every byte of descriptor 0 again, including the zeros between name and numbers.
  std::memset(area->descriptors, 0x5a, sizeof area->descriptors);
  const auto* second = static_cast<const format_list*>(dispatch(request_descriptors));
  EXPECT_NE(first, second);
  EXPECT_EQ(bytes_of(second->descriptors[0]), descriptor_bytes(0, 1, 3, 5, 0, 0, 0));
}

TEST_F(Registration, NeitherLanguageLoadsAnswersZeroWidthsAndRoutine0) {
  // An empty catalog has no texts for any language. The request still answers a list: names and
  // the constant 1 are filled in, while widths and decimals are zero.
  start(host::Catalog{});
  const auto* list = static_cast<const format_list*>(dispatch(request_descriptors));
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(bytes_of(list->descriptors[i]), descriptor_bytes(i, 0, 0, 0, 0, 0, 0)) << i;
  }
  const language_area* area = session_->area();
  EXPECT_EQ(area->loaded_language, -1);
  for (int k = 0; k < word_table_size; ++k) EXPECT_EQ(area->word_table[k], nullptr);
  const auto* routines = static_cast<const routine_list*>(dispatch(request_routines));
  ASSERT_NE(routines, nullptr);
  // With no record read, the routine number is 0 for every format, so the list repeats the first
  // routine and holds no null entry.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(routines->routines[i], area->routine_table_copy[0]) << i;
}

// --- Other requests and allocations ---------------------------------------------------

TEST_F(Registration, OtherRequestsPrepareTheAreaAndAnswerNull) {
  // Values on both sides of 1 and 2, with the extremes of sign and size. Each gets a new session,
  // so the 88-byte anchor and the 1504-byte area are allocated anew every time.
  for (int32_t request : {0, 3, -1, 0x7fffffff}) {
    SCOPED_TRACE(request);
    start();
    EXPECT_EQ(dispatch(request), nullptr);
    const language_area* area = session_->area();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->loaded_language, 11);
    EXPECT_EQ(host().task_allocator().sizes(), (std::vector<uint32_t>{88, 1504}));
    EXPECT_EQ(host().result_allocator().calls(), 0);
    // Request 1 sets this field to 1 and the area starts zero-filled, so 0 shows that the
    // descriptors were left alone.
    EXPECT_EQ(area->descriptors[0].one, 0);           // request 1 did not run
    EXPECT_EQ(area->routine_table_copy[0], nullptr);  // nor request 2
  }
}

TEST_F(Registration, AllocationsPerTask) {
  start();
  host::ReferenceHost& h = host();
  // A braced list is evaluated from left to right, so the requests run in the order 1, 2, 1, 3,
  // which the sizes 8, 40, 8 below depend on.
  const void* lists[] = {dispatch(1), dispatch(2), dispatch(1), dispatch(3)};
  EXPECT_EQ(h.task_allocator().sizes(), (std::vector<uint32_t>{88, 1504}));
  EXPECT_EQ(h.result_allocator().sizes(), (std::vector<uint32_t>{8, 40, 8}));
  EXPECT_NE(lists[0], lists[2]);
  EXPECT_EQ(lists[3], nullptr);

  // A second task gets an anchor and an area of its own, loaded afresh.
  task_block* second = h.new_task();
  h.set_current_task(second);
  // Clears only the service counts, so the message fetches below belong to the second task alone.
  // The allocator's counts run on, which is why its sizes show both tasks.
  h.reset_service_counts();
  dispatch(1);
  EXPECT_EQ(h.task_allocator().sizes(), (std::vector<uint32_t>{88, 1504, 88, 1504}));
  EXPECT_EQ(h.service_calls(service_get_message_text), 17);
  ASSERT_NE(area_of(second), nullptr);
  EXPECT_NE(area_of(second), area_of(h.main_task()));
  EXPECT_NE(h.anchor_of(second), h.anchor_of(h.main_task()));

  // Back in the main task nothing more is allocated or fetched.
  h.set_current_task(h.main_task());
  h.reset_service_counts();
  dispatch(1);
  // Still the four allocations from before: the main task's area is found through its anchor and
  // used again.
  EXPECT_EQ(h.task_allocator().calls(), 4);
  EXPECT_EQ(h.service_calls(service_get_message_text), 0);

  for (uint32_t flags : h.task_allocator().flags()) EXPECT_EQ(flags, 0x2006u);
  for (uint32_t flags : h.result_allocator().flags()) EXPECT_EQ(flags, 0x2006u);
}

TEST_F(Registration, EachTaskKeepsTheLanguageItLoaded) {
  start();
  host::ReferenceHost& h = host();
  // 10 is below language 11, so the main task loads language 0. Raising the setting afterwards
  // affects the second task, whose area is made later, and leaves the first area as it was.
  h.set_highest_language(10);
  dispatch(3);
  task_block* second = h.new_task();
  h.set_current_task(second);
  h.set_highest_language(11);
  dispatch(3);
  EXPECT_EQ(area_of(h.main_task())->loaded_language, 0);
  EXPECT_EQ(area_of(second)->loaded_language, 11);
}

// --- Failed allocations -------------------------------------------------------------

struct FatalCase {
  const char* name;
  bool task_allocator;  // which allocator fails
  // Counted from zero: 0 fails the first request to the allocator, 1 lets the anchor through and
  // fails the area.
  int fail_from;
  int32_t request;
  // 0x3f8 when the anchor or area fails, 0 when a result list fails; the code is 0x3f8 in both.
  int32_t detail;
};

TEST_F(Registration, FailedAllocationReportsFatalAndAnswersNull) {
  const FatalCase cases[] = {
      {"anchor", true, 0, 1, 0x3f8},          {"area", true, 1, 1, 0x3f8},
      {"area, request 3", true, 1, 3, 0x3f8}, {"descriptor list", false, 0, 1, 0},
      {"routine list", false, 0, 2, 0},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    host::ReferenceHost& h = host();
    int handled = 0;
    // Because the handler returns, control goes back into the module after the report, and
    // dispatch must still answer null without reporting a second time.
    h.on_fatal([&](int32_t, int32_t) { ++handled; });  // a host whose report returns
    host::HostAllocator& failing = c.task_allocator ? h.task_allocator() : h.result_allocator();
    failing.fail_from(c.fail_from);

    EXPECT_EQ(dispatch(c.request), nullptr);
    ASSERT_EQ(h.fatal_reports().size(), 1u);
    EXPECT_EQ(h.fatal_reports()[0].code, 0x3f8);
    EXPECT_EQ(h.fatal_reports()[0].detail, c.detail);
    EXPECT_EQ(handled, 1);
    if (c.task_allocator) {
      // Nothing half-made: no area, no fetch, no list.
      EXPECT_EQ(area_of(h.main_task()), nullptr);
      EXPECT_EQ(h.service_calls(service_get_message_text), 0);
      EXPECT_EQ(h.result_allocator().calls(), 0);
      // The anchor is allocated before the area, so it exists exactly when the area was the
      // request that failed.
      EXPECT_EQ(h.anchor_of(h.main_task()) != nullptr, c.fail_from == 1);
    }

    // Once the allocator gives again, the next request completes; a created
    // anchor is kept.
    failing.fail_from(-1);
    // Leaves only the retry's own allocations in the sizes compared below.
    h.task_allocator().reset_counts();
    EXPECT_NE(dispatch(request_descriptors), nullptr);
    std::vector<uint32_t> expected_sizes;
    // When a result list failed, the area was already complete, so the retry takes nothing from
    // the task allocator and the expected sizes stay empty.
    if (c.task_allocator) {
      expected_sizes =
          c.fail_from == 1 ? std::vector<uint32_t>{1504} : std::vector<uint32_t>{88, 1504};
    }
    EXPECT_EQ(h.task_allocator().sizes(), expected_sizes);
    EXPECT_EQ(h.fatal_reports().size(), 1u);
  }
}

// --- Which task ----------------------------------------------------------------------

TEST_F(Registration, CurrentTaskAnswersAndTheFallbackTask) {
  // Names the one task that must end up with an area; the checks below require the other two to
  // have none.
  enum Where { main_task, other_task, first_word_task, nowhere };
  struct Case {
    const char* name;
    std::function<void(host::ReferenceHost&, task_block* other)> set_up;
    Where where;
  };
  const Case cases[] = {
      {"a task block", [](host::ReferenceHost& h, task_block* t) { h.set_current_task(t); },
       other_task},
      {"1: the main task", [](host::ReferenceHost& h, task_block*) { h.answer_current_task(1); },
       main_task},
      {"0: the fallback cell's task",
       [](host::ReferenceHost& h, task_block* t) {
         h.set_fallback_task(t);
         h.answer_current_task(0);
       },
       other_task},
      {"0 without a fallback cell: the main task block's first word",
       [](host::ReferenceHost& h, task_block*) {
         // A missing cell and a cell holding null are different cases: the first falls back to the
         // main task block's first word, the second means there is no task at all.
         h.remove_fallback_cell();
         h.answer_current_task(0);
       },
       first_word_task},
      {"0 with an empty fallback cell: no task, nothing made",
       [](host::ReferenceHost& h, task_block*) {
         h.set_fallback_task(nullptr);
         h.answer_current_task(0);
       },
       nowhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    host::ReferenceHost& h = host();
    task_block* other = h.new_task();
    task_block* first_word = h.main_task()->first_task;
    c.set_up(h, other);

    const void* list = dispatch(request_descriptors);
    EXPECT_EQ(list != nullptr, c.where != nowhere);
    EXPECT_EQ(area_of(h.main_task()) != nullptr, c.where == main_task);
    EXPECT_EQ(area_of(other) != nullptr, c.where == other_task);
    EXPECT_EQ(area_of(first_word) != nullptr, c.where == first_word_task);
    // One anchor and one area, whichever task was chosen. With no task nothing is allocated, and
    // that is not a fatal error.
    EXPECT_EQ(h.task_allocator().calls(), c.where == nowhere ? 0 : 2);
    EXPECT_TRUE(h.fatal_reports().empty());
  }
}

// --- Request 2 ------------------------------------------------------------------------

// A day and a width at which each routine shows something only it shows
// (5 March 2004 was a Friday).
struct RoutineSignature {
  int routine;
  int32_t width;
  bool seconds;  // the value is a datetime
  // Compared with the end of the field only, so blanks padding the front need not be listed.
  std::string ends_with;
};

TEST_F(Registration, RoutineListAndTheRoutineTableOrder) {
  start();
  const auto* list = static_cast<const routine_list*>(dispatch(request_routines));
  ASSERT_NE(list, nullptr);
  // Room for the leading word and nine four-byte routine entries. The table has ten routines, so
  // the last one is not in this list unless a record names it.
  EXPECT_EQ(host().result_allocator().sizes(), std::vector<uint32_t>{40});
  EXPECT_EQ(list->word_0, 0u);
  const language_area* area = session_->area();
  std::set<format_routine> distinct;
  for (int r = 0; r < routine_count; ++r) {
    ASSERT_NE(area->routine_table_copy[r], nullptr) << r;
    distinct.insert(area->routine_table_copy[r]);
  }
  EXPECT_EQ(distinct.size(), 10u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(list->routines[i], area->routine_table_copy[i]) << i;

  const RoutineSignature signatures[] = {
      {0, 10, false, "05/03/2004"},
      {1, 9, false, "05Mrt2004"},
      {2, 1, false, "5"},
      {3, 17, false, " 5 Maart 2004"},
      {4, 27, false, " Vrydag 5 Maart 2004"},
      {5, 9, false, "    Maart"},
      {6, 7, false, "Mrt2004"},
      {7, 19, true, "05Mrt2004:10:20:30"},
      {8, 9, false, "   Vrydag"},
      {9, 10, false, "  5.3.2004"},
  };
  for (const RoutineSignature& s : signatures) {
    const double value =
        s.seconds ? test::seconds_of(2004, 3, 5, 10, 20, 30) : test::day_of(2004, 3, 5);
    const host::RenderedField out =
        host::render_field(area->routine_table_copy[s.routine], value, s.width);
    // Must stop the test here: with a shorter field the unsigned subtraction below would wrap
    // round and substr would throw.
    ASSERT_GE(out.field.size(), s.ends_with.size()) << "routine " << s.routine;
    EXPECT_EQ(out.field.substr(out.field.size() - s.ends_with.size()), s.ends_with)
        << "routine " << s.routine << ": '" << out.field << "'";
  }
}

TEST_F(Registration, RecordsNameTheRoutineOfEachFormat) {
  host::Catalog catalog = test::shipped_catalog();
  // The first number of a record chooses the routine. Numbers from 0 to 9 are taken as they are;
  // anything else, read as a signed 16-bit number, falls back to the routine of the format's own
  // index, so 12 in record 2 gives routine 2.
  catalog.set(record_message(11, 0), "9 2 0 10 0 10 0 0");     // the dotted date
  catalog.set(record_message(11, 5), "8 1 0 32 0 9 0 0");      // another format's routine
  catalog.set(record_message(11, 2), "12 1 0 32 0 1 0 0");     // beyond the table
  catalog.set(record_message(11, 3), "10 3 0 40 0 17 0 0");    // just beyond
  catalog.set(record_message(11, 6), "65535 5 0 32 0 7 0 0");  // -1 in 16 bits
  catalog.set(record_message(11, 8), "32768 1 0 32 0 9 0 0");  // -32768
  const int expected_routine[9] = {9, 1, 2, 3, 4, 8, 6, 7, 8};
  // The records must be set before this line, as the constructor already makes request 2. This
  // session is local and session_ stays null, so TearDown checks nothing and the flag violations
  // are checked at the end of the test.
  test::Session session(catalog);  // makes request 2
  const language_area* area = session.area();
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(session.routine_of(i), area->routine_table_copy[expected_routine[i]]) << i;
  }
  EXPECT_EQ(session.text(format_afrdfdd, test::day_of(2004, 3, 5), 10), "  5.3.2004");
  EXPECT_EQ(session.host().flag_violations(), 0);
}

}  // namespace
}  // namespace kvzdt
