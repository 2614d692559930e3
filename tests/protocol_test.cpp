// The protocol every routine follows, through the nine routines of the day
// count formats: the day range, missing values, the calendar failure path,
// widths with no room, the task's language area and absent words.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/render_jobs.h"
#include "tests/support/routine_checks.h"

namespace kvzdt::test {
namespace {

struct RoutineCase {
  const char* name;
  int32_t index;        // into the routine table
  bool converts;        // makes the calendar conversion (not the weekday routines)
  int32_t width;        // a width with a whole layout
  const char* lowest;   // day -138054, 8 January 1582, a Friday
  const char* highest;  // day 6589335, 26 December 20000, a Tuesday
};

const RoutineCase routine_cases[] = {
    {"Afrdfdd", 0, true, 10, "08/01/1582", "26/12/****"},
    {"Afrdfde", 1, true, 9, "08Jan1582", "26Des****"},
    {"Afrdfdn", 2, false, 1, "5", "2"},
    {"Afrdfwdx", 3, true, 17, "  8 Januarie 1582", " 26 Desember ****"},
    {"Afrdfwkx", 4, true, 27, "     Vrydag 8 Januarie 1582", "   Dinsdag 26 Desember ****"},
    {"Afrdfmn", 5, true, 9, " Januarie", " Desember"},
    {"Afrdfmy", 6, true, 7, "Jan1582", "Des****"},
    {"Afrdfdwn", 8, false, 9, "   Vrydag", "  Dinsdag"},
    {"DottedDate", 9, true, 10, "  8.1.1582", "26.12.****"},
};

void PrintTo(const RoutineCase& c, std::ostream* os) {
  *os << c.name;
}

class ProtocolTest : public ::testing::TestWithParam<RoutineCase> {
 protected:
  Session session_;
};

TEST_P(ProtocolTest, BothBoundsOfTheDayRangeAreRendered) {
  const RoutineCase& c = GetParam();
  host::RenderedField lowest = render_routine(session_, c.index, lowest_day, c.width);
  EXPECT_EQ(lowest.status, status_ok);
  EXPECT_EQ(lowest.field, c.lowest);
  host::RenderedField highest = render_routine(session_, c.index, highest_day, c.width);
  EXPECT_EQ(highest.status, status_ok);
  EXPECT_EQ(highest.field, c.highest);
}

TEST_P(ProtocolTest, ValuesOutsideTheDayRangeFillTheFieldWithAsterisks) {
  const RoutineCase& c = GetParam();
  const double outside[] = {
      lowest_day - 0.5,
      highest_day + 0.5,
      -1e300,
      1e300,
      double_from_bits(0x7fefffffffffffffull),  // the largest finite double: not missing
      double_from_bits(0xffefffffffffffffull),
  };
  for (double value : outside) {
    for (int32_t width : {1, c.width, 40}) {
      host::RenderedField result = render_routine(session_, c.index, value, width);
      EXPECT_EQ(result.status, status_out_of_range) << value << " width " << width;
      EXPECT_EQ(result.field, std::string(width, '*')) << value << " width " << width;
    }
  }
}

TEST_P(ProtocolTest, EveryNanAndBothInfinitiesGoToTheHostsMissingRendering) {
  const RoutineCase& c = GetParam();
  const uint64_t missing[] = {
      0x7ff8000000000000ull,  // quiet NaN
      0x7ff0000000000001ull,  // signalling NaN, payload in the low word only
      0x7ff4000000000000ull,  // signalling NaN, payload in the high word
      0x7fffffffffffffffull,  // every payload bit
      0xfff8000000000000ull,  // negative NaN
      0xfff0000000000001ull,  // negative signalling NaN
      0x7ff0000000000000ull,  // +infinity
      0xfff0000000000000ull,  // -infinity
  };
  for (uint64_t bits : missing) {
    double value = double_from_bits(bits);
    std::string expected = host_missing_rendering(session_, value, c.width);
    ASSERT_NE(expected, std::string(c.width, '*'));
    host::RenderedField result = render_routine(session_, c.index, value, c.width);
    EXPECT_EQ(result.status, status_ok) << std::hex << bits;
    EXPECT_EQ(result.field, expected) << std::hex << bits;
    EXPECT_TRUE(result.value_intact) << std::hex << bits;
  }
}

TEST_P(ProtocolTest, AFailedConversionShowsTheStandardMissingValueAndKeepsTheValue) {
  const RoutineCase& c = GetParam();
  std::string before = routine_text(session_, c.index, march_5_2004, c.width);
  session_.host().fail_conversion_for(march_5_2004);
  // A fraction shows that the caller's exact bytes come back, not the day number.
  for (double value : {march_5_2004, march_5_2004 + 0.25}) {
    SCOPED_TRACE(value);
    host::RenderedField result = render_routine(session_, c.index, value, c.width);
    if (c.converts) {
      expect_conversion_failure(session_, result, c.width);
    } else {
      // The weekday routines make no conversion, so it cannot fail for them.
      EXPECT_EQ(result.status, status_ok) << value;
      EXPECT_EQ(result.field, before) << value;
    }
  }
}

// What render_missing found in the caller's value, as bytes.
uint64_t value_seen_by_render_missing = 0;
render_fn real_render_missing = nullptr;

int32_t recording_render_missing(format_call* call) {
  std::memcpy(&value_seen_by_render_missing, call->value, sizeof value_seen_by_render_missing);
  return real_render_missing(call);
}

TEST_P(ProtocolTest, TheStandardMissingValueReachesTheHostByteForByte) {
  const RoutineCase& c = GetParam();
  if (!c.converts) GTEST_SKIP() << "no calendar conversion";
  // A signalling NaN would come back quieted from a trip through a
  // floating-point register.
  const uint64_t signalling_nan = 0x7ff000000000002eull;
  host_context* context = session_.host().context();
  std::memcpy(&context->missing->standard_missing_value, &signalling_nan, sizeof signalling_nan);
  void** entries = context->service_families[family_system];
  real_render_missing = reinterpret_cast<render_fn>(entries[service_render_missing.slot]);
  entries[service_render_missing.slot] = reinterpret_cast<void*>(&recording_render_missing);
  session_.host().fail_conversion_for(march_5_2004);

  host::RenderedField result = render_routine(session_, c.index, march_5_2004, c.width);
  entries[service_render_missing.slot] = reinterpret_cast<void*>(real_render_missing);
  EXPECT_EQ(result.status, status_conversion_failed);
  EXPECT_EQ(value_seen_by_render_missing, signalling_nan)
      << std::hex << value_seen_by_render_missing;
  EXPECT_TRUE(result.value_intact);
}

TEST_P(ProtocolTest, AWidthOfZeroOrLessWritesNothingOnAnyPath) {
  const RoutineCase& c = GetParam();
  session_.host().fail_conversion_for(march_5_2004 + 1);
  struct Path {
    double value;
    int32_t status;
  };
  const Path paths[] = {
      {march_5_2004, status_ok},
      {lowest_day - 0.5, status_out_of_range},
      {double_from_bits(0x7ff8000000000000ull), status_ok},
      {march_5_2004 + 1, c.converts ? status_conversion_failed : status_ok},
  };
  for (int32_t width : {0, -1, -2, -11, -40, INT32_MIN + 1, INT32_MIN}) {
    for (const Path& path : paths) {
      // render_routine checks the guard bytes on both sides of the empty field.
      host::RenderedField result = render_routine(session_, c.index, path.value, width);
      EXPECT_EQ(result.status, path.status) << path.value << " width " << width;
      EXPECT_TRUE(result.field.empty());
      EXPECT_TRUE(result.value_intact);
    }
  }
}

// A task that never made a registration request gets its area made and loaded
// the way registration makes it, and the routine renders from it.
TEST_P(ProtocolTest, ARoutineInATaskWithoutAnAreaCreatesAndLoadsIt) {
  const RoutineCase& c = GetParam();
  std::string in_main_task = routine_text(session_, c.index, march_5_2004, c.width);
  format_routine routine = session_.routine_at(c.index);

  task_block* task = session_.host().new_task();
  session_.host().set_current_task(task);
  ASSERT_EQ(session_.host().anchor_of(task), nullptr);
  session_.host().task_allocator().reset_counts();

  host::RenderedField result = host::render_field(routine, march_5_2004, c.width);
  EXPECT_EQ(result.status, status_ok);
  EXPECT_EQ(result.field, in_main_task);
  EXPECT_EQ(result.output_length, c.width);
  EXPECT_TRUE(result.guards_intact);

  language_anchor* anchor = session_.host().anchor_of(task);
  ASSERT_NE(anchor, nullptr);
  const language_area* area = anchor->slots[anchor_slot];
  ASSERT_NE(area, nullptr);
  EXPECT_NE(area, session_.area());
  EXPECT_EQ(area->loaded_language, preferred_language);
  EXPECT_EQ(session_.host().task_allocator().sizes(),
            (std::vector<uint32_t>{language_anchor_request_size, language_area_request_size}));
  EXPECT_EQ(session_.host().task_allocator().flags(),
            (std::vector<uint32_t>{allocation_flags, allocation_flags}));

  // The next call finds the area and asks for nothing more.
  EXPECT_EQ(host::render_field(routine, march_5_2004, c.width).field, in_main_task);
  EXPECT_EQ(session_.host().task_allocator().calls(), 2);
}

// When the area cannot be made and the host's report_fatal comes back anyway,
// the routine ends with status 0 and leaves the field alone.
TEST_P(ProtocolTest, ARoutineGivesUpQuietlyWhenItsAreaCannotBeMade) {
  const RoutineCase& c = GetParam();
  format_routine routine = session_.routine_at(c.index);
  session_.host().on_fatal([](int32_t, int32_t) {});
  session_.host().set_current_task(session_.host().new_task());
  session_.host().task_allocator().reset_counts();
  session_.host().task_allocator().fail_from(0);

  host::RenderedField result = host::render_field(routine, march_5_2004, c.width);
  EXPECT_EQ(result.status, status_ok);
  EXPECT_EQ(result.field, std::string(c.width, '~'));
  EXPECT_EQ(result.output_length, c.width);
  EXPECT_TRUE(result.guards_intact);
  ASSERT_FALSE(session_.host().fatal_reports().empty());
  EXPECT_EQ(session_.host().fatal_reports()[0].code, fatal_allocation);
  EXPECT_EQ(session_.host().fatal_reports()[0].detail, fatal_detail_task_allocator);
}

INSTANTIATE_TEST_SUITE_P(Routines, ProtocolTest, ::testing::ValuesIn(routine_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each task reads its own area: a second task loaded from another catalog
// shows its own words and separator, and the first task keeps its own.
TEST(ProtocolAreas, TwoTasksRenderFromTheirOwnAreas) {
  Session session;
  task_block* main_task = session.host().main_task();
  task_block* other_task = session.host().new_task();
  session.host().set_catalog(shipped_with({
      {word_message(preferred_language, 1),
       "Jan Feb Maartmaand Apr Mei Jun Jul Aug Sep Okt Nov Des"},
      {word_message(preferred_language, 5), "! ! ! ! ! ! !-"},
  }));

  struct Expected {
    int32_t index;  // routine
    int32_t width;
    const char* main_task;
    const char* other_task;
  };
  const Expected expected[] = {
      {5, 10, "     Maart", "Maartmaand"},  // AFRDFMN
      {0, 10, "05/03/2004", "05-03-2004"},  // AFRDFDD
  };
  for (int round = 0; round < 2; ++round) {  // the areas stay apart, in either order
    for (const Expected& e : expected) {
      session.host().set_current_task(other_task);
      EXPECT_EQ(routine_text(session, e.index, march_5_2004, e.width), e.other_task);
      session.host().set_current_task(main_task);
      EXPECT_EQ(routine_text(session, e.index, march_5_2004, e.width), e.main_task);
    }
  }
  EXPECT_NE(session.host().anchor_of(other_task)->slots[anchor_slot], session.area());
}

// With no language loaded every word_table entry is null: words read as
// empty, and the separator taken from an empty word is a blank.
TEST(ProtocolAreas, WithNoLanguageLoadedWordsAreEmpty) {
  host::Catalog no_text;
  Session session(no_text);
  ASSERT_NE(session.area(), nullptr);
  ASSERT_EQ(session.area()->word_table[word_date_separator], nullptr);

  struct Expected {
    int32_t index;
    int32_t width;
    const char* field;
  };
  const Expected expected[] = {
      {0, 8, "05 03 04"}, {0, 10, "05 03 2004"}, {1, 2, "05"},     {1, 6, "052004"},
      {2, 3, "  5"},      {5, 5, "     "},       {6, 6, "  2004"}, {6, 2, "04"},
      {8, 4, "    "},     {9, 10, "  5.3.2004"},
  };
  for (const Expected& e : expected) {
    host::RenderedField result = render_routine(session, e.index, march_5_2004, e.width);
    EXPECT_EQ(result.status, status_ok) << e.index;
    EXPECT_EQ(result.field, e.field) << "routine " << e.index << " width " << e.width;
  }
}

// --- Use flags -------------------------------------------------------------------------

// The host may clear a family's use flag between calls and must find it set at
// each call. The reference host checks the flag of every call and clears it
// again; here over every routine on every path (words, the time, missing
// values, the day range, the conversion failure).
TEST(UseFlags, EveryCallFindsItsFlagSetThoughTheHostClearsItAfterEach) {
  Session session;
  host::ReferenceHost& host = session.host();
  host.fail_conversion_for(failing_job_day());
  std::vector<format_routine> routines;
  for (int32_t r = 0; r < routine_count; ++r) routines.push_back(session.routine_at(r));
  host.reset_service_counts();
  for (const RenderJob& job : thread_jobs()) {
    host::render_field(routines[job.routine], job.value, job.width, job.decimals);
    ASSERT_EQ(host.flag_violations(), 0)
        << "routine " << job.routine << ", value " << job.value << ", width " << job.width;
  }
  for (service_id service : {service_get_current_task, service_date_to_ymd,
                             service_datetime_to_date, service_render_missing})
    EXPECT_GT(host.service_calls(service), 0) << int(service.family) << "/" << int(service.slot);
}

// A flag the host left at another value than 1 is set to 1; only the families
// called are touched.
TEST(UseFlags, AFlagOtherThanOneIsSetToOne) {
  Session session;
  host::ReferenceHost& host = session.host();
  host.set_bookkeeping(false);  // the flags stay as the module leaves them
  uint8_t* flags = host.context()->family_use_flags;
  for (uint8_t mark : {uint8_t{0}, uint8_t{2}, uint8_t{0xff}}) {
    for (int family = 0; family < 256; ++family) flags[family] = mark;
    render_routine(session, 0, march_5_2004, 10);  // AFRDFDD: system and calendar families
    EXPECT_EQ(flags[family_system], 1) << int(mark);
    EXPECT_EQ(flags[family_calendar], 1) << int(mark);
    EXPECT_EQ(flags[family_message], mark);
  }
}

}  // namespace
}  // namespace kvzdt::test
