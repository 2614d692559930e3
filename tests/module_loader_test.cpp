// The module loader: where it finds the files, what it refuses, and the
// records it follows from the module's entry to its dispatch.
#include "host/module_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/reference_host.h"
#include "contract/language_area.h"

namespace kvzdt {
namespace {

using host::ReferenceHost;

// The name check takes the last characters of the path, as many as the file name has, so the path
// must be at least that long or substr throws.
TEST(ModuleLoader, FindsTheFilesBesideTheExecutable) {
  const std::string directory = host::executable_directory();
  EXPECT_FALSE(directory.empty());
  const std::string module = host::default_module_path();
  EXPECT_EQ(module.substr(0, directory.size()), directory);
  EXPECT_EQ(module.substr(module.size() - host::module_file_name().size()),
            host::module_file_name());
  // The module path is compared only as text, while the catalog is opened, which proves that the
  // file exists and can be read.
  std::FILE* catalog = std::fopen(host::default_catalog_path().c_str(), "rb");
  EXPECT_NE(catalog, nullptr) << host::default_catalog_path();
  if (catalog) std::fclose(catalog);
}

TEST(ModuleLoader, RefusesWhatIsNoModuleWithPathAndReason) {
  std::string error;
  const std::string missing = host::executable_directory() + "/no-such-module.bin";
  EXPECT_EQ(host::LoadedModule::open(missing, &error), nullptr);
  // rfind with position 0 matches only at the start, so this tests a prefix and leaves the wording
  // of the reason open.
  EXPECT_EQ(error.rfind(missing + ": cannot load the module: ", 0), 0u) << error;
  // A strictly longer message means that some reason follows the prefix.
  EXPECT_GT(error.size(), (missing + ": cannot load the module: ").size());

  // This file exists, so the refusal has to come from its content and not from a missing path.
  const std::string not_a_library = host::default_catalog_path();
  EXPECT_EQ(host::LoadedModule::open(not_a_library, &error), nullptr);
  EXPECT_EQ(error.rfind(not_a_library + ": ", 0), 0u) << error;
}

TEST(ModuleLoader, BindsAndFollowsTheRecordsToDispatch) {
  std::string error;
  auto module = host::LoadedModule::open(host::default_module_path(), &error);
  ASSERT_NE(module, nullptr) << error;
  ReferenceHost host;
  const image_information* image = module->bind(host);
  // These checks are fatal because the lines after them read through the pointers.
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(ReferenceHost::active(), &host);
  EXPECT_EQ(module->image(), image);
  EXPECT_EQ(image->signature, image_signature);
  ASSERT_NE(module->descriptor(), nullptr);
  EXPECT_EQ(module->descriptor(), image->modules[0]);
  EXPECT_STREQ(module->descriptor()->name, "kvzdtmod");
  // An empty catalog: the module still answers request 1 with its nine formats.
  const format_list* formats = module->request_descriptors();
  ASSERT_NE(formats, nullptr);
  EXPECT_EQ(formats->count, 9);
  // A lower bound, so the module may ask for the current task more than once.
  EXPECT_GE(host.service_calls(service_get_current_task), 1);
  EXPECT_EQ(host.flag_violations(), 0);
}

}  // namespace
}  // namespace kvzdt
