// The field primitives, called directly: each writes only inside the field it
// is given, so every case runs in a buffer with guard bytes on both sides.
#include "field/field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace kvzdt {
namespace {

constexpr int kGuard = 8;
constexpr char kGuardByte = '\xa5';

// A field of `width` bytes (pre-filled with `fill`) between guard bytes.
class GuardedField {
 public:
  explicit GuardedField(int width, char fill = '~')
      : width_(width), bytes_(kGuard + (width > 0 ? width : 0) + kGuard, kGuardByte) {
    for (int i = 0; i < width; ++i) bytes_[kGuard + i] = fill;
  }
  char* data() { return bytes_.data() + kGuard; }
  std::string text() const { return bytes_.substr(kGuard, width_ > 0 ? width_ : 0); }
  bool guards_intact() const {
    const std::string guard(kGuard, kGuardByte);
    return bytes_.substr(0, kGuard) == guard && bytes_.substr(bytes_.size() - kGuard) == guard;
  }

 private:
  int width_;
  std::string bytes_;
};

// --- int_to_field -------------------------------------------------------------------

struct IntCase {
  int32_t value;
  int32_t width;
  const char* field;
  int32_t status;
};

TEST(IntToField, RightAlignsOrFillsWithAsterisks) {
  const IntCase cases[] = {
      {5, 2, " 5", 0},
      {-7, 2, "-7", 0},
      {-10, 2, "**", status_number_too_wide},
      {123, 2, "**", status_number_too_wide},
      {0, 1, "0", 0},
      {0, 4, "   0", 0},
      {99, 2, "99", 0},
      {100, 3, "100", 0},
      {-1, 1, "*", status_number_too_wide},
      {12345, 8, "   12345", 0},
      {-2147483647 - 1, 11, "-2147483648", 0},
      {-2147483647 - 1, 12, " -2147483648", 0},
      {-2147483647 - 1, 10, "**********", status_number_too_wide},
      {2147483647, 10, "2147483647", 0},
      {2147483647, 9, "*********", status_number_too_wide},
      {1000000000, 10, "1000000000", 0},
      {999999999, 10, " 999999999", 0},
  };
  for (const IntCase& c : cases) {
    GuardedField field(c.width);
    EXPECT_EQ(int_to_field(c.value, field.data(), c.width), c.status)
        << c.value << " in " << c.width;
    EXPECT_EQ(field.text(), c.field) << c.value << " in " << c.width;
    EXPECT_TRUE(field.guards_intact()) << c.value << " in " << c.width;
  }
}

TEST(IntToField, EveryDigitCountAtItsExactWidth) {
  // Catches a digit writer that drops or repeats a digit at a pair boundary.
  int64_t value = 1;
  for (int digits = 1; digits <= 10; ++digits, value *= 10) {
    for (int64_t v : {value, value * 10 - 1, value + value / 2}) {
      if (v > std::numeric_limits<int32_t>::max()) continue;
      const std::string expected = std::to_string(v);
      GuardedField field(static_cast<int>(expected.size()));
      EXPECT_EQ(
          int_to_field(static_cast<int32_t>(v), field.data(), static_cast<int>(expected.size())),
          0);
      EXPECT_EQ(field.text(), expected);
      EXPECT_TRUE(field.guards_intact());
    }
  }
}

TEST(IntToField, NoRoomWritesNothing) {
  for (int32_t width : {0, -1, -100}) {
    GuardedField field(0);
    EXPECT_EQ(int_to_field(5, field.data(), width), status_number_too_wide);
    EXPECT_TRUE(field.guards_intact()) << width;
  }
}

// --- put_number ---------------------------------------------------------------------

struct NumberCase {
  double value;
  int32_t width;
  int32_t mode;
  const char* written;  // the bytes the cursor moved over
};

TEST(PutNumber, LeadingModesAndCursorAdvance) {
  const NumberCase cases[] = {
      {7, 2, 0, "7"},     {7, 2, 3, "7"},       {7, 2, 1, " 7"},       {7, 2, 2, "07"},
      {7, 2, 4, " 7"},    {7, 2, -1, " 7"},     {12, 2, 0, "12"},      {12, 2, 1, "12"},
      {12, 2, 2, "12"},   {12, 2, 3, "12"},     {0, 2, 2, "00"},       {0, 2, 0, "0"},
      {9.0, 2, 0, "9"},   {9.0, 2, 2, "09"},   // 9.0 is one digit
      {9.5, 2, 0, " 9"},  {9.5, 2, 2, " 9"},   // 9.5 is not: full width, whatever the mode
      {-3, 2, 2, "-3"},   {-3, 2, 0, "-3"},    // no leading treatment for negatives
      {-0.5, 2, 2, " 0"}, {-0.5, 2, 0, " 0"},  // negative: -0.5 truncates to 0, full width
      {5.9, 2, 2, "05"},  {2004, 4, 2, "2004"}, {10000, 4, 2, "****"}, {99999, 4, 0, "****"},
      {5, 4, 2, "0  5"},  // '0' then 5 in the three places left
      {5, 4, 0, "  5"},
  };
  for (const NumberCase& c : cases) {
    GuardedField field(c.width);
    char* cursor = field.data();
    put_number(&cursor, c.value, c.width, c.mode);
    const std::string written(field.data(), cursor);
    EXPECT_EQ(written, c.written) << c.value << " width " << c.width << " mode " << c.mode;
    EXPECT_TRUE(field.guards_intact()) << c.value << " width " << c.width << " mode " << c.mode;
  }
}

TEST(PutNumber, CallsFollowOneAnother) {
  GuardedField field(10);
  char* cursor = field.data();
  put_number(&cursor, 5, 2, 2);
  *cursor++ = '/';
  put_number(&cursor, 3, 2, 2);
  *cursor++ = '/';
  put_number(&cursor, 2004, 4, 2);
  EXPECT_EQ(field.text(), "05/03/2004");
  EXPECT_EQ(cursor, field.data() + 10);
}

TEST(PutNumber, ValuesBeyondTheIntegerRangeStayDefined) {
  // The module never passes them; a conversion that is undefined for them
  // would still be a fault (and trips the sanitizers).
  for (double v : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
    GuardedField field(4);
    char* cursor = field.data();
    put_number(&cursor, v, 4, 2);
    EXPECT_EQ(cursor, field.data() + 4);
    EXPECT_TRUE(field.guards_intact());
  }
}

TEST(PutNumber, NoRoomWritesNothing) {
  // Not even the leading byte of a one-digit value, and the cursor stays.
  for (int32_t width : {0, -1}) {
    for (int32_t mode : {0, 1, 2, 3, 4}) {
      GuardedField field(0);
      char* cursor = field.data();
      put_number(&cursor, 5, width, mode);
      put_number(&cursor, 42, width, mode);
      EXPECT_EQ(cursor, field.data()) << "width " << width << " mode " << mode;
      EXPECT_TRUE(field.guards_intact()) << "width " << width << " mode " << mode;
    }
  }
}

// The fast digit writers promise put_number's bytes and cursor advance for
// every value and leading mode; each is held against it over its whole fast
// range, the edges around it and the values it hands on.
TEST(PutNumber, FastWritersMatchTheGeneralWriter) {
  struct Writer {
    const char* name;
    void (*write)(char**, int32_t, int32_t);
    int32_t places;
    int32_t first, last;  // every value from first to last
  };
  const Writer writers[] = {
      {"two places", put_whole_in_two_places, 2, -12, 112},
      {"year", put_whole_year_in_four_places, 4, -12, 20012},
  };
  for (const Writer& w : writers) {
    for (int32_t mode = -1; mode <= 4; ++mode) {
      for (int32_t value = w.first; value <= w.last; ++value) {
        GuardedField fast(w.places), general(w.places);
        char* fast_cursor = fast.data();
        char* general_cursor = general.data();
        w.write(&fast_cursor, value, mode);
        put_number(&general_cursor, value, w.places, mode);
        ASSERT_EQ(fast.text(), general.text()) << w.name << " " << value << " mode " << mode;
        ASSERT_EQ(fast_cursor - fast.data(), general_cursor - general.data())
            << w.name << " " << value << " mode " << mode;
        ASSERT_TRUE(fast.guards_intact()) << w.name << " " << value;
      }
    }
  }
}

// --- put_text -----------------------------------------------------------------------

TEST(PutText, CopiesByLengthAndAdvances) {
  GuardedField field(6);
  char* cursor = field.data();
  put_text(&cursor, "Maart!!", 5);  // the bytes after the length are not read
  put_text(&cursor, "x", 0);
  put_text(&cursor, "y", -3);
  put_text(&cursor, "Z", 1);
  EXPECT_EQ(field.text(), "MaartZ");
  EXPECT_EQ(cursor, field.data() + 6);
  EXPECT_TRUE(field.guards_intact());
}

// --- copy_padded --------------------------------------------------------------------

struct PaddedCase {
  const char* source;  // null: a null source
  int32_t source_length;
  int32_t width;
  std::string field;  // the -width bytes for negative widths
};

TEST(CopyPadded, BlankFillsOrZeroTerminates) {
  using namespace std::string_literals;
  const PaddedCase cases[] = {
      {"abc", 3, 5, "abc  "},
      {"abcdefg", 7, 5, "abcde"},
      {"abcdefg", 7, -6, "abcde\0"s},
      {"abc", 3, -6, "abc\0~~"s},
      {nullptr, 3, 4, "    "},
      {nullptr, 3, -4, "\0~~~"s},
      {"abc", -2, 3, "   "},  // a negative source length counts as 0
      {"abc", -2, -3, "\0~~"s},
      {"abc", 3, -1, "\0"s},  // a 1-byte buffer holds only the zero
                              // byte
      {"abc", 3, 0, ""},
  };
  for (const PaddedCase& c : cases) {
    const int32_t bytes = c.width < 0 ? -c.width : c.width;
    GuardedField field(bytes);
    copy_padded(c.source, c.source_length, field.data(), c.width);
    EXPECT_EQ(field.text(), c.field) << (c.source ? c.source : "null") << " width " << c.width;
    EXPECT_TRUE(field.guards_intact()) << (c.source ? c.source : "null") << " width " << c.width;
  }
}

TEST(CopyPadded, OverlappingSourceAndDestination) {
  // Text moved right within its own buffer (the destination inside the source)
  // and left (the source inside the destination).
  std::string right = "abcdef....";
  copy_padded(right.data(), 6, right.data() + 2, 8);
  EXPECT_EQ(right, "ababcdef  ");

  std::string left = "..abcdef";
  copy_padded(left.data() + 2, 6, left.data(), 8);
  EXPECT_EQ(left, "abcdef  ");
}

// --- justify_field -------------------------------------------------------------------

struct JustifyCase {
  const char* before;
  char mode;
  const char* after;
  int32_t length;
};

TEST(JustifyField, MovesTheRunAndStoresItsLength) {
  const JustifyCase cases[] = {
      {"  ab c    ", 'r', "      ab c", 4},
      {"  ab c    ", 'R', "      ab c", 4},
      {"  ab c    ", 'l', "ab c      ", 4},
      {"  ab c    ", 'L', "ab c      ", 4},
      {"ab        ", 'r', "        ab", 2},  // moves far: old and new run apart
      {"        ab", 'l', "ab        ", 2},
      {" abcdefgh ", 'r', "  abcdefgh", 8},  // overlapping move
      {" abcdefgh ", 'l', "abcdefgh  ", 8},
      {"      ab c", 'r', "      ab c", 4},  // already there
      {"abcdefghij", 'r', "abcdefghij", 10},
      {"  ab c    ", 'x', "  ab c    ", 4},  // an unknown letter moves nothing
  };
  for (const JustifyCase& c : cases) {
    GuardedField field(10);
    for (int i = 0; i < 10; ++i) field.data()[i] = c.before[i];
    int32_t length = -1;
    justify_field(field.data(), 10, c.mode, &length);
    EXPECT_EQ(field.text(), c.after) << "'" << c.before << "' mode " << c.mode;
    EXPECT_EQ(length, c.length) << "'" << c.before << "' mode " << c.mode;
    EXPECT_TRUE(field.guards_intact());
  }
}

TEST(JustifyField, BlankOrEmptyFieldIsLeftAlone) {
  GuardedField blanks(6, ' ');
  int32_t length = -1;
  justify_field(blanks.data(), 6, 'r', &length);
  EXPECT_EQ(blanks.text(), "      ");
  EXPECT_EQ(length, 0);

  for (int32_t width : {0, -5}) {
    GuardedField none(0);
    length = -1;
    justify_field(none.data(), width, 'r', &length);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(none.guards_intact());
  }

  GuardedField no_length(5, ' ');
  no_length.data()[1] = 'x';
  justify_field(no_length.data(), 5, 'r', nullptr);  // a null length address is allowed
  EXPECT_EQ(no_length.text(), "    x");
  justify_field(blanks.data(), 6, 'l', nullptr);  // for a blank field too
  EXPECT_EQ(blanks.text(), "      ");
}

// --- move_bytes and fill_bytes -----------------------------------------------------------

TEST(MoveBytes, OverlapInBothDirections) {
  std::string forward = "0123456789";
  move_bytes(forward.data(), forward.data() + 3, 6);  // destination inside the source
  EXPECT_EQ(forward, "0120123459");

  std::string backward = "0123456789";
  move_bytes(backward.data() + 3, backward.data(), 6);  // source after the destination
  EXPECT_EQ(backward, "3456786789");

  std::string untouched = "0123";
  move_bytes(untouched.data(), untouched.data() + 1, 0);
  move_bytes(untouched.data(), untouched.data() + 1, -4);
  EXPECT_EQ(untouched, "0123");
}

// Short runs go by two overlapping moves of 2, 4, 8 or 16 bytes, longer ones
// by the loop: every count across both, at every overlap in both directions,
// against memmove (and memset for the fills).
TEST(MoveBytes, EveryShortAndLongCountAtEveryOverlap) {
  constexpr int32_t room = 64;
  for (int32_t count = 0; count <= 40; ++count) {
    for (int32_t shift = -9; shift <= 9; ++shift) {
      std::string moved(room, '.'), expected(room, '.');
      for (int32_t i = 0; i < room; ++i) moved[i] = expected[i] = static_cast<char>('A' + i % 50);
      const int32_t from = 12, to = from + shift;
      move_bytes(moved.data() + from, moved.data() + to, count);
      std::memmove(expected.data() + to, expected.data() + from, count);
      ASSERT_EQ(moved, expected) << "count " << count << ", shift " << shift;
    }
    GuardedField filled(40, '~');
    fill_bytes(filled.data(), count, ' ');
    ASSERT_EQ(filled.text(), std::string(count, ' ') + std::string(40 - count, '~')) << count;
    ASSERT_TRUE(filled.guards_intact()) << count;
  }
}

TEST(FillBytes, FillsCountBytesOnly) {
  GuardedField field(4);
  fill_bytes(field.data(), 4, '*');
  EXPECT_EQ(field.text(), "****");
  fill_bytes(field.data(), -1, ' ');
  fill_bytes(field.data(), 0, ' ');
  EXPECT_EQ(field.text(), "****");
  EXPECT_TRUE(field.guards_intact());
}

}  // namespace
}  // namespace kvzdt
