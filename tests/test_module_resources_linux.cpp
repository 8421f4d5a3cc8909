// The Linux resource table: what a module registers, and the size floor of a resource.
#include <gtest/gtest.h>

#include <string>

#include "ModuleResources.h"

using namespace iplug::igraphics;

namespace {

const unsigned char kTiny[] = {1, 2, 3, 4};
const unsigned char kEight[] = {1, 2, 3, 4, 5, 6, 7, 8};
const IModuleResource kTable[] = {
  {"BIN", "\"TINY.BIN\"", kTiny, 4},
  {"BIN", "\"EIGHT.BIN\"", kEight, 8},
  {"BIN", "", kEight, 8}, // a nameless entry matches nothing
};
const bool kRegistered = RegisterModuleResources(kTable, 3);

} // namespace

TEST(ModuleResourcesLinux, FewerThanEightBytesCountAsMissing)
{
  ASSERT_TRUE(kRegistered);
  void* module = ModuleHandleOf(kTable);
  std::string path;
  // located by name, but holding too little to be loaded
  EXPECT_EQ(LocateResource("tiny.bin", "bin", path, module), eModuleResource);
  int size = -1;
  EXPECT_EQ(LoadModuleResource(path.c_str(), "bin", size, module), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(LoadModuleResource("\"eight.bin\"", "bin", size, module), kEight);
  EXPECT_EQ(size, 8);
}

TEST(ModuleResourcesLinux, AnotherModulesTableIsNotSearched)
{
  std::string path;
  int anything = 0;
  void* elsewhere = &anything; // no module is registered under a stack address
  EXPECT_EQ(LocateResource("eight.bin", "bin", path, elsewhere), eNotFound);
  int size = 0;
  EXPECT_EQ(LoadModuleResource("\"EIGHT.BIN\"", "BIN", size, elsewhere), nullptr);
}
