// The field probe: what it reports of a routine's call, and one probe reused
// for many calls.
#include "host/field_probe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace kvzdt {
namespace {

int32_t write_width(format_call* call) {
  call->output_length = call->width;
  for (int i = 0; i < call->width; ++i) call->output[i] = 'a' + i;
  return 7;
}
int32_t write_one_past(format_call* call) {
  call->output_length = call->width;
  call->output[call->width] = 'x';
  return 0;
}
int32_t write_one_before(format_call* call) {
  call->output[-1] = 'x';
  return 0;
}
int32_t touch_value(format_call* call) {
  call->output_length = call->width;
  *call->value += 1;
  return 0;
}
// Reports the value's high word in the field, in hex.
int32_t show_value_bits(format_call* call) {
  uint64_t bits;
  std::memcpy(&bits, call->value, sizeof bits);
  std::snprintf(call->output, 17, "%016llx", static_cast<unsigned long long>(bits));
  call->output_length = call->width;
  return 0;
}

TEST(FieldProbe, ShowsWhatARoutineDid) {
  host::RenderedField done = host::render_field(&write_width, 1, 4);
  EXPECT_EQ(done.field, "abcd");
  EXPECT_EQ(done.status, 7);
  EXPECT_EQ(done.output_length, 4);
  EXPECT_TRUE(done.guards_intact);
  EXPECT_TRUE(done.value_intact);

  host::ProbeOptions options;
  options.fill = '#';
  EXPECT_EQ(host::render_field(&touch_value, 1, 3, 0, options).field, "###");
  EXPECT_FALSE(host::render_field(&touch_value, 1, 3).value_intact);
  EXPECT_FALSE(host::render_field(&write_one_past, 1, 3).guards_intact);
  EXPECT_FALSE(host::render_field(&write_one_before, 1, 3).guards_intact);
  EXPECT_FALSE(host::render_field(&write_one_past, 1, 0).guards_intact);
  EXPECT_NE(host::render_field(&write_one_before, 1, 0).output_length, 0)
      << "a routine that never sets output_length shows, even at width 0";

  // The value reaches the routine bit for bit, NaN payloads included.
  uint64_t signalling = 0x7ff4000000000123ull;
  double value;
  std::memcpy(&value, &signalling, sizeof value);
  EXPECT_EQ(host::render_field(&show_value_bits, value, 17).field.substr(0, 16),
            "7ff4000000000123");
}

int32_t write_past_value(format_call* call) {
  call->output_length = call->width;
  reinterpret_cast<char*>(call->value)[sizeof(double)] = 'x';
  return 0;
}

// One probe for many calls, as the tool and the sweep use it: each call lays
// its guards again, so a wide call neither hides nor fakes a fault of the next.
TEST(FieldProbe, OneProbeServesManyCalls) {
  char storage[host::field_probe_storage(8)];
  host::FieldProbe probe(storage, sizeof storage);
  EXPECT_EQ(probe.capacity(), 8);
  EXPECT_TRUE(probe.call(&write_width, 1, 8).guards_intact);
  EXPECT_EQ(probe.field(), "abcdefgh");
  EXPECT_FALSE(probe.call(&write_one_past, 1, 2).guards_intact);
  EXPECT_FALSE(probe.call(&write_one_before, 1, 2).guards_intact);
  EXPECT_FALSE(probe.call(&write_past_value, 1, 2).guards_intact);
  const host::CallOutcome after = probe.call(&write_width, 1, 3);
  EXPECT_TRUE(after.guards_intact && after.value_intact) << "a fault stays with its call";
  EXPECT_EQ(probe.field(), "abc");
  EXPECT_TRUE(probe.call(&write_width, 1, -4).guards_intact);
  EXPECT_EQ(probe.field(), "");
}

TEST(FieldProbeDeathTest, RefusesAFieldWiderThanItsStorage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char storage[host::field_probe_storage(8)];
  host::FieldProbe probe(storage, sizeof storage);
  EXPECT_DEATH(probe.call(&write_width, 1, 9), "width 9 is wider than the storage's 8");
}

}  // namespace
}  // namespace kvzdt
