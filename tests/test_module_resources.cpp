/*
 * Checks how the module's embedded resources are located and loaded. LocateResource takes a name
 * and a type, reports whether it found a module resource, a file on disk or nothing, and writes
 * the path. For a module resource that path is the lowercased name in quotes. LoadModuleResource
 * then takes that quoted path and returns the data and its size. Every call passes ThisModule's
 * handle, the binary holding this test code, and failed lookups leave the caller's path untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ModuleResources.h"
#include "TALVEN_Editor.h"

using namespace iplug::igraphics;

namespace {

void* ThisModule()
{
  return ModuleHandleOf(reinterpret_cast<const void*>(&ThisModule));
}

// width and height from a PNG's IHDR chunk, or -1, -1
std::pair<int, int> PNGSize(const void* data, int size)
{
  // The data must be at least 24 bytes, enough to reach the height field. Width and height are
  // read big-endian at offsets 16 and 20, so bytes 00 00 03 16 give 790.
  const auto* b = static_cast<const uint8_t*>(data);
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 24 || std::memcmp(b, signature, 8) != 0)
    return {-1, -1};
  auto be32 = [b](int at) { return static_cast<int>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]); };
  return {be32(16), be32(20)};
}

} // namespace

TEST(ModuleResources, EveryPictureIsStoredAtDoubleSizeUnderItsQuotedName)
{
  for (const talven::EditorAsset& asset : talven::kEditorAssets)
  {
    std::string stored = asset.resourceName; // "\"BG@2X.PNG\""
    // Dropping the first and last characters, the quotes, gives the name a caller passes.
    const std::string lookup = stored.substr(1, stored.size() - 2);
    std::string path;
    ASSERT_EQ(LocateResource(lookup.c_str(), "png", path, ThisModule()), eModuleResource) << lookup;
    std::string expectedPath = "\"" + lookup + "\"";
    for (char& c : expectedPath)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(path, expectedPath);

    int size = 0;
    const void* data = LoadModuleResource(path.c_str(), "png", size, ThisModule());
    ASSERT_NE(data, nullptr) << path;
    EXPECT_EQ(PNGSize(data, size), std::make_pair(asset.pixelWidth, asset.pixelHeight)) << path;
  }
}

TEST(ModuleResources, LookupIgnoresCaseAndFindsTheFont)
{
  std::string path;
  EXPECT_EQ(LocateResource("bg@2x.png", "png", path, ThisModule()), eModuleResource);
  EXPECT_EQ(path, "\"bg@2x.png\"");
  EXPECT_EQ(LocateResource("Roboto-Regular.ttf", "ttf", path, ThisModule()), eModuleResource);
  EXPECT_EQ(path, "\"roboto-regular.ttf\"");
  int size = 0;
  // Loading matches the quoted path and the type regardless of case.
  const void* font = LoadModuleResource("\"ROBOTO-REGULAR.TTF\"", "TTF", size, ThisModule());
  ASSERT_NE(font, nullptr);
  EXPECT_GT(size, 100000);
  EXPECT_EQ(std::memcmp(font, "\x00\x01\x00\x00", 4), 0); // a TrueType outline font
}

TEST(ModuleResources, MissingNamesAndTypesAreNotFound)
{
  struct Case
  {
    const char* name;
    const char* type;
  };
  const Case locate[] = {
    {"BG.png", "png"},        // only the double-resolution picture is stored
    {"bg@2x.png", "ttf"},     // the type must match
    {"\"bg@2x.png\"", "png"}, // quotes are the module's, not the caller's
    {"g@2x.pn", "png"},
    {"", "png"},
    {nullptr, "png"},
  };
  for (const Case& c : locate)
  {
    std::string path = "untouched";
    EXPECT_EQ(LocateResource(c.name, c.type, path, ThisModule()), eNotFound) << (c.name ? c.name : "null");
    EXPECT_EQ(path, "untouched");
  }
  // loading takes the located path, quotes and all
  const Case load[] = {{"bg@2x.png", "png"}, {"\"bg@2x.png\"", "ttf"}, {"", "png"}, {nullptr, "png"}};
  for (const Case& c : load)
  {
    // size starts at -1, so the check shows that a failed load writes zero.
    int size = -1;
    EXPECT_EQ(LoadModuleResource(c.name, c.type, size, ThisModule()), nullptr) << (c.name ? c.name : "null");
    EXPECT_EQ(size, 0);
  }
}

TEST(ModuleResources, AFileOnDiskIsFoundByItsPath)
{
  const std::string file = ::testing::TempDir() + "module-resources-probe.png";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not really a picture", f);
  std::fclose(f);
  std::string path;
  // Existence alone decides here: the file is not a real PNG, and the path comes back exactly as
  // given.
  EXPECT_EQ(LocateResource(file.c_str(), "png", path, ThisModule()), eFilePath);
  EXPECT_EQ(path, file);
  std::remove(file.c_str());
  // Once the file is removed, the same path is no longer found.
  EXPECT_EQ(LocateResource(file.c_str(), "png", path, ThisModule()), eNotFound);
}
