// The module file check that runs before the platform's loader: a damaged
// module file is refused with its reason instead of faulting in the loader.
#include "host/module_file_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "contract/format_facts.h"
#include "host/file_text.h"
#include "host/module_loader.h"

namespace kvzdt {
namespace {

using host::ModuleFileKind;

// Uses EXPECT, not ASSERT, because gtest's fatal assertions need a function that returns void.
// When the read fails the test is marked as failed but goes on with whatever image holds.
std::string built_module() {
  std::string image, reason;
  EXPECT_TRUE(host::read_file_text(host::default_module_path(), &image, &reason)) << reason;
  return image;
}

// The module reads the facts table only through what is derived from it when
// compiled (the name fields, the decimal formats): a row indexed at run time
// would build the table, and with it the tool's descriptions, into the module.
TEST(ModuleFileCheck, TheBuiltModuleHoldsNoneOfTheFactsDescriptions) {
  const std::string image = built_module();
  for (const format_facts& facts : routine_facts) {
    const std::string text = facts.description;
    // A one-word text ("datetime") is also part of names in the debug information.
    if (text.find(' ') == std::string::npos) continue;
    EXPECT_EQ(image.find(text), std::string::npos) << text;
  }
}

// The whole image must pass first; otherwise a refusal of the cuts below would prove nothing about
// the cutting.
TEST(ModuleFileCheck, TakesTheBuiltModuleAndRefusesEveryCut) {
  const std::string image = built_module();
  std::string reason;
  ASSERT_TRUE(check_module_image(image, host::native_module_file_kind(), &reason)) << reason;
  // The cuts the loader once mapped past the end of the file, and the edges
  // of the headers.
  for (size_t size : {size_t{0}, size_t{3}, size_t{16}, size_t{60}, size_t{200}, size_t{500},
                      size_t{3000}, size_t{20000}, image.size() / 2, image.size() - 1}) {
    // A size at or past the end of the image is no cut: substr would hand over the whole file,
    // which the check accepts.
    if (size >= image.size()) continue;
    SCOPED_TRACE(size);
    // Cleared on each round so that a non-empty reason must come from this call and not from the
    // cut before it.
    reason.clear();
    EXPECT_FALSE(check_module_image(std::string_view(image).substr(0, size),
                                    host::native_module_file_kind(), &reason));
    EXPECT_FALSE(reason.empty());
  }
  // Only the wording matters here, so the result is dropped. rfind with position 0 can match at
  // the start alone, which makes it a prefix test; the text after "its " is left open.
  check_module_image(std::string_view(image).substr(0, 3000), host::native_module_file_kind(),
                     &reason);
  EXPECT_EQ(reason.rfind("the file is cut short (3000 bytes, its ", 0), 0u) << reason;
}

TEST(ModuleFileCheck, RefusesOtherKindsOfFile) {
  const std::string image = built_module();
  // Picks whichever kind the build's own module is not, so the test holds on both platforms: where
  // the native kind is elf32_i386, the image is judged as pe32_i386.
  const ModuleFileKind other = host::native_module_file_kind() == ModuleFileKind::elf32_i386
                                   ? ModuleFileKind::pe32_i386
                                   : ModuleFileKind::elf32_i386;
  std::string reason;
  EXPECT_FALSE(check_module_image(image, other, &reason));
  EXPECT_EQ(reason.rfind("not a", 0), 0u) << reason;
  // The padding brings the text to 4125 bytes, longer than the 3000-byte cut above, yet the
  // expected reason is the wrong kind and not a short file.
  const std::string text = "catalog 0x9a\nmessage 1 = \"x\"\n" + std::string(4096, '#');
  for (ModuleFileKind kind : {ModuleFileKind::elf32_i386, ModuleFileKind::pe32_i386}) {
    EXPECT_FALSE(check_module_image(text, kind, &reason));
    EXPECT_EQ(reason.rfind("not a", 0), 0u) << reason;
  }
}

TEST(ModuleFileCheck, TheLoaderRefusesACutFileAndADirectory) {
  const std::string image = built_module();
  const std::string cut = host::executable_directory() + "/cut-module.bin";
  std::FILE* file = std::fopen(cut.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(image.data(), 1, 3000, file);
  // Closing flushes the buffered bytes, so open below finds all 3000 of them on disk.
  std::fclose(file);
  std::string error;
  EXPECT_EQ(host::LoadedModule::open(cut, &error), nullptr);
  std::remove(cut.c_str());
  // The loader puts the path and its own phrase before the reason that the image check gives for
  // the same 3000 bytes, which shows that open passes that reason on.
  EXPECT_EQ(error.rfind(cut + ": cannot load the module: the file is cut short (3000 bytes", 0), 0u)
      << error;

  const std::string directory = host::executable_directory();
  EXPECT_EQ(host::LoadedModule::open(directory, &error), nullptr);
  // Compared whole, unlike the cut file's message, since nothing in it depends on the size of the
  // build.
  EXPECT_EQ(error, directory + ": cannot load the module: is a directory");
}

}  // namespace
}  // namespace kvzdt
