// The reference host's services, entered through the family tables as the
// module enters them: the use flags, the message texts, the calendar, the
// tasks, the renderings and report_fatal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "contract/language_area.h"
#include "host/calendar.h"
#include "host/reference_host.h"
#include "tests/support/raw_host.h"

namespace kvzdt::test {
namespace {

using host::ReferenceHost;

// --- Services -----------------------------------------------------------------------------

TEST_F(HostTest, EveryEntryChecksAndResetsItsUseFlag) {
  // entry sets the family's use flag as it fetches the function, which covers one call. The calls
  // further down reuse the pointer without setting the flag again.
  auto date_integer = entry<date_integer_fn>(service_date_integer);
  EXPECT_EQ(date_integer(2.5), 2.0);
  EXPECT_EQ(context()->family_use_flags[family_calendar], 0) << "the flag is reset after a call";
  EXPECT_EQ(host_.flag_violations(), 0);

  // Called again without setting the flag: counted.
  date_integer(2.5);
  // The missing flag is counted, but the call is still served: all three calls appear in the
  // service count below.
  EXPECT_EQ(host_.flag_violations(), 1);
  // Another family's flag does not count for this one.
  context()->family_use_flags[family_system] = 1;
  date_integer(2.5);
  EXPECT_EQ(host_.flag_violations(), 2);
  EXPECT_EQ(host_.service_calls(service_date_integer), 3);
  EXPECT_EQ(host_.service_calls(service_date_to_ymd), 0);

  // Put back to 0 so that the flag raised above can't serve the next call. Passing false to
  // service fetches the function without setting a flag, which makes render_missing the third
  // violation.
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

  // Clears both kinds of count, the violations and the calls per service.
  host_.reset_service_counts();
  EXPECT_EQ(host_.flag_violations(), 0);
  EXPECT_EQ(host_.service_calls(service_date_integer), 0);
}

TEST_F(HostTest, WithoutBookkeepingServicesServeUncountedAndUnchecked) {
  // Fetched while bookkeeping is still on, and used on both sides of the switch: the setting takes
  // effect at the call, not when the function is fetched.
  auto date_integer = entry<date_integer_fn>(service_date_integer);
  host_.set_bookkeeping(false);
  context()->family_use_flags[family_calendar] = 0;  // a missing flag goes unnoticed
  EXPECT_EQ(date_integer(2.5), 2.0);
  EXPECT_EQ(host_.service_calls(service_date_integer), 0);
  EXPECT_EQ(host_.flag_violations(), 0);

  // Counting resumes from zero, since the call made in between left no trace. The flag is cleared
  // once more so that the outcome doesn't depend on how the unchecked call left it.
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
  // Both outputs are reset before each call, so a value left by an earlier call can't pass for a
  // new answer. The entry is fetched anew every time to set the use flag, which is why no
  // violations are expected at the end.
  auto get = [&](int32_t catalog_number, int32_t number) {
    text = nullptr;
    length = -1;
    return entry<get_message_text_fn>(service_get_message_text)(catalog_number, number, &text,
                                                                &length);
  };

  EXPECT_EQ(get(message_catalog, 226), 0);
  EXPECT_EQ(std::string(text, length), "0 2 0 10");
  // A message that is present but empty is a success with length 0. The length is the same for an
  // absent message, so only the result tells them apart.
  EXPECT_EQ(get(message_catalog, 5), 0);
  EXPECT_EQ(length, 0);

  // Absent message, other catalog: failure, and still a defined empty text.
  EXPECT_EQ(get(message_catalog, 227), -1);
  EXPECT_NE(text, nullptr);
  EXPECT_EQ(length, 0);
  // Number 226 exists in the host's catalog, so this failure comes from the catalog number alone.
  EXPECT_NE(get(message_catalog + 1, 226), 0);
  EXPECT_EQ(length, 0);
  host_.set_missing_message_result(4);
  EXPECT_EQ(get(message_catalog, 227), 4);
  // Five calls, three of them failures: a failed lookup counts as a call too.
  EXPECT_EQ(host_.service_calls(service_get_message_text), 5);
  EXPECT_EQ(host_.flag_violations(), 0);
}

// Toward zero means -0.5 gives 0 and -138054.99 gives -138054, where a floor would go one lower.
// datetime_to_date, tested below, does take the floor. The comparison treats 0.0 and -0.0 as
// equal, so the sign of a zero result isn't checked.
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
    // None of the dates used here has -7 as a part, so finding it again after a failed call shows
    // that the year was not written.
    year = month = day = -7;
    return entry<date_to_ymd_fn>(service_date_to_ymd)(&year, &month, &day, day_number);
  };
  // Day 0 is 1 January 1960: 16071 days lead to 1 January 2004, and 64 more to 5 March.
  EXPECT_EQ(to_ymd(16135), 0);
  EXPECT_EQ(year, 2004);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 5);
  EXPECT_EQ(to_ymd(-138054), 0);
  EXPECT_EQ(year, 1582);

  // The accepted range runs from the first day of year 1 to the last day of year 99999, both
  // included. Taking the limits from the calendar functions lets the loop below step exactly one
  // day outside.
  const double first = static_cast<double>(host::days_from_civil(1, 1, 1));
  const double last = static_cast<double>(host::days_from_civil(99999, 12, 31));
  EXPECT_EQ(to_ymd(first), 0);
  EXPECT_EQ(year, 1);
  EXPECT_EQ(to_ymd(last), 0);
  EXPECT_EQ(year, 99999);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 31);

  const double infinity = HUGE_VAL;
  // One day beyond each end, then values that no integer day number can hold. They must be refused
  // rather than converted, as converting them to an integer is undefined in C++.
  for (double bad : {first - 1, last + 1, 1e300, -1e300, std::nan(""), infinity, -infinity}) {
    EXPECT_NE(to_ymd(bad), 0) << bad;
    EXPECT_EQ(year, -7) << "outputs untouched on failure";
  }
  // Makes one day number fail although it converted above; its neighbour 16136 still converts, so
  // the setting is not a general failure.
  host_.fail_conversion_for(16135);
  EXPECT_NE(to_ymd(16135), 0);
  EXPECT_EQ(to_ymd(16136), 0);
}

