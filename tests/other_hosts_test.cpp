// The module under hosts that answer otherwise than the reference host does:
// null blocks on every way the module reads, a message service that leaves its
// text pointer null, no lower-case table, no allocator. Whatever the host
// answers, every call stays inside its field, reads through no null, and ends
// with a status and output_length as any call does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/routine_checks.h"

namespace kvzdt::test {
namespace {

using Link = host::ReferenceHost::Link;
using TaskLink = host::ReferenceHost::TaskLink;

// The module's routines by table index. They are the module's code, the same
// whichever host is bound, so a session of the reference host lends them.
const std::vector<format_routine>& every_routine() {
  static const std::vector<format_routine> routines = [] {
    Session session;
    std::vector<format_routine> table;
    for (int32_t i = 0; i < routine_count; ++i) table.push_back(session.routine_at(i));
    return table;
  }();
  return routines;
}

// Every routine, at widths from none to past the work area, for a date, a
// datetime, a negative value and a missing one: guard bytes intact, the width
// as output_length and one of the routines' statuses.
void expect_every_call_safe() {
  const double values[] = {march_5_2004, seconds_of(2004, 3, 5, 7, 5, 9.25), -0.5, NAN};
  const int32_t widths[] = {0, 1, 3, 9, 11, 17, 19, 30, 90};
  for (size_t index = 0; index < every_routine().size(); ++index) {
    for (double value : values) {
      for (int32_t width : widths) {
        for (int32_t decimals : {0, 3}) {
          const host::RenderedField result =
              host::render_field(every_routine()[index], value, width, decimals);
          const std::string call = "routine " + std::to_string(index) + " value " +
                                   std::to_string(value) + " width " + std::to_string(width);
          EXPECT_TRUE(result.guards_intact) << call;
          EXPECT_EQ(result.output_length, width) << call;
          EXPECT_TRUE(result.status == status_ok || result.status == status_conversion_failed ||
                      result.status == status_out_of_range)
              << call << " status " << result.status;
        }
      }
    }
  }
}

// A session whose host has been changed before request 2; fatal reports are
// recorded instead of ending the process.
class OtherHost : public ::testing::Test {
 protected:
  void start(host::Catalog catalog = shipped_catalog()) {
    every_routine();  // its session binds a host of its own: before this one's
    session_ = std::make_unique<Session>(std::move(catalog), false);
    host().on_fatal([](int32_t, int32_t) {});
  }
  host::ReferenceHost& host() { return session_->host(); }
  const routine_list* request_routines() { return session_->module().request_routines(); }
  int16_t loaded_language() {
    const language_area* area = session_->area();
    return area ? area->loaded_language : no_area;
  }
  static constexpr int16_t no_area = -100;

