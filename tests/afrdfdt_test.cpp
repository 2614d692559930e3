// AFRDFDT: a datetime in seconds as the date part (from the routine width
// record 1 names), a colon and the time, rounded to what the width shows. The
// month word's length L decides the arrangement of every field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "tests/support/routine_checks.h"

namespace kvzdt::test {
namespace {

constexpr int32_t afrdfdt = format_afrdfdt;

// 5 March 2004 ("Mrt", L = 3) at 07:05:09.25.
const double morning = seconds_of(2004, 3, 5, 7, 5, 9.25);

double march_5_at(int32_t hour, int32_t minute, double second) {
  return seconds_of(2004, 3, 5, hour, minute, second);
}

struct FieldCase {
  double value;
  int32_t decimals;
  int32_t width;
  std::string field;
};

void expect_fields(Session& session, const FieldCase* begin, const FieldCase* end) {
  for (const FieldCase* c = begin; c != end; ++c) {
    host::RenderedField result = session.render(afrdfdt, c->value, c->width, c->decimals);
    EXPECT_EQ(result.status, status_ok) << "width " << c->width;
    EXPECT_EQ(result.field, c->field)
        << "value " << c->value << " width " << c->width << " decimals " << c->decimals;
    EXPECT_TRUE(result.value_intact);
  }
}

std::string blanks(int32_t count) {
  return std::string(count, ' ');
}
std::string zeros(int32_t count) {
  return std::string(count, '0');
}

TEST(Afrdfdt, EachRowOfTheLayoutTable) {
  const FieldCase cases[] = {
      // Below L + 4: the first bytes of DATE4; nothing for no width at all.
      {morning, 0, 5, "05Mrt"},
      {morning, 0, 1, "0"},
      {morning, 0, 0, ""},
      {morning, 0, -3, ""},
      {morning, 0, 7, "05Mrt04"},      // L + 4
      {morning, 0, 8, " 05Mrt04"},     // L + 5
      {morning, 0, 9, "05Mrt2004"},    // L + 6: DATE6, no colon
      {morning, 0, 10, "05Mrt04:07"},  // L + 7 to L + 9: hh
      {morning, 0, 12, "  05Mrt04:07"},
      {morning, 0, 13, "05Mrt04:07:05"},  // L + 10 to L + 12: hh:mm
      {morning, 0, 15, "  05Mrt04:07:05"},
      {morning, 0, 16, "05Mrt04:07:05:09"},  // L + 13 to L + 15: hh:mm:ss
      {morning, 0, 18, "  05Mrt04:07:05:09"},
      {morning, 0, 19, " 05Mrt2004:07:05:09"},  // L + 16 and more: DATE6
      {morning, 0, 40, blanks(22) + "05Mrt2004:07:05:09"},
      // Decimals: w - d = L + 14 or L + 15 with DATE4, L + 16 and more DATE6.
      {morning, 2, 19, "05Mrt04:07:05:09.25"},
      {morning, 2, 20, " 05Mrt04:07:05:09.25"},
      {morning, 2, 21, "05Mrt2004:07:05:09.25"},
      {morning, 5, 40, blanks(16) + "05Mrt2004:07:05:09.25000"},
      // Up to L + 14 no decimals; beyond, d is cut to what the width holds.
      {morning, 1, 17, " 05Mrt04:07:05:09"},
      {morning, 3, 19, "05Mrt04:07:05:09.25"},
      // Negative decimals count as 0: not DATE6 at w - d = L + 16.
      {morning, -3, 16, "05Mrt04:07:05:09"},
      {morning, -3, 19, " 05Mrt2004:07:05:09"},
      // Two-digit hours.
      {march_5_at(10, 20, 30), 0, 10, "05Mrt04:10"},
      {march_5_at(10, 20, 30), 0, 13, "05Mrt04:10:20"},
      {march_5_at(10, 20, 30), 0, 19, " 05Mrt2004:10:20:30"},
  };
  Session session;
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfdt, RoundingCarriesIntoMinutesHoursAndTheEndOfTheDay) {
  const FieldCase cases[] = {
      {march_5_at(10, 20, 59.5), 0, 19, " 05Mrt2004:10:21:00"},
      {march_5_at(10, 59, 59.5), 0, 19, " 05Mrt2004:11:00:00"},
      {march_5_at(23, 59, 59.5), 0, 19, " 05Mrt2004:24:00:00"},
      {march_5_at(10, 20, 30.5), 0, 19, " 05Mrt2004:10:20:31"},
      {march_5_at(10, 20, 30.4), 0, 19, " 05Mrt2004:10:20:30"},
      // Minutes and hours alone are not rounded, but carried.
      {march_5_at(10, 20, 45), 0, 13, "05Mrt04:10:20"},
      {march_5_at(10, 20, 59.6), 0, 13, "05Mrt04:10:21"},
      {march_5_at(10, 59, 59.6), 0, 10, "05Mrt04:11"},
      {march_5_at(23, 59, 59.6), 0, 10, "05Mrt04:24"},
      // With decimals: the round-up of the seconds, or render_number's rounding.
      {march_5_at(10, 20, 5.996), 2, 21, "05Mrt2004:10:20:06.00"},
      {march_5_at(10, 20, 5.994), 2, 21, "05Mrt2004:10:20:05.99"},
      {march_5_at(10, 20, 59.996), 2, 21, "05Mrt2004:10:21:00.00"},
      {march_5_at(10, 20, 59.994), 2, 21, "05Mrt2004:10:20:59.99"},
  };
  Session session;
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfdt, DecimalsBeyondThirtyAndTheEightyByteCap) {
  const FieldCase cases[] = {
      // 35 decimals: rounding with 30, the seconds show all 35.
      {morning, 35, 60, blanks(6) + "05Mrt2004:07:05:09.25" + zeros(33)},
      // d = 90 at width 100: cut to 83 by the width, then to 71 - 8 = 63 so
      // that the text has 80 bytes.
      {morning, 90, 100, blanks(20) + "05Mrt04:07:05:09.25" + zeros(61)},
      {morning, 2147483647, 100, blanks(20) + "05Mrt04:07:05:09.25" + zeros(61)},
  };
  Session session;
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfdt, TheMonthWordLengthArrangesTheField) {
  // February "Febr" (L = 4), March "Maart" (L = 5), May 255 bytes.
  const std::string longest(longest_word_length, 'M');
  Session session(
      with_short_months("Jan Febr Maart Apr " + longest + " Jun Jul Aug Sep Okt Nov Des"));
  const FieldCase cases[] = {
      {seconds_of(2004, 2, 5, 10, 20, 30), 0, 20, " 05Febr2004:10:20:30"},
      {seconds_of(2004, 3, 5, 10, 20, 30), 0, 20, "  05Maart04:10:20:30"},
      {seconds_of(2004, 2, 5, 10, 20, 30), 0, 10, "05Febr2004"},  // L + 6
      {seconds_of(2004, 3, 5, 10, 20, 30), 0, 10, " 05Maart04"},  // L + 5
      // A text of 268 and 270 bytes; the cap leaves the longest no decimals.
      {seconds_of(2004, 5, 5, 10, 20, 30), 0, 270, "  05" + longest + "04:10:20:30"},
      {seconds_of(2004, 5, 5, 10, 20, 30), 0, 271, " 05" + longest + "2004:10:20:30"},
      {seconds_of(2004, 5, 5, 10, 20, 30), 5, 300, blanks(30) + "05" + longest + "2004:10:20:30"},
      {seconds_of(2004, 5, 5, 10, 20, 30), 0, 40, "05" + longest.substr(0, 38)},
  };
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfdt, NegativeDatetimesTakeTheirTimeFromTheDayBefore) {
  const FieldCase cases[] = {
      {-1, 0, 19, " 31Des1959:23:59:59"},
      {-0.25, 2, 21, "31Des1959:23:59:59.75"},
      {-86400.5, 0, 19, " 30Des1959:24:00:00"},
      // Between about -7.3e-12 and 0 the time of day is taken on a path of its
      // own; it gives what -0.001 gives.
      {-0.001, 0, 19, " 31Des1959:24:00:00"},
      {-1e-20, 0, 19, " 31Des1959:24:00:00"},
      {-std::numeric_limits<double>::denorm_min(), 2, 21, "31Des1959:24:00:00.00"},
  };
  Session session;
  expect_fields(session, std::begin(cases), std::end(cases));
}

TEST(Afrdfdt, ATimeOfDayThatIsNotItsArgument) {
  // A host whose time_of_day answers the time of day plus a constant: the
  // whole days of its answer are hours, a negative answer is signed, and hours
  // beyond 2147483647 (or NaN ones) leave the time part asterisks.
  struct ShiftCase {
    double shift;
    FieldCase field;
  };
  const double day = 86400;
  const ShiftCase cases[] = {
      {2 * day, {morning, 2, 19, "05Mrt04:55:05:09.25"}},
      {-30000, {morning, 0, 16, "05Mrt04:-1:14:51"}},
      {-30000, {morning, 2, 19, "05Mrt04:-1:14:50.75"}},
      {-day, {morning, 2, 19, "05Mrt04:-16:54:50.8"}},  // the sign takes a decimal's place
      {-day, {morning, 0, 13, "05Mrt04:0 -16"}},        // the hours' leading zero, as always
      {-day, {morning, 0, 10, "05Mrt04:**"}},           // no room for "-16"
      {7.7e12, {morning, 2, 19, "05Mrt04:02138888895"}},
      {-5 * day, {morning, 2, 19, "05Mrt04:0-112:54:51"}},  // signed hours of three digits
      {1e13, {morning, 2, 19, "05Mrt04:" + std::string(11, '*')}},
      {-1e13, {morning, 2, 19, "05Mrt04:" + std::string(11, '*')}},
      {1e15, {morning, 2, 25, "    05Mrt2004:" + std::string(11, '*')}},
      {1e21, {morning, 2, 25, "    05Mrt2004:" + std::string(11, '*')}},
      // No rest within a day at all: the hour of a NaN, as for a NaN.
      {INFINITY, {morning, 2, 19, "05Mrt04:0" + std::string(10, '*')}},
      {NAN, {morning, 2, 19, "05Mrt04:0" + std::string(10, '*')}},
      {NAN, {morning, 2, 16, "05Mrt04:" + std::string(8, '*')}},
      // Room for all three: each NaN field as the number routines show it.
      {NAN, {morning, 9, 40, blanks(12) + "05Mrt2004:**********:**:0  ."}},
  };
  for (const ShiftCase& c : cases) {
    Session session;
    session.host().shift_answer(service_time_of_day, c.shift);
    SCOPED_TRACE(c.shift);
    expect_fields(session, &c.field, &c.field + 1);
  }
}

TEST(Afrdfdt, HourMinuteAndSecondServicesThatAnswerOtherwise) {
  // Answers no reference host gives: negative hours, minutes beyond 59 or
  // below 0, seconds that round up to 60 where the minute gave no carry.
  struct ShiftCase {
    service_id service;
    double shift;
    FieldCase field;
  };
  const ShiftCase cases[] = {
      {service_hour_of_time, -10, {morning, 0, 16, "05Mrt04:-3:05:09"}},
      {service_hour_of_time, -20, {morning, 0, 13, "05Mrt04:**:05"}},  // -13 in two places
      // An hour just below 0: one digit '0' and no sign, so the decimals
      // keep to those asked where a byte more would fit.
      {service_hour_of_time, -7.5, {morning, 2, 19, "05Mrt04:00:05:09.25"}},
      {service_minute_of_time, 100, {morning, 0, 16, "05Mrt04:07:**:09"}},
      {service_minute_of_time, -10, {morning, 0, 16, "05Mrt04:07:-5:09"}},
      // Minutes or hours no 32-bit integer holds: asterisks where they go.
      {service_minute_of_time, NAN, {morning, 0, 16, "05Mrt04:07:**:09"}},
      {service_minute_of_time, 3e9, {morning, 0, 16, "05Mrt04:07:**:09"}},
      {service_hour_of_time, NAN, {morning, 0, 22, "    05Mrt2004:********"}},
      {service_hour_of_time, -3e9, {morning, 0, 22, "    05Mrt2004:**:05:09"}},
      {service_second_of_time, 50.45, {march_5_at(7, 58, 9.25), 0, 16, "05Mrt04:07:59:00"}},
      {service_second_of_time, 50.45, {march_5_at(7, 59, 9.25), 0, 16, "05Mrt04:08:00:00"}},
  };
  for (const ShiftCase& c : cases) {
    Session session;
    session.host().shift_answer(c.service, c.shift);
    SCOPED_TRACE(c.shift);
    expect_fields(session, &c.field, &c.field + 1);
  }
}

TEST(Afrdfdt, TheDayRangeIsTestedOnTheDayCount) {
  const FieldCase cases[] = {
      {lowest_day * 86400, 0, 19, " 08Jan1582:00:00:00"},
      {(highest_day + 1) * 86400 - 1, 0, 19, " 26Des****:23:59:59"},
      // Beyond the range as a day count, but day 81 as seconds.
      {7e6, 0, 19, " 22Mrt1960:00:26:40"},
  };
  Session session;
  expect_fields(session, std::begin(cases), std::end(cases));

  const double outside[] = {lowest_day * 86400 - 0.5, (highest_day + 1) * 86400, -1e300, 1e300};
  for (double value : outside) {
    for (int32_t width : {19, 0}) {
      host::RenderedField result = session.render(afrdfdt, value, width);
      EXPECT_EQ(result.status, status_out_of_range) << value;
      EXPECT_EQ(result.field, std::string(width, '*')) << value;
    }
  }
}

TEST(Afrdfdt, AFailedDateConversionTakesTheProtocolsExit) {
  Session session;
  session.host().fail_conversion_for(march_5_2004);
  expect_conversion_failure(session, session.render(afrdfdt, morning, 19), 19);
}

TEST(Afrdfdt, TheDateRoutineIsTheOneWidthRecordOneNamesButNeverItself) {
  struct RecordCase {
    const char* record_1;
    std::string field;
  };
  const RecordCase cases[] = {
      {"5 1 0 32 0 9 0 0", "     Maart:07:05:09"},   // AFRDFMN: the full month in 9 columns
      {"7 5 0 12 0 9 0 0", " 05Mrt2004:07:05:09"},   // itself: routine 1 instead
      {"12 5 0 12 0 9 0 0", " 05Mrt2004:07:05:09"},  // no such routine: routine 1
  };
  for (const RecordCase& c : cases) {
    Session session(shipped_with({{record_message(preferred_language, 1), c.record_1}}));
    EXPECT_EQ(session.text(afrdfdt, morning, 19), c.field) << c.record_1;
  }
}

TEST(Afrdfdt, WithoutARoutineRequestInTheTaskTheModulesTableServes) {
  // A new task gets its area from the routine itself, with no table copy.
  Session session(shipped_with({{record_message(preferred_language, 1), "5 1 0 32 0 9 0 0"}}));
  format_routine routine = session.routine_of(afrdfdt);
  session.host().set_current_task(session.host().new_task());
  host::RenderedField result = host::render_field(routine, morning, 19);
  EXPECT_TRUE(result.guards_intact);
  EXPECT_EQ(result.status, status_ok);
  EXPECT_EQ(result.field, "     Maart:07:05:09");
}

// --- The call blocks the routine builds ---------------------------------------

format_call seen_block;
double seen_value;
format_routine forwarded_routine;
render_fn forwarded_service;

int32_t watching_routine(format_call* call) {
  seen_block = *call;
  seen_value = *call->value;
  return forwarded_routine(call);
}

int32_t watching_service(format_call* call) {
  seen_block = *call;
  seen_value = *call->value;
  return forwarded_service(call);
}

// Entry `index` of the area's routine table copy, where the test puts a
// routine of its own in place of the one the module handed out.
void* copy_entry(Session& session, int32_t index) {
  return &const_cast<language_area*>(session.area())->routine_table_copy[index];
}

TEST(Afrdfdt, TheDateCallBlock) {
  Session session;
  void* entry = copy_entry(session, 1);
  std::memcpy(&forwarded_routine, entry, sizeof forwarded_routine);
  format_routine watching = &watching_routine;
  std::memcpy(entry, &watching, sizeof watching);
  host::ProbeOptions options;
  options.host_word_12 = 0x12121212;
  options.host_word_32 = 0x32323232;
  host::RenderedField result = session.render(afrdfdt, morning, 19, 0, options);
  std::memcpy(entry, &forwarded_routine, sizeof forwarded_routine);

  EXPECT_EQ(result.field, " 05Mrt2004:07:05:09");
  EXPECT_EQ(seen_block.width, 9);
  EXPECT_EQ(seen_block.decimals, 0);
  EXPECT_EQ(seen_value, march_5_2004);
  EXPECT_EQ(seen_block.host_word_12, 0x12121212u);
  EXPECT_EQ(seen_block.output_room, 40);
  EXPECT_EQ(seen_block.output_length, 0);
  EXPECT_EQ(seen_block.unused_28, 0u);
  EXPECT_EQ(seen_block.host_word_32, 0x32323232u);
  EXPECT_EQ(seen_block.unused_36, 0u);
}

TEST(Afrdfdt, TheSecondsCallBlock) {
  Session session;
  void** entries = session.host().context()->service_families[family_system];
  forwarded_service = reinterpret_cast<render_fn>(entries[service_render_number.slot]);
  entries[service_render_number.slot] = reinterpret_cast<void*>(&watching_service);
  struct SecondsCase {
    double value;
    int32_t decimals;
    int32_t width;
    int32_t block_width;
    int32_t block_decimals;
    int32_t room;  // 40 - (HL + 4)
  };
  const SecondsCase cases[] = {
      {morning, 0, 19, 2, 0, 35},  // HL = 1
      {morning, 2, 21, 5, 2, 35},
      {march_5_at(10, 20, 30), 3, 22, 6, 3, 34},  // HL = 2
  };
  for (const SecondsCase& c : cases) {
    session.render(afrdfdt, c.value, c.width, c.decimals);
    EXPECT_EQ(seen_block.width, c.block_width);
    EXPECT_EQ(seen_block.decimals, c.block_decimals);
    EXPECT_EQ(seen_block.host_word_12, 8u);
    EXPECT_EQ(seen_block.output_room, c.room);
    EXPECT_EQ(seen_block.output_length, 0);
    EXPECT_EQ(seen_block.unused_28, 0u);
    EXPECT_EQ(seen_block.host_word_32, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
                                           session.host().main_task()->system_data)));
    EXPECT_EQ(seen_block.unused_36, 0u);
  }
  entries[service_render_number.slot] = reinterpret_cast<void*>(forwarded_service);
  EXPECT_EQ(seen_value, 30.0);
}

}  // namespace
}  // namespace kvzdt::test