TEST_F(HostTest, SecondsServicesSplitExactly) {
  auto call = [&](service_id id, double v) { return entry<seconds_fn>(id)(v); };
  // The largest doubles below one and two whole days, the hardest values to keep on the earlier
  // day.
  const double below_a_day = std::nextafter(86400.0, 0.0);
  const double below_day_two = std::nextafter(2 * 86400.0, 0.0);
  // datetime_to_date: the floor of seconds / 86400, exact even where the
  // quotient rounds up to a whole number.
  EXPECT_EQ(call(service_datetime_to_date, 0), 0);
  EXPECT_EQ(call(service_datetime_to_date, below_a_day), 0);
  EXPECT_EQ(call(service_datetime_to_date, 86400), 1);
  EXPECT_EQ(call(service_datetime_to_date, below_day_two), 1);
  // One second before day 0 already belongs to day -1, and exactly -86400 is still day -1. Half a
  // second earlier it is day -2. Truncation would give 0 for the first and -1 for the last.
  EXPECT_EQ(call(service_datetime_to_date, -1), -1);
  EXPECT_EQ(call(service_datetime_to_date, -86400), -1);
  EXPECT_EQ(call(service_datetime_to_date, -86400.5), -2);
  // The value comes back unchanged, even when negative or a full day long; it is not reduced to
  // the range of one day.
  EXPECT_EQ(call(service_time_of_day, -12.25), -12.25);
  EXPECT_EQ(call(service_time_of_day, 86400), 86400);

  // Hour and minute are whole numbers and the second keeps the fraction: 37230.25 - 36000 - 1200 =
  // 30.25. Some expected seconds are written as subtractions because the comparison is exact, and
  // a literal such as 59.999 may differ from the computed remainder in its last bits.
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
  // Each service gets the full number of seconds and finds its part alone, so just below 7200 all
  // three must agree on 1:59 and not round up separately.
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
  // The fixed answer overrides the task set just before, which would otherwise still be returned.
  host_.answer_current_task(no_current_task);
  EXPECT_EQ(current(), nullptr);
  host_.answer_current_task(main_task_answer);
  // This answer is the number 1 in place of an address, not a pointer to the main task as in the
  // first check. It is compared as an integer and must not be followed.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(current()), 1u);
}

// A thread's own task and catalog answer on that thread only, over the
// process-wide answers, until cleared; a setting made on another host is
// forgotten.
TEST_F(HostTest, AThreadsOwnTaskAndCatalogAnswerOnThatThreadOnly) {
  auto current = [&] { return entry<get_current_task_fn>(service_get_current_task)(1); };
  // Fetches the entry on the thread that calls it. The result code is ignored: an absent message
  // would show up as an empty string.
  auto text_of = [&](int32_t number) {
    const char* text = nullptr;
    int32_t length = 0;
    entry<get_message_text_fn>(service_get_message_text)(message_catalog, number, &text, &length);
    return std::string(text, length);
  };
  host::Catalog catalog;
  catalog.set(5, "host");
  host_.set_catalog(catalog);
  host::Catalog own;
  own.set(5, "own");
  task_block* shared = host_.new_task();
  task_block* mine = host_.new_task();
  host_.set_current_task(shared);

  // Joined in the same statement, so the captured locals outlive the thread and the checks after
  // it can't run at the same time as those inside.
  std::thread([&] {
    host_.set_thread_task(mine);
    host_.set_thread_catalog(&own);
    EXPECT_EQ(current(), mine);
    EXPECT_EQ(text_of(5), "own");
    // A null task is an answer of its own and hides the shared task. Clearing, two lines on, is
    // what brings the shared task back.
    host_.set_thread_task(nullptr);  // no task, on this thread
    EXPECT_EQ(current(), nullptr);
    host_.clear_thread_task();
    host_.set_thread_catalog(nullptr);
    EXPECT_EQ(current(), shared);
    EXPECT_EQ(text_of(5), "host");
    // Left set when the thread ends, so that the next check would notice a setting that reached
    // other threads.
    host_.set_thread_task(mine);
  }).join();
  EXPECT_EQ(current(), shared) << "another thread's task";
  EXPECT_EQ(text_of(5), "host");

  host_.set_thread_task(mine);
  host_.set_thread_catalog(&own);
  {
    // Activating a second host puts it in place of host_, and this thread's task must not answer
    // for it. It is gone at the end of the block, so host_ has to be activated again before its
    // services are used.
    ReferenceHost other;
    other.activate();
    EXPECT_EQ(service<get_current_task_fn>(other.context(), service_get_current_task)(1),
              other.main_task())
        << "a setting made on another host";
  }
  host_.activate();
  // The task set on host_ is still in force after the visit to the other host.
  EXPECT_EQ(current(), mine);
  // Further tests may run on this same thread, and `own` goes out of scope here, so both settings
  // are taken back.
  host_.clear_thread_task();
  host_.set_thread_catalog(nullptr);
}