  std::unique_ptr<Session> session_;
};

TEST_F(OtherHost, NullBlocksOnTheWaysTheModuleReads) {
  struct LinkCase {
    const char* name;
    Link link;
    bool routines_handed_out;  // request 2 answers a list
    int32_t fatal_detail;      // of the allocation reports; -1: none
    int16_t language;          // what the main task's area holds
  };
  const LinkCase cases[] = {
      // Without the way to block B there is no task allocator, so no area to
      // hand the routines over from.
      {"main task", Link::main_task, false, fatal_detail_task_allocator, no_area},
      {"system data", Link::system_data, false, fatal_detail_task_allocator, no_area},
      {"block B", Link::resources, false, fatal_detail_task_allocator, no_area},
      {"task allocator", Link::task_allocator, false, fatal_detail_task_allocator, no_area},
      {"result allocator", Link::result_allocator, false, fatal_detail_result_allocator, 11},
      // Without a language_settings record only language 0 is there.
      {"walk", Link::settings_walk, true, -1, 0},
      {"walk detail", Link::walk_detail, true, -1, 0},
      {"walk inner block", Link::walk_inner, true, -1, 0},
      {"walk record", Link::walk_record, true, -1, 0},
      {"lower-case table", Link::lower_case_table, true, -1, 11},
      {"display block", Link::display, true, -1, 11},
      {"missing-value block", Link::missing_value, true, -1, 11},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    host().remove_link(c.link);
    EXPECT_EQ(request_routines() != nullptr, c.routines_handed_out);
    EXPECT_EQ(loaded_language(), c.language);
    expect_every_call_safe();
    const std::vector<host::FatalReport> reports = host().fatal_reports();
    EXPECT_EQ(reports.empty(), c.fatal_detail < 0);
    for (const host::FatalReport& report : reports) {
      EXPECT_EQ(report.code, fatal_allocation);
      EXPECT_EQ(report.detail, c.fatal_detail);
    }
  }
}

TEST_F(OtherHost, TheWayToBlockBLostOnceTheAreaExists) {
  // The area stays where the task's anchor cell holds it; the walk no longer
  // finds a language_settings record, so language 0 is loaded into it.
  for (Link link : {Link::main_task, Link::system_data, Link::resources}) {
    start();
    ASSERT_NE(request_routines(), nullptr);
    ASSERT_EQ(loaded_language(), preferred_language);
    host().remove_link(link);
    EXPECT_NE(request_routines(), nullptr);
    EXPECT_EQ(loaded_language(), fallback_language);
    expect_every_call_safe();
    EXPECT_TRUE(host().fatal_reports().empty());
  }
}

TEST_F(OtherHost, NoCellToAnchorTheCurrentTasksArea) {
  struct TaskCase {
    const char* name;
    void (*set_up)(host::ReferenceHost&);
  };
  const TaskCase cases[] = {
      {"a task without its task data",
       [](host::ReferenceHost& h) {
         task_block* task = h.new_task();
         h.remove_task_link(task, TaskLink::task_data);
         h.set_current_task(task);
       }},
      {"a task without its language links",
       [](host::ReferenceHost& h) {
         task_block* task = h.new_task();
         h.remove_task_link(task, TaskLink::language_links);
         h.set_current_task(task);
       }},
      // Answer 0 falls back on the main task block's first word: without a
      // fallback cell and a main task, no task is named.
      {"answer 0 with neither a fallback cell nor a main task",
       [](host::ReferenceHost& h) {
         h.remove_fallback_cell();
         h.remove_link(Link::main_task);
         h.answer_current_task(0);
       }},
  };
  for (const TaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    c.set_up(host());
    EXPECT_EQ(request_routines(), nullptr) << "no area to hand the routines over from";
    expect_every_call_safe();
    EXPECT_TRUE(host().fatal_reports().empty());
    EXPECT_EQ(host().task_allocator().calls(), 0) << "no area without a cell to anchor it";
  }
}

TEST_F(OtherHost, WithoutAStandardMissingValueAFailedConversionShowsTheHostsMissingText) {
  // The host renders its missing text from the caller's value, which is left
  // as it was; the status is the failed conversion's.
  start();
  ASSERT_NE(request_routines(), nullptr);
  host().remove_link(Link::missing_value);
  host().fail_conversion_for(march_5_2004);
  // Every routine with the calendar conversion's failure path, for a day (a
  // datetime for AFRDFDT) whose conversion fails, and a fraction beside it.
  struct FailureCase {
    int32_t index;
    double value;
  };
  const double morning = seconds_of(2004, 3, 5, 7, 5, 9.25);
  const FailureCase cases[] = {
      {format_afrdfdd, march_5_2004},  {format_afrdfde, march_5_2004},
      {format_afrdfwdx, march_5_2004}, {format_afrdfwkx, march_5_2004 + 0.25},
      {format_afrdfmn, march_5_2004},  {format_afrdfmy, march_5_2004 + 0.25},
      {format_afrdfdt, morning},       {routine_dotted_date, march_5_2004},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE("routine " + std::to_string(c.index) + " value " + std::to_string(c.value));
    const std::string expected = host_missing_rendering(*session_, c.value, 9);
    const int calls_before = host().service_calls(service_render_missing);
    const host::RenderedField result = render_routine(*session_, c.index, c.value, 9);
    EXPECT_EQ(result.status, status_conversion_failed);
    EXPECT_EQ(result.field, expected);
    EXPECT_TRUE(result.value_intact);
    EXPECT_EQ(host().service_calls(service_render_missing), calls_before + 1);
  }
}

TEST_F(OtherHost, ACalendarThatAnswersDatesNoCalendarHas) {
  // Days, months and years out of their ranges, beyond 32 bits and NaN: the
  // routines' places for them and the month's word must hold whatever comes.
  struct DateCase {
    double year, month, day;
  };
  const DateCase cases[] = {
      {2004, 0, 5},   {2004, 13, 5},  {2004, -1, 5},    {2004, 1e10, 5}, {2004, 3, 0},
      {2004, 3, 100}, {2004, 3, -7},  {2004, 3, -1e10}, {999, 3, 5},     {-5, 3, 5},
      {0, 3, 5},      {100000, 3, 5}, {-1e10, 3, 5},    {NAN, NAN, NAN}, {2004.9, 3.9, -0.9},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    start();
    ASSERT_NE(request_routines(), nullptr);
    host().answer_date(c.year, c.month, c.day);
    expect_every_call_safe();
  }
}

TEST(OtherHosts, WithoutALowerCaseTableShortMonthsKeepTheirBytes) {
  Session session(with_short_months("Jan Feb MRT aPR M\xc9I Jun Jul Aug Sep Okt Nov Des"));
  session.host().remove_link(Link::lower_case_table);
  const DayField cases[] = {
      {march_5_2004, 3, "MRT"},
      {day_of(2004, 4, 1), 3, "aPR"},
      {day_of(2004, 5, 1), 11, " 1 M\xc9I 2004"},
  };
  expect_day_fields(session, format_afrdfwdx, std::begin(cases), std::end(cases));

  // A year below 1000 is built in the work area, whose title case takes the
  // table too.
  session.host().answer_date(999, 4, 1);
  const DayField in_work_area[] = {{day_of(2004, 4, 1), 3, "aPR"},
                                   {day_of(2004, 4, 1), 11, " 1 aPR  999"}};
  expect_day_fields(session, format_afrdfwdx, std::begin(in_work_area), std::end(in_work_area));
}

TEST(OtherHosts, AYearBelow1000IsBuiltInTheWorkAreaWithEveryElement) {
  // A year below 1000 leaves the straight writers: the work area's own
  // elements, the two-digit year among them.
  Session session;
  session.host().answer_date(999, 4, 1);
  const DayField cases[] = {
      {march_5_2004, 12, " Vr 1 Apr 99"},
      {march_5_2004, 14, " Vr 1 Apr  999"},
      {march_5_2004, 27, "        Vrydag 1 April  999"},
  };
  expect_day_fields(session, format_afrdfwkx, std::begin(cases), std::end(cases));
}

// The records and words of the main task's area, which two areas that hold the
// same text share (their word pointers differ).
std::string area_text(const language_area* area) {
  std::string text(reinterpret_cast<const char*>(area->width_records), sizeof area->width_records);
  for (int32_t k = 0; k < word_table_size; ++k) {
    const uint8_t* entry = area->word_table[k];
    text += entry ? "[" + std::string(reinterpret_cast<const char*>(entry + 1), entry[0]) + "]"
                  : "<null>";
  }
  return text;
}

TEST_F(OtherHost, AMessageAnsweredWithANullTextReadsAsEmpty) {
  // A host that answers 0 for a message it lacks, with no text behind the
  // length it reports: the module loads as if the message were empty.
  const int32_t messages[] = {record_message(preferred_language, 1),
                              word_message(preferred_language, 2),
                              word_message(preferred_language, 5)};
  for (int32_t message : messages) {
    SCOPED_TRACE(message);
    host::Catalog without = shipped_catalog();
    without.erase(message);
    start(without);
    host().set_missing_message_result(0);
    host().set_missing_text_null(true);
    ASSERT_NE(request_routines(), nullptr);
    ASSERT_NE(session_->area(), nullptr);
    EXPECT_EQ(loaded_language(), preferred_language);
    const std::string null_text = area_text(session_->area());
    expect_every_call_safe();

    Session empty(shipped_with({{message, ""}}));
    EXPECT_EQ(null_text, area_text(empty.area()));
  }
}

}  // namespace
}  // namespace kvzdt::test
