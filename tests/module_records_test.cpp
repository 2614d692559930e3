// The records a host finds through mcn_main, read byte for byte from the loaded
// module file, and mcn_main itself.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "contract/records.h"
#include "tests/support/session.h"

namespace kvzdt {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const void* record, size_t size) {
  const auto* p = static_cast<const uint8_t*>(record);
  return Bytes(p, p + size);
}

Bytes le32(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// A text field: the characters, then zero bytes to `size`.
Bytes text_field(const std::string& text, size_t size) {
  Bytes field(size, 0);
  std::memcpy(field.data(), text.data(), text.size());
  return field;
}

Bytes slice(const Bytes& bytes, size_t offset, size_t size) {
  return Bytes(bytes.begin() + offset, bytes.begin() + offset + size);
}

std::string text_at(const Bytes& bytes, size_t offset, size_t size) {
  return std::string(bytes.begin() + offset, bytes.begin() + offset + size);
}

bool all_zero(const Bytes& bytes) {
  for (uint8_t b : bytes) {
    if (b != 0) return false;
  }
  return true;
}

uint32_t word_at(const Bytes& bytes, size_t offset) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

class ModuleRecords : public ::testing::Test {
 protected:
  test::Session session{test::shipped_catalog(), false};
  const image_information* image = session.module().image();
};

TEST_F(ModuleRecords, ImageInformationBytes) {
  ASSERT_NE(image, nullptr);
  const Bytes b = bytes_of(image, 96);

  EXPECT_EQ(slice(b, 0, 24), text_field("QVT_Image_Information=", 24));
  EXPECT_EQ(slice(b, 24, 4), (Bytes{0xed, 0xeb, 0xbd, 0xb0}));
  EXPECT_EQ(slice(b, 28, 4), le32(8));

  // Version: one digit, a point, two digits, then zeros to the end of its 6 bytes.
  const std::string version = text_at(b, 32, 4);
  EXPECT_TRUE(std::isdigit(uint8_t(version[0])) && version[1] == '.' &&
              std::isdigit(uint8_t(version[2])) && std::isdigit(uint8_t(version[3])))
      << version;
  EXPECT_TRUE(all_zero(slice(b, 36, 2)));

  // Release: 16 digits, points and capitals, then zeros to the end of its 20 bytes.
  const std::string release = text_at(b, 38, 16);
  for (char c : release) {
    EXPECT_TRUE(std::isdigit(uint8_t(c)) || c == '.' || (c >= 'A' && c <= 'Z')) << release;
  }
  EXPECT_TRUE(all_zero(slice(b, 54, 4)));

  // Build date "Mmm dd yyyy" (two-digit day), then zeros to the end of its 26 bytes.
  const std::string date = text_at(b, 58, 11);
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const size_t month = months.find(date.substr(0, 3));
  EXPECT_TRUE(month != std::string::npos && month % 3 == 0) << date;
  EXPECT_EQ(date[3], ' ') << date;
  EXPECT_EQ(date[6], ' ') << date;
  for (size_t i : {4u, 5u, 7u, 8u, 9u, 10u}) EXPECT_TRUE(std::isdigit(uint8_t(date[i]))) << date;
  EXPECT_TRUE(all_zero(slice(b, 69, 15)));

  EXPECT_EQ(slice(b, 92, 4), (Bytes{'0', '0', '1', 0}));
}

TEST_F(ModuleRecords, ModuleListHoldsOneDescriptorAndEndsInNull) {
  const Bytes b = bytes_of(image, 96);
  const auto* list = reinterpret_cast<const module_descriptor* const*>(uintptr_t(word_at(b, 84)));
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list[0], nullptr);
  EXPECT_EQ(list[1], nullptr);
  EXPECT_EQ(list[0], session.module().descriptor());

  const auto* copyright = reinterpret_cast<const char*>(uintptr_t(word_at(b, 88)));
  ASSERT_NE(copyright, nullptr);
  const std::string line(copyright);  // zero-terminated
  EXPECT_EQ(line.rfind("Copyright", 0), 0u) << line;
  for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << line;
}

TEST_F(ModuleRecords, ModuleDescriptorBytes) {
  const module_descriptor* descriptor = image->modules[0];
  const Bytes b = bytes_of(descriptor, 48);

  Bytes expected = {0x00, 0x00, 0xff, 0xff};
  for (uint32_t word : {0x400u, 0x400u}) {
    const Bytes w = le32(word);
    expected.insert(expected.end(), w.begin(), w.end());
  }
  const Bytes name = text_field("kvzdtmod", 12);
  expected.insert(expected.end(), name.begin(), name.end());
  const Bytes dispatch = slice(b, 24, 4);  // the entry's address, checked by calling it
  expected.insert(expected.end(), dispatch.begin(), dispatch.end());
  for (uint32_t word : {1u, 0x25d3u, 0x2053ae9eu, 0xfu, 0u}) {
    const Bytes w = le32(word);
    expected.insert(expected.end(), w.begin(), w.end());
  }
  EXPECT_EQ(b, expected);

  // The entry the descriptor names is the request entry: request 1 answers the
  // nine formats.
  ASSERT_NE(descriptor->dispatch, nullptr);
  const auto* list = static_cast<const format_list*>(descriptor->dispatch(request_descriptors));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 9);
}

TEST_F(ModuleRecords, McnMainTwiceReturnsTheSameRecordAndTakesTheNewContext) {
  mcn_main_fn mcn_main = session.module().mcn_main();
  ASSERT_NE(mcn_main, nullptr);
  host::ReferenceHost& first = session.host();
  EXPECT_EQ(mcn_main(first.context(), 0), image);

  host::ReferenceHost second(test::shipped_catalog());
  second.activate();
  EXPECT_EQ(mcn_main(second.context(), 0xdeadbeef), image);  // the second word is not used

  // From now on every service call and allocation goes to the second host.
  EXPECT_EQ(session.module().dispatch(3), nullptr);
  EXPECT_EQ(second.task_allocator().calls(), 2);
  EXPECT_NE(second.anchor_of(second.main_task()), nullptr);
  EXPECT_EQ(first.task_allocator().calls(), 0);
  EXPECT_EQ(first.anchor_of(first.main_task()), nullptr);
  EXPECT_EQ(second.flag_violations(), 0);
}

}  // namespace
}  // namespace kvzdt