TEST_F(HostTest, TasksHaveTheirOwnAnchorCells) {
  task_block* a = host_.new_task();
  task_block* b = host_.new_task();
  EXPECT_NE(anchor_cell_of(a), anchor_cell_of(b));
  EXPECT_NE(anchor_cell_of(a), anchor_cell_of(host_.main_task()));
  // A new task's cell starts out null. The next lines write it through the task's own links, the
  // way the contract lays them out, and anchor_of must read the same cell.
  EXPECT_EQ(host_.anchor_of(a), nullptr);
  language_anchor anchor{};
  a->task_data->language_links->anchor = &anchor;
  EXPECT_EQ(host_.anchor_of(a), &anchor);
  EXPECT_EQ(host_.anchor_of(b), nullptr);

  host_.set_fallback_task(b);
  // Two steps: the word at offset 224 of the context points to a cell, and the cell holds the
  // task. A null fallback task empties the cell but leaves it in place; removing the cell clears
  // the word at 224 itself.
  EXPECT_EQ(pointer_at(pointer_at(context(), 224), 0), b);
  host_.set_fallback_task(nullptr);
  EXPECT_EQ(word_at(pointer_at(context(), 224), 0), 0u);
  host_.remove_fallback_cell();
  EXPECT_EQ(word_at(context(), 224), 0u);
}

TEST_F(HostTest, RenderMissingShowsADotAtTheRight) {
  auto render_missing = [&](int32_t width) {
    // The output starts at the second byte, so one mark stands before the field and the rest
    // behind it. Width 5 gives one mark, four blanks, the dot and six marks.
    std::string field(12, '~');
    double value = host_.standard_missing_value();
    format_call call{};
    call.width = width;
    call.value = &value;
    call.output = field.data() + 1;
    // A value no call uses as its width, so the check below shows that output_length was set. It
    // must equal the width even for 0 and -3, where no byte is written.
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
  // Rounding works on the stored double, so which way a decimal that looks like a tie goes depends
  // on the bits. A number that doesn't fit fills the whole field with asterisks: 123.456 with two
  // decimals needs six columns and gives "*****" in five.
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
    // One mark on each side of the field; comparing the whole string catches a byte written
    // outside it as well as a wrong digit.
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
    // A negative width can't size a string, so it is taken as 0 for the buffer while the call
    // still gets the original number.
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
  // The digits are those of the stored double nearest to 0.1, not zeros after the 1. They take 2 +
  // 30 = 32 columns, which leaves one blank.
  EXPECT_EQ(render(0.1, 33, 30), " 0.100000000000000005551115123126");
  EXPECT_EQ(render(2.5, 300, 1), std::string(297, ' ') + "2.5");
  EXPECT_EQ(render(2.5, 0, 1), "");
  EXPECT_EQ(render(2.5, -4, 1), "");
}

// --- report_fatal -------------------------------------------------------------------------

TEST_F(HostTest, FatalReportGoesToAHandlerThatMayReturn) {
  std::vector<host::FatalReport> seen;
  // A handler replaces ending the process. When it returns, report_fatal returns to its caller as
  // well, so the checks below are reached. The host keeps its own list of reports besides calling
  // the handler.
  host_.on_fatal([&](int32_t code, int32_t detail) { seen.push_back({code, detail}); });
  entry<report_fatal_fn>(service_report_fatal)(0x3f8, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, 0x3f8);
  EXPECT_EQ(seen[0].detail, 0);
  ASSERT_EQ(host_.fatal_reports().size(), 1u);
  EXPECT_EQ(host_.fatal_reports()[0].code, 0x3f8);
}

// Uses no fixture: the host is built inside the tested statement and so exists only in the child
// process. Both numbers are expected in hex in the child's error output.
TEST(HostDeathTest, FatalReportEndsTheProcessByDefault) {
  // In this style the child starts the test program afresh instead of going on from a fork, which
  // doesn't mix well with threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ReferenceHost host;
        host.activate();
        service<report_fatal_fn>(host.context(), service_report_fatal)(0x3f8, 0x3f8);
      },
      ::testing::ExitedWithCode(3), "kvzdt host: fatal report 0x3f8 0x3f8");
}

}  // namespace
}  // namespace kvzdt::test
